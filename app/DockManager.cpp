/*
 * Draws the managed frame's dock art only where the opaque children leave it visible. A paint
 * event stores the remaining region in m_artRegion and calls Repaint, which sends the render event
 * back to OnPartsRender before it returns. m_painting tells that handler the region is current; a
 * render from elsewhere is not limited by it.
 */
#include "DockManager.h"

#include "PaintRegion.h"

#include <wx/dcclient.h>

DockManager::DockManager() : wxAuiManager(nullptr, wxAUI_MGR_DEFAULT) {
    // Bound handlers run before the stock manager's table.
    Bind(wxEVT_PAINT, &DockManager::OnFramePaint, this);
    // Neither handler skips its event, so the stock painting and rendering do not run after them.
    Bind(wxEVT_AUI_RENDER, &DockManager::OnPartsRender, this);
}

void DockManager::OnFramePaint(wxPaintEvent& WXUNUSED(event)) {
    wxWindow* frame = GetManagedWindow();
    m_artRegion = ExactPaintRegion(*frame);
    // Direct children: their rectangles are in the frame's client coordinates already (asking
    // the screen for positions would wait for the X server).
    for (wxWindow* w : m_opaque)
        if (w->GetParent() == frame && w->IsShown())
            m_artRegion.Subtract(w->GetRect());
    if (m_artRegion.IsEmpty())
        return;
    wxPaintDC dc(frame);
    m_painting = true;
    Repaint(&dc);
    m_painting = false;
}

void DockManager::OnPartsRender(wxAuiManagerEvent& event) {
    // What the stock manager draws, part by part, leaving out the parts the paint cannot show.
    wxDC* dc = event.GetDC();
    wxWindow* frame = GetManagedWindow();
    for (std::size_t i = 0; i < m_uiParts.GetCount(); ++i) {
        wxAuiDockUIPart& part = m_uiParts.Item(i);
        // Leaves out parts whose sizer item holds nothing, is hidden or has an empty rectangle. A
        // part without a sizer item goes on to the region test.
        if (part.sizer_item && ((!part.sizer_item->IsWindow() && !part.sizer_item->IsSpacer() &&
                                 !part.sizer_item->IsSizer()) ||
                                !part.sizer_item->IsShown() || part.rect.IsEmpty()))
            continue;
        // Only a part wholly outside the region is left out; one that is partly visible is drawn
        // in full.
        if (m_painting && m_artRegion.Contains(part.rect) == wxOutRegion)
            continue;
        switch (part.type) {
        case wxAuiDockUIPart::typeDockSizer:
        case wxAuiDockUIPart::typePaneSizer:
            m_art->DrawSash(*dc, frame, part.orientation, part.rect);
            break;
        case wxAuiDockUIPart::typeBackground:
            m_art->DrawBackground(*dc, frame, part.orientation, part.rect);
            break;
        case wxAuiDockUIPart::typeCaption:
            m_art->DrawCaption(*dc, frame, part.pane->caption, part.rect, *part.pane);
            break;
        case wxAuiDockUIPart::typeGripper:
            m_art->DrawGripper(*dc, frame, part.rect, *part.pane);
            break;
        case wxAuiDockUIPart::typePaneBorder:
            m_art->DrawBorder(*dc, frame, part.rect, *part.pane);
            break;
        case wxAuiDockUIPart::typePaneButton:
            m_art->DrawPaneButton(*dc, frame, part.button, wxAUI_BUTTON_STATE_NORMAL, part.rect,
                                  *part.pane);
            break;
        // The remaining kinds, such as the panes themselves, have no art of their own here.
        default:
            break;
        }
    }
}
