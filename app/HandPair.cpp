/*
 * Works out the glove for each hand in two steps: KeptChoice drops choices that no longer hold,
 * then ResolvePair fills the hands left open with the first sampling glove. The functions hold no
 * state and build their results from the list passed in.
 */
#include "HandPair.h"

#include <algorithm>

namespace {
const char* HandWord(Hand hand) {
    return hand == Hand::Left ? "Left" : "Right";
}

// Both must match: a glove whose type was changed to the other hand no longer counts.
bool IsOf(const std::vector<PairCandidate>& gloves, int id, Hand hand) {
    return std::any_of(gloves.begin(), gloves.end(),
                       [&](const PairCandidate& c) { return c.id == id && HandOf(c) == hand; });
}

// List order decides between several; -1 is also HandPair's value for a hand without a glove.
int FirstSampling(const std::vector<PairCandidate>& gloves, Hand hand) {
    for (const PairCandidate& c : gloves)
        if (HandOf(c) == hand && c.sampling)
            return c.id;
    return -1;
}
} // namespace

// With left = 5 and glove 5 now of type 0 (Right), left goes back to kFirstSampling and right is
// judged on its own.
PairChoice KeptChoice(const std::vector<PairCandidate>& gloves, const PairChoice& choice) {
    PairChoice kept = choice;
    for (const Hand h : {Hand::Left, Hand::Right})
        if (kept[h] != kFirstSampling && !IsOf(gloves, kept[h], h))
            kept[h] = kFirstSampling;
    return kept;
}

HandPair ResolvePair(const std::vector<PairCandidate>& gloves, const PairChoice& choice) {
    const PairChoice kept = KeptChoice(gloves, choice);
    HandPair pair;
    // A chosen glove is taken whether it samples or not; sampling matters only for the automatic
    // pick.
    pair.left = kept.left != kFirstSampling ? kept.left : FirstSampling(gloves, Hand::Left);
    pair.right = kept.right != kFirstSampling ? kept.right : FirstSampling(gloves, Hand::Right);
    return pair;
}

std::vector<PairCandidate> GlovesOf(const std::vector<PairCandidate>& gloves, Hand hand) {
    std::vector<PairCandidate> out;
    for (const PairCandidate& c : gloves)
        if (HandOf(c) == hand)
            out.push_back(c);
    return out;
}

std::string MissingText(const std::vector<PairCandidate>& gloves, const HandPair& pair, Hand hand) {
    if (pair[hand] >= 0 || IsOf(gloves, pair[hand], hand))
        return std::string();
    const std::string word = HandWord(hand);
    // Without a glove of this hand in the list one must be added first; otherwise starting or
    // choosing one is enough.
    if (GlovesOf(gloves, hand).empty())
        return "No " + word + " glove: add one with Glove Type " + word + ".";
    return "No " + word + " glove is sampling: start one, or choose one above.";
}

std::string FirstSamplingText(Hand hand) {
    return std::string("First sampling ") + HandWord(hand) + " glove";
}
