// What the recording commands learn from the frame: the glove records' details (GUI thread)
// and the links that stream now (any thread).
#pragma once

#include "GloveLinks.h"
#include "Project.h"
#include "RecordingControl.h"

// The project's gloves, then `others` (the replayed ones).
std::vector<rec::GloveInfo> RecordedGloves(const Project& project,
                                           const std::vector<const DataGlove*>& others = {});
// Every link that is not stopped, with its stream, state and device; a replay's link also while
// it is paused or ended, so that no row of a restart comes before the recorder follows it.
std::vector<LiveStream> LiveStreams(const GloveLinks& links);
