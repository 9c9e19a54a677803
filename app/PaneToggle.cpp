/*
 * Ties a menu command to a docked pane, whose shown state is kept by the pane manager and copied
 * from there to the check mark.
 */
#include "PaneToggle.h"

#include <wx/aui/aui.h>
#include <wx/frame.h>
#include <wx/menu.h>

PaneToggle::PaneToggle(wxFrame* frame, wxAuiManager& mgr, wxWindow* pane, int menuId,
                       const wxString& label, Item item, std::function<void(bool shown)> follow)
    : m_frame(frame), m_mgr(mgr), m_pane(pane), m_menuId(menuId), m_label(label), m_kind(item),
      m_follow(std::move(follow)) {
    if (m_follow)
        m_pane->Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
            // Skipped so that other handlers of the event still run.
            event.Skip();
            m_follow(event.IsShown());
        });
}

void PaneToggle::AddTo(wxMenu* menu) {
    if (m_kind == Item::Show) {
        menu->Append(m_menuId, m_label);
        m_frame->Bind(
            wxEVT_MENU, [this](wxCommandEvent&) { Show(true); }, m_menuId);
        return;
    }
    m_item = menu->AppendCheckItem(m_menuId, m_label);
    m_frame->Bind(
        wxEVT_MENU, [this](wxCommandEvent& event) { Show(event.IsChecked()); }, m_menuId);
    m_frame->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
        event.Skip();
        m_item->Check(Shown());
    });
}

bool PaneToggle::Shown() const {
    return m_mgr.GetPane(m_pane).IsShown();
}

void PaneToggle::Show(bool show) {
    // This sets only the flag in the pane's entry; Update applies it to the window, whose show
    // event can call m_follow as well, so m_follow may hear one change twice.
    m_mgr.GetPane(m_pane).Show(show);
    m_mgr.Update();
    if (m_item)
        m_item->Check(show);
    if (m_follow)
        m_follow(show);
}
