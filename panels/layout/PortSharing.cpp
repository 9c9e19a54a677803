/*
 * Turns a list of gloves and their COM ports into short English phrases. SharedPortNotes compares
 * the list with itself and leaves a glove's slot empty when nobody shares its port, while
 * UsersOfPorts filters the list by a set of ports. Both name a glove through Named, which adds the
 * ID where the port is already in the sentence, and the port otherwise.
 */
#include "PortSharing.h"

#include <algorithm>

namespace mgmt_layout {

namespace {
std::string Named(const PortUser& g, bool withPort) {
    return g.label + (withPort ? " (COM " + std::to_string(g.comport) + ")"
                               : " (ID " + std::to_string(g.id) + ")");
}
} // namespace

std::vector<std::string> SharedPortNotes(const std::vector<PortUser>& gloves) {
    std::vector<std::string> notes(gloves.size());
    for (std::size_t i = 0; i < gloves.size(); ++i) {
        std::vector<std::string> others;
        for (std::size_t j = 0; j < gloves.size(); ++j)
            if (j != i && gloves[j].comport == gloves[i].comport)
                others.push_back(Named(gloves[j], false));
        if (others.empty())
            continue;
        std::string list = others.front();
        // With three others, k = 1 is joined by a comma and k = 2, the last, by "and".
        for (std::size_t k = 1; k < others.size(); ++k)
            list += (k + 1 == others.size() ? " and " : ", ") + others[k];
        notes[i] = "COM " + std::to_string(gloves[i].comport) + " is also the port of " + list +
                   ": only one of them can sample at a time";
    }
    return notes;
}

std::string UsersOfPorts(const std::vector<PortUser>& gloves, const std::vector<int>& ports) {
    std::string text;
    for (const PortUser& g : gloves)
        if (std::find(ports.begin(), ports.end(), g.comport) != ports.end())
            text += (text.empty() ? "used by " : ", ") + Named(g, true);
    return text;
}

} // namespace mgmt_layout
