// What the recording commands learn from the frame: the glove records' details (GUI thread).
#pragma once

#include "Project.h"
#include "RecordingControl.h"

// The project's gloves, then `others` (the replayed ones).
std::vector<rec::GloveInfo> RecordedGloves(const Project& project,
                                           const std::vector<const DataGlove*>& others = {});
