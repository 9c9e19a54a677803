// The texts of the preset markers that the number keys 1 to 9 set, kept between runs in
// markers.ini in the program's directory, and the dialog in which the operator edits them.
#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

#include <array>
#include <string>

constexpr int kMarkerKeys = 9;
// Element k is the text of key k + 1; empty: the key sets a marker without text.
using MarkerTexts = std::array<wxString, kMarkerKeys>;

// WindowsDirectory() + "/markers.ini"; empty when there is no such directory.
std::string MarkerKeysPath();
// Keys missing from the file keep an empty text.
MarkerTexts LoadMarkerTexts(const std::string& path);
bool SaveMarkerTexts(const std::string& path, const MarkerTexts& texts);

class wxTextCtrl;

// "Marker Keys": one text field per number key, OK and Cancel.
class MarkerKeysDialog : public wxDialog {
public:
    MarkerKeysDialog(wxWindow* parent, const MarkerTexts& texts);
    // The texts as entered (after OK).
    MarkerTexts Texts() const;
    wxTextCtrl* Field(int k) const { return m_fields[k]; }

private:
    std::array<wxTextCtrl*, kMarkerKeys> m_fields{};
};
