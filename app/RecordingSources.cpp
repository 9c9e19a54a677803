#include "RecordingSources.h"

#include <cstring>

std::vector<rec::GloveInfo> RecordedGloves(const Project& project) {
    std::vector<rec::GloveInfo> out;
    for (std::size_t i = 0; i < project.m_gloves.GetCount(); ++i) {
        const DataGlove& glove = project.m_gloves[i];
        rec::GloveInfo info;
        info.id = glove.id;
        info.label = glove.label.utf8_string();
        info.hand = glove.type;
        info.comport = glove.comport;
        const GloveValues v = glove.Snapshot();
        std::memcpy(info.fmin, v.fmin, sizeof info.fmin);
        std::memcpy(info.fmax, v.fmax, sizeof info.fmax);
        out.push_back(std::move(info));
    }
    return out;
}

std::vector<LiveStream> LiveStreams(const GloveLinks& links) {
    std::vector<LiveStream> out;
    for (const auto& link : links.All()) {
        const LinkState state = link->State();
        if (state == LinkState::Stopped)
            continue;
        out.push_back(
            {link->GloveId(), link->Stream(), LinkStateName(state), link->Status().device});
    }
    return out;
}
