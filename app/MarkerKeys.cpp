/*
 * Keeps the marker texts of the number keys in an ini file and lets the operator edit them.
 * Loading and saving go through the same Open and KeyName, so both use the same entries. The
 * dialog works on its own text fields and writes no file: the caller passes texts in, reads them
 * back with Texts and saves them itself.
 */
#include "MarkerKeys.h"

#include "WindowsDir.h"

#include <wx/fileconf.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>

namespace {
// As long as a marker's text may be (the recording keeps no more).
constexpr int kTextMax = 60;

std::unique_ptr<wxFileConfig> Open(const std::string& path) {
    return std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, wxString::FromUTF8(path),
                                          wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
}

wxString KeyName(int k) {
    // Indexes start at 0 and keys at 1, so k = 0 is stored as key1.
    return wxString::Format("/Markers/key%d", k + 1);
}
} // namespace

std::string MarkerKeysPath() {
    const std::string dir = WindowsDirectory();
    return dir.empty() ? std::string() : dir + "/markers.ini";
}

MarkerTexts LoadMarkerTexts(const std::string& path) {
    MarkerTexts texts;
    if (path.empty() || !wxFileExists(wxString::FromUTF8(path)))
        return texts;
    const auto config = Open(path);
    // Cut here too, because a file edited by hand may hold a longer text than the dialog's fields
    // accept.
    for (int k = 0; k < kMarkerKeys; ++k)
        texts[k] = config->Read(KeyName(k), wxString()).Left(kTextMax);
    return texts;
}

bool SaveMarkerTexts(const std::string& path, const MarkerTexts& texts) {
    if (path.empty())
        return false;
    const auto config = Open(path);
    bool ok = true;
    // Write stands before ok, so one failed key does not keep the later ones from being written.
    for (int k = 0; k < kMarkerKeys; ++k)
        ok = config->Write(KeyName(k), texts[k]) && ok;
    // Flush comes first for the same reason: it runs even after a failed Write, and either failure
    // makes the result false.
    return config->Flush() && ok;
}

MarkerKeysDialog::MarkerKeysDialog(wxWindow* parent, const MarkerTexts& texts)
    : wxDialog(parent, wxID_ANY, _("Marker Keys")) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY,
                              _("While recording, the keys 1 to 9 set a marker with these texts\n"
                                "(where no text field has the focus). Empty: \"marker N\".")),
             0, wxALL, 10);
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
    for (int k = 0; k < kMarkerKeys; ++k) {
        grid->Add(new wxStaticText(this, wxID_ANY, wxString::Format(_("Key %d"), k + 1)), 0,
                  wxALIGN_CENTER_VERTICAL);
        // The dialog, as parent, owns and deletes the fields; the array only points to them.
        m_fields[k] = new wxTextCtrl(this, wxID_ANY, texts[k]);
        m_fields[k]->SetMaxLength(kTextMax);
        grid->Add(m_fields[k], 1, wxEXPAND);
    }
    top->Add(grid, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);
    SetSize(wxSize(std::max(GetSize().x, 380), GetSize().y));
}

MarkerTexts MarkerKeysDialog::Texts() const {
    MarkerTexts texts;
    // Outer blanks are dropped, so a field holding only spaces counts as empty.
    for (int k = 0; k < kMarkerKeys; ++k)
        texts[k] = m_fields[k]->GetValue().Strip(wxString::both);
    return texts;
}
