// One glove's sample stream as its consumers (the recorder, streaming out, the history) see it.
// The session lists every stream in one listing; each consumer filters it for what it follows.
#pragma once

#include "LinkState.h"
#include "PoseCalibration.h"
#include "SampleRing.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct GloveStream {
    int gloveId = 0;
    // Null for a glove that has never streamed; otherwise kept as long as anyone holds it.
    std::shared_ptr<const SampleRing> ring;
    LinkState state = LinkState::Stopped;
    std::string device; // the device the link opens; a replay names its file
    bool replay = false;
    GloveCalibration calibration; // what turns its raw readings into angles
    uint64_t lostOnLine = 0;      // packets the glove sent that never arrived, so far
};

// A listing of streams; where it is called (which thread) is said by whoever takes one.
using StreamListing = std::function<std::vector<GloveStream>()>;

// Streams whose glove samples now: the link is not stopped.
inline bool Sampling(const GloveStream& s) {
    return s.ring && s.state != LinkState::Stopped;
}
