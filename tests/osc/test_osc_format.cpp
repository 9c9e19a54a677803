#include "OscFormat.h"

#include <gtest/gtest.h>

TEST(OscFormat, TimeTagsFromUnixNanoseconds) {
    struct Case {
        int64_t unixNs;
        uint32_t seconds;
        uint32_t fraction;
    };
    const Case cases[] = {
        {0, 2208988800u, 0},                    // the Unix epoch in the 1900 era
        {500000000, 2208988800u, 0x80000000u},  // half a second
        {1250000000, 2208988801u, 0x40000000u}, // a quarter past
        {999999999, 2208988800u, 0xFFFFFFFBu},  // just before a whole second
        {-500000000, 2208988799u, 0x80000000u}, // before the epoch: fraction stays positive
        {1700000000000000000, 3908988800u, 0},  // a 2023 date
    };
    for (const Case& c : cases) {
        const NtpTime t = NtpFromUnixNs(c.unixNs);
        EXPECT_EQ(t.seconds, c.seconds) << c.unixNs;
        EXPECT_EQ(t.fraction, c.fraction) << c.unixNs;
    }
    // One nanosecond apart stays in order, across a second boundary too.
    for (int64_t ns : {int64_t{1000000000} - 1, int64_t{1700000000123456789}}) {
        const NtpTime a = NtpFromUnixNs(ns), b = NtpFromUnixNs(ns + 1);
        EXPECT_TRUE(b.seconds > a.seconds || (b.seconds == a.seconds && b.fraction > a.fraction))
            << ns;
    }
}

TEST(OscFormat, Prefixes) {
    for (const char* good : {"/velmara", "/lab2", "/lab-2/left_hand", "/a"})
        EXPECT_TRUE(IsValidPrefix(good)) << good;
    for (const char* bad : {"", "/", "velmara", "/velmara/", "//velmara", "/vel mara", "/vel#",
                            "/v*", "/v,", "/v?", "/v[1]", "/v{a}", "/v\t", "/v\xc3\xa9"})
        EXPECT_FALSE(IsValidPrefix(bad)) << bad;
    EXPECT_EQ(GloveAddress("/lab2", 12, "fingers"), "/lab2/glove/12/fingers");
}
