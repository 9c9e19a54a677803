/*
 * Puts a calibration on a project glove, or saves one from it, and reports the outcome as a value.
 * Each action looks the glove up by id afresh, as it may have left the project since the operator
 * chose it, and returns a sentence in `problem` when it has. Accepting and applying share one
 * helper and differ only in the function they hand it.
 */
#include "CalibrationActions.h"

#include "FingerLayout.h"
#include "GloveLink.h"
#include "Session.h"

namespace calibgui {

namespace {
const char kGone[] = "The glove is no longer in the project; nothing was changed.";

std::string Quoted(const DataGlove& glove) {
    return "\"" + glove.label.utf8_string() + "\"";
}
} // namespace

DataGlove* CalibratableGlove(Session& session, int gloveId) {
    // A replayed glove is passed over even when its id matches.
    for (const SessionGlove& g : session.Gloves())
        if (g.kind == SessionGlove::Kind::Project && g.record->id == gloveId)
            return g.record;
    return nullptr;
}

bool CanCalibrate(Session& session, int gloveId, std::string* why) {
    const DataGlove* glove = CalibratableGlove(session, gloveId);
    if (!glove) {
        // The lookup found no project glove, so a link under this id belongs to a replayed one.
        const bool replayed = session.LinkOf(gloveId) != nullptr;
        *why = replayed ? "A replayed glove cannot be calibrated: calibrate the glove itself "
                          "while it samples."
                        : "Select the glove to calibrate in the Glove List first.";
        return false;
    }
    if (!glove->sampling.load()) {
        *why = "Press Start Sampling for " + Quoted(*glove) +
               " first: the guided calibration reads the glove as it streams.";
        return false;
    }
    return true;
}

namespace {
// Learning ends before `apply` sets the ranges, so that no packet widens them in between.
template <typename Apply> Applied EndLearningAndApply(Session& session, int gloveId, Apply apply) {
    Applied out;
    DataGlove* glove = CalibratableGlove(session, gloveId);
    if (!glove) {
        out.problem = kGone;
        return out;
    }
    out.learningEnded = glove->EndSelfCalibration();
    // The shared pointer from LinkOf lives until this whole statement ends, so the raw pointer
    // stays good throughout `apply`. It is null for a glove without a link.
    apply(*glove, session.LinkOf(gloveId).get());
    out.ok = true;
    return out;
}
} // namespace

Applied AcceptResult(Session& session, int gloveId, const calib::CalibrationResult& result) {
    return EndLearningAndApply(session, gloveId, [&](DataGlove& glove, GloveLink* link) {
        calib::Apply(result, glove, link);
    });
}

Applied ApplyProfileTo(Session& session, int gloveId, const calib::Profile& profile) {
    return EndLearningAndApply(session, gloveId, [&](DataGlove& glove, GloveLink* link) {
        calib::ApplyProfile(profile, glove, link);
    });
}

Applied SaveAsProfile(Session& session, int gloveId, const std::string& name,
                      calib::ProfileStore& store, bool replace) {
    Applied out;
    DataGlove* glove = CalibratableGlove(session, gloveId);
    if (!glove) {
        out.problem = "The glove is no longer in the project; no profile was saved.";
        return out;
    }
    const std::shared_ptr<GloveLink> link = session.LinkOf(gloveId);
    const calib::Profile profile = calib::ProfileOfGlove(name, *glove, link.get());
    // A failed save returns here with the store's reason in `problem`, before the link is renamed.
    if (!store.Save(profile, replace, &out.problem))
        return out;
    // The glove now carries this profile: recordings name it from here on.
    if (link) {
        // Read, renamed and set back as a whole, so the pose calibration in it is kept.
        GloveCalibration c = link->Calibration();
        c.profile = name;
        link->SetCalibration(c);
    }
    out.ok = true;
    return out;
}

const char* FingerName(int finger, int hand) {
    return display::FingerCaption(finger, true, hand);
}

} // namespace calibgui
