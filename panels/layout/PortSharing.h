// Which gloves share a COM port, in words for the glove list and the device picker. Sharing is
// allowed (a lab may keep two gloves for one adapter), but only one of them can hold the port.
#pragma once

#include <string>
#include <vector>

namespace mgmt_layout {

struct PortUser {
    int id = 0;
    int comport = 0;
    std::string label; // UTF-8
    bool operator==(const PortUser& o) const {
        return id == o.id && comport == o.comport && label == o.label;
    }
};

// For each glove of `gloves`, in order: empty when no other glove has its COM port, else
// "COM 3 is also the port of beta (ID 2) and gamma (ID 4): only one of them can sample at a
// time".
std::vector<std::string> SharedPortNotes(const std::vector<PortUser>& gloves);

// "used by alpha (COM 3), beta (COM 7)" for the gloves whose port is one of `ports`; empty when
// there is none.
std::string UsersOfPorts(const std::vector<PortUser>& gloves, const std::vector<int>& ports);

} // namespace mgmt_layout
