/*
 * Turns watcher reports into rows of a drop-down, and the selected row back into a device, a
 * suggested COM number or a binding. Row 0 is the fixed "no device" entry, so row n stands for
 * m_scan.devices[n - 1]; ShowScan replaces the scan and the rows together to keep that so. Chosen
 * does the reverse step for SuggestPort and BindChosen. A change of gloves goes through ShowScan
 * too, as the rows name the gloves on each port.
 */
#include "DevicePicker.h"

#include "Project.h"
#include "SerialWatcher.h"

#include <wx/intl.h>

#include <algorithm>

std::vector<mgmt_layout::PortUser> PortUsersOf(const Project* project) {
    std::vector<mgmt_layout::PortUser> gloves;
    for (size_t i = 0; project && i < project->m_gloves.GetCount(); ++i) {
        const DataGlove& g = project->m_gloves.Item(i);
        gloves.push_back({g.id, g.comport, std::string(g.label.utf8_str())});
    }
    return gloves;
}

DevicePicker::DevicePicker(wxWindow* parent, wxWindowID id)
    : wxChoice(parent, id, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
               "devicepicker") {
    Append(_("No device: the COM Port number alone"));
    SetSelection(0);
    SetToolTip(_("The serial device to bind the COM Port number to when the glove is added"));
    Watch(SystemDiscoveryRoots());
}

DevicePicker::~DevicePicker() {
    m_watcher.reset();
}

void DevicePicker::Watch(const DiscoveryRoots& roots) {
    m_watcher.reset(); // joined: no report of the old roots is still on its way
    m_roots = roots;
    m_watcher = std::make_unique<SerialWatcher>(m_roots, [this](const SerialScan& scan) {
        // Runs on the watcher thread: only a copy crosses over.
        CallAfter([this, scan] { ShowScan(scan); });
    });
}

const SerialDevice* DevicePicker::Chosen() const {
    const int sel = GetSelection();
    // wxNOT_FOUND is negative, so this also covers no selection at all. With three devices, rows 1
    // to 3 give indexes 0 to 2. The pointer returned goes into m_scan and lasts only until the
    // next ShowScan.
    if (sel <= 0 || static_cast<std::size_t>(sel) > m_scan.devices.size())
        return nullptr;
    return &m_scan.devices[static_cast<std::size_t>(sel - 1)];
}

void DevicePicker::ShowScan(const SerialScan& scan) {
    const SerialDevice* chosen = Chosen();
    // Copied before m_scan is assigned, since `chosen` points into the old scan.
    const std::string keep = chosen ? chosen->path : std::string();
    m_scan = scan;
    Freeze();
    while (GetCount() > 1)
        Delete(GetCount() - 1);
    // Stays 0 when the kept device is gone, which falls back to "no device".
    int select = 0;
    for (const SerialDevice& d : m_scan.devices) {
        const std::string users = mgmt_layout::UsersOfPorts(m_gloves, PortsOpening(d));
        Append(wxString::FromUTF8(DescribeDevice(d) + (users.empty() ? "" : "; " + users)));
        // The new row is already counted: after the first device GetCount() is 2, so its row is 1.
        if (d.path == keep)
            select = static_cast<int>(GetCount()) - 1;
    }
    SetSelection(select);
    Thaw();
}

void DevicePicker::ShowGloves(std::vector<mgmt_layout::PortUser> gloves) {
    if (gloves == m_gloves)
        return;
    m_gloves = std::move(gloves);
    ShowScan(SerialScan(m_scan));
}

std::vector<int> DevicePicker::PortsOpening(const SerialDevice& d) const {
    std::vector<int> ports = d.comPorts;
    const std::string onBoard = m_roots.dev + "/ttyS";
    if (d.path.compare(0, onBoard.size(), onBoard) != 0)
        return ports;
    // With dev at "/dev", "/dev/ttyS4" leaves "4" and so COM5. Three digits at most keep std::stoi
    // in range.
    const std::string number = d.path.substr(onBoard.size());
    if (number.empty() || number.size() > 3 ||
        number.find_first_not_of("0123456789") != std::string::npos)
        return ports;
    const int com = std::stoi(number) + 1;
    const bool linked = std::any_of(m_scan.bindings.begin(), m_scan.bindings.end(),
                                    [com](const PortBinding& b) { return b.com == com; });
    // A number that has a link belongs to that link's device, so the on-board port claims it only
    // when unlinked.
    if (!linked && com <= 256 && std::find(ports.begin(), ports.end(), com) == ports.end())
        ports.push_back(com);
    return ports;
}

int DevicePicker::SuggestPort(int current, const std::set<int>& usedByGloves) const {
    const SerialDevice* d = Chosen();
    if (!d)
        return 0;
    if (!d->comPorts.empty())
        return d->comPorts.front();
    auto linked = [this](int n) {
        return std::any_of(m_scan.bindings.begin(), m_scan.bindings.end(),
                           [n](const PortBinding& b) { return b.com == n; });
    };
    if (current >= 1 && current <= 256 && !linked(current) && !usedByGloves.count(current))
        return current;
    // With COM1 used by a glove and COM2 linked, this gives 3. When all 256 are taken the result
    // is 0, as for no device.
    for (int n = 1; n <= 256; ++n)
        if (!linked(n) && !usedByGloves.count(n))
            return n;
    return 0;
}

BindResult DevicePicker::BindChosen(int com) {
    const SerialDevice* d = Chosen();
    if (!d)
        return BindResult{true, {}};
    const std::string link =
        m_roots.portsDir.empty() ? std::string() : m_roots.portsDir + "/COM" + std::to_string(com);
    BindResult r = BindComPort(com, link, *d);
    // The rows change only in a later event, when the watcher's report comes through CallAfter.
    if (r.ok && m_watcher)
        m_watcher->PollNow();
    return r;
}
