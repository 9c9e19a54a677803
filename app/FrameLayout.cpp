/*
 * Writes the window's rectangle and the pane layout to an ini file and puts them back.
 * RestoreLayout reads and checks the values before it touches the frame, then sets panes, size and
 * position, and applies the pane changes with one Update at the end. Both functions use the same
 * five keys under /Window, so a key changed in one must change in the other.
 */
#include "FrameLayout.h"

#include "WindowsDir.h"

#include <wx/aui/aui.h>
#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/frame.h>

#include <memory>

namespace {
// Smaller than this and the panes cannot be worked with: treat it as damage.
constexpr int kMinWidth = 200;
constexpr int kMinHeight = 150;

std::unique_ptr<wxFileConfig> Open(const std::string& path) {
    return std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString,
                                          wxString::FromUTF8(path.c_str()), wxEmptyString,
                                          wxCONFIG_USE_LOCAL_FILE);
}
} // namespace

std::string LayoutFilePath() {
    const std::string dir = WindowsDirectory();
    return dir.empty() ? std::string() : dir + "/layout.ini";
}

bool RestoreLayout(wxFrame& frame, wxAuiManager& panes) {
    const std::string path = LayoutFilePath();
    if (path.empty() || !wxFileExists(wxString::FromUTF8(path.c_str())))
        return false;
    const auto config = Open(path);
    long x = 0, y = 0, w = 0, h = 0;
    wxString perspective;
    // A single missing or unreadable key rejects the whole stored layout.
    if (!config->Read("/Window/x", &x) || !config->Read("/Window/y", &y) ||
        !config->Read("/Window/width", &w) || !config->Read("/Window/height", &h) ||
        !config->Read("/Window/panes", &perspective))
        return false;
    if (w < kMinWidth || h < kMinHeight)
        return false;
    const wxRect rect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w),
                      static_cast<int>(h));

    // The stored layout hides every pane it does not name; a pane added since keeps its
    // built-in visibility.
    wxAuiPaneInfoArray& all = panes.GetAllPanes();
    // Has to be recorded before LoadPerspective, which overwrites the visibility.
    std::vector<bool> shown;
    for (size_t i = 0; i < all.GetCount(); ++i)
        shown.push_back(all.Item(i).IsShown());
    if (!panes.LoadPerspective(perspective, false))
        return false;
    // The closing semicolon makes the match exact: "name=History;" is not found in
    // "name=History2;".
    for (size_t i = 0; i < all.GetCount(); ++i)
        if (!perspective.Contains("name=" + all.Item(i).name + ";"))
            all.Item(i).Show(shown[i]);

    // The size is restored even if the position is not. The test point is the middle of the top
    // edge, 10 pixels down: x 100, y 50 and width 800 give (500, 60). If no display holds it, the
    // window stays where it is and the result is still true.
    frame.SetSize(rect.GetSize());
    // A window put back on a display that is no longer there could not be reached.
    if (wxDisplay::GetFromPoint(wxPoint(rect.x + rect.width / 2, rect.y + 10)) != wxNOT_FOUND)
        frame.Move(rect.GetPosition());
    panes.Update();
    return true;
}

bool SaveLayout(wxFrame& frame, wxAuiManager& panes) {
    const std::string path = LayoutFilePath();
    if (path.empty())
        return false;
    const auto config = Open(path);
    const wxRect rect = frame.GetRect();
    bool ok = config->Write("/Window/x", static_cast<long>(rect.x)) &&
              config->Write("/Window/y", static_cast<long>(rect.y)) &&
              config->Write("/Window/width", static_cast<long>(rect.width)) &&
              config->Write("/Window/height", static_cast<long>(rect.height)) &&
              config->Write("/Window/panes", panes.SavePerspective());
    // Flush stands first so that it runs even after a failed write; the other order would skip it.
    return config->Flush() && ok;
}
