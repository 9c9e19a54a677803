// The gloves of a replay as the main window shows them: each recorded glove gets a record and a
// link of its own, beside the project's and never saved with them, so the glove list, the
// displays, the status bar, the History pane, the recorder and streaming out take its rows
// exactly as a live glove's.
//
// Ids: a recorded glove's id may be any project glove's, so each replayed glove gets an id the
// project holds in reserve for the replay (above its own), in the recording's glove order.
#pragma once

#include "GloveLinks.h"
#include "Project.h"
#include "ReplayPlayer.h"

#include <memory>
#include <string>
#include <vector>

class ReplayGloves {
public:
    ReplayGloves(Project& project, GloveLinks& links);
    ~ReplayGloves();
    ReplayGloves(const ReplayGloves&) = delete;
    ReplayGloves& operator=(const ReplayGloves&) = delete;

    // GUI thread, while a player is made: the record recorded glove `info` plays into and its
    // link's stream, which the player then writes; the link names `source` as its device.
    rec::ReplayTarget TargetFor(const rec::GloveInfo& info, const std::string& source);
    // The player's thread: `sample` reached `glove`'s record and its link's stream.
    void Delivered(const rec::ReplayGlove& glove, const GloveSample& sample);
    // GUI thread: the links read as streaming while `player` plays; with no player the gloves
    // go (the player that wrote into them is gone). True when the gloves to list changed.
    bool Follow(const rec::ReplayPlayer* player);

    // GUI thread.
    std::vector<const DataGlove*> Records() const;
    // The id a recorded glove plays under; -1 when it is not replayed.
    int IdOf(int recordedId) const;

private:
    void Clear();

    struct Replayed {
        int recordedId;
        std::shared_ptr<GloveLink> link; // owns the record
        // The player's count of calibration changes the link has taken; its thread only.
        uint64_t calibrationChanges = 0;
    };
    Project& m_project;
    GloveLinks& m_links;
    // Filled while a player is made and emptied after it is gone, so its thread reads it
    // without a lock; GUI thread otherwise.
    std::vector<Replayed> m_replayed;
    bool m_listed = false; // the list shows m_replayed; GUI thread
};
