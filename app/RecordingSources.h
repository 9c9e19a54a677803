// What the recording commands learn from the frame: the glove records' details (GUI thread)
// and the links that stream now (any thread).
#pragma once

#include "GloveLinks.h"
#include "Project.h"
#include "RecordingControl.h"

std::vector<rec::GloveInfo> RecordedGloves(const Project& project);
// Every link that is not stopped, with its stream, state and device.
std::vector<LiveStream> LiveStreams(const GloveLinks& links);
