/*
 * Builds the report of a whole recording while the reader goes through it. The reader hands each
 * row to a Collector, which first files the notes read since the previous row and then the row
 * itself, so that each note keeps its place among its glove's rows. Once the load has succeeded,
 * Finish files the remaining notes, settles the end of the recording and passes each listed
 * glove's track to AnalyseTrack. The worst glove verdict becomes that of the report, and
 * VerdictLine puts it into words.
 */
#include "QualityReport.h"

#include "CsvReader.h"
#include "ReportText.h"

#include <algorithm>
#include <limits>
#include <map>

namespace report {

namespace {

// Marks a track whose start is not settled yet; 0 will not do, as it means present from the start.
constexpr int64_t kUnknown = std::numeric_limits<int64_t>::min();

// Takes the rows one by one from the reader and files them, with the comment lines before
// them, under their glove.
class Collector {
public:
    // CatchUp must come before the row is added: a note read when the glove has 10 rows then gets
    // `beforeRow` 10 and stands before the row with that index. It must also run before `m_anyRow`
    // is set, or gloves listed ahead of the first row would not start at 0.
    void Row(const rec::RecordedRow& row, const rec::Recording& soFar) {
        CatchUp(soFar);
        Track& t = TrackOf(row.gloveId);
        if (t.startUs == kUnknown)
            t.startUs = row.timeUs;
        t.timeUs.push_back(row.timeUs);
        t.seq.push_back(row.seq);
        for (int j = 0; j < 5; ++j) {
            t.rawMin[j] = std::min(t.rawMin[j], row.fingerRaw[j]);
            t.rawMax[j] = std::max(t.rawMax[j], row.fingerRaw[j]);
        }
        if (!row.marker.empty())
            t.rowMarkers.push_back({row.timeUs * 1e-6, row.marker});
        m_lastUs = std::max(m_lastUs, row.timeUs);
        m_anyRow = true;
    }

    void Finish(const rec::Recording& all, Report* out) {
        // Files the notes after the last row, which no later Row call would pick up.
        CatchUp(all);
        out->program = all.title;
        out->started = all.started;
        out->origin = all.origin;
        if (out->options.minGapS < 0)
            out->options.minGapS = all.origin.empty() ? 0.1 : 0.01;
        // The loss lines came with the origin line: a file with neither predates them.
        out->lossesNoted = !all.origin.empty() || !all.lost.empty();
        // The latest of the three, so no row or note lies beyond the end. An unknown end of -1
        // cannot win, as `m_lastUs` starts at 0.
        const int64_t endUs = std::max({all.endedUs, m_lastUs, out->options.knownEndUs});
        out->durationS = std::max<int64_t>(0, endUs) * 1e-6;
        // The gloves the file lists (or has rows of), in its order; lines about others are
        // left out.
        for (const rec::GloveInfo& info : all.gloves) {
            Track& t = TrackOf(info.id);
            t.label = info.label;
            t.hand = rec::HandName(info.hand);
            t.comport = info.comport;
            t.device = info.device;
            std::copy(info.fmin, info.fmin + 5, t.ranges.fmin);
            std::copy(info.fmax, info.fmax + 5, t.ranges.fmax);
            // With rows from other gloves, this one starts at the end: its span is zero and no gap
            // is made up for it, but having no rows still gives it the verdict Losses.
            if (t.startUs == kUnknown) // listed, but nothing of it came
                t.startUs = m_anyRow ? endUs : 0;
            out->gloves.push_back(AnalyseTrack(t, endUs, out->options));
        }
    }

private:
    // The reference holds only until another glove is added, because the vector may then move its
    // tracks. The index is taken before the track is appended, so it is the new track's position.
    Track& TrackOf(int id) {
        const auto it = m_index.find(id);
        if (it != m_index.end())
            return m_tracks[it->second];
        m_index[id] = m_tracks.size();
        m_tracks.emplace_back();
        m_tracks.back().id = id;
        m_tracks.back().startUs = kUnknown;
        return m_tracks.back();
    }

    // Files what the reader has read since the last row.
    void CatchUp(const rec::Recording& soFar) {
        // The member indices remember how much of each list has been filed, so the reader's lists
        // may only grow at their ends; entries inserted or removed earlier would be skipped or
        // filed twice.
        for (; m_gloves < soFar.gloves.size(); ++m_gloves) {
            Track& t = TrackOf(soFar.gloves[m_gloves].id);
            if (!m_anyRow && t.startUs == kUnknown)
                t.startUs = 0; // listed before the first row: there from the start
        }
        for (; m_calibrations < soFar.calibrations.size(); ++m_calibrations) {
            const rec::CalibrationChange& c = soFar.calibrations[m_calibrations];
            Event e;
            e.kind = Event::Calibration;
            e.timeUs = c.timeUs;
            std::copy(c.ranges.fmin, c.ranges.fmin + 5, e.ranges.fmin);
            std::copy(c.ranges.fmax, c.ranges.fmax + 5, e.ranges.fmax);
            Add(c.ranges.id, std::move(e));
        }
        // Between two rows the order of the kinds does not matter: a gap's cause and the
        // packets lost before a row do not depend on it.
        Notes(soFar.states, Event::State, &m_states);
        Notes(soFar.lost, Event::Lost, &m_lost);
        Notes(soFar.notRecorded, Event::NotRecorded, &m_notRecorded);
        Notes(soFar.markers, Event::Marker, &m_markers);
        for (; m_poses < soFar.poses.size(); ++m_poses) {
            Event e;
            e.kind = Event::Pose;
            e.pose = soFar.poses[m_poses].pose;
            e.timeUs = m_lastUs; // only for a glove that starts with it; the row after it counts
            Add(soFar.poses[m_poses].gloveId, std::move(e));
        }
        for (; m_profiles < soFar.profiles.size(); ++m_profiles) {
            const rec::GloveProfile& p = soFar.profiles[m_profiles];
            // A later profile line replaces an earlier one; the track keeps one profile and not
            // its history.
            TrackOf(p.gloveId).profile = p.name == "none" ? "" : p.name;
        }
    }

    void Notes(const std::vector<rec::TimedNote>& notes, Event::Kind kind, std::size_t* next) {
        for (; *next < notes.size(); ++*next) {
            const rec::TimedNote& n = notes[*next];
            Event e;
            e.kind = kind;
            e.timeUs = n.timeUs;
            e.count = n.count;
            e.text = n.text;
            Add(n.gloveId, std::move(e));
        }
    }

    // The position counts this glove's own rows, so rows of other gloves do not shift it. A glove
    // first met through a note starts at the time of that note.
    void Add(int gloveId, Event e) {
        Track& t = TrackOf(gloveId);
        e.beforeRow = t.timeUs.size();
        if (t.startUs == kUnknown)
            t.startUs = e.timeUs;
        // A note later than the last row moves the end of the recording, and the time up to it can
        // become a gap.
        m_lastUs = std::max(m_lastUs, e.timeUs);
        t.events.push_back(std::move(e));
    }

    std::vector<Track> m_tracks;
    std::map<int, std::size_t> m_index;
    std::size_t m_gloves = 0, m_calibrations = 0, m_states = 0, m_lost = 0, m_notRecorded = 0,
                m_markers = 0, m_profiles = 0, m_poses = 0;
    bool m_anyRow = false;
    int64_t m_lastUs = 0;
};

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Taking the maximum relies on Verdict listing its values from best to worst.
Verdict Overall(const Report& r) {
    if (r.gloves.empty())
        return Verdict::Losses; // nothing was recorded
    Verdict v = Verdict::Complete;
    for (const GloveReport& g : r.gloves)
        v = std::max(v, g.verdict);
    return v;
}

} // namespace

namespace {
// Reads through `load` (the reader, handed the row sink) and computes the report.
template <typename Load>
bool Build(const std::string& source, const Options& options, Report* out, Load load) {
    *out = Report();
    // Finish replaces a negative `minGapS` in this copy, so the report carries the limit that was
    // really applied.
    out->options = options;
    out->source = source;
    Collector collector;
    rec::Recording all;
    // The sink runs during the load, with the notes as far as they have been read. If the load
    // fails, `out` holds just the options and the source.
    if (!load(&all, [&](const rec::RecordedRow& row, const rec::Recording& soFar) {
            collector.Row(row, soFar);
        }))
        return false;
    collector.Finish(all, out);
    out->verdict = Overall(*out);
    return true;
}
} // namespace

bool BuildReport(const std::string& csvPath, const Options& options, Report* out,
                 std::string* error) {
    // `error` goes straight to the reader; Build sets no message of its own.
    return Build(BaseName(csvPath), options, out, [&](rec::Recording* all, rec::RowSink sink) {
        return rec::LoadRecording(csvPath, all, error, sink);
    });
}

bool BuildReportFromText(std::string_view text, const std::string& source, const Options& options,
                         Report* out, std::string* error) {
    return Build(source, options, out, [&](rec::Recording* all, rec::RowSink sink) {
        return rec::ParseRecording(text, all, error, sink);
    });
}

std::string VerdictLine(const Report& r) {
    const std::string threshold = " (threshold " + Fixed(r.options.maxLossPct, 3) + " %)";
    if (r.gloves.empty())
        return "losses above threshold: no glove in the recording";
    // No loss can be ruled out when the file does not note line losses, so the wording then claims
    // only that there is no gap.
    if (r.verdict == Verdict::Complete)
        return "complete: " + Count(r.gloves.size(), "glove") + ", " + Fixed(r.durationS, 1) +
               (r.lossesNoted ? " s, no packet lost, no gap"
                              : " s, no gap (the file does not note line losses)");
    std::string out =
        r.verdict == Verdict::Losses ? "losses above threshold:" : "gaps within threshold:";
    bool first = true;
    for (const GloveReport& g : r.gloves) {
        // Names the gloves that share the overall verdict: with losses in glove 2, a glove 1 that
        // merely has gaps is left out.
        if (g.verdict != r.verdict)
            continue;
        out += first ? " " : "; ";
        first = false;
        out += "glove " + std::to_string(g.id) + " \"" + g.label + "\"";
        std::string parts;
        if (g.rows == 0)
            parts = "no rows";
        if (!g.gaps.empty())
            parts += (parts.empty() ? "" : ", ") + Count(g.gaps.size(), "gap") + " " +
                     Fixed(g.gapS, 2) + " s (" + Fixed(g.gapPct, 3) + " %)";
        // Both kinds are added up here because `lossPct` is computed from their sum.
        if (g.lost + g.notRecorded)
            parts += (parts.empty() ? "" : ", ") + Count(g.lost + g.notRecorded, "packet") +
                     " lost (" + Fixed(g.lossPct, 3) + " %)";
        out += " " + parts;
    }
    return out + threshold;
}

} // namespace report
