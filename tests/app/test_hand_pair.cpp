// Which gloves Both Hands shows: the first sampling glove of each hand unless the operator chose
// one, a chosen glove that goes or changes hand, and what is said of a missing hand.
#include "HandPair.h"

#include <gtest/gtest.h>

namespace {

// Ids 1..6: type 0 is Right, anything else Left.
std::vector<PairCandidate> Gloves(std::initializer_list<std::pair<int, bool>> typeAndSampling) {
    std::vector<PairCandidate> out;
    // Ids count from 1 in list order, so the numbers in the cases below are ids, one more than the
    // glove's index.
    int id = 1;
    for (const auto& [type, sampling] : typeAndSampling)
        out.push_back({id++, type, sampling, "g"});
    return out;
}

TEST(HandPair, ChoiceOrFirstSamplingOfEachHand) {
    const struct {
        const char* name;
        std::vector<PairCandidate> gloves;
        // Left hand first, then right, each a glove id or kFirstSampling. The cases that leave it
        // empty expect the first sampling glove of both hands.
        PairChoice choice;
        // The ids expected for left and right; -1 means that hand has no glove to show.
        HandPair pair;
        // Empty when the hand has a glove. Otherwise the text depends on the list: a hand with
        // only idle gloves asks for a start or a choice, a hand with none asks for a glove to be
        // added.
        std::string missingLeft, missingRight;
    } cases[] = {
        {"the first sampling of each, in list order",
         Gloves({{0, false}, {1, true}, {0, true}, {1, true}, {0, true}}),
         {},
         {2, 3},
         "",
         ""},
        {"a hand type other than 0 and 1 is a Left hand",
         Gloves({{7, true}, {0, true}}),
         {},
         {1, 2},
         "",
         ""},
        {"the operator's choice, sampling or not",
         Gloves({{1, true}, {1, false}, {0, true}}),
         {2, kFirstSampling},
         {2, 3},
         "",
         ""},
        {"only a right hand samples",
         Gloves({{0, true}, {1, false}}),
         {},
         {-1, 1},
         "No Left glove is sampling: start one, or choose one above.",
         ""},
        {"no left glove at all",
         Gloves({{0, true}, {0, true}}),
         {},
         {-1, 1},
         "No Left glove: add one with Glove Type Left.",
         ""},
        {"nothing samples",
         Gloves({{0, false}, {1, false}}),
         {},
         {-1, -1},
         "No Left glove is sampling: start one, or choose one above.",
         "No Right glove is sampling: start one, or choose one above."},
        {"a chosen glove that went: the first sampling again",
         Gloves({{1, true}, {0, true}}),
         {9, kFirstSampling},
         {1, 2},
         "",
         ""},
        {"a chosen glove of the other hand: the first sampling",
         Gloves({{1, true}, {0, true}}),
         {2, 1},
         {1, 2},
         "",
         ""},
        {"no gloves",
         {},
         {},
         {-1, -1},
         "No Left glove: add one with Glove Type Left.",
         "No Right glove: add one with Glove Type Right."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each hand is resolved by itself. A choice holds only if its id is in the list and of
        // that hand: with choice {2, 1} over a Left glove 1 and a Right glove 2, both ids are on
        // the wrong side, so both hands fall back and the pair is {1, 2}.
        const HandPair pair = ResolvePair(c.gloves, c.choice);
        EXPECT_EQ(pair.left, c.pair.left);
        EXPECT_EQ(pair.right, c.pair.right);
        // The text is worked out from the resolved pair, not from the choice, so a choice that
        // fell back to a sampling glove leaves no message.
        EXPECT_EQ(MissingText(c.gloves, pair, Hand::Left), c.missingLeft);
        EXPECT_EQ(MissingText(c.gloves, pair, Hand::Right), c.missingRight);
    }
}

TEST(HandPair, KeptChoiceForgetsGlovesThatWentOrChangedHand) {
    // Gloves 1 and 3 are Left and 2 is Right. None samples, which shows that a kept choice does
    // not depend on sampling.
    const auto gloves = Gloves({{1, false}, {0, false}, {1, false}});
    const struct {
        PairChoice choice, kept;
    } cases[] = {
        {{3, 2}, {3, 2}},
        {{4, 2}, {kFirstSampling, 2}},
        {{2, 1}, {kFirstSampling, kFirstSampling}},
        {{kFirstSampling, kFirstSampling}, {kFirstSampling, kFirstSampling}},
    };
    for (const auto& c : cases) {
        // One side can be forgotten while the other stays: of {4, 2} the missing glove 4 becomes
        // kFirstSampling and 2 is kept.
        const PairChoice kept = KeptChoice(gloves, c.choice);
        EXPECT_EQ(kept.left, c.kept.left) << c.choice.left;
        EXPECT_EQ(kept.right, c.kept.right) << c.choice.right;
    }
    const auto lefts = GlovesOf(gloves, Hand::Left);
    // An assertion, since the lines after it index both entries. Idle gloves are listed too, in
    // project order.
    ASSERT_EQ(lefts.size(), 2u);
    EXPECT_EQ(lefts[0].id, 1);
    EXPECT_EQ(lefts[1].id, 3);
    EXPECT_EQ(FirstSamplingText(Hand::Right), "First sampling Right glove");
}

} // namespace
