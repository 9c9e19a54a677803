// Calibration profiles: the file's text read back exactly, damaged texts refused with the line
// and the reason, and a profile taken from one glove fitted to a glove of either hand.
#include "DataGlove.h"
#include "GloveLink.h"
#include "Profile.h"
#include "ProfileMatch.h"

#include <gtest/gtest.h>

namespace {

calib::Profile Sample(int hand, bool posed) {
    calib::Profile p;
    p.name = "S04";
    p.hand = hand;
    p.saved = "2027-01-02T05:15:26+01:00";
    p.glove = "Glöve, \"right\" #2";
    p.device = "/dev/serial/by-id/usb-FTDI_A1B2C3-if00-port0";
    for (int a = 0; a < 5; ++a) {
        calib::ProfileFinger& f = p.fingers[a];
        f.fmin = 100 + a;
        f.fmax = 700 - 3 * a;
        f.posed = posed;
        f.flat = posed ? 100.25 + a : 0;
        f.bent = posed ? 699.75 - 3 * a : 0;
        f.angle = a == 0 ? 60 : 90.5;
    }
    return p;
}

TEST(ProfileTest, TextReadsBackExactly) {
    calib::Profile odd = Sample(0, true);
    odd.fingers[2].flat = 1.0 / 3; // any double comes back exactly
    odd.fingers[4].fmin = 900;     // a finger whose range runs downwards
    odd.fingers[4].fmax = -5;
    odd.saved = odd.glove = odd.device = "";
    for (const calib::Profile& p : {Sample(0, true), Sample(1, false), odd}) {
        const std::string text = calib::FormatProfile(p);
        calib::Profile back;
        back.name = p.name; // the name is the file's, not in the text
        std::string error;
        ASSERT_TRUE(calib::ParseProfile(text, &back, &error)) << error << "\n" << text;
        EXPECT_EQ(p, back) << text;
        EXPECT_EQ(std::string::npos, text.find("S04")) << text;
    }
    const std::string text = calib::FormatProfile(Sample(0, true));
    EXPECT_NE(std::string::npos, text.find("\nhand = Right\n")) << text;
    EXPECT_NE(std::string::npos, text.find("\nthumb = 100 700 100.25 699.75 60\n")) << text;
    EXPECT_NE(std::string::npos, text.find("\nlittle = 104 688 104.25 687.75 90.5\n")) << text;
    EXPECT_NE(std::string::npos,
              calib::FormatProfile(Sample(1, false)).find("\nindex = 101 697 - - 90.5\n"));
}

// What a person editing the file may do: comments, blank lines, other spacing, CRLF lines.
TEST(ProfileTest, EditedTextIsRead) {
    const std::string text = "# my own note\r\n\r\n  format=1\r\nhand =\tLeft\r\n"
                             "thumb   =  1 2 - -   45\r\nindex = 1 2 - - 90\r\n"
                             "middle = 1 2 - - 90\r\nring = 1 2 - - 90\r\nlittle = 1 2 - - 1e2\r\n";
    calib::Profile p;
    std::string error;
    ASSERT_TRUE(calib::ParseProfile(text, &p, &error)) << error;
    EXPECT_EQ(1, p.hand);
    EXPECT_EQ(45, p.fingers[0].angle);
    EXPECT_EQ(100, p.fingers[4].angle);
    EXPECT_FALSE(p.fingers[0].posed);
}

TEST(ProfileTest, DamagedTextIsRefusedWithLineAndReason) {
    const std::string fingers = "index = 1 2 3 4 90\nmiddle = 1 2 3 4 90\nring = 1 2 3 4 90\n"
                                "little = 1 2 3 4 90\n";
    const std::string head = "format = 1\nhand = Right\n";
    const std::string good = head + "thumb = 1 2 3 4 90\n" + fingers;
    struct Case {
        std::string text;
        const char* says;
    } cases[] = {
        {"", "no 'format' line"},
        {"format = 1\nthumb = 1 2 3 4 90\n" + fingers, "no 'hand' line"},
        {head + fingers, "no 'thumb' line"},
        {"format = 2\nhand = Right\n", "line 1: a format this program does not know"},
        {"format = 1\nhand = Middle\n", "line 2: the hand is Right or Left"},
        {good + "pinky = 1 2 3 4 90\n", "line 8: 'pinky' is not a profile entry"},
        {good + "hand = Left\n", "line 8: 'hand' again (first on line 2)"},
        {good + "just words\n", "line 8: not of the form key = value"},
        {head + "thumb = 1 2 3 4\n" + fingers, "line 3: thumb: five values"},
        {head + "thumb = 1 2 3 4 90 5\n" + fingers, "line 3: thumb: five values"},
        {head + "thumb = 5 5 3 4 90\n" + fingers, "line 3: thumb: fmin and fmax must differ"},
        {head + "thumb = 1.5 5 3 4 90\n" + fingers, "line 3: thumb: fmin and fmax"},
        {head + "thumb = +1 5 3 4 90\n" + fingers, "line 3: thumb: fmin and fmax"},
        {head + "thumb = 1 200000 3 4 90\n" + fingers, "line 3: thumb: fmin and fmax"},
        {head + "thumb = 1 2 nan 4 90\n" + fingers, "line 3: thumb: flat and bent must be"},
        {head + "thumb = 1 2 3 inf 90\n" + fingers, "line 3: thumb: flat and bent must be"},
        {head + "thumb = 1 2 3 4x 90\n" + fingers, "line 3: thumb: flat and bent must be"},
        {head + "thumb = 1 2 - 4 90\n" + fingers, "line 3: thumb: flat and bent are both"},
        {head + "thumb = 1 2 3 4 0\n" + fingers, "line 3: thumb: the angle must be"},
        {head + "thumb = 1 2 3 4 180.5\n" + fingers, "line 3: thumb: the angle must be"},
        {head + "thumb = 1 2 - - 90\n" + fingers, "line 4: flat and bent readings for some"},
        {good + "glove = \xC3\x28\n", "line 8: a character"},     // broken UTF-8
        {good + "glove = \xC0\xAF\n", "line 8: a character"},     // an overlong '/'
        {good + "glove = \xED\xA0\x80\n", "line 8: a character"}, // a surrogate
        {good + "glove = a\x01z\n", "line 8: a character"},       // a control character
        {good + "glove = \xC2\x85\n", "line 8: a character"},     // a C1 control (NEL)
        {good + "glove = \xF0\x9F\x96", "line 8: a character"},   // cut in the middle
    };
    for (const Case& c : cases) {
        calib::Profile p;
        std::string error;
        EXPECT_FALSE(calib::ParseProfile(c.text, &p, &error)) << c.text;
        EXPECT_NE(std::string::npos, error.find(c.says)) << c.text << "gave: " << error;
    }
    calib::Profile p;
    std::string error;
    EXPECT_TRUE(calib::ParseProfile(good + "glove = Hånd ✋ \xF0\x9F\x96\x90\n", &p, &error))
        << error;
}

// Taken from a Right glove (thumb first), fitted to a Left one (thumb last): each finger's
// range and readings go to the same finger of the other hand.
TEST(ProfileTest, FingersFollowTheHandBothWays) {
    PoseCalibration pose;
    pose.valid = true;
    int fmin[5], fmax[5];
    for (int j = 0; j < 5; ++j) {
        fmin[j] = 10 * j;
        fmax[j] = 900 + j;
        pose.flat[j] = 10 * j + 0.123;
        pose.flexed[j] = 900 + j + 0.456;
        pose.flexedDeg[j] = j == 0 ? 55 : 85;
    }
    const double defaults[5] = {60, 90, 90, 90, 90};
    const calib::Profile p = calib::ProfileOfGlove("Ana", 0, fmin, fmax, pose, defaults);
    EXPECT_EQ(0, p.hand);
    EXPECT_EQ(0, p.fingers[0].fmin); // the thumb
    EXPECT_EQ(40, p.fingers[4].fmin);
    EXPECT_EQ(0.12, p.fingers[0].flat); // kept to hundredths
    EXPECT_EQ(900.46, p.fingers[0].bent);
    EXPECT_EQ(55, p.fingers[0].angle);

    struct Case {
        int hand;
        int thumbAt;
        bool same;
    } cases[] = {{0, 0, true}, {1, 4, false}, {7, 4, false}};
    for (const Case& c : cases) {
        const calib::ProfileForGlove g = calib::ForGlove(p, c.hand);
        EXPECT_EQ(c.same, calib::SameHand(p, c.hand));
        EXPECT_EQ("Ana", g.calibration.profile);
        EXPECT_TRUE(g.calibration.pose.valid);
        EXPECT_EQ(0, g.fmin[c.thumbAt]) << c.hand;
        EXPECT_EQ(900, g.fmax[c.thumbAt]);
        EXPECT_EQ(55, g.calibration.pose.flexedDeg[c.thumbAt]);
        EXPECT_EQ(40, g.fmin[4 - c.thumbAt]); // the little finger
        EXPECT_DOUBLE_EQ(40.12, g.calibration.pose.flat[4 - c.thumbAt]);
    }
    // A glove without a pose calibration gives a profile without readings, with the defaults.
    const calib::Profile plain = calib::ProfileOfGlove("Bo", 1, fmin, fmax, {}, defaults);
    EXPECT_EQ(1, plain.hand);
    EXPECT_FALSE(plain.fingers[2].posed);
    EXPECT_EQ(60, plain.fingers[0].angle);
    EXPECT_EQ(40, plain.fingers[0].fmin); // a Left glove's thumb is its last finger
    EXPECT_FALSE(calib::ForGlove(plain, 1).calibration.pose.valid);
}

TEST(ProfileTest, ApplyingSetsTheRangesAndTheLinksCalibration) {
    DataGlove glove;
    glove.Reset();
    glove.type = 1;
    GloveLink link(glove, std::make_shared<LinkEvents>());
    const calib::Profile p = Sample(0, true); // a Right profile on a Left glove
    calib::ApplyProfile(p, glove, &link);
    const GloveValues v = glove.Snapshot();
    for (int a = 0; a < 5; ++a) {
        EXPECT_EQ(p.fingers[a].fmin, v.fmin[4 - a]) << a;
        EXPECT_EQ(p.fingers[a].fmax, v.fmax[4 - a]) << a;
    }
    const GloveCalibration c = link.Calibration();
    EXPECT_EQ("S04", c.profile);
    EXPECT_EQ(calib::ForGlove(p, 1).calibration.pose, c.pose);
    EXPECT_EQ(60, c.pose.flexedDeg[4]);

    // Taken back from the glove, it is the profile again (but for where and when).
    glove.label = wxString::FromUTF8("Glöve links");
    calib::Profile back = calib::ProfileOfGlove("S04", glove, &link);
    EXPECT_EQ(1, back.hand);
    EXPECT_EQ("Glöve links", back.glove);
    EXPECT_EQ(25u, back.saved.size()) << back.saved; // 2027-01-02T05:15:26+01:00
    back.hand = 0;
    back.saved = p.saved;
    back.glove = p.glove;
    back.device = p.device;
    EXPECT_EQ(p, back);
    // Without a link there is no pose calibration to take.
    EXPECT_FALSE(calib::ProfileOfGlove("S04", glove, nullptr).fingers[0].posed);
}

// Profiles named for a whole run: each glove gets the one of its hand.
TEST(ProfileTest, ARunsGlovesGetTheProfileOfTheirHand) {
    calib::Profile right = Sample(0, true), left = Sample(1, true), right2 = Sample(0, false);
    right.name = "R";
    left.name = "L";
    right2.name = "R2";
    const std::vector<calib::RunGlove> both = {{1, 1}, {2, 0}, {3, 7}};
    struct Case {
        std::vector<calib::Profile> profiles;
        std::vector<calib::RunGlove> gloves;
        std::vector<std::pair<int, std::size_t>> chosen; // glove id, profile
        const char* refused;                             // nullptr: accepted
    } cases[] = {
        {{right, left}, both, {{2, 0}, {1, 1}, {3, 1}}, nullptr},
        {{right}, both, {{2, 0}}, nullptr}, // the Left gloves keep their own
        {{}, both, {}, nullptr},
        {{right, right2}, both, {}, "'R' and 'R2' are both profiles of a Right hand"},
        {{right},
         {{1, 1}},
         {},
         "'R' is a profile of a Right hand and no glove of the run is one "
         "(its gloves: 1 Left)"},
        {{left}, {}, {}, "(its gloves: none)"},
    };
    for (const Case& c : cases) {
        std::vector<calib::ProfileChoice> out;
        std::string why;
        const bool ok = calib::MatchProfiles(c.profiles, c.gloves, &out, &why);
        EXPECT_EQ(c.refused == nullptr, ok) << why;
        if (c.refused) {
            EXPECT_NE(std::string::npos, why.find(c.refused)) << why;
            continue;
        }
        std::vector<std::pair<int, std::size_t>> got;
        for (const calib::ProfileChoice& choice : out)
            got.emplace_back(choice.gloveId, choice.profile);
        EXPECT_EQ(c.chosen, got);
    }
}

} // namespace
