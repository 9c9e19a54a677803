// Why a serial device could not be opened, in words an operator can act on: the group that
// may open it and the command that joins it, the program that holds it, or that it is gone.
#pragma once

#include <string>
#include <vector>

struct PortHolder {
    int pid = 0;
    std::string name; // the process's command name, from <proc>/<pid>/comm
};

// The processes that have `device` open, found through the fd links under `procRoot`
// (normally /proc); ascending by pid. Processes whose fds cannot be read are skipped.
std::vector<PortHolder> FindPortHolders(const std::string& device,
                                        const std::string& procRoot = "/proc");

// Text for a failed open of `path` (a ports link or a device) with `err` the errno of the
// failing call (open, or the lock taken right after it). Safe to call from any thread.
std::string DiagnoseOpenFailure(const std::string& path, int err,
                                const std::string& procRoot = "/proc");
