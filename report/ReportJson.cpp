/*
 * Writes a Report as one JSON object, appending straight to a string without building a tree
 * first. ToJson writes the recording's own fields and hands its writer by reference to Glove for
 * each glove, and Glove hands it on to Ranges, so the comma state carries across the calls.
 * Nothing checks the nesting: each Open needs its matching Close and each Key exactly one value
 * after it. Values that are absent are written as null instead of being left out, so each glove
 * object has the same keys.
 */
#include "ReportOutput.h"
#include "ReportText.h"

namespace report {

namespace {

// Appends `"name": value` pairs and list items with the commas between them.
class Json {
public:
    // Keeps a reference, so the string must outlive the writer.
    explicit Json(std::string& out) : m_out(out) {}
    // Key("id").Int(3).Key("label") shows the flag at work: the first Key sets m_fresh, so 3
    // follows without a comma; writing 3 clears it, so the next Key begins with ", ".
    Json& Key(const char* name) {
        Comma();
        m_out += JsonString(name) + ": ";
        m_fresh = true; // the value after a key needs no comma
        return *this;
    }
    // The text is appended as it stands and must already be valid JSON, such as null, true or a
    // finished number. Str, Num and Int all end here, which gives them the same comma handling.
    Json& Raw(const std::string& v) {
        Comma();
        m_out += v;
        return *this;
    }
    Json& Str(const std::string& v) { return Raw(JsonString(v)); }
    // NaN and infinity have no JSON form; Fixed turns them into null, so the document still
    // parses.
    Json& Num(double v, int decimals) { return Raw(Fixed(v, decimals)); }
    Json& Int(int64_t v) { return Raw(std::to_string(v)); }
    // A container is itself a value, so it may need a comma in front, while its first item must
    // not have one.
    Json& Open(char bracket) {
        Comma();
        m_out += bracket;
        m_fresh = true;
        return *this;
    }
    // Clearing the flag matters for an empty container: otherwise the key after "losses": [] would
    // follow without a comma.
    Json& Close(char bracket) {
        m_out += bracket;
        m_fresh = false;
        return *this;
    }

private:
    void Comma() {
        if (!m_fresh)
            m_out += ", ";
        m_fresh = false;
    }
    std::string& m_out;
    bool m_fresh = true;
};

// Writes five [min, max] pairs in finger order, for example [[100, 900], [120, 880], ...].
void Ranges(Json& j, const int fmin[5], const int fmax[5]) {
    j.Open('[');
    for (int f = 0; f < 5; ++f)
        j.Open('[').Int(fmin[f]).Int(fmax[f]).Close(']');
    j.Close(']');
}

void Glove(Json& j, const GloveReport& g) {
    j.Open('{');
    j.Key("id").Int(g.id).Key("label").Str(g.label).Key("hand").Str(g.hand);
    j.Key("port").Str("COM" + std::to_string(g.comport)).Key("device").Str(g.device);
    // null says that there is no profile; an empty string would look like a profile with an empty
    // name.
    j.Key("profile");
    if (g.profile.empty())
        j.Raw("null");
    else
        j.Str(g.profile);
    j.Key("verdict").Str(VerdictName(g.verdict));
    j.Key("start_s").Num(g.startS, 6).Key("end_s").Num(g.endS, 6);
    j.Key("duration_s").Num(g.durationS, 6).Key("rows").Int(static_cast<int64_t>(g.rows));
    j.Key("rate_hz").Num(g.rateHz, 3).Key("rate_pct").Num(g.ratePct, 3);
    j.Key("line_rate_hz").Num(g.lineRateHz, 3);
    j.Key("lost").Int(static_cast<int64_t>(g.lost)).Key("losses").Open('[');
    for (const Loss& l : g.losses)
        j.Open('{').Key("time_s").Num(l.timeS, 6).Key("count").Int(int64_t(l.count)).Close('}');
    j.Close(']');
    j.Key("not_recorded").Int(static_cast<int64_t>(g.notRecorded));
    j.Key("loss_pct").Num(g.lossPct, 4);
    j.Key("gaps").Open('[');
    for (const Gap& gap : g.gaps)
        j.Open('{')
            .Key("start_s")
            .Num(gap.startS, 6)
            .Key("length_s")
            .Num(gap.lengthS, 6)
            .Key("cause")
            .Str(gap.cause)
            .Close('}');
    j.Close(']');
    j.Key("gap_s").Num(g.gapS, 6).Key("gap_pct").Num(g.gapPct, 4);
    j.Key("reconnects").Int(g.reconnects).Key("discarded_bytes");
    // Negative stands for a count the recording does not have, and must not reach readers as a
    // number.
    if (g.discardedBytes < 0)
        j.Raw("null");
    else
        j.Int(g.discardedBytes);
    j.Key("timing_rms_ms").Num(g.timingRmsMs, 4).Key("timing_max_ms").Num(g.timingMaxMs, 4);
    // Only the start and the width of the bins are written; bin i begins at from_ms + i *
    // width_ms. From -2 with width 0.5, counts[3] covers -0.5 to 0.
    j.Key("timing_histogram").Open('{');
    j.Key("from_ms").Num(g.timing.fromMs, 4).Key("width_ms").Num(g.timing.widthMs, 4);
    j.Key("counts").Open('[');
    for (uint64_t c : g.timing.counts)
        j.Int(static_cast<int64_t>(c));
    j.Close(']').Close('}');
    j.Key("calibration").Open('[');
    for (const RangesAt& c : g.calibration) {
        j.Open('{').Key("time_s").Num(c.timeS, 6).Key("ranges");
        Ranges(j, c.fmin, c.fmax);
        j.Close('}');
    }
    j.Close(']');
    j.Key("poses").Open('[');
    for (const PoseAt& p : g.poses) {
        j.Open('{').Key("time_s").Num(p.timeS, 6).Key("fingers");
        // Two levels of null: one in place of the whole array when the pose calibration is not
        // valid, and one per finger below when just that finger has no angle.
        if (!p.pose.valid) {
            j.Raw("null");
        } else {
            j.Open('[');
            for (int f = 0; f < PoseCalibration::kFingers; ++f) {
                // The null holds the finger's place, so the array index remains the finger index.
                if (!p.pose.HasAngle(f)) {
                    j.Raw("null");
                    continue;
                }
                j.Open('{').Key("flat").Num(p.pose.flat[f], 1).Key("flexed");
                j.Num(p.pose.flexed[f], 1).Key("degrees").Num(p.pose.flexedDeg[f], 2).Close('}');
            }
            j.Close(']');
        }
        j.Close('}');
    }
    j.Close(']');
    // Written whatever the number of rows, whereas the figure draws raw values just for a glove
    // that has rows.
    j.Key("raw_range");
    Ranges(j, g.rawMin, g.rawMax);
    j.Key("markers").Open('[');
    for (const Marker& m : g.markers)
        j.Open('{').Key("time_s").Num(m.timeS, 6).Key("text").Str(m.text).Close('}');
    j.Close(']');
    // Bin i starts at from_s + i * bin_s; the figure ends the last one at the glove's end_s, not
    // at a full bin.
    j.Key("rate_strip").Open('{');
    j.Key("from_s").Num(g.rate.fromS, 6).Key("bin_s").Num(g.rate.binS, 6);
    j.Key("rate_hz").Open('[');
    for (double r : g.rate.rateHz)
        j.Num(r, 1);
    j.Close(']').Close('}');
    j.Close('}');
}

} // namespace

std::string ToJson(const Report& r) {
    std::string out;
    Json j(out);
    j.Open('{');
    j.Key("report").Str("Velmara recording quality 1");
    j.Key("recording").Str(r.source).Key("program").Str(r.program);
    j.Key("started").Str(r.started).Key("origin");
    if (r.origin.empty())
        j.Raw("null");
    else
        j.Str(r.origin);
    // Raw, because Str would put quotes around the boolean.
    j.Key("losses_noted").Raw(r.lossesNoted ? "true" : "false");
    j.Key("duration_s").Num(r.durationS, 6).Key("nominal_rate_hz").Num(kNominalRateHz, 0);
    j.Key("max_loss_pct").Num(r.options.maxLossPct, 4).Key("min_gap_s").Num(r.options.minGapS, 3);
    j.Key("verdict").Str(VerdictName(r.verdict)).Key("verdict_line").Str(VerdictLine(r));
    j.Key("gloves").Open('[');
    for (const GloveReport& g : r.gloves)
        Glove(j, g);
    j.Close(']').Close('}');
    return out + "\n";
}

} // namespace report
