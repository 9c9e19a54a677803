// Idle events only for the windows that ask for them. By default wx sends one to every window
// each time the main loop goes idle (after every tick of the display clock, every event), and
// none of ours handles it. The toolkit's windows that do are marked where they are made: the
// property grid (it commits and deletes its editors at idle time) and, through DockManager, the
// pane manager's floating frames (a drag that ends docks the pane at idle time).
#pragma once

#include <wx/aui/framemanager.h>

// Sends idle events from now on only to windows with wxWS_EX_PROCESS_IDLE.
void SendIdleOnlyWhereAsked();

// The frame's pane manager: as wx's, with floating frames that get idle events.
class DockManager : public wxAuiManager {
public:
    using wxAuiManager::wxAuiManager;
    wxAuiFloatingFrame* CreateFloatingFrame(wxWindow* parent, const wxAuiPaneInfo& pane) override;
};
