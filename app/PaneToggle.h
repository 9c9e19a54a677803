// One View-menu item for a docked pane. A plain item only brings a closed pane back; a check item
// shows or hides it, and is set from the pane each time a menu opens, as the pane's own close
// button hides it too. `follow` hears whether the pane is shown, from the item and from its
// window being shown or hidden (a stored layout, the close button), so a view works only while
// on screen.
#pragma once

#include <wx/string.h>

#include <functional>

class wxAuiManager;
class wxFrame;
class wxMenu;
class wxMenuItem;
class wxWindow;

class PaneToggle { // GUI thread only
public:
    enum class Item {
        Show,  // a plain item that shows the pane
        Check, // a check item that shows or hides it
    };

    // `pane` is the window docked in `mgr`; the frame, the manager and the window outlive this.
    PaneToggle(wxFrame* frame, wxAuiManager& mgr, wxWindow* pane, int menuId, const wxString& label,
               Item item, std::function<void(bool shown)> follow = {});

    // Appends the item to `menu`; choosing it acts on the frame.
    void AddTo(wxMenu* menu);
    int MenuId() const { return m_menuId; }
    bool Shown() const;
    void Show(bool show);

private:
    wxFrame* m_frame;
    wxAuiManager& m_mgr;
    wxWindow* m_pane;
    int m_menuId;
    wxString m_label;
    Item m_kind;
    std::function<void(bool)> m_follow;
    wxMenuItem* m_item = nullptr; // the check item once appended
};
