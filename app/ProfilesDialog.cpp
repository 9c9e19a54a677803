/*
 * Lists the calibration profiles of one folder and acts on the selected row, the typed name and
 * the session's selected glove. Reload reads the store into m_entries and fills the list in the
 * same order, so a row number is also an index into m_entries. A change of selection runs
 * ShowSelection, which sets the detail text, the angle fields and the buttons that need a profile.
 * The actions check their input, ask before a replacement, a deletion or a profile from the other
 * hand, then call the store or the calibgui helpers. Those that change a file reload the list
 * afterwards.
 */
#include "ProfilesDialog.h"

#include "CalibrationActions.h"
#include "Messages.h"
#include "Session.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cmath>

namespace {
wxString U(const std::string& s) {
    return wxString::FromUTF8(s);
}

wxString HandName(int hand) {
    return hand == 0 ? _("Right") : _("Left");
}

// "2027-01-02 05:15" of "2027-01-02T05:15:26+01:00": the minute is enough for a list.
std::string SavedText(const std::string& iso) {
    // The minute ends at index 15, so 16 characters are the least that can be cut; shorter text,
    // or text without the T at index 10, is shown unchanged.
    if (iso.size() < 16 || iso[10] != 'T')
        return iso;
    return iso.substr(0, 10) + " " + iso.substr(11, 5);
}

// "60 90 90 90 90" from the thumb, or "none" for a profile without a pose calibration.
wxString AnglesOf(const calib::Profile& p) {
    // The thumb's flag decides for the whole hand here, while ShowSelection looks at each finger's
    // own flag for its field.
    if (!p.fingers[0].posed)
        return _("none");
    wxString out;
    for (const calib::ProfileFinger& f : p.fingers)
        out += (out.empty() ? "" : " ") + wxString::Format("%g", f.angle);
    return out;
}
} // namespace

ProfilesDialog::ProfilesDialog(wxWindow* parent, Session& session, std::string dir)
    : wxDialog(parent, wxID_ANY, _("Calibration Profiles"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_session(session), m_store(std::move(dir)) {
    // A public member, so the owner can put another way of asking in its place. The box has No as
    // its default button, and an answer other than Yes counts as a refusal.
    ask = [this](const wxString& question, const wxString& yes, const wxString& no) {
        wxMessageDialog box(this, question, "Message", wxYES_NO | wxNO_DEFAULT | wxCENTRE);
        box.SetYesNoLabels(yes, no);
        return box.ShowModal() == wxID_YES;
    };
    // The controls have to exist before the bindings below and before ShowGlove and Reload, which
    // use them without a null check.
    MakeControls();
    m_save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SaveSelectedGlove(); });
    m_apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ApplyToSelectedGlove(); });
    m_rename->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RenameSelected(); });
    m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { DeleteSelected(); });
    m_saveAngles->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SaveAngles(); });
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { ShowSelection(); });
    // Bound as well as the selection event, because a click on the empty part of the list can
    // leave no row selected. Moving from one row to another may run ShowSelection twice, which
    // only repeats the same settings.
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { ShowSelection(); });
    ShowGlove();
    Reload();
}

void ProfilesDialog::MakeControls() {
    m_glove = new wxStaticText(this, wxID_ANY, "");
    m_list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(620, 160),
                            wxLC_REPORT | wxLC_SINGLE_SEL);
    const wxString headings[] = {_("Name"), _("Hand"), _("Saved"), _("From glove"), _("Angles")};
    const int widths[] = {150, 60, 130, 140, 120};
    for (int c = 0; c < 5; ++c)
        m_list->AppendColumn(headings[c], wxLIST_FORMAT_LEFT, widths[c]);
    m_detail = new wxStaticText(this, wxID_ANY, "");
    m_name = new wxTextCtrl(this, wxID_ANY);
    m_name->SetHint(_("subject name or code"));
    m_save = new wxButton(this, wxID_ANY, _("Save Selected Glove As"));
    m_rename = new wxButton(this, wxID_ANY, _("Rename To"));
    m_apply = new wxButton(this, wxID_ANY, _("Apply to Selected Glove"));
    m_delete = new wxButton(this, wxID_ANY, _("Delete"));
    m_saveAngles = new wxButton(this, wxID_ANY, _("Save Angles"));

    auto* name = new wxBoxSizer(wxHORIZONTAL);
    name->Add(new wxStaticText(this, wxID_ANY, _("Name:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
              6);
    name->Add(m_name, 1, wxRIGHT, 6);
    name->Add(m_save, 0, wxRIGHT, 6);
    name->Add(m_rename);
    // Names over their angles, so that the row fits a narrow screen.
    auto* angles = new wxFlexGridSizer(2, 6, 2, 6);
    for (int a = 0; a < 5; ++a)
        angles->Add(new wxStaticText(this, wxID_ANY, U(calib::kFingerKeys[a])));
    // Fills the sixth cell of the first row; without it the first angle field would move up beside
    // the names and shift the columns.
    angles->AddSpacer(0);
    for (int a = 0; a < 5; ++a) {
        m_angle[a] = new wxSpinCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                    wxSP_ARROW_KEYS, 1, 180, 90);
        angles->Add(m_angle[a]);
    }
    angles->Add(m_saveAngles);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_apply, 0, wxRIGHT, 6);
    buttons->Add(m_delete);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_CANCEL, _("Close")));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_glove, 0, wxALL, 8);
    column->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    column->Add(m_detail, 0, wxEXPAND | wxALL, 8);
    column->Add(new wxStaticText(this, wxID_ANY, _("Angle at the bent pose, in degrees:")), 0,
                wxLEFT | wxRIGHT, 8);
    column->Add(angles, 0, wxALL, 8);
    column->Add(name, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    column->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(column);
    SetEscapeId(wxID_CANCEL);
}

// Sets the Save button only. Apply follows the selected profile in ShowSelection, and
// ApplyToSelectedGlove looks for the glove itself when it runs.
void ProfilesDialog::ShowGlove() {
    const int id = m_session.SelectedId();
    const DataGlove* glove = calibgui::CalibratableGlove(m_session, id);
    m_glove->SetLabel(glove ? wxString::Format(_("Selected glove: \"%s\" (%s)"), glove->label,
                                               HandName(glove->type))
                            : _("No glove of the project is selected: saving and applying need "
                                "one (click its row in the Glove List)."));
    m_save->Enable(glove != nullptr);
}

void ProfilesDialog::Reload(const std::string& select) {
    // Replaces the entries, so a pointer got earlier from SoundSelection is no longer valid after
    // this.
    m_entries = m_store.List();
    m_list->DeleteAllItems();
    int selectRow = -1;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const calib::ProfileStore::Entry& e = m_entries[i];
        const long row = m_list->InsertItem(static_cast<long>(i), U(e.name));
        // A damaged entry has its problem in the Saved column and nothing in the last two; its
        // profile is not read.
        if (e.damaged) {
            m_list->SetItem(row, 1, _("damaged"));
            m_list->SetItem(row, 2, U(e.problem));
            m_list->SetItemTextColour(row, wxColour(190, 40, 0));
        } else {
            m_list->SetItem(row, 1, HandName(e.profile.hand));
            m_list->SetItem(row, 2, U(SavedText(e.profile.saved)));
            m_list->SetItem(row, 3, U(e.profile.glove));
            m_list->SetItem(row, 4, AnglesOf(e.profile));
        }
        // Matched by name because row numbers can shift after a save, rename or deletion. If no
        // entry matches, selectRow stays -1 and the list ends without a selection.
        if (e.name == select)
            selectRow = static_cast<int>(i);
    }
    SelectRow(selectRow);
    // Called directly because SelectRow may change no row's state and so send no event, for
    // example when the list is empty.
    ShowSelection();
}

int ProfilesDialog::SelectedRow() const {
    return static_cast<int>(m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

// Sets every row's state, so -1 matches none and clears the selection.
void ProfilesDialog::SelectRow(int row) {
    for (int i = 0; i < m_list->GetItemCount(); ++i)
        m_list->SetItemState(i, i == row ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    if (row >= 0)
        m_list->EnsureVisible(row);
}

void ProfilesDialog::ShowSelection() {
    const int row = SelectedRow();
    // The upper bound matters while Reload is at work: between reading the store and emptying the
    // list, the list can have more rows than m_entries has elements.
    const calib::ProfileStore::Entry* e =
        row >= 0 && row < static_cast<int>(m_entries.size()) ? &m_entries[row] : nullptr;
    const bool sound = e && !e->damaged;
    if (!e)
        m_detail->SetLabel(m_entries.empty() ? _("No profiles yet.") : wxString());
    else if (e->damaged)
        m_detail->SetLabel(U(e->path + ": " + e->problem +
                             ". The file is left as it is: mend or remove it yourself."));
    else
        m_detail->SetLabel(U(e->path));
    // Wrap puts line breaks into the label as it stands, so it has to follow each SetLabel. The
    // number of lines may change with that, which is why Layout runs at the end.
    m_detail->Wrap(600);
    // A field is open only if that finger was posed. Without a sound profile the fields keep their
    // last values but are disabled. The fields take whole degrees, and lround rounds halves away
    // from zero: 62.5 is shown as 63.
    for (int a = 0; a < 5; ++a) {
        m_angle[a]->Enable(sound && e->profile.fingers[a].posed);
        if (sound)
            m_angle[a]->SetValue(static_cast<int>(std::lround(e->profile.fingers[a].angle)));
    }
    for (wxButton* b : {m_apply, m_rename, m_delete})
        b->Enable(sound);
    m_saveAngles->Enable(sound && e->profile.fingers[0].posed);
    Layout();
}

// The pointer leads into m_entries and holds until the next Reload; callers copy what they need
// beyond that. The buttons are disabled for a missing or damaged row, but the actions are public,
// so the check is made here too.
const calib::ProfileStore::Entry* ProfilesDialog::SoundSelection() {
    const int row = SelectedRow();
    if (row < 0 || row >= static_cast<int>(m_entries.size())) {
        ShowMessage(_("Select a profile in the list first."));
        return nullptr;
    }
    const calib::ProfileStore::Entry& e = m_entries[row];
    if (e.damaged) {
        ShowMessage(U("The profile file " + e.path + " is damaged (" + e.problem +
                      "); it is left as it is."));
        return nullptr;
    }
    return &e;
}

// Outer blanks are dropped, so " anna " finds and replaces the profile "anna" instead of making a
// second one that looks the same.
std::string ProfilesDialog::TypedName() const {
    return m_name->GetValue().Strip(wxString::both).utf8_string();
}

void ProfilesDialog::Note(const wxString& text) {
    if (onNote)
        onNote(text);
}

void ProfilesDialog::SaveSelectedGlove() {
    const int id = m_session.SelectedId();
    const DataGlove* glove = calibgui::CalibratableGlove(m_session, id);
    if (!glove) {
        ShowMessage(_("Select the glove whose calibration to save in the Glove List first."));
        return;
    }
    const std::string name = TypedName();
    // Becomes true only if a readable entry has exactly this name. A damaged one of the same name
    // leaves it false, so the helper is not told to replace that file.
    bool replace = false;
    for (const calib::ProfileStore::Entry& e : m_entries)
        replace = replace || (e.name == name && !e.damaged);
    if (replace && !ask(wxString::Format(_("There is a profile \"%s\" already. Replace it with "
                                           "the calibration of \"%s\"?"),
                                         U(name), glove->label),
                        _("Replace"), _("Keep It")))
        return;
    const wxString label = glove->label;
    const calibgui::Applied saved = calibgui::SaveAsProfile(m_session, id, name, m_store, replace);
    if (!saved.ok) {
        ShowMessage(U(saved.problem));
        return;
    }
    // Selects the profile just saved, wherever it now stands in the list.
    Reload(name);
    Note(wxString::Format(_("Saved the calibration of \"%s\" as profile \"%s\"."), label, U(name)));
}

void ProfilesDialog::ApplyToSelectedGlove() {
    const calib::ProfileStore::Entry* e = SoundSelection();
    if (!e)
        return;
    // A copy, because the question below runs its own event loop, and a Reload during it would
    // leave e dangling. The glove's label is copied for the same reason: after the question only
    // the id, the profile and the label are used.
    const calib::Profile profile = e->profile;
    const int id = m_session.SelectedId();
    const DataGlove* glove = calibgui::CalibratableGlove(m_session, id);
    if (!glove) {
        ShowMessage(_("Select the glove to apply the profile to in the Glove List first."));
        return;
    }
    const wxString label = glove->label;
    // A different hand is a question, not an error: ask runs only if the hands differ, and a yes
    // goes on with the profile unchanged.
    if (!calib::SameHand(profile, glove->type) &&
        !ask(wxString::Format(_("The profile \"%s\" was taken from a %s hand, and \"%s\" is a "
                                "%s glove. Apply it all the same? Its fingers are matched from "
                                "the thumb."),
                              U(profile.name), HandName(profile.hand), label,
                              HandName(glove->type)),
             _("Apply"), _("Don't Apply")))
        return;
    const calibgui::Applied applied = calibgui::ApplyProfileTo(m_session, id, profile);
    if (!applied.ok) {
        ShowMessage(U(applied.problem));
        return;
    }
    Note(wxString::Format(_("Applied profile \"%s\" to \"%s\"."), U(profile.name), label) +
         (applied.learningEnded ? " " + _("Self Calibration's learning ended.") : wxString()));
}

void ProfilesDialog::RenameSelected() {
    const calib::ProfileStore::Entry* e = SoundSelection();
    if (!e)
        return;
    // Both names are copies, as Reload replaces the entries. After a failed rename the list is not
    // read again, so the selection and the typed name stay for another try.
    const std::string from = e->name, to = TypedName();
    std::string error;
    if (!m_store.Rename(from, to, &error)) {
        ShowMessage(U(error));
        return;
    }
    Reload(to);
}

void ProfilesDialog::DeleteSelected() {
    const calib::ProfileStore::Entry* e = SoundSelection();
    if (!e)
        return;
    // Copied before the question, since e is not to be relied on once the box has run its event
    // loop.
    const std::string name = e->name;
    if (!ask(wxString::Format(_("Delete the profile \"%s\"? Its file is removed; gloves that "
                                "have it applied keep their calibration."),
                              U(name)),
             _("Delete"), _("Keep It")))
        return;
    std::string error;
    if (!m_store.Remove(name, &error))
        ShowMessage(U(error));
    // Runs after a failed removal too, so that the list shows what the folder really has. No name
    // is passed, so no row is selected afterwards.
    Reload();
}

void ProfilesDialog::SaveAngles() {
    const calib::ProfileStore::Entry* e = SoundSelection();
    if (!e)
        return;
    // Only the angles of this copy are changed; name, hand and the rest are written back as read.
    // m_entries is untouched until Reload, so a failed save leaves the list as it was.
    calib::Profile p = e->profile;
    for (int a = 0; a < 5; ++a)
        p.fingers[a].angle = m_angle[a]->GetValue();
    std::string error;
    if (!m_store.Save(p, true, &error)) {
        ShowMessage(U(error));
        return;
    }
    Reload(p.name);
    Note(wxString::Format(_("Saved the angles of profile \"%s\"; apply it to a glove for them to "
                            "take effect."),
                          U(p.name)));
}
