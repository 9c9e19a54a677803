// Binding a COM number to a serial device: the ports/COMn link the serial layer opens.
#pragma once

#include "SerialDiscovery.h"

#include <string>

struct BindResult {
    bool ok = false;
    std::string message; // why not, for the operator; empty when ok
};

// Points `linkPath` (PortLinkPath(com)) at the device's stable path, creating its directory.
// A link that already names this device is left as it is; one that names anything else (even
// a device that is unplugged now) is refused, so that no other glove's port is taken over.
BindResult BindComPort(int com, const std::string& linkPath, const SerialDevice& device);
