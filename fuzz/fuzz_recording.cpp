// Feeds arbitrary bytes to the recording reader; what it accepts, written again by the
// recorder's formatting (with profile and pose lines and the angle columns), must read back to
// the same gloves and rows. Its quality report is made too: every figure and text of it must
// come out of any file the reader accepts. And it is laid out as the EDF+ export lays it out,
// which must hold together.
#include "CsvFormat.h"
#include "CsvReader.h"
#include "EdfPlan.h"
#include "ReportOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

// Every row on its own sample, gaps exactly between them, values inside their signal's range,
// annotations inside the file and short enough for EDFlib.
void CheckEdfPlan(const rec::Recording& r) {
    int64_t originUs;
    edfx::OriginUtcUs(r, &originUs);
    for (const rec::GloveInfo& g : r.gloves) {
        edfx::Placement p;
        std::string error;
        if (!edfx::PlaceSamples(r, g.id, &p, &error)) {
            if (error.empty())
                std::abort();
            continue;
        }
        int64_t inGaps = 0;
        for (const edfx::Gap& gap : p.gaps)
            inGaps += gap.Samples();
        if (p.samples.size() != p.rows.size() || p.total != p.samples.back() + 1 ||
            p.total != int64_t(p.rows.size()) + inGaps || p.total > edfx::kMaxSamples)
            std::abort();
        for (size_t k = 1; k < p.samples.size(); ++k)
            if (p.samples[k] <= p.samples[k - 1])
                std::abort();
        const std::vector<edfx::Signal> signals = edfx::Signals(r, p);
        for (const edfx::Signal& s : signals) {
            if (s.label.size() > 16 || s.physicalMin >= s.physicalMax)
                std::abort();
            for (size_t row : p.rows) {
                const int d = edfx::DigitalValue(s, r.rows[row]);
                if (d < s.digitalMin || d > s.digitalMax)
                    std::abort();
            }
        }
        const int64_t endUs = static_cast<int64_t>(p.total * 1e6 / edfx::kSampleRate) + 1;
        for (const edfx::Annotation& a : edfx::Annotations(r, p))
            if (a.onsetUs < 0 || a.onsetUs > endUs ||
                a.onsetUs + std::max<int64_t>(0, a.durationUs) > endUs ||
                a.text.size() > edfx::kAnnotationBytes)
                std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rec::Recording first;
    std::string error;
    if (!rec::ParseRecording(std::string_view(reinterpret_cast<const char*>(data), size), &first,
                             &error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    std::string text = rec::Preamble("Velmara", "0", first.started);
    for (const rec::GloveInfo& g : first.gloves)
        text += rec::GloveLine(g) + "\n" + rec::ProfileLine(g) + "\n" + rec::PoseLine(g) + "\n";
    text += std::string(rec::kHeaderRow) + rec::kDegreeColumns + "\n";
    const auto poseOf = [&first](int gloveId) -> const PoseCalibration& {
        for (const rec::GloveInfo& g : first.gloves)
            if (g.id == gloveId)
                return g.calibration.pose;
        std::abort(); // the reader gives every row's glove a line
    };
    for (const rec::RecordedRow& r : first.rows) {
        GloveSample s;
        s.seq = r.seq;
        for (int j = 0; j < 3; ++j)
            s.accRaw[j] = r.accRaw[j];
        for (int j = 0; j < 5; ++j)
            s.fingerRaw[j] = r.fingerRaw[j];
        rec::AppendRow(text, r.timeUs * 1000, r.gloveId, s, r.marker, &poseOf(r.gloveId));
    }
    rec::Recording again;
    if (!rec::ParseRecording(text, &again, &error) || again.rows.size() != first.rows.size() ||
        again.gloves.size() != first.gloves.size())
        std::abort();
    for (size_t i = 0; i < first.rows.size(); ++i) {
        const rec::RecordedRow &a = first.rows[i], &b = again.rows[i];
        if (a.timeUs != b.timeUs || a.gloveId != b.gloveId || a.seq != b.seq ||
            a.fingerRaw[4] != b.fingerRaw[4] || a.accRaw[0] != b.accRaw[0] ||
            rec::CsvField(a.marker) != rec::CsvField(b.marker))
            std::abort();
        for (int j = 0; j < 5; ++j)
            if (std::isnan(b.degrees[j]) == poseOf(a.gloveId).HasAngle(j))
                std::abort();
    }
    for (size_t i = 0; i < first.gloves.size(); ++i)
        if (first.gloves[i].id != again.gloves[i].id ||
            rec::CsvField(first.gloves[i].label) != rec::CsvField(again.gloves[i].label) ||
            rec::CsvField(first.gloves[i].calibration.profile) !=
                rec::CsvField(again.gloves[i].calibration.profile) ||
            first.gloves[i].calibration.pose.valid != again.gloves[i].calibration.pose.valid)
            std::abort();

    report::Report r;
    if (!report::BuildReportFromText(std::string_view(reinterpret_cast<const char*>(data), size),
                                     "fuzz.csv", {}, &r, &error) ||
        r.gloves.size() != first.gloves.size())
        std::abort();
    const std::string html = report::ToHtml(r);
    if (report::ToJson(r).empty() || html.find("<p id=\"verdict\"") == std::string::npos)
        std::abort();
    CheckEdfPlan(first);
    return 0;
}
