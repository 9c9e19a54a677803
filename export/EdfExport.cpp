/*
 * Writes a recording as EDF+ files through EDFlib, one for each glove that has rows. ExportEdf
 * places the samples of all those gloves before it writes anything, so a glove that cannot be
 * placed stops the export while no file has been touched. WriteGloveEdf then picks the record
 * length, sets the header, writes the samples record by record, adds the annotations and closes
 * the file. It works on a ".part" file that takes the final name only after a good close. The
 * g_edflib lock is held just around opening and closing.
 */
#include "EdfExport.h"

#include <edflib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

namespace edfx {

namespace {

// EDFlib keeps its open files in a table of its own, unguarded.
std::mutex g_edflib;

// Data records of 0.25 s (144 samples) unless the annotations need more records: EDFlib keeps
// one annotation per record in each of at most 64 annotation signals.
constexpr int kRecordSamples[] = {144, 72, 36, 18};
constexpr int kMaxAnnotationSignals = 64;

// EDF header texts are printable ASCII; EDFlib would read UTF-8 bytes as Latin-1 letters.
std::string Ascii(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Control characters become '?' as well. A two-byte letter such as 0xC3 0xA9 gives a
        // single '?': the first byte is marked and the continuation byte dropped.
        if (c >= 0x20 && c < 0x7F)
            out += static_cast<char>(c);
        else if ((c & 0xC0) != 0x80) // one mark for a whole UTF-8 character
            out += '?';
    }
    return out;
}

// "X" where EDF+ wants a field that is not known.
std::string OrX(const std::string& text) {
    const std::string a = Ascii(text);
    return a.empty() ? "X" : a;
}

// Cleans up on every early return: closes the file if it is still open, then deletes the temporary
// one. The success path must therefore reset h and clear tempPath itself. The destructor takes
// g_edflib, which is not recursive, so it must not run while the same thread holds that lock.
struct Handle {
    int h = -1;
    std::string tempPath;
    ~Handle() {
        if (h >= 0) {
            std::lock_guard<std::mutex> guard(g_edflib);
            edfclose_file(h);
        }
        if (!tempPath.empty())
            std::remove(tempPath.c_str());
    }
};

bool Fail(std::string* error, const std::string& what) {
    *error = what;
    return false;
}

} // namespace

std::string EdfPathFor(const std::string& csvPath, int gloveId) {
    std::string base = csvPath;
    const std::size_t slash = base.find_last_of('/');
    const std::size_t dot = base.find_last_of('.');
    // The dot must lie in the file name and not be its first character after a slash. For glove 2,
    // "/a/run.CSV" gives "/a/run-glove2.edf", while "/a/run.txt" keeps its ending and gives
    // "/a/run.txt-glove2.edf".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) {
        std::string ext = base.substr(dot);
        for (char& c : ext)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".csv")
            base.erase(dot);
    }
    return base + "-glove" + std::to_string(gloveId) + ".edf";
}

// Uses the same test as ExportEdf, a glove with at least one row, so the two must change together
// for this list to match the files written.
std::vector<std::string> EdfPathsFor(const rec::Recording& r, const std::string& csvPath) {
    std::vector<std::string> paths;
    for (const rec::GloveInfo& g : r.gloves)
        if (std::any_of(r.rows.begin(), r.rows.end(),
                        [&](const rec::RecordedRow& row) { return row.gloveId == g.id; }))
            paths.push_back(EdfPathFor(csvPath, g.id));
    return paths;
}

// `p` must hold at least one row and a positive total, since the record count is a divisor and the
// first row is read without a check. `out` is filled only on success, `error` only on failure.
bool WriteGloveEdf(const rec::Recording& r, const Placement& p, const std::string& path,
                   const Progress& progress, ExportedFile* out, std::string* error) {
    const std::vector<Signal> signals = Signals(r, p);
    std::vector<Annotation> notes = Annotations(r, p);
    int recordSamples = kRecordSamples[0];
    int64_t records = 0;
    // Takes the longest record that leaves room for all notes plus the padding note that may
    // follow. With 1000 samples and 500 notes, 144 gives 7 records and 448 places, too few; 72
    // gives 14 records and 896 places, which is enough. If even the shortest does not fit, the
    // check further down decides.
    for (int k : kRecordSamples) {
        recordSamples = k;
        records = (p.total + k - 1) / k;
        if (int64_t(notes.size()) + 1 <= records * kMaxAnnotationSignals)
            break;
    }
    const int64_t padded = records * recordSamples;
    // EDF holds whole records only, so the last one is filled up with repeated values, and this
    // note marks them as not measured. In the example above 14 records hold 1008 samples, so the
    // note covers the last 8.
    if (padded > p.total) {
        const int64_t from = std::llround(double(p.total) * 1e6 / kSampleRate);
        const int64_t to = std::llround(double(padded) * 1e6 / kSampleRate);
        notes.push_back({from, to - from, "BAD_end no samples"});
    }
    if (int64_t(notes.size()) > records * kMaxAnnotationSignals)
        return Fail(error, std::to_string(notes.size()) +
                               " annotations: more than an EDF+ file of this length can hold");
    // Notes per record, rounded up, and at least one because EDF+ requires an annotation signal.
    // 501 notes in 14 records need 36. The check above keeps this within kMaxAnnotationSignals.
    const int annotationSignals =
        static_cast<int>(std::max<int64_t>(1, (int64_t(notes.size()) + records - 1) / records));

    int64_t originUs = 0;
    if (!OriginUtcUs(r, &originUs))
        return Fail(error, "the recording does not say when it started");
    const int64_t startUs = originUs + p.startUs;
    // Rounding down, not towards zero, keeps the remainder subUs between 0 and 999999 even for a
    // time before 1970.
    const std::time_t startS = static_cast<std::time_t>(std::floor(double(startUs) / 1e6));
    std::tm utc{};
    gmtime_r(&startS, &utc);
    if (utc.tm_year + 1900 < 1985 || utc.tm_year + 1900 > 2084)
        return Fail(error,
                    "the recording's start lies outside the years EDF+ can name (1985-2084)");
    const int64_t subUs = startUs - int64_t{startS} * 1000000;

    // Declared before the open so that each return from here on cleans up. The temporary file lies
    // beside the final one, which keeps the rename within one folder.
    Handle file;
    file.tempPath = path + ".part";
    {
        std::lock_guard<std::mutex> guard(g_edflib);
        file.h = edfopen_file_writeonly(file.tempPath.c_str(), EDFLIB_FILETYPE_EDFPLUS,
                                        static_cast<int>(signals.size()));
    }
    if (file.h < 0)
        return Fail(error, "cannot create " + file.tempPath + " (EDFlib error " +
                               std::to_string(file.h) + ")");
    const int h = file.h;
    // The duration is in units of 10 microseconds: at 576 samples a second, 144 samples give
    // 25000, or 0.25 s. From here `ok` skips the remaining header calls after the first refusal.
    bool ok = edf_set_datarecord_duration(h, recordSamples * 100000 / kSampleRate) == 0 &&
              edf_set_number_of_annotation_signals(h, annotationSignals) == 0;
    for (std::size_t i = 0; ok && i < signals.size(); ++i) {
        const Signal& s = signals[i];
        const int n = static_cast<int>(i);
        // Despite its name, edf_set_samplefrequency takes the number of samples in a data record,
        // so it must agree with the duration set above.
        ok = edf_set_samplefrequency(h, n, recordSamples) == 0 &&
             edf_set_digital_minimum(h, n, s.digitalMin) == 0 &&
             edf_set_digital_maximum(h, n, s.digitalMax) == 0 &&
             edf_set_physical_minimum(h, n, s.physicalMin) == 0 &&
             edf_set_physical_maximum(h, n, s.physicalMax) == 0 &&
             edf_set_label(h, n, s.label.c_str()) == 0 &&
             edf_set_physical_dimension(h, n, s.unit.c_str()) == 0 &&
             edf_set_prefilter(h, n, s.prefilter.c_str()) == 0 &&
             edf_set_transducer(h, n, s.transducer.c_str()) == 0;
    }
    const rec::GloveInfo g = StartRanges(r, p);
    const std::string& profile = g.calibration.profile; // the one in effect at the start
    const std::string place = "UTC " + std::string(rec::HandName(g.hand)) + " COM" +
                              std::to_string(g.comport) + " " + g.device;
    // The sub-second start is in units of 100 ns and is cut to whole 100 microseconds: 123456
    // microseconds become 1234000. All header calls must come before the first samples are
    // written.
    ok = ok &&
         edf_set_startdatetime(h, utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour,
                               utc.tm_min, utc.tm_sec) == 0 &&
         edf_set_subsecond_starttime(h, static_cast<int>(subUs / 100 * 1000)) == 0 &&
         edf_set_patientcode(h, OrX(profile).c_str()) == 0 &&
         edf_set_patientname(h, OrX(g.label).c_str()) == 0 &&
         edf_set_patient_additional(h, (rec::HandName(g.hand) + std::string(" hand")).c_str()) ==
             0 &&
         edf_set_admincode(h, ("glove " + std::to_string(g.id)).c_str()) == 0 &&
         edf_set_equipment(h, OrX(r.title).c_str()) == 0 &&
         edf_set_recording_additional(h, Ascii(place).c_str()) == 0;
    if (!ok)
        return Fail(error, "EDFlib refused the header of " + path);

    // EDFlib wants each record as one block per signal, in signal order. The rows of a record are
    // therefore looked up once and then reused for every signal.
    std::vector<const rec::RecordedRow*> at(recordSamples);
    std::vector<int> buf(recordSamples);
    std::size_t next = 0;
    const rec::RecordedRow* last = &r.rows[p.rows.front()]; // gap samples repeat it
    for (int64_t record = 0; record < records; ++record) {
        for (int i = 0; i < recordSamples; ++i) {
            const int64_t sample = record * recordSamples + i;
            // `next` moves only on an exact match, so p.samples must be strictly ascending. With
            // rows at samples 0, 1 and 4, samples 2 and 3 repeat the row of sample 1.
            if (next < p.rows.size() && p.samples[next] == sample)
                last = &r.rows[p.rows[next++]];
            at[i] = last;
        }
        for (const Signal& s : signals) {
            for (int i = 0; i < recordSamples; ++i)
                buf[i] = DigitalValue(s, *at[i]);
            if (edfwrite_digital_samples(h, buf.data()) != 0)
                return Fail(error, "cannot write " + file.tempPath + ": " + std::strerror(errno));
        }
        // A false answer from the callback cancels the export, and Handle then removes the partial
        // file.
        if (progress && !progress(double(record) / double(records)))
            return Fail(error, "export stopped");
    }
    // EDFlib takes these times in units of 100 microseconds, hence the rounding: 1736111 becomes
    // 17361. A negative duration is passed as -1, which means that it is unknown.
    for (const Annotation& a : notes)
        if (edfwrite_annotation_utf8(h, (a.onsetUs + 50) / 100,
                                     a.durationUs < 0 ? -1 : (a.durationUs + 50) / 100,
                                     a.text.c_str()) != 0)
            return Fail(error, "EDFlib refused an annotation of " + path);
    int closed;
    {
        std::lock_guard<std::mutex> guard(g_edflib);
        closed = edfclose_file(h);
        // Reset even when the close reported an error, or Handle would close the same number
        // again, which another thread may have been given by then.
        file.h = -1;
    }
    if (closed != 0)
        return Fail(error, "cannot complete " + file.tempPath + ": " + std::strerror(errno));
    if (std::rename(file.tempPath.c_str(), path.c_str()) != 0)
        return Fail(error,
                    "cannot rename " + file.tempPath + " to " + path + ": " + std::strerror(errno));
    // Only after the rename, so that a failed rename still removes the temporary file.
    file.tempPath.clear();
    out->gloveId = p.gloveId;
    out->path = path;
    out->samples = p.total;
    out->gaps = p.gaps.size();
    out->annotations = notes.size();
    return true;
}

// A failure part-way leaves the files of earlier gloves in place, and `files` lists exactly those
// finished.
bool ExportEdf(const rec::Recording& r, const std::string& csvPath, const Progress& progress,
               std::vector<ExportedFile>* files, std::string* error) {
    files->clear();
    std::vector<Placement> placements;
    for (const rec::GloveInfo& g : r.gloves) {
        Placement p;
        std::string why;
        bool hasRows = false;
        for (const rec::RecordedRow& row : r.rows)
            hasRows = hasRows || row.gloveId == g.id;
        if (!hasRows)
            continue; // a glove that joined the file but never sent a row
        if (!PlaceSamples(r, g.id, &p, &why))
            return Fail(error, why);
        placements.push_back(std::move(p));
    }
    if (placements.empty())
        return Fail(error, "the recording has no rows: nothing to export");
    int64_t all = 0, done = 0;
    for (const Placement& p : placements)
        all += p.total;
    for (const Placement& p : placements) {
        // Each glove gets a part of the progress range in proportion to its samples. With totals
        // of 3000 and 1000, the second starts at 0.75 and is at 0.875 when half done.
        const double before = double(done) / double(all), share = double(p.total) / double(all);
        const Progress part = [&](double f) { return !progress || progress(before + f * share); };
        ExportedFile f;
        std::string why;
        if (!WriteGloveEdf(r, p, EdfPathFor(csvPath, p.gloveId), part, &f, &why))
            return Fail(error, "glove " + std::to_string(p.gloveId) + ": " + why);
        files->push_back(f);
        done += p.total;
    }
    // The answer is ignored here, as there is nothing left to stop.
    if (progress)
        progress(1);
    return true;
}

} // namespace edfx
