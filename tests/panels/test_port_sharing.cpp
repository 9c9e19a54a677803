// The words that warn of gloves sharing a COM port and name a device's gloves.
#include "PortSharing.h"

#include <gtest/gtest.h>

using mgmt_layout::PortUser;

namespace {

TEST(PortSharing, EachGloveNamesTheOthersOnItsPort) {
    struct Case {
        std::vector<PortUser> gloves;
        std::vector<std::string> notes;
    };
    const std::string only = ": only one of them can sample at a time";
    const Case cases[] = {
        {{}, {}},
        {{{1, 3, "a"}, {2, 4, "b"}}, {"", ""}},
        {{{1, 3, "a"}, {2, 4, "b"}, {5, 3, "c"}},
         {"COM 3 is also the port of c (ID 5)" + only, "",
          "COM 3 is also the port of a (ID 1)" + only}},
        // Three on one port: each names the two others; a glove on its own stays quiet.
        {{{1, 7, "a"}, {2, 7, "b"}, {3, 7, "c"}, {4, 8, "d"}},
         {"COM 7 is also the port of b (ID 2) and c (ID 3)" + only,
          "COM 7 is also the port of a (ID 1) and c (ID 3)" + only,
          "COM 7 is also the port of a (ID 1) and b (ID 2)" + only, ""}},
        // Same label on two ports is no sharing.
        {{{1, 1, "x"}, {2, 2, "x"}}, {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gloves.size());
        EXPECT_EQ(mgmt_layout::SharedPortNotes(c.gloves), c.notes);
    }
}

TEST(PortSharing, ADeviceNamesTheGlovesOfItsPorts) {
    const std::vector<PortUser> gloves{{1, 3, "left"}, {2, 5, "right"}, {3, 3, "spare"}};
    struct Case {
        std::vector<int> ports;
        std::string text;
    };
    const Case cases[] = {
        {{}, ""},
        {{4}, ""},
        {{5}, "used by right (COM 5)"},
        {{3}, "used by left (COM 3), spare (COM 3)"},
        {{5, 3}, "used by left (COM 3), right (COM 5), spare (COM 3)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mgmt_layout::UsersOfPorts(gloves, c.ports), c.text) << c.text;
}

} // namespace
