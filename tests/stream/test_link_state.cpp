// The link states' words are what recordings and OSC status messages carry, and what readers of
// stored files look for: each state has its own word, and the words do not change.
#include "LinkState.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(LinkStateName, EveryStateHasItsOwnStoredWord) {
    const struct {
        LinkState state;
        const char* word;
    } cases[] = {
        {LinkState::Stopped, "stopped"},     {LinkState::Opening, "opening"},
        {LinkState::Streaming, "streaming"}, {LinkState::Silent, "silent"},
        {LinkState::Gone, "gone"},           {LinkState::CannotOpen, "cannot open"},
        {LinkState::Stopping, "stopping"},
    };
    std::set<std::string> seen;
    for (const auto& c : cases) {
        EXPECT_EQ(LinkStateName(c.state), std::string(c.word));
        seen.insert(LinkStateName(c.state));
    }
    EXPECT_EQ(seen.size(), std::size(cases));
}
