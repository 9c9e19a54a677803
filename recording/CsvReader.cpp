/*
 * Turns the text of a recording back into a Recording. LoadRecording brings the file into one
 * string, and ParseRecording walks it with CsvRecords, asking at each record first for a comment
 * line and only then for a CSV row. Comment lines change the Recording as they are met, so order
 * matters: a note is stamped with the number of rows read before it, and a profile or pose line
 * sets a glove's starting calibration only until that glove's first row. Numbers go through
 * range-checked parsers that use no locale, and the first row or known comment line that cannot be
 * read ends the parse with its line number.
 */
#include "CsvReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>

namespace rec {

// On false nothing is consumed, so the caller can go straight on to Next. The comment runs to the
// physical line end whatever quotes it holds; its fields are split later by a second CsvRecords.
bool CsvRecords::NextIsComment(std::string* text) {
    if (m_text.substr(m_pos, 2) != "# ")
        return false;
    std::size_t end = m_text.find('\n', m_pos);
    if (end == std::string_view::npos)
        end = m_text.size();
    std::size_t stop = end;
    if (stop > m_pos && m_text[stop - 1] == '\r')
        --stop;
    *text = std::string(m_text.substr(m_pos + 2, stop - m_pos - 2));
    // The position stops at the text's size at most, which keeps the substr above valid on the
    // next call.
    m_pos = end < m_text.size() ? end + 1 : end;
    m_line = m_nextLine++;
    return true;
}

// Reads one character at a time, with `quoted` as the only state. For example x,"a,""b""" gives
// the two fields x and a,"b". After a broken quote the error stays set and further calls return
// false.
bool CsvRecords::Next(std::vector<std::string>& fields) {
    fields.clear();
    if (m_pos >= m_text.size() || !m_error.empty())
        return false;
    // The record's first line is the one reported: line breaks inside quotes advance only
    // m_nextLine.
    m_line = m_nextLine;
    std::string field;
    bool quoted = false;
    for (;;) {
        if (m_pos >= m_text.size()) {
            if (quoted) {
                m_error = "a quoted field does not end";
                return false;
            }
            // The end of the text closes a record as a line end does. Comment texts depend on
            // this, as they are passed in without their line end.
            fields.push_back(std::move(field));
            return true;
        }
        const char c = m_text[m_pos++];
        if (quoted) {
            if (c == '"') {
                if (m_pos < m_text.size() && m_text[m_pos] == '"') {
                    field += '"';
                    ++m_pos;
                } else {
                    quoted = false;
                }
            } else {
                m_nextLine += c == '\n';
                field += c;
            }
        } else if (c == '"' && field.empty()) {
            // A quote opens a quoted field only as its first character; later in an unquoted field
            // it is kept as text.
            quoted = true;
        } else if (c == ',') {
            fields.push_back(std::move(field));
            // A moved-from string has an unspecified value, so it is emptied before the next field
            // is gathered.
            field.clear();
        } else if (c == '\n' || (c == '\r' && m_pos < m_text.size() && m_text[m_pos] == '\n')) {
            // For \r\n the \r has been read and this steps over the \n. A \r without a \n after it
            // stays in the field.
            m_pos += c == '\r';
            ++m_nextLine;
            fields.push_back(std::move(field));
            return true;
        } else {
            field += c;
        }
    }
}

namespace {

// Accepts an optional minus and digits, nothing else: no plus sign, space or empty text. Both
// limits are inclusive, and `out` is written only on success.
bool ParseInt(const std::string& s, long long lo, long long hi, long long* out) {
    if (s.empty() || s.size() > 20)
        return false;
    std::size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size())
        return false;
    // The magnitude is gathered unsigned, and the test before each step leaves room for v * 10 +
    // 9, so it cannot wrap.
    unsigned long long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9' ||
            v > (std::numeric_limits<unsigned long long>::max() - 9) / 10)
            return false;
        v = v * 10 + (s[i] - '0');
    }
    // Keeps the negation below from overflowing. It also refuses the lowest long long, whose
    // magnitude is one above the maximum; hence the min() + 1 limit for the origin line.
    if (v > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
        return false;
    const long long r = s[0] == '-' ? -static_cast<long long>(v) : static_cast<long long>(v);
    if (r < lo || r > hi)
        return false;
    *out = r;
    return true;
}

// The cast loses nothing as long as lo and hi fit in T, which each caller must see to.
template <typename T> bool ParseIntTo(const std::string& s, long long lo, long long hi, T* out) {
    long long v;
    if (!ParseInt(s, lo, hi, &v))
        return false;
    *out = static_cast<T>(v);
    return true;
}

// A decimal number without exponent (the form the recorder writes), or nan/inf; no locale.
bool ParseDecimal(const std::string& s, double* out) {
    if (s == "nan" || s == "inf" || s == "-inf") {
        *out = s == "nan" ? std::nan("") : (s[0] == '-' ? -HUGE_VAL : HUGE_VAL);
        return true;
    }
    // Both sides of the point are read as integers and then joined. At most 15 whole digits are
    // let through, which a double holds exactly.
    const std::size_t dot = s.find('.');
    const std::string whole = s.substr(0, dot);
    const std::string frac = dot == std::string::npos ? "" : s.substr(dot + 1);
    long long w, f = 0;
    if (whole == "-" || whole.empty() ||
        !ParseInt(whole, -999999999999999LL, 999999999999999LL, &w))
        return false;
    // "5." is refused, and so is "1.-0", whose fraction would otherwise pass as the integer 0.
    if (dot != std::string::npos &&
        (frac.empty() || frac.size() > 9 || frac[0] == '-' || !ParseInt(frac, 0, 999999999, &f)))
        return false;
    // The sign comes from the text because "-0" parses to 0. For "-0.2500", w is 0 and f is 2500,
    // so v is 2500 / 10^4 = 0.25 and the result is -0.25.
    double v = static_cast<double>(w < 0 ? -w : w) + f / std::pow(10.0, double(frac.size()));
    *out = s[0] == '-' ? -v : v;
    return true;
}

// Seconds with up to 6 decimals as whole microseconds.
bool ParseMicros(const std::string& s, int64_t* out) {
    // Integer arithmetic throughout, so no microsecond is lost to rounding. The limit of
    // 9000000000 seconds leaves room in an int64_t even after the statistics lines turn the result
    // into nanoseconds.
    const std::size_t dot = s.find('.');
    std::string frac = dot == std::string::npos ? "" : s.substr(dot + 1);
    long long w, f = 0;
    if (!ParseInt(s.substr(0, dot), -9000000000LL, 9000000000LL, &w) || frac.size() > 6 ||
        (dot != std::string::npos &&
         (frac.empty() || frac[0] == '-' || !ParseInt(frac, 0, 999999, &f))))
        return false;
    // Zeros on the right scale the fraction to microseconds: "-0.5" gives "500000" and so -500000.
    // Without a point this makes "000000", and the second parse cannot fail.
    frac.resize(6, '0');
    ParseInt(frac, 0, 999999, &f);
    const bool negative = s[0] == '-';
    *out = (negative ? -1 : 1) * ((negative ? -w : w) * 1000000 + f);
    return true;
}

// The five min:max pairs must be the last fields of the line: a glove line starts them at 6 and
// has 11 fields, a calibration line starts them at 3 and has 8.
bool ParseRanges(const std::vector<std::string>& f, std::size_t first, GloveInfo* g) {
    if (f.size() != first + 5)
        return false;
    for (int j = 0; j < 5; ++j) {
        const std::string& r = f[first + j];
        const std::size_t colon = r.find(':');
        if (colon == std::string::npos ||
            !ParseIntTo(r.substr(0, colon), -1000000, 1000000, &g->fmin[j]) ||
            !ParseIntTo(r.substr(colon + 1), -1000000, 1000000, &g->fmax[j]))
            return false;
    }
    return true;
}

bool ParseGlove(const std::vector<std::string>& f, GloveInfo* g) {
    if (f.size() != 11 || f[0] != "glove" || !ParseIntTo(f[1], 0, 2147483647, &g->id))
        return false;
    g->label = f[2];
    if (f[3] != "Right" && f[3] != "Left")
        return false;
    g->hand = f[3] == "Left" ? 1 : 0;
    // substr(3) is reached only when the prefix matched, so the text has at least three characters
    // and the call cannot throw.
    if (f[4].compare(0, 3, "COM") != 0 || !ParseIntTo(f[4].substr(3), 0, 1000000, &g->comport))
        return false;
    g->device = f[5];
    return ParseRanges(f, 6, g);
}

// An averaged value: a decimal, or empty while the averaging window was not yet full.
bool ParseAveraged(const std::string& s, double* out) {
    if (s.empty()) {
        *out = std::nan("");
        return true;
    }
    return ParseDecimal(s, out);
}

// Field positions: 0 time, 1 glove, 2 seq, 3-5 raw accelerations, 6-10 raw fingers, 11-15
// percentages, 16 roll, 17 pitch, 18-20 accelerations, 21 marker, 22-26 angles. The header decides
// which of the two widths all rows must have.
bool ParseRow(const std::vector<std::string>& f, bool degrees, RecordedRow* r) {
    if (f.size() != (degrees ? 27u : 22u))
        return false;
    if (!ParseMicros(f[0], &r->timeUs) || !ParseIntTo(f[1], 0, 2147483647, &r->gloveId) ||
        !ParseIntTo(f[2], 0, std::numeric_limits<long long>::max(), &r->seq))
        return false;
    // The raw limits here and for the fingers are those EncodePayload clamps to, so a row that was
    // read can be encoded unchanged.
    for (int j = 0; j < 3; ++j)
        if (!ParseIntTo(f[3 + j], -32767, 32767, &r->accRaw[j]))
            return false;
    for (int j = 0; j < 5; ++j)
        if (!ParseIntTo(f[6 + j], 0, 1023, &r->fingerRaw[j]) ||
            !ParseAveraged(f[11 + j], &r->percent[j]))
            return false;
    if (!ParseAveraged(f[16], &r->roll) || !ParseAveraged(f[17], &r->pitch))
        return false;
    for (int j = 0; j < 3; ++j)
        if (!ParseAveraged(f[18 + j], &r->acc[j]))
            return false;
    r->marker = f[21];
    for (int j = 0; degrees && j < 5; ++j)
        if (!ParseAveraged(f[22 + j], &r->degrees[j]))
            return false;
    return true;
}

// The glove line of `gloveId` when none of its rows came yet (`withRows` lists the gloves that
// had one): what a profile or pose line says then is where the glove starts.
GloveInfo* BeforeFirstRow(Recording* r, const std::set<int>& withRows, int gloveId) {
    // The pointer returned leads into r->gloves and holds only until a glove is added there. It is
    // null too when the glove's line has not come yet.
    if (withRows.count(gloveId))
        return nullptr;
    for (GloveInfo& g : r->gloves)
        if (g.id == gloveId)
            return &g;
    return nullptr;
}

// "pose,<id>,<flat>:<flexed>:<degrees> x5"; fields a later version adds are ignored.
bool ParsePose(const std::vector<std::string>& f, PoseCalibration* p) {
    if (f.size() < 7)
        return false;
    for (int j = 0; j < 5; ++j) {
        // "512:800:90" has its colons at 3 and 7, which gives flat 512, flexed 800 and 90 degrees.
        const std::string& v = f[2 + j];
        const std::size_t a = v.find(':');
        const std::size_t b = a == std::string::npos ? a : v.find(':', a + 1);
        if (b == std::string::npos || !ParseDecimal(v.substr(0, a), &p->flat[j]) ||
            !ParseDecimal(v.substr(a + 1, b - a - 1), &p->flexed[j]) ||
            !ParseDecimal(v.substr(b + 1), &p->flexedDeg[j]))
            return false;
    }
    p->valid = true;
    return true;
}

// "<kind>,<time_s>,<glove id>,<text or count>": the shape of the state, marker and loss lines.
// Fields a later version adds at the end are ignored.
bool ParseTimedNote(const std::vector<std::string>& f, bool counted, std::size_t beforeRow,
                    TimedNote* n) {
    n->beforeRow = beforeRow;
    if (f.size() < 4 || !ParseMicros(f[1], &n->timeUs) ||
        !ParseIntTo(f[2], 0, 2147483647, &n->gloveId))
        return false;
    if (!counted) {
        n->text = f[3];
        return true;
    }
    return ParseIntTo(f[3], 0, std::numeric_limits<long long>::max(), &n->count);
}

// The comment lines other than the glove line: false when a known kind cannot be read.
bool ParseNote(const std::vector<std::string>& f, const std::set<int>& withRows, Recording* out) {
    const std::string& kind = f[0];
    // rowCount rather than rows.size(), because `rows` stays empty when a sink takes the rows. It
    // equals the index of the next row.
    const std::size_t at = out->rowCount;
    TimedNote n;
    if (kind == "started") {
        if (f.size() == 2)
            out->started = f[1];
    } else if (kind == "origin") {
        if (f.size() < 3 || f[1].empty() ||
            !ParseIntTo(f[2], std::numeric_limits<long long>::min() + 1,
                        std::numeric_limits<long long>::max(), &out->originSteadyNs))
            return false;
        out->origin = f[1];
    } else if (kind == "calibration") {
        CalibrationChange c;
        c.beforeRow = at;
        if (f.size() != 8 || !ParseMicros(f[1], &c.timeUs) ||
            !ParseIntTo(f[2], 0, 2147483647, &c.ranges.id) || !ParseRanges(f, 3, &c.ranges))
            return false;
        out->calibrations.push_back(c);
    } else if (kind == "state" || kind == "marker") {
        if (!ParseTimedNote(f, false, at, &n))
            return false;
        (kind == "state" ? out->states : out->markers).push_back(n);
    } else if (kind == "lost" || kind == "not recorded") {
        if (!ParseTimedNote(f, true, at, &n))
            return false;
        (kind == "lost" ? out->lost : out->notRecorded).push_back(n);
    } else if (kind == "profile") {
        GloveProfile p;
        p.beforeRow = at;
        if (f.size() < 3 || !ParseIntTo(f[1], 0, 2147483647, &p.gloveId))
            return false;
        p.name = f[2];
        out->profiles.push_back(p);
        // The list above keeps the word "none", while GloveInfo uses an empty name for it. Once
        // the glove has had a row, the change is found only in the list.
        if (GloveInfo* g = BeforeFirstRow(out, withRows, p.gloveId))
            g->calibration.profile = p.name == "none" ? std::string() : p.name;
    } else if (kind == "pose") {
        PoseChange c;
        c.beforeRow = at;
        // "none" skips ParsePose, so the change keeps a default PoseCalibration, which also
        // replaces the glove's starting one below.
        if (f.size() < 3 || !ParseIntTo(f[1], 0, 2147483647, &c.gloveId) ||
            (f[2] != "none" && !ParsePose(f, &c.pose)))
            return false;
        out->poses.push_back(c);
        if (GloveInfo* g = BeforeFirstRow(out, withRows, c.gloveId))
            g->calibration.pose = c.pose;
    } else if (kind == "ended") {
        return f.size() >= 2 && ParseMicros(f[1], &out->endedUs);
    } else if (kind == "statistics") {
        // id, rows, first, last, rate (derived: not kept), not recorded
        GloveTally t;
        int64_t firstUs = 0, lastUs = 0;
        // An empty first or last time is accepted and stays 0. The rate in f[5] is not looked at.
        if (f.size() < 7 || !ParseIntTo(f[1], 0, 2147483647, &t.gloveId) ||
            !ParseIntTo(f[2], 0, std::numeric_limits<long long>::max(), &t.rows) ||
            (!f[3].empty() && !ParseMicros(f[3], &firstUs)) ||
            (!f[4].empty() && !ParseMicros(f[4], &lastUs)) ||
            !ParseIntTo(f[6], 0, std::numeric_limits<long long>::max(), &t.notRecorded))
            return false;
        t.firstNs = firstUs * 1000;
        t.lastNs = lastUs * 1000;
        out->statistics.push_back(t);
    }
    // Kinds not named above, such as the title and the unit lines, end here and are accepted.
    return true;
}

bool Fail(std::string* error, int line, const std::string& what) {
    *error = "line " + std::to_string(line) + ": " + what;
    return false;
}

} // namespace

// `out` is reset first. After a failure it holds what was read up to the bad line, and a sink has
// already been given the rows before it.
bool ParseRecording(std::string_view text, Recording* out, std::string* error,
                    const RowSink& sink) {
    *out = Recording();
    std::vector<int> rowIds; // glove ids seen in rows, for the gloves without a line
    // Every line the program writes ends with a line end: a last line without one was cut
    // short by a write that never finished, and may hold a number cut in the middle.
    const std::size_t lastEnd = text.rfind('\n');
    // For "x\ny\n0.1" the last line end is at 3, so 4 characters are kept and cutLine is 3. Text
    // without a line end is dropped whole and then fails for want of a header.
    const std::size_t kept = lastEnd == std::string_view::npos ? 0 : lastEnd + 1;
    if (kept < text.size()) {
        out->cutLine = 1 + static_cast<int>(std::count(text.begin(), text.begin() + kept, '\n'));
        text = text.substr(0, kept);
    }
    CsvRecords records(text);
    std::set<int> withRows; // gloves that had a row so far
    std::vector<std::string> fields;
    std::string comment;
    bool header = false;
    while (true) {
        if (records.NextIsComment(&comment)) {
            CsvRecords inner(comment);
            std::vector<std::string> f;
            // A comment with no text after "# ", or with a quote that does not close, is skipped.
            if (!inner.Next(f))
                continue;
            if (f[0] == "glove") {
                GloveInfo g;
                if (!ParseGlove(f, &g))
                    return Fail(error, records.Line(), "a glove line that cannot be read");
                // -1 marks a repeated id; ParseGlove accepts only ids from 0 up, so it cannot
                // clash with a real one.
                for (const GloveInfo& known : out->gloves)
                    if (known.id == g.id)
                        g.id = -1;
                if (g.id >= 0) // a glove that joins again keeps its first line
                    out->gloves.push_back(g);
            } else if (!ParseNote(f, withRows, out)) {
                const bool vowel = std::string("aeiou").find(f[0][0]) != std::string::npos;
                return Fail(error, records.Line(),
                            (vowel ? "an " : "a ") + f[0] + " line that cannot be read");
            } else if (records.Line() == 1) {
                out->title = comment;
            }
            continue;
        }
        // False means either the end of the text or a broken quote; Error() tells them apart after
        // the loop.
        if (!records.Next(fields))
            break;
        if (!header) {
            std::string joined;
            for (std::size_t i = 0; i < fields.size(); ++i)
                joined += (i ? "," : "") + fields[i];
            out->hasDegrees = joined == std::string(kHeaderRow) + kDegreeColumns;
            if (joined != kHeaderRow && !out->hasDegrees)
                return Fail(error, records.Line(), "not the column header of a Velmara recording");
            header = true;
            continue;
        }
        // The header test comes first, so an empty line is skipped only after the header and is
        // refused before it.
        if (fields.size() == 1 && fields[0].empty())
            continue; // an empty line
        RecordedRow row;
        if (!ParseRow(fields, out->hasDegrees, &row))
            return Fail(error, records.Line(), "a row that cannot be read");
        // From here on, profile and pose lines no longer alter this glove's starting calibration.
        withRows.insert(row.gloveId);
        // The last id added is compared first, which spares the search while only one glove is
        // writing.
        if (rowIds.empty() || rowIds.back() != row.gloveId)
            if (std::find(rowIds.begin(), rowIds.end(), row.gloveId) == rowIds.end())
                rowIds.push_back(row.gloveId);
        if (sink)
            sink(row, *out);
        else
            out->rows.push_back(std::move(row));
        // Counted after the sink call, so the sink sees 0 with the first row.
        ++out->rowCount;
    }
    if (!records.Error().empty())
        return Fail(error, records.Line(), records.Error());
    if (!header)
        return Fail(error, records.Line(), "no column header: not a Velmara recording");
    // Done after the last row, so a sink never sees these gloves. They carry GloveInfo's defaults:
    // right hand and ranges of 0 to 1024.
    for (int id : rowIds) {
        bool known = false;
        for (const GloveInfo& g : out->gloves)
            known = known || g.id == id;
        if (!known) { // a row of a glove without its line: give it a plain one
            GloveInfo g;
            g.id = id;
            out->gloves.push_back(g);
        }
    }
    return true;
}

bool LoadRecording(const std::string& path, Recording* out, std::string* error,
                   const RowSink& sink) {
    // Binary mode keeps the size and the bytes read in step, and `ate` opens at the end so that
    // tellg gives the size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        *error = "Cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    // One copy of the file in memory, not the two a string stream makes.
    std::string text;
    const std::streamoff size = in.tellg();
    in.seekg(0);
    if (size > 0) {
        text.resize(static_cast<std::size_t>(size));
        in.read(text.data(), size);
        // Cut to what was really read, in case the file grew shorter after its size was taken.
        text.resize(static_cast<std::size_t>(in.gcount()));
    } else if (size < 0) { // not a plain file: read what comes
        in.clear();
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (in.bad()) {
        *error = "Cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    if (!ParseRecording(text, out, error, sink)) {
        *error = path + ", " + *error;
        return false;
    }
    return true;
}

} // namespace rec
