// Which two gloves Both Hands shows: the operator's choice for each hand, or the first sampling
// glove of that hand, and what the view says of a hand it has no glove for. Plain values, so
// it is checked without a display.
#pragma once

#include <string>
#include <vector>

enum class Hand { Left, Right };

// A glove the view could show, in the order of the glove list.
struct PairCandidate {
    int id = 0;
    int type = 0;          // 0 Right, anything else Left, as the glove list says
    bool sampling = false; // it samples, or (a replayed glove) plays
    std::string name;      // as the chooser lists it
};

inline Hand HandOf(const PairCandidate& c) {
    return c.type == 0 ? Hand::Right : Hand::Left;
}

// The chooser's first entry, for each hand: whichever glove of that hand samples first.
constexpr int kFirstSampling = -1;

struct PairChoice {
    int left = kFirstSampling;
    int right = kFirstSampling;
    int& operator[](Hand h) { return h == Hand::Left ? left : right; }
    int operator[](Hand h) const { return h == Hand::Left ? left : right; }
};

// The gloves shown, -1 for a hand without one.
struct HandPair {
    int left = -1;
    int right = -1;
    int operator[](Hand h) const { return h == Hand::Left ? left : right; }
    bool operator==(const HandPair& o) const { return left == o.left && right == o.right; }
};

// The chosen gloves where they are there and of their hand; for a hand left to the first
// sampling glove (or whose chosen glove has gone), the first of that hand that samples.
HandPair ResolvePair(const std::vector<PairCandidate>& gloves, const PairChoice& choice);
// The choice with gloves that are gone, or of the other hand now, back to kFirstSampling.
PairChoice KeptChoice(const std::vector<PairCandidate>& gloves, const PairChoice& choice);
// The gloves of `hand`, in list order: what the chooser lists after its first entry.
std::vector<PairCandidate> GlovesOf(const std::vector<PairCandidate>& gloves, Hand hand);

// What the view says where `hand` has no glove: "" when it has one.
std::string MissingText(const std::vector<PairCandidate>& gloves, const HandPair& pair, Hand hand);
// The chooser's first entry: "First sampling Left glove".
std::string FirstSamplingText(Hand hand);
