#include "RecordingSources.h"

#include <cstring>

namespace {
rec::GloveInfo InfoOf(const DataGlove& glove) {
    rec::GloveInfo info;
    info.id = glove.id;
    info.label = glove.label.utf8_string();
    info.hand = glove.type;
    info.comport = glove.comport;
    const GloveValues v = glove.Snapshot();
    std::memcpy(info.fmin, v.fmin, sizeof info.fmin);
    std::memcpy(info.fmax, v.fmax, sizeof info.fmax);
    return info;
}
} // namespace

std::vector<rec::GloveInfo> RecordedGloves(const Project& project,
                                           const std::vector<const DataGlove*>& others) {
    std::vector<rec::GloveInfo> out;
    for (std::size_t i = 0; i < project.m_gloves.GetCount(); ++i)
        out.push_back(InfoOf(project.m_gloves[i]));
    for (const DataGlove* glove : others)
        out.push_back(InfoOf(*glove));
    return out;
}

std::vector<LiveStream> LiveStreams(const GloveLinks& links) {
    std::vector<LiveStream> out;
    for (const auto& link : links.All()) {
        const LinkState state = link->State();
        if (state == LinkState::Stopped && !link->Replay())
            continue;
        out.push_back({link->GloveId(), link->Stream(), LinkStateName(state), link->Status().device,
                       link->Calibration()});
    }
    return out;
}
