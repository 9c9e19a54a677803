/*
 * Sets the idle mode for the whole program and adds the idle flag to each new floating frame,
 * keeping its other extra styles.
 */
#include "QuietIdle.h"

#include <wx/aui/floatpane.h>
#include <wx/event.h>

void SendIdleOnlyWhereAsked() {
    wxIdleEvent::SetMode(wxIDLE_PROCESS_SPECIFIED);
}

wxAuiFloatingFrame* DockManager::CreateFloatingFrame(wxWindow* parent, const wxAuiPaneInfo& pane) {
    wxAuiFloatingFrame* frame = wxAuiManager::CreateFloatingFrame(parent, pane);
    frame->SetExtraStyle(frame->GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    return frame;
}
