// The list of serial devices next to the COM Port number in the Add Glove pane: first "no
// device" (the COM Port number alone decides which port opens), then every device found, kept
// current by a watcher thread whose reports reach the GUI thread through CallAfter.
#pragma once

#include "ComBinding.h"
#include "PortSharing.h"
#include "SerialDiscovery.h"

#include <wx/choice.h>

#include <memory>
#include <set>
#include <vector>

class Project;
class SerialWatcher;

// The gloves of `project` (none for nullptr) as the port warnings name them.
std::vector<mgmt_layout::PortUser> PortUsersOf(const Project* project);

class DevicePicker : public wxChoice {
public:
    DevicePicker(wxWindow* parent, wxWindowID id);
    ~DevicePicker() override; // stops the watcher before the window goes

    // Watches these roots instead of the current ones (the system's by default).
    void Watch(const DiscoveryRoots& roots);

    // The chosen device, or nullptr for "no device".
    const SerialDevice* Chosen() const;
    const SerialScan& Scan() const { return m_scan; }
    // Shows a scan (normally called on the GUI thread with the watcher's report); the chosen
    // device stays chosen while it is present.
    void ShowScan(const SerialScan& scan);

    // The project's gloves: each device's line names those whose COM port opens it.
    void ShowGloves(std::vector<mgmt_layout::PortUser> gloves);

    // The COM number to fill in when the chosen device is picked: the one its link already has;
    // else `current` when that is free, else the lowest number without a link and not in
    // `usedByGloves`. 0 when nothing is chosen.
    int SuggestPort(int current, const std::set<int>& usedByGloves) const;

    // Binds `com` to the chosen device (nothing to do without one) and rescans.
    BindResult BindChosen(int com);

private:
    DiscoveryRoots m_roots;                      // GUI thread only
    SerialScan m_scan;                           // GUI thread only
    std::vector<mgmt_layout::PortUser> m_gloves; // GUI thread only
    // The COM numbers that open `d`: its links, and for an on-board port the number of the
    // same name when that has no link.
    std::vector<int> PortsOpening(const SerialDevice& d) const;
    std::unique_ptr<SerialWatcher> m_watcher;
};
