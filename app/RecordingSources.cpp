/*
 * Builds the recorder's copies of glove details, the project's gloves first and the others after
 * them, as plain values that hold no reference to the glove records.
 */
#include "RecordingSources.h"

#include <cstring>

namespace {
rec::GloveInfo InfoOf(const DataGlove& glove) {
    rec::GloveInfo info;
    info.id = glove.id;
    info.label = glove.label.utf8_string();
    info.hand = glove.type;
    info.comport = glove.comport;
    // Both limits come from this one snapshot; the copy sizes follow info's arrays, so v's must be
    // at least as large.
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
