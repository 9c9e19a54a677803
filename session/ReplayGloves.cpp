/*
 * Gives the gloves of a recording temporary records and links beside the project's own. TargetFor
 * adds one while the player is made, Delivered passes samples on from the player's thread, and
 * Follow, called without a player, removes them all through Clear. Delivered takes no lock, so the
 * list must not change while a player runs.
 */
#include "ReplayGloves.h"

ReplayGloves::ReplayGloves(Project& project, GloveLinks& links)
    : m_project(project), m_links(links) {}

ReplayGloves::~ReplayGloves() {
    Clear();
}

rec::ReplayTarget ReplayGloves::TargetFor(const rec::GloveInfo& info, const std::string& source) {
    auto record = std::make_unique<DataGlove>();
    record->id = m_project.ReserveId();
    record->label = wxString::FromUTF8(info.label);
    record->comport = info.comport;
    record->type = info.hand;
    m_replayed.push_back({info.id, m_links.AttachReplay(std::move(record), source)});
    // The recording's own profile and pose calibration, so that its angles come out again.
    const std::shared_ptr<GloveLink>& link = m_replayed.back().link;
    link->SetCalibration(info.calibration);
    // These pointers stay good as long as the link is held, so the player must be gone before
    // Clear.
    return {&link->Record(), link->ReplayRing()};
}

void ReplayGloves::Delivered(const rec::ReplayGlove& glove, const GloveSample& sample) {
    for (Replayed& r : m_replayed) {
        if (&r.link->Record() != glove.record)
            continue;
        // The new calibration goes in before the sample, which is to be read with it. Comparing
        // counts avoids setting it again for each sample.
        if (glove.calibrationChanges != r.calibrationChanges) {
            r.link->SetCalibration(glove.calibration);
            r.calibrationChanges = glove.calibrationChanges;
        }
        r.link->Replayed(sample);
        return;
    }
}

bool ReplayGloves::Follow(const rec::ReplayPlayer* player) {
    if (!player) {
        // Read first, because Clear empties the list.
        const bool had = !m_replayed.empty();
        Clear();
        return had;
    }
    const bool playing = player->Playing();
    for (const Replayed& r : m_replayed)
        r.link->SetReplayPlaying(playing);
    // True just on the first call with a player since the last Clear.
    const bool changed = !m_listed;
    m_listed = true;
    return changed;
}

void ReplayGloves::Clear() {
    // The selection is dropped before the links, so that it does not point at a record that may be
    // freed with them.
    const DataGlove* selected = m_project.m_selectedGlove.load();
    for (const Replayed& r : m_replayed)
        if (&r.link->Record() == selected)
            m_project.m_selectedGlove = nullptr;
    // Whoever still holds a link (a consumer's copy of the list) keeps its record alive.
    m_links.DropReplays();
    m_replayed.clear();
    m_project.ReleaseIds();
    m_listed = false;
}

std::vector<const DataGlove*> ReplayGloves::Records() const {
    std::vector<const DataGlove*> out;
    for (const Replayed& r : m_replayed)
        out.push_back(&r.link->Record());
    return out;
}

int ReplayGloves::IdOf(int recordedId) const {
    for (const Replayed& r : m_replayed)
        if (r.recordedId == recordedId)
            return r.link->GloveId();
    return -1;
}
