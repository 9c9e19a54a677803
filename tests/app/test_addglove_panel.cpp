// The add-glove panel: its grid, the checks on the entry, and what a successful add causes.
#include "test_glovelist_fixture.h"

#include "AddGloveLayout.h"

#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>
#include <wx/uiaction.h>

namespace {

// Adds one helper to the shared panel fixture, which supplies the panel, its project and a frame
// that records notifications.
class AddGlovePanelTest : public PanelTest<AddGlovePanel> {
protected:
    // Sets the values from code, which bypasses the cell editors and raises no change event. The
    // tests can therefore hand the button handler values such as port 999 or type 2 directly. The
    // label row is addressed by its translated caption, the other two rows by fixed names.
    void Enter(const wxString& label, long type, long comport) {
        panel->m_grid->SetPropertyValue(_("Label"), label);
        panel->m_grid->SetPropertyValue("glovetype", type);
        panel->m_grid->SetPropertyValue("comport", comport);
    }
};

TEST_F(AddGlovePanelTest, GridStartsWithAnEmptyEntry) {
    wxPropertyGrid* grid = panel->m_grid;
    EXPECT_EQ(panel->GetName(), "addutentedlg");
    EXPECT_EQ(grid->GetId(), ID_PROPERTY_GRID);
    EXPECT_EQ(panel->m_addButton->GetLabel(), "Add Data Glove");
    EXPECT_TRUE(grid->HasExtraStyle(wxPG_EX_HELP_AS_TOOLTIPS));

    // Rows in order: heading, label, type, port.
    const char* labels[] = {"New Data Glove", "Label", "Glove Type", "COM Port"};
    const char* names[] = {"New Data Glove", "Label", "glovetype", "comport"};
    // The heading is a category, which the default iteration flags would skip; wxPG_ITERATE_ALL
    // includes it as row 0.
    wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_ALL);
    for (int row = 0; row < 4; ++row, it.Next()) {
        // Stops the test here, because an iterator at its end has no property for the next two
        // lines to read.
        ASSERT_FALSE(it.AtEnd()) << "row " << row;
        EXPECT_EQ((*it)->GetLabel(), labels[row]);
        EXPECT_EQ((*it)->GetName(), names[row]);
    }
    // Four steps must use up the grid, so an extra row fails here although the four labels still
    // match.
    EXPECT_TRUE(it.AtEnd());
    EXPECT_TRUE(grid->GetProperty("New Data Glove")->IsCategory());

    EXPECT_EQ(grid->GetPropertyValueAsString("Label"), "");
    EXPECT_EQ(grid->GetPropertyValueAsString("glovetype"), "Right");
    // -1 lies outside the accepted ports 1 to 256, so an entry whose port was left untouched is
    // refused.
    EXPECT_EQ(grid->GetPropertyValueAsLong("comport"), -1);
    const wxPGChoices& types = grid->GetProperty("glovetype")->GetChoices();
    ASSERT_EQ(types.GetCount(), 2u);
    EXPECT_EQ(types.GetLabel(0), "Right");
    // The choice values, not the positions, are what reaches the glove's type: 0 is a right glove
    // and 1 a left one.
    EXPECT_EQ(types.GetValue(0), 0);
    EXPECT_EQ(types.GetLabel(1), "Left");
    EXPECT_EQ(types.GetValue(1), 1);
}

// Runs one table of entries through the same panel and project. The expected messages fix the
// order of the checks: an empty label wins over type 2 and port 999, a label that cannot be stored
// wins over type 2, and type 2 wins over port 999. The port is therefore judged last.
TEST_F(AddGlovePanelTest, EntryIsCheckedInOrderAndARefusalChangesNothing) {
    // A third hand type that the grid does not normally offer, to reach the type check.
    panel->m_grid->GetProperty("glovetype")->AddChoice("Both", 2);
    struct Case {
        std::string label; // UTF-8
        long type;
        long comport;
        const char* message; // nullptr: accepted
    };
    // Exactly at the limit: this label is accepted further down, while the same label with one
    // more character is refused.
    const std::string longest(kMaxLabelLength, 'g');
    // The accepted and refused ports sit on both sides of each bound: 0 and 257 fail, 1 and 256
    // pass. In the label with three Japanese characters the first one occurs twice, yet the
    // expected message names it once.
    const Case cases[] = {
        {"", 0, -1, "Label is empty"}, // the initial entry
        {"", 0, 0, "Label is empty"},  // the first failing check is the only one reported
        {"", 2, 999, "Label is empty"},
        {"Glove", 2, 999, "Uncorrect type"},
        {longest + "g", 0, 1, "Label is too long: at most 256 characters"},
        {"\xE6\x97\xA5\xE6\x9C\xAC \xE6\x97\xA5 hand", 0, 1,
         "The project file cannot store these characters of the label: \xE6\x97\xA5\xE6\x9C\xAC"},
        {"glove \xF0\x9F\x91\x8D", 2, 1,
         "The project file cannot store these characters of the label: \xF0\x9F\x91\x8D"},
        {"Glove", 0, -1, "Wrong com port"},
        {"Glove", 1, 0, "Wrong com port"},
        {"Glove", 1, 257, "Wrong com port"},
        {"Glove", 1, 256, nullptr},
        {"Glove", 0, 1, nullptr},
        {longest, 0, 2, nullptr},
        {"Gr\xC3\xBC\xC3\x9F \xC3\xA9", 1, 3, nullptr}, // stored as one byte each
    };
    // The project keeps the gloves of earlier cases, so the expected count is carried along: a
    // refusal must leave it alone and an accepted entry raises it by one, up to 4 at the end of
    // the table.
    size_t added = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "label '" << c.label << "' type " << c.type << " port " << c.comport);
        // Messages and notifications pile up over the loop; without clearing both, a case would be
        // judged by what the previous one caused.
        guitest::ClearMessages();
        frame->notifications.clear();
        // The table holds UTF-8 bytes, so they are decoded explicitly; a plain conversion to
        // wxString would depend on the current locale.
        Enter(wxString::FromUTF8(c.label), c.type, c.comport);
        Click(panel->m_addButton);
        if (c.message) {
            EXPECT_EQ(guitest::Messages(), std::vector<wxString>{wxString::FromUTF8(c.message)});
            EXPECT_TRUE(frame->notifications.empty());
            EXPECT_EQ(project.m_gloves.GetCount(), added);
            // A refused entry stays in the grid for the operator to correct.
            EXPECT_EQ(panel->m_grid->GetPropertyValueAsLong("comport"), c.comport);
        } else {
            EXPECT_TRUE(guitest::Messages().empty());
            EXPECT_EQ(frame->notifications, std::vector<int>{ID_GLOVE_ADDED});
            // The macro evaluates its arguments once, so the increment inside it is counted once.
            ASSERT_EQ(project.m_gloves.GetCount(), ++added);
            EXPECT_EQ(project.m_gloves.Last().comport, c.comport);
            EXPECT_EQ(project.m_gloves.Last().type, c.type);
            EXPECT_EQ(project.m_gloves.Last().label, wxString::FromUTF8(c.label));
        }
    }
}

TEST_F(AddGlovePanelTest, AddingTwiceGivesTwoGlovesWithConsecutiveIds) {
    size_t countSeen = 0;
    // Samples the project from inside the notification. A count of 1 on the first click shows that
    // the glove was stored before the frame was told; the other order would give 0.
    frame->onNotify = [&](int) { countSeen = project.m_gloves.GetCount(); };
    Enter("Lefty", 1, 3);
    Click(panel->m_addButton);
    EXPECT_EQ(countSeen, 1u); // the frame hears of the glove once it is in the project
    Click(panel->m_addButton);

    ASSERT_EQ(project.m_gloves.GetCount(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const DataGlove& g = project.m_gloves.Item(i);
        // Ids start at 1 and follow the order of adding, so index 0 has id 1 and index 1 has id 2.
        EXPECT_EQ(g.id, static_cast<int>(i) + 1);
        EXPECT_EQ(g.label, "Lefty");
        EXPECT_EQ(g.type, 1);
        EXPECT_EQ(g.comport, 3);
        EXPECT_FALSE(g.sampling);
    }
    // Adding a glove does not select it.
    EXPECT_EQ(project.m_selectedGlove.load(), nullptr);
    EXPECT_EQ(frame->notifications, (std::vector<int>{ID_GLOVE_ADDED, ID_GLOVE_ADDED}));
    // The entry stays for the next glove.
    EXPECT_EQ(panel->m_grid->GetPropertyValueAsString("Label"), "Lefty");
    EXPECT_EQ(panel->m_grid->GetPropertyValueAsLong("comport"), 3);
}

TEST_F(AddGlovePanelTest, PaintPutsTheButtonRightUnderTheGrid) {
    frame->SetClientSize(250, 300);
    const int r = panel->m_grid->GetRowHeight();
    ASSERT_GT(r, 0);
    const auto want = mgmt_layout::LayOutAddGlove(250, r);
    // The panel is invalidated again on each try, since the layout under test is applied by
    // painting; the wait ends once the grid has its final rectangle.
    ASSERT_TRUE(guitest::PumpUntil([&] {
        panel->Refresh();
        // Four rows (heading, label, type, port) plus 10 pixels. With a row height of 20 the grid
        // is 90 high and the button starts at y 90.
        return panel->m_grid->GetRect() == wxRect(0, 0, 250, 4 * r + 10);
    }));
    EXPECT_EQ(panel->m_addButton->GetRect(), wxRect(0, 4 * r + 10, 250, 20));
    // Ties the layout function to the same numbers as the real windows, so the two cannot drift
    // apart unnoticed.
    EXPECT_EQ(want.add.y, 4 * r + 10);
}

// Guards against a paint handler that moves its children, and so invalidates the panel, on each
// paint: such a loop would keep the count rising after the panel has settled.
TEST_F(AddGlovePanelTest, ASettledPanelStopsRepainting) {
    frame->SetClientSize(250, 300);
    // Owned by the handler too: a paint may still come after the test body has returned.
    auto counter = std::make_shared<int>(0);
    int& paints = *counter;
    panel->Bind(wxEVT_PAINT, [counter](wxPaintEvent& e) {
        ++*counter;
        // Passes the event on to the panel's own paint handler, whose effect is what is being
        // measured.
        e.Skip();
    });
    panel->Refresh();
    ASSERT_TRUE(guitest::PumpUntil([&] { return paints > 0; }, 20000)) << "never painted";
    // Lets the paints that follow the first layout run out before the baseline is taken.
    guitest::Pump(300);
    const int settled = paints;
    guitest::Pump(500);
    // One late paint is tolerated, because the window system may still ask for one; a repaint loop
    // would produce many more.
    EXPECT_LE(paints - settled, 1) << "paints while nothing changed";
}

// Both panels under one frame that rebuilds the list on 6008, as the main frame does.
class AddToListTest : public ::testing::Test {
protected:
    // Both panels need the session before the list is first filled. The notification hook is set
    // before the frame is shown, so no click can arrive without it. The windows are created with
    // new and belong to the frame, which TearDown destroys.
    void SetUp() override {
        guitest::ClearMessages();
        frame = new NotifyRecorder(wxSize(300, 600));
        add = new AddGlovePanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 200), 0);
        list = new GloveListPanel(frame, wxID_ANY, wxPoint(0, 250), wxSize(300, 300), 0);
        add->SetSession(&session);
        list->SetSession(&session);
        list->RefreshList();
        // The frame's part: 6008 brings the session's links up to date, and the list follows.
        frame->onNotify = [this](int id) {
            if (id == ID_GLOVE_ADDED)
                session.SyncLinks();
        };
        frame->Show();
        guitest::Pump(50);
    }
    void TearDown() override { DestroyFrame(frame); }

    Session session;
    // Refers into the session, which therefore has to be declared first: members are initialised
    // in the order of their declaration.
    Project& project = session.GetProject();
    NotifyRecorder* frame = nullptr;
    AddGlovePanel* add = nullptr;
    GloveListPanel* list = nullptr;
};

TEST_F(AddToListTest, AnAddedGloveAppearsAndTheOldRowSelectionIsGone) {
    // Added behind the panel's back, so no notification is sent and the list has to be refreshed
    // by hand.
    project.AddGlove("Existing", 7, 0);
    list->RefreshList();
    SelectRow(list->m_list, 0);
    ASSERT_EQ(list->m_selectedId, 1);

    add->m_grid->SetPropertyValue(_("Label"), "Lefty");
    add->m_grid->SetPropertyValue("glovetype", 1);
    add->m_grid->SetPropertyValue("comport", 3);
    Click(add->m_addButton);

    ASSERT_EQ(list->m_list->GetItemCount(), 2);
    // Label, type as a word, port and id. The new glove is the second in the project and therefore
    // has id 2.
    const char* want[] = {"Lefty", "Left", "3", "2"};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(Cell(list->m_list, 1, c), want[c]);
    EXPECT_EQ(SelectedRow(list->m_list), -1);
    // The visible selection and the remembered id must both be gone: if the id had survived, this
    // click would remove "Existing" instead of complaining.
    Click(list->m_removeButton);
    EXPECT_EQ(guitest::Messages(), std::vector<wxString>{"Glove not selected"});
    EXPECT_EQ(project.m_gloves.GetCount(), 2u);
}

// Two gloves on one port are allowed, and their rows say so until they no longer share it.
TEST_F(AddToListTest, GlovesSharingAPortAreMarkedWhileTheyShareIt) {
    EXPECT_TRUE(add->m_grid->GetProperty("comport")->GetHelpString().Contains("1 to 256"));
    project.AddGlove("alpha", 3, 0);
    list->RefreshList();
    // Beta takes alpha's port 3 and gamma a free one. The type row is not touched, so both are
    // added as right gloves.
    for (const auto& [label, comport] : {std::pair{"beta", 3}, {"gamma", 4}}) {
        add->m_grid->SetPropertyValue(_("Label"), label);
        add->m_grid->SetPropertyValue("comport", comport);
        Click(add->m_addButton);
    }
    ASSERT_EQ(list->m_list->GetItemCount(), 3);
    const std::string only = ": only one of them can sample at a time";
    EXPECT_EQ(list->PortNoteOf(0), "COM 3 is also the port of beta (ID 2)" + only);
    EXPECT_EQ(list->PortNoteOf(1), "COM 3 is also the port of alpha (ID 1)" + only);
    EXPECT_EQ(list->PortNoteOf(2), "");
    // Gamma shares its port with nobody, so its row supplies the unmarked colour for the
    // comparisons below.
    const wxColour plain = list->m_list->GetItemBackgroundColour(2);
    EXPECT_NE(list->m_list->GetItemBackgroundColour(0), plain);
    EXPECT_EQ(list->m_list->GetItemBackgroundColour(1), list->m_list->GetItemBackgroundColour(0));

    // Removing alpha leaves beta alone on port 3. The rows move up by one, and both the note and
    // the colour must be gone from beta.
    SelectRow(list->m_list, 0);
    Click(list->m_removeButton);
    ASSERT_EQ(list->m_list->GetItemCount(), 2);
    EXPECT_EQ(Cell(list->m_list, 0, 0), "beta");
    for (long row = 0; row < 2; ++row) {
        EXPECT_EQ(list->PortNoteOf(row), "") << row;
        EXPECT_EQ(list->m_list->GetItemBackgroundColour(row), plain) << row;
    }
}

// The operator's way: click into the cells, type, click the button.
TEST_F(AddToListTest, TypedEntryCountsWithoutLeavingTheCell) {
    wxUIActionSimulator sim;
    wxPropertyGrid* grid = add->m_grid;
    // The grid's own "invalid value" box would wait for a click that never comes.
    grid->SetValidationFailureBehavior(wxPG_VFB_STAY_IN_PROPERTY | wxPG_VFB_MARK_CELL);
    // Clicks 20 pixels right of the splitter, inside the value column, at half the row's height.
    // The simulator takes screen coordinates, hence the conversion, and the pump lets the editor
    // open before the next key.
    auto clickValueCell = [&](const char* name) {
        wxPGProperty* p = grid->GetProperty(name);
        const wxRect row = grid->GetPropertyRect(p, p);
        sim.MouseMove(grid->ClientToScreen(
            wxPoint(grid->GetSplitterPosition() + 20, row.y + row.height / 2)));
        sim.MouseClick();
        guitest::Pump(150);
    };
    // Pumps after each key, so that the editor has handled it before the next one arrives.
    auto press = [&](int key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            sim.Char(key);
            guitest::Pump(10);
        }
    };
    auto type = [&](const char* text) {
        for (const char* c = text; *c; ++c)
            press(*c);
    };
    auto clickAdd = [&] {
        // The button is laid out 20 pixels high, so 10 down from its corner is the middle.
        sim.MouseMove(add->m_addButton->GetScreenRect().GetPosition() + wxPoint(20, 10));
        sim.MouseClick();
        guitest::Pump(200);
    };
    ASSERT_TRUE(guitest::PumpUntil([&] { return grid->IsShownOnScreen(); }));
    guitest::Pump(100);

    clickValueCell("Label");
    type("thumbs");
    clickValueCell("comport");
    press(WXK_END);
    // Four deletions from the end clear the initial "-1" with some to spare; the surplus does
    // nothing.
    press(WXK_BACK, 4);
    type("12");
    clickAdd(); // straight to the button, the port still in its editor
    ASSERT_TRUE(guitest::PumpUntil([&] { return !frame->notifications.empty(); }, 20000))
        << "messages: " << (guitest::Messages().empty() ? "" : guitest::Messages()[0]).utf8_str();
    ASSERT_EQ(project.m_gloves.GetCount(), 1u);
    EXPECT_EQ(project.m_gloves.Item(0).label, "thumbs");
    EXPECT_EQ(project.m_gloves.Item(0).comport, 12);
    EXPECT_EQ(Cell(list->m_list, 0, 0), "thumbs");

    // An emptied port is refused by the grid; the stale 12 must not be used for a new glove.
    clickValueCell("comport");
    press(WXK_END);
    press(WXK_BACK, 4);
    clickAdd();
    EXPECT_EQ(project.m_gloves.GetCount(), 1u);
    // Still one notification: the refused click neither stored a glove nor told the frame of one.
    EXPECT_EQ(frame->notifications.size(), 1u);
}

} // namespace
