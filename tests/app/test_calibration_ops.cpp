// What the calibration dialogs do and say, without windows: the guided calibration's words
// over a wizard driven by synthetic readings, and accepting, applying and saving on the
// session's gloves (one of them sampling a virtual glove).
#include "CalibrationActions.h"
#include "CalibrationText.h"
#include "GloveLink.h"
#include "GloveOnThread.h"
#include "Messages.h"
#include "PendingWork.h"
#include "ScopedWinDir.h"
#include "SerialPort.h"
#include "Session.h"
#include "SyntheticStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace {

using calib::Phase;
using calib::Verdict;

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A Right glove: thumb fine, index dead, middle reversed, ring fine, little short.
const Fingers kFlat = {200, 512, 700, 200, 200};
// Against the flat hand the changes are +250, 0, -450, +550 and +100 counts, which yield the
// verdicts named above.
const Fingers kFist = {450, 512, 250, 750, 300};
// Only the thumb differs from the flat hand: 200 to 700 is +500, twice its change in the fist, so
// this pose supplies its bent end.
const Fingers kAcross = {700, 512, 700, 200, 200};

// A wizard through all three poses, held without jitter, to its result.
calib::Wizard Finished(int hand = 0) {
    const Fingers still = {0, 0, 0, 0, 0};
    calib::Wizard w(hand);
    SyntheticStream s;
    std::size_t fed = 0;
    // The stream keeps growing and fed remembers how far it was read, so each call passes on just
    // the samples added since the last one.
    const auto feed = [&] {
        for (; fed < s.Samples().size(); ++fed)
            w.Add(s.Samples()[fed]);
    };
    s.Hold(kFlat, 1.2, still);
    feed();
    w.Next();
    s.Move(kFlat, kFist, 0.4).Hold(kFist, 1.2, still);
    feed();
    w.Next();
    s.Move(kFist, kAcross, 0.4).Hold(kAcross, 1.2, still);
    feed();
    w.Next();
    return w;
}

TEST(CalibrationText, NumbersOfTheResult) {
    const struct {
        double counts;
        const char* text;
    } counts[] = {{580.4, "+580"}, {-299.6, "-300"}, {0.3, "0"}, {-0.4, "0"}, {1, "+1"}};
    // Rounds to whole counts and gives the sign of the rounded number: 0.3 and -0.4 both become a
    // plain "0", without plus or minus.
    for (const auto& c : counts)
        EXPECT_EQ(calibgui::CountsText(c.counts), c.text) << c.counts;
    const struct {
        double share;
        const char* text;
    } shares[] = {{0.5718, "57 %"}, {0.035, "3.5 %"}, {0, "0.0 %"}, {0.0996, "10 %"}, {1, "100 %"}};
    // Shares under ten percent get one decimal, larger ones none. 0.0996 is 9.96 %, which would
    // round to "10.0 %" and is therefore shown as "10 %".
    for (const auto& c : shares)
        EXPECT_EQ(calibgui::ShareText(c.share), c.text) << c.share;
}

// Walks one wizard from phase to phase and checks the words at each. Half a second of flat hand is
// still Holding; 0.7 more makes 1.2 seconds, enough for Recorded.
TEST(CalibrationText, EachPhaseSaysWhatToDo) {
    calib::Wizard w(0);
    SyntheticStream s;
    std::size_t fed = 0;
    const auto feed = [&] {
        for (; fed < s.Samples().size(); ++fed)
            w.Add(s.Samples()[fed]);
    };
    EXPECT_EQ(calibgui::StepTitle(w), "Step 1 of 3: flat hand");
    EXPECT_TRUE(Has(calibgui::StatusLine(w), "Make the flat hand")) << calibgui::StatusLine(w);
    s.Hold(kFlat, 0.5);
    feed();
    ASSERT_EQ(w.GetPhase(), Phase::Holding);
    EXPECT_TRUE(Has(calibgui::StatusLine(w), "Hold still... ")) << calibgui::StatusLine(w);
    s.Hold(kFlat, 0.7);
    feed();
    ASSERT_EQ(w.GetPhase(), Phase::Recorded);
    EXPECT_TRUE(Has(calibgui::StatusLine(w), "Press Next for the fist")) << calibgui::StatusLine(w);
    ASSERT_TRUE(w.Next());
    EXPECT_EQ(calibgui::StepTitle(w), "Step 2 of 3: fist");
    s.Hold(kFlat, 1.2); // still flat: not taken for the fist
    feed();
    // Holding long enough is not sufficient here: the hand did not change from the flat pose, so
    // the wizard does not record it and the line offers the manual way out.
    EXPECT_TRUE(Has(calibgui::StatusLine(w), "Record Anyway")) << calibgui::StatusLine(w);

    const calib::Wizard done = Finished();
    ASSERT_EQ(done.GetPhase(), Phase::Result);
    EXPECT_TRUE(Has(calibgui::StatusLine(done), "Accept")) << calibgui::StatusLine(done);
}

TEST(CalibrationText, TheHoldNamesTheFingersThatStillMove) {
    calib::HoldState hold;
    // Filled by hand, without a stream. The count has to be above zero, because without readings
    // no finger is named, as the last check shows.
    hold.stats.count = 500;
    for (int j = 0; j < 5; ++j) {
        hold.limit[j] = 8;
        // Places 1 and 4 spread by 20 against a limit of 8 and count as moving; the others spread
        // by 2. On a right glove these are index and little, on a left glove ring and thumb.
        hold.spread[j] = j == 1 || j == 4 ? 20 : 2;
    }
    EXPECT_EQ(calibgui::MovingFingers(hold, 0), "index and little");
    EXPECT_EQ(calibgui::MovingFingers(hold, 1), "ring and thumb") << "a left glove sends the "
                                                                     "little finger first";
    hold.spread[2] = 8; // on the limit is not still
    EXPECT_EQ(calibgui::MovingFingers(hold, 0), "index, middle and little");
    hold.stats.count = 0;
    EXPECT_EQ(calibgui::MovingFingers(hold, 0), "") << "no readings, nothing to say";
}

TEST(CalibrationText, TheResultRowsAdviceAndAngles) {
    const calib::Wizard w = Finished();
    const calib::CalibrationResult& r = w.Result();
    // The second argument is the finger's place in the payload and the third the hand; together
    // they choose the name.
    const calibgui::ResultRow thumb = calibgui::RowOf(r.fingers[0], 0, 0);
    EXPECT_EQ(thumb.finger, "Thumb");
    EXPECT_EQ(thumb.flat, "200");
    EXPECT_EQ(thumb.bent, "700") << "thumb across the palm bends it farther than the fist";
    EXPECT_EQ(thumb.range, "+500");
    // 500 counts of a full scale of 1023 are 48.9 %, rounded to whole percent.
    EXPECT_EQ(thumb.share, "49 %");
    EXPECT_EQ(thumb.verdict, "ok");
    // The fist's window may still hold the end of the move into it: about -450.
    const std::string middle = calibgui::RowOf(r.fingers[2], 2, 0).range;
    // The text is parsed back to a number because the exact count may differ by a little from 700
    // to 250.
    EXPECT_NEAR(std::stoi(middle), -450, 3) << middle;
    EXPECT_EQ(calibgui::RowOf(r.fingers[2], 2, 0).verdict, "reversed");

    const std::string advice = calibgui::AdviceText(r);
    EXPECT_TRUE(Has(advice, "Index, dead: ")) << advice;
    EXPECT_TRUE(Has(advice, "Middle, reversed: ")) << advice;
    EXPECT_TRUE(Has(advice, "Little, short range: ")) << advice;
    EXPECT_FALSE(Has(advice, "Thumb")) << "an ok finger needs no advice";
    // A copy with its verdicts overwritten: with nothing left to advise on, the text becomes one
    // sentence that points to Accept.
    calib::CalibrationResult fine = r;
    for (calib::FingerResult& f : fine.fingers)
        f.verdict = Verdict::Ok;
    EXPECT_EQ(calibgui::AdviceText(fine), "Every finger is ok: Accept to use these ranges.");

    EXPECT_EQ(calibgui::AnglesLine(r),
              "Angles: 0\u00b0 flat, 90\u00b0 bent (thumb 60\u00b0); a profile can change them.");
    // One angle that differs makes the line name the four fingers separately; while they agree,
    // they share a single "90° bent". The thumb keeps its own angle in both forms.
    calib::CalibrationResult left = Finished(1).Result();
    left.pose.flexedDeg[0] = 70; // a Left glove's little finger comes first
    EXPECT_EQ(calibgui::AnglesLine(left),
              "Angles: 0\u00b0 flat, little 70\u00b0, ring 90\u00b0, middle 90\u00b0, index "
              "90\u00b0 bent (thumb 60\u00b0); a profile can change them.");
}

// What the session queued for the GUI thread runs while a test waits.
using basetest::PumpUntil;

// Two gloves in one session: "right" on port 5 has the virtual glove behind it and can sample,
// "left" on port 6 is not started by these tests and only receives profiles.
class CalibrationActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Messages are swallowed during a test. The previous sink is kept so that TearDown can put
        // it back for the tests that follow.
        m_oldSink = SetMessageSink([](const wxString&) {});
        ASSERT_TRUE(virtualGlove.Ok()) << virtualGlove.Error();
        project.AddGlove("right", 5, 0);
        project.AddGlove("left", 6, 1);
        right = project.m_gloves.Item(0).id;
        left = project.m_gloves.Item(1).id;
        session.SyncLinks();
    }
    void TearDown() override {
        // Sampling ends before the old sink returns, so the sink is not exchanged under a running
        // link.
        session.StopAllAndJoin(0);
        SetMessageSink(m_oldSink);
    }
    // Looks the glove up by id on each call and dereferences the result, so the glove must still
    // be in the project.
    GloveValues Values(int id) { return calibgui::CalibratableGlove(session, id)->Snapshot(); }

    ScopedWinDir winDir{"velmara-calibops"};
    // Declared before the session and so destroyed after it, which keeps the port alive until the
    // session has let go of it.
    glovesim::GloveOnThread virtualGlove{glovesim::SimOptions{}, PortLinkPath(5)};
    Session session{Session::Options{nullptr, {}, SerialTimeouts{200, 100}}};
    Project& project = session.GetProject();
    calib::ProfileStore store{winDir.File("profiles")};
    int right = 0, left = 0;

private:
    MessageSink m_oldSink;
};

// Goes through the three answers in turn: an id the project does not know, a glove that is not
// sampling, and one that is.
TEST_F(CalibrationActionsTest, OnlyASamplingGloveOfTheProjectCanBeCalibrated) {
    std::string why;
    EXPECT_FALSE(calibgui::CanCalibrate(session, 999, &why));
    EXPECT_TRUE(Has(why, "Select the glove")) << why;
    EXPECT_FALSE(calibgui::CanCalibrate(session, right, &why));
    EXPECT_TRUE(Has(why, "Press Start Sampling for \"right\"")) << why;
    ASSERT_EQ(Session::StartResult::Started, session.Start(right));
    // Emptied first, so the last check shows that a positive answer leaves no reason behind.
    why.clear();
    EXPECT_TRUE(calibgui::CanCalibrate(session, right, &why));
    EXPECT_EQ(why, "");
}

TEST_F(CalibrationActionsTest, AcceptingEndsLearningAndReplacesOnlyTrustedRanges) {
    ASSERT_EQ(Session::StartResult::Started, session.Start(right));
    DataGlove& glove = *calibgui::CalibratableGlove(session, right);
    glove.StartSelfCalibration();
    // The moving virtual hand widens the learnt ranges within a few packets.
    ASSERT_TRUE(PumpUntil([&] { return Values(right).fmax[1] > 700; }));
    const calib::Wizard w = Finished();
    const calibgui::Applied a = calibgui::AcceptResult(session, right, w.Result());
    ASSERT_TRUE(a.ok) << a.problem;
    EXPECT_TRUE(a.learningEnded);
    // Taken after the accept. The dead and reversed fingers are compared with it later, since
    // their learnt ranges have no fixed values to expect.
    const GloveValues kept = Values(right);
    // Learning stays ended while the hand goes on moving: the ranges stay as set.
    const uint64_t packets = session.LinkOf(right)->Packets();
    // 300 further packets of a moving hand would widen the ranges again if learning were still on.
    ASSERT_TRUE(PumpUntil([&] { return session.LinkOf(right)->Packets() > packets + 300; }));
    const GloveValues after = Values(right);
    EXPECT_FALSE(after.selfcalib);
    for (int j : {0, 3, 4}) { // ok, ok, short range: replaced
        // Ranges are whole counts while the result holds fractions, hence the rounding. The little
        // finger is included: a short range gets advice but is still trusted.
        EXPECT_EQ(after.fmin[j], std::lround(w.Result().fingers[j].flat)) << j;
        EXPECT_EQ(after.fmax[j], std::lround(w.Result().fingers[j].flexed)) << j;
    }
    for (int j : {1, 2}) { // dead, reversed: as learnt until then
        EXPECT_EQ(after.fmin[j], kept.fmin[j]) << j;
        EXPECT_EQ(after.fmax[j], kept.fmax[j]) << j;
    }
    const GloveCalibration c = session.LinkOf(right)->Calibration();
    // Accepting alone names no profile; the name appears when the calibration is saved or a
    // profile is applied.
    EXPECT_EQ(c.profile, "");
    EXPECT_EQ(c.pose, w.Result().pose);
    // A second accept finds nothing learning.
    EXPECT_FALSE(calibgui::AcceptResult(session, right, w.Result()).learningEnded);
}

TEST_F(CalibrationActionsTest, SaveApplyAndAGloveThatIsGone) {
    const calib::Wizard w = Finished();
    // Neither glove samples in this test: accepting, saving and applying work on the project's
    // gloves without a running link.
    ASSERT_TRUE(calibgui::AcceptResult(session, right, w.Result()).ok);
    calibgui::Applied saved = calibgui::SaveAsProfile(session, right, "S04", store, false);
    ASSERT_TRUE(saved.ok) << saved.problem;
    EXPECT_EQ(session.LinkOf(right)->Calibration().profile, "S04")
        << "the glove now carries the profile it was saved as";
    saved = calibgui::SaveAsProfile(session, right, "S04", store, false);
    EXPECT_FALSE(saved.ok) << "an existing profile is replaced only when asked";
    EXPECT_TRUE(Has(saved.problem, "already")) << saved.problem;
    // A name with a slash is refused.
    EXPECT_FALSE(calibgui::SaveAsProfile(session, right, "a/b", store, false).ok);

    calib::Profile p;
    std::string error;
    ASSERT_TRUE(store.Load("S04", &p, &error)) << error;
    // Uses the profile as read back from the store, so the saved form is tested along with the
    // applying.
    calibgui::Applied applied = calibgui::ApplyProfileTo(session, left, p);
    ASSERT_TRUE(applied.ok) << applied.problem;
    EXPECT_FALSE(applied.learningEnded);
    // Matched from the thumb: the right glove's first finger is the left glove's last.
    const GloveValues r = Values(right), l = Values(left);
    for (int a = 0; a < 5; ++a) {
        // The right thumb's 200 to 700 at place 0 must turn up at place 4 of the left glove, the
        // right little finger's range at place 0.
        EXPECT_EQ(l.fmin[4 - a], r.fmin[a]) << a;
        EXPECT_EQ(l.fmax[4 - a], r.fmax[a]) << a;
    }
    const GloveCalibration lc = session.LinkOf(left)->Calibration();
    EXPECT_EQ(lc.profile, "S04");
    EXPECT_NEAR(lc.pose.flat[4], w.Result().pose.flat[0], 0.005) << "kept to two decimals";

    ASSERT_EQ(Session::RemoveResult::Removed, session.Remove(left));
    // The session still runs but the id is stale: each of the three actions has to fail with the
    // same explanation instead of touching another glove.
    for (const calibgui::Applied& gone :
         {calibgui::ApplyProfileTo(session, left, p),
          calibgui::AcceptResult(session, left, w.Result()),
          calibgui::SaveAsProfile(session, left, "S05", store, false)}) {
        EXPECT_FALSE(gone.ok);
        EXPECT_TRUE(Has(gone.problem, "no longer in the project")) << gone.problem;
    }
    // Neither the refused name "a/b" nor "S05" for the removed glove left anything in the store.
    EXPECT_EQ(store.Names(), std::vector<std::string>{"S04"});
}

} // namespace
