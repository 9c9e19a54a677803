// Tools > Calibration Profiles...: the profiles kept in the configuration folder, listed with
// their hand, date and source glove (damaged files with what is wrong with them); the selected
// glove's calibration saved under a name; a profile applied to the selected glove (asking first
// when it was taken from the other hand), renamed, deleted, or its angles changed. A damaged
// file is only reported: the program never writes over it, renames or deletes it.
#pragma once

#include "ProfileStore.h"

#include <wx/dialog.h>

#include <functional>
#include <string>
#include <vector>

class Session;
class wxButton;
class wxListCtrl;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;

class ProfilesDialog : public wxDialog {
public:
    // GUI thread; the session outlives the dialog. Acts on the session's selected glove.
    ProfilesDialog(wxWindow* parent, Session& session, std::string dir);

    // Reads the folder again and selects `select` (by name) when it is listed.
    void Reload(const std::string& select = std::string());
    // What the buttons do: on the name typed, the selected row and the selected glove.
    void SaveSelectedGlove();
    void ApplyToSelectedGlove();
    void RenameSelected();
    void DeleteSelected();
    void SaveAngles();

    // The list's rows, as read last.
    const std::vector<calib::ProfileStore::Entry>& Entries() const { return m_entries; }
    // The row selected, or -1.
    int SelectedRow() const;
    void SelectRow(int row);

    std::function<bool(const wxString& question, const wxString& yes, const wxString& no)> ask;
    std::function<void(const wxString&)> onNote;

    wxStaticText* m_glove = nullptr;
    wxListCtrl* m_list = nullptr;
    wxStaticText* m_detail = nullptr;
    wxTextCtrl* m_name = nullptr;
    wxSpinCtrl* m_angle[5] = {};
    wxButton* m_save = nullptr;
    wxButton* m_apply = nullptr;
    wxButton* m_rename = nullptr;
    wxButton* m_delete = nullptr;
    wxButton* m_saveAngles = nullptr;

private:
    void MakeControls();
    void ShowSelection();
    void ShowGlove();
    // The selected row when it is a sound profile; otherwise says why not and returns null.
    const calib::ProfileStore::Entry* SoundSelection();
    std::string TypedName() const;
    void Note(const wxString& text);

    Session& m_session;
    calib::ProfileStore m_store;
    std::vector<calib::ProfileStore::Entry> m_entries;
};
