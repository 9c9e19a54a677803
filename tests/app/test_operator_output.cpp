// The text of the program's own message boxes: wx's box does not wrap, so long messages and the
// paths in them are broken into lines that fit the screen.
#include "OperatorOutput.h"

#include <gtest/gtest.h>

TEST(OperatorOutput, MessagesAreWrappedAtSpacesAndPathsAfterTheirSlashes) {
    struct Case {
        const char* text;
        std::size_t width;
        const char* wrapped;
    } cases[] = {
        {"Saved.", 10, "Saved."},
        {"one two three", 10, "one two\nthree"},
        {"first line\nsecond", 10, "first line\nsecond"},
        {"/usr/share/doc/velmara", 10, "/usr/\nshare/doc/\nvelmara"},
        {"kept as /work/wt/x.ini", 12, "kept as\n/work/wt/\nx.ini"},
        {"abcdefghijklmno", 10, "abcdefghij\nklmno"},
        {"", 10, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapMessage(c.text, c.width), c.wrapped) << c.text;
}
