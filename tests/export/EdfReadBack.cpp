/*
 * Reads an EDF+ file back through EDFlib and holds it against the recording it was exported from.
 * ReadEdf first copies the header, the samples in digital and physical form and the annotations
 * into an EdfContents and closes the file. ExpectFileMatches then works on that copy alone,
 * computing the expected layout from the recording with the edfx functions and the expected values
 * with CsvValue. Its ASSERT checks return from the function at the first mismatch, so later
 * checks, annotations and start time among them, run only if those pass.
 */
#include "EdfReadBack.h"
#include "ExportTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <tuple>

namespace exporttest {

namespace {
std::string Trim(const char* text) {
    // Header texts can come back padded with spaces to their fixed field width. A text of spaces
    // alone becomes empty.
    std::string s = text;
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

} // namespace

bool ReadEdf(const std::string& path, EdfContents* out, std::string* error) {
    *out = EdfContents();
    // On a failed open EDFlib leaves its error code in filetype, and there is no handle to close.
    if (edfopen_file_readonly(path.c_str(), &out->header, EDFLIB_READ_ALL_ANNOTATIONS) != 0) {
        *error =
            "EDFlib cannot open " + path + " (error " + std::to_string(out->header.filetype) + ")";
        return false;
    }
    const int h = out->header.handle;
    bool ok = true;
    for (int i = 0; i < out->header.edfsignals && ok; ++i) {
        const long long n = out->header.signalparam[i].smp_in_file;
        out->digital.emplace_back(n);
        out->physical.emplace_back(n);
        ok = edfread_digital_samples(h, i, static_cast<int>(n), out->digital.back().data()) == n;
        // The digital read moved this signal's position to its end. Without the rewind the
        // physical read would find no samples left and return fewer than n.
        edfrewind(h, i);
        ok = ok &&
             edfread_physical_samples(h, i, static_cast<int>(n), out->physical.back().data()) == n;
    }
    for (long long i = 0; i < out->header.annotations_in_file && ok; ++i) {
        edf_annotation_struct a{};
        ok = edf_get_annotation(h, static_cast<int>(i), &a) == 0;
        out->annotations.push_back(a);
    }
    // Reached after a failed read too, since both loops stop once ok is false. The contents read
    // up to then stay in out.
    edfclose_file(h);
    if (!ok)
        *error = "EDFlib cannot read the samples or annotations of " + path;
    return ok;
}

void ExpectFileMatches(const rec::Recording& r, int gloveId, const EdfContents& edf) {
    edfx::Placement p;
    std::string error;
    ASSERT_TRUE(edfx::PlaceSamples(r, gloveId, &p, &error)) << error;
    const std::vector<edfx::Signal> signals = edfx::Signals(r, p);
    const edf_hdr_struct& h = edf.header;
    EXPECT_EQ(EDFLIB_FILETYPE_EDFPLUS, h.filetype);
    ASSERT_EQ(static_cast<int>(signals.size()), h.edfsignals);
    const long long perRecord = h.signalparam[0].smp_in_datarecord;
    for (std::size_t i = 0; i < signals.size(); ++i) {
        const edf_param_struct& sp = h.signalparam[i];
        const edfx::Signal& s = signals[i];
        SCOPED_TRACE(s.label);
        EXPECT_EQ(s.label, Trim(sp.label));
        EXPECT_EQ(s.unit, Trim(sp.physdimension));
        // The rate is 576 Hz, compared by cross-multiplying so that it stays in integers: a
        // one-second record must hold 576 samples.
        EXPECT_EQ(576 * h.datarecord_duration, sp.smp_in_datarecord * EDFLIB_TIME_DIMENSION);
        EXPECT_EQ(s.physicalMin, sp.phys_min);
        EXPECT_EQ(s.physicalMax, sp.phys_max);
        EXPECT_EQ(s.digitalMin, sp.dig_min);
        EXPECT_EQ(s.digitalMax, sp.dig_max);
        // Padding fills the last record and never adds a whole one: with 576 per record, 1000
        // samples give 1152 in the file, not 1728.
        ASSERT_GE(sp.smp_in_file, p.total);
        ASSERT_LT(sp.smp_in_file, p.total + perRecord);
    }
    // Every row at its sample, with the values the CSV holds.
    for (std::size_t k = 0; k < p.rows.size(); ++k) {
        const rec::RecordedRow& row = r.rows[p.rows[k]];
        const int64_t at = p.samples[k];
        for (std::size_t i = 0; i < signals.size(); ++i) {
            const edfx::Signal& s = signals[i];
            const double v = CsvValue(s, row);
            const int d = edf.digital[i][at];
            const double back = edf.physical[i][at];
            if (!s.HasNoValueCode()) {
                ASSERT_EQ(v, back) << s.label << " at sample " << at;
            } else if (!std::isfinite(v)) {
                ASSERT_EQ(s.digitalMin, d) << s.label << " at sample " << at;
            } else {
                // A finite value stored as digitalMin would read back as missing. Otherwise it may
                // be off by half a digital step, plus a little for floating-point rounding.
                ASSERT_NE(s.digitalMin, d) << s.label << " at sample " << at;
                ASSERT_NEAR(v, back, s.Resolution() / 2 + 1e-9) << s.label << " at sample " << at;
            }
        }
    }
    // Samples without a packet (gaps, the padding of the last record) repeat the last ones.
    std::vector<bool> hasRow(edf.digital[0].size(), false);
    for (int64_t at : p.samples)
        hasRow[at] = true;
    for (std::size_t i = 0; i < signals.size(); ++i) {
        // With rows at samples 0, 1 and 4, samples 2 and 3 must equal sample 1.
        int64_t last = p.samples.front();
        for (std::size_t at = 0; at < hasRow.size(); ++at) {
            if (hasRow[at])
                last = static_cast<int64_t>(at);
            else
                ASSERT_EQ(edf.digital[i][last], edf.digital[i][at])
                    << signals[i].label << " at sample " << at;
        }
    }
    // The plan's annotations and the padding's, at 100 µs resolution.
    std::vector<edfx::Annotation> want = edfx::Annotations(r, p);
    const int64_t padded = h.signalparam[0].smp_in_file;
    const auto us = [](int64_t k) { return std::llround(k * 1e6 / 576); };
    // The duration is the difference of two rounded times, so onset plus duration meets the
    // rounded end of the file.
    if (padded > p.total)
        want.push_back({us(p.total), us(padded) - us(p.total), "BAD_end no samples"});
    using Key = std::tuple<long long, long long, std::string>;
    std::vector<Key> expected, got;
    // Rounds microseconds to the nearest 100 and converts to EDFlib's 100 ns units: 1736111
    // becomes 17361000.
    for (const edfx::Annotation& a : want)
        expected.emplace_back(
            (a.onsetUs + 50) / 100 * 1000,
            a.durationUs < 0 ? -EDFLIB_TIME_DIMENSION : (a.durationUs + 50) / 100 * 1000, a.text);
    for (const edf_annotation_struct& a : edf.annotations)
        got.emplace_back(a.onset, a.duration_l, a.annotation);
    // Sorting makes the order in the file irrelevant, while a missing or doubled annotation still
    // fails.
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(expected, got);
    // The start: the wall clock of sample 0, in UTC.
    int64_t originUs = 0;
    ASSERT_TRUE(edfx::OriginUtcUs(r, &originUs));
    const int64_t startUs = originUs + p.startUs;
    const std::time_t s = static_cast<std::time_t>(startUs / 1000000);
    std::tm utc{};
    gmtime_r(&s, &utc);
    EXPECT_EQ(utc.tm_year + 1900, h.startdate_year);
    EXPECT_EQ(utc.tm_mon + 1, h.startdate_month);
    EXPECT_EQ(utc.tm_mday, h.startdate_day);
    EXPECT_EQ(utc.tm_hour, h.starttime_hour);
    EXPECT_EQ(utc.tm_min, h.starttime_minute);
    EXPECT_EQ(utc.tm_sec, h.starttime_second);
    // The fraction of a second is cut to 100 µs, not rounded as for annotations: 123456 µs gives
    // 1234000.
    EXPECT_EQ(startUs % 1000000 / 100 * 1000, h.starttime_subsecond);
}

} // namespace exporttest
