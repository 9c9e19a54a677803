// The Both Hands pane in the real frame over virtual gloves: a sampling Left and a sampling Right
// glove move side by side, the left hand on the left, each column headed by its own glove
// whichever glove is selected; the chooser picks another glove of a hand; a hand without a
// sampling glove says so.
#include "test_frame_support.h"

#include "AccPanel.h"
#include "BothHandsPane.h"
#include "DisplayClock.h"
#include "FingerPanel.h"

#include <wx/choice.h>
#include <wx/dcmemory.h>
#include <wx/panel.h>
#include <wx/stattext.h>

#include <map>
#include <memory>
#include <vector>

namespace {

const int kPortLeft = 4;
const int kPortRight = 5;
const int kPortSpare = 6;
const int kWaitMs = 10000; // generous for a busy machine

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The finger panel's picture now, as its paints bring it to the screen.
std::vector<unsigned char> Picture(FingerPanel* panel) {
    const wxSize size = panel->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        panel->Draw(dc, size.x, size.y);
    }
    const wxImage image = bitmap.ConvertToImage();
    return std::vector<unsigned char>(image.GetData(),
                                      image.GetData() + 3 * image.GetWidth() * image.GetHeight());
}

class FrameBothHandsTest : public FrameTest {
protected:
    MyFrame* OpenWithPair() {
        {
            Project p;
            p.AddGlove("lefty", kPortLeft, 1);
            p.AddGlove("righty", kPortRight, 0);
            p.AddGlove("spare", kPortSpare, 1);
            EXPECT_TRUE(p.Save());
        }
        MyFrame* frame = Open();
        frame->SetSize(1100, 800);
        ChooseMenu(frame, Pane(frame)->MenuId());
        EXPECT_TRUE(
            guitest::PumpUntil([&] { return Pane(frame)->Panel()->IsShownOnScreen(); }, kWaitMs));
        guitest::Pump(100);
        return frame;
    }
    static BothHandsPane* Pane(MyFrame* frame) { return frame->Parts().bothHands; }
    static int IdOf(MyFrame* frame, int index) {
        return frame->GetSession().GetProject().m_gloves.Item(index).id;
    }
    static bool MissingShown(MyFrame* frame, Hand h) {
        return Pane(frame)->Missing(h)->IsShown() && !Pane(frame)->Finger(h)->IsShown() &&
               !Pane(frame)->Acc(h)->IsShown();
    }
    static std::string MissingText(MyFrame* frame, Hand h) {
        return Pane(frame)->Missing(h)->GetLabel().utf8_string();
    }
    // Counts what reaches the screen of each window, by either path: drawn straight from the
    // display clock's tick, or through a paint. Shared with the handlers, which outlive the
    // test's body until the frame closes in TearDown.
    static std::shared_ptr<std::map<wxWindow*, int>> CountDraws(MyFrame* frame,
                                                                std::vector<wxWindow*> windows) {
        auto counts = std::make_shared<std::map<wxWindow*, int>>();
        for (wxWindow* w : windows) {
            (*counts)[w] = 0;
            w->Bind(wxEVT_PAINT, [counts, w](wxPaintEvent& e) {
                ++(*counts)[w];
                e.Skip();
            });
        }
        DisplayClock& clock = *frame->Parts().clock;
        clock.onDrawn = [counts, before = clock.onDrawn](wxWindow& window) {
            if (before)
                before(window);
            const auto it = counts->find(&window);
            if (it != counts->end())
                ++it->second;
        };
        return counts;
    }
    // Chooses entry `index` of a hand's chooser as the operator's pick does.
    static void Choose(MyFrame* frame, Hand h, int index) {
        wxChoice* choice = Pane(frame)->Chooser(h);
        choice->SetSelection(index);
        wxCommandEvent ev(wxEVT_CHOICE, choice->GetId());
        ev.SetEventObject(choice);
        ev.SetInt(index);
        choice->GetEventHandler()->ProcessEvent(ev);
    }
};

TEST_F(FrameBothHandsTest, ALeftAndARightGloveMoveSideBySide) {
    VirtualGlove left(kPortLeft, glovesim::SimOptions());
    VirtualGlove right(kPortRight, glovesim::SimOptions());
    ASSERT_TRUE(left.Ok()) << left.Error();
    ASSERT_TRUE(right.Ok()) << right.Error();
    MyFrame* frame = OpenWithPair();
    BothHandsPane* pane = Pane(frame);
    // Before anything samples, each hand says what it lacks instead of empty panels.
    EXPECT_TRUE(MissingShown(frame, Hand::Left));
    EXPECT_TRUE(MissingShown(frame, Hand::Right));
    EXPECT_EQ(MissingText(frame, Hand::Left),
              "No Left glove is sampling: start one, or choose one above.");

    std::vector<wxWindow*> views;
    for (const Hand h : {Hand::Left, Hand::Right})
        views.insert(views.end(), {pane->Finger(h), pane->Acc(h)});
    const auto draws = CountDraws(frame, views);

    StartFromList(frame, 1); // the right glove first: the columns keep to their hands
    StartFromList(frame, 0);
    const HandPair expected{IdOf(frame, 0), IdOf(frame, 1)};
    ASSERT_TRUE(guitest::PumpUntil(
        [&] {
            return pane->Shown() == expected && pane->Finger(Hand::Left)->Status().reason.empty() &&
                   pane->Finger(Hand::Right)->Status().reason.empty();
        },
        kWaitMs))
        << pane->Shown().left << " " << pane->Shown().right << " '"
        << pane->Finger(Hand::Left)->Status().reason << "' '"
        << pane->Finger(Hand::Right)->Status().reason << "'";
    EXPECT_FALSE(MissingShown(frame, Hand::Left));
    EXPECT_FALSE(MissingShown(frame, Hand::Right));
    EXPECT_TRUE(Contains(pane->Finger(Hand::Left)->Status().header, "lefty \xC2\xB7 Left hand"))
        << pane->Finger(Hand::Left)->Status().header;
    EXPECT_TRUE(Contains(pane->Finger(Hand::Right)->Status().header, "righty \xC2\xB7 Right hand"))
        << pane->Finger(Hand::Right)->Status().header;
    EXPECT_EQ(pane->Title(Hand::Left)->GetLabel().utf8_string(),
              pane->Finger(Hand::Left)->Status().header);
    EXPECT_EQ(pane->Title(Hand::Right)->GetLabel().utf8_string(),
              pane->Finger(Hand::Right)->Status().header);
    EXPECT_EQ(pane->Acc(Hand::Left)->Reason(), "");
    // The left hand on the left, the panels of a hand one above the other.
    const wxPoint leftAt = pane->Finger(Hand::Left)->GetScreenPosition();
    const wxPoint rightAt = pane->Finger(Hand::Right)->GetScreenPosition();
    EXPECT_LT(leftAt.x + pane->Finger(Hand::Left)->GetSize().x, rightAt.x + 1);
    EXPECT_EQ(leftAt.y, rightAt.y);
    EXPECT_GT(pane->Acc(Hand::Left)->GetScreenPosition().y, leftAt.y);
    // The single-glove view still shows the selected glove (the last one started).
    EXPECT_TRUE(Contains(frame->Parts().finger->Status().header, "lefty"));

    // Both hands move together: each picture changes, and reaches the screen, again and again,
    // also while the selected glove is one that does not sample (its packets, which wake the
    // display clock, do not come).
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        if (round == 2) {
            SelectRow(frame, 2);
            ASSERT_EQ(frame->GetSession().SelectedId(), IdOf(frame, 2));
            guitest::Pump(500); // time for a clock with nothing else moving to rest
        }
        const auto leftBefore = Picture(pane->Finger(Hand::Left));
        const auto rightBefore = Picture(pane->Finger(Hand::Right));
        const std::map<wxWindow*, int> drawsBefore = *draws;
        std::string drawn;
        EXPECT_TRUE(guitest::PumpUntil(
            [&] {
                drawn.clear();
                bool all = true;
                for (wxWindow* w : views) {
                    const int n = draws->at(w) - drawsBefore.at(w);
                    drawn += std::to_string(n) + " ";
                    all = all && n > 0;
                }
                return all && Picture(pane->Finger(Hand::Left)) != leftBefore &&
                       Picture(pane->Finger(Hand::Right)) != rightBefore;
            },
            kWaitMs))
            << "drawn " << drawn;
    }

    // Another Left glove from the chooser, sampling or not: shown, its values marked old.
    wxChoice* chooser = pane->Chooser(Hand::Left);
    ASSERT_EQ(chooser->GetCount(), 3u);
    EXPECT_EQ(chooser->GetString(0), "First sampling Left glove");
    EXPECT_EQ(chooser->GetString(2).utf8_string(), "spare \xC2\xB7 COM6");
    Choose(frame, Hand::Left, 2);
    EXPECT_EQ(pane->Shown().left, IdOf(frame, 2));
    EXPECT_TRUE(Contains(pane->Finger(Hand::Left)->Status().header, "spare"));
    EXPECT_EQ(pane->Finger(Hand::Left)->Status().reason, "Stopped");
    EXPECT_EQ(pane->Acc(Hand::Left)->Reason(), "Stopped");
    Choose(frame, Hand::Left, 0);
    EXPECT_EQ(pane->Shown().left, IdOf(frame, 0));

    // The right glove stops: with no other Right glove sampling, the hand says so.
    SelectRow(frame, 1);
    Press(frame->Parts().gloveList->m_stopButton);
    EXPECT_TRUE(guitest::PumpUntil([&] { return MissingShown(frame, Hand::Right); }, kWaitMs));
    EXPECT_EQ(MissingText(frame, Hand::Right),
              "No Right glove is sampling: start one, or choose one above.");
    EXPECT_EQ(pane->Shown().left, IdOf(frame, 0));
    EXPECT_FALSE(MissingShown(frame, Hand::Left));
}

// Hidden, the pane reads nothing and draws nothing; shown again, it catches up at once.
TEST_F(FrameBothHandsTest, AHiddenPaneDrawsNothing) {
    VirtualGlove left(kPortLeft, glovesim::SimOptions());
    ASSERT_TRUE(left.Ok()) << left.Error();
    MyFrame* frame = OpenWithPair();
    BothHandsPane* pane = Pane(frame);
    StartFromList(frame, 0);
    ASSERT_TRUE(guitest::PumpUntil([&] { return pane->Shown().left == IdOf(frame, 0); }, kWaitMs));
    wxWindow* finger = pane->Finger(Hand::Left);
    const auto draws = CountDraws(frame, {finger});
    pane->ShowPane(false); // as the menu's item unchecked does
    ASSERT_FALSE(pane->PaneShown());
    guitest::Pump(300);
    (*draws)[finger] = 0;
    guitest::Pump(500);
    EXPECT_EQ(draws->at(finger), 0);
    pane->ShowPane(true);
    ASSERT_TRUE(pane->PaneShown());
    EXPECT_TRUE(guitest::PumpUntil([&] { return draws->at(finger) >= 3; }, kWaitMs))
        << draws->at(finger);
}

// A glove of the pair that was pulled moves again once it is back, though it is not the selected
// glove (whose packets wake a resting display clock) and nothing else on screen moves.
TEST_F(FrameBothHandsTest, APulledGloveOfThePairMovesAgainWhenItComesBack) {
    glovesim::SimOptions o;
    o.unplugAfter = 1200;
    o.unplugMs = 2500;
    VirtualGlove left(kPortLeft, o);
    ASSERT_TRUE(left.Ok()) << left.Error();
    MyFrame* frame = OpenWithPair();
    BothHandsPane* pane = Pane(frame);
    FingerPanel* finger = pane->Finger(Hand::Left);
    StartFromList(frame, 0);
    SelectRow(frame, 2); // a glove that does not sample
    ASSERT_EQ(frame->GetSession().SelectedId(), IdOf(frame, 2));
    ASSERT_TRUE(guitest::PumpUntil([&] { return pane->Shown().left == IdOf(frame, 0); }, kWaitMs));
    const auto reason = [&] { return finger->Status().reason; };
    ASSERT_TRUE(
        guitest::PumpUntil([&] { return reason() == "Device gone, reconnecting"; }, kWaitMs))
        << reason();
    EXPECT_FALSE(MissingShown(frame, Hand::Left)) << "a gone glove still samples";
    ASSERT_TRUE(guitest::PumpUntil([&] { return reason().empty(); }, 3 * kWaitMs)) << reason();
    const auto draws = CountDraws(frame, {finger});
    const auto before = Picture(finger);
    EXPECT_TRUE(guitest::PumpUntil(
        [&] { return draws->at(finger) >= 10 && Picture(finger) != before; }, kWaitMs))
        << "drawn " << draws->at(finger) << " times since it came back";
}

} // namespace
