/*
 * Reads a recording back into glove data, calibration changes and rows; a glove, calibration or
 * data line that does not fit ends the reading with its line number. LoadRecording takes in the
 * whole file and hands it to ParseRecording, which asks CsvRecords first for a comment and then
 * for a record. The first record must be the column header, later ones are data rows. Comment
 * lines are split by a second CsvRecords, so quoted labels follow the same rules as rows. On
 * failure the output may be partly filled.
 */
#include "CsvReader.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace rec {

bool CsvRecords::NextIsComment(std::string* text) {
    // Valid only at the start of a line, which is where a finished record or comment leaves m_pos.
    // The space belongs to the test: "#x" is read as a record.
    if (m_text.substr(m_pos, 2) != "# ")
        return false;
    std::size_t end = m_text.find('\n', m_pos);
    if (end == std::string_view::npos)
        end = m_text.size();
    std::size_t stop = end;
    if (stop > m_pos && m_text[stop - 1] == '\r')
        --stop;
    *text = std::string(m_text.substr(m_pos + 2, stop - m_pos - 2));
    m_pos = end < m_text.size() ? end + 1 : end;
    m_line = m_nextLine++;
    return true;
}

bool CsvRecords::Next(std::vector<std::string>& fields) {
    fields.clear();
    if (m_pos >= m_text.size() || !m_error.empty())
        return false;
    // Errors name the line a record starts on, even when quoted line ends carry m_nextLine
    // further.
    m_line = m_nextLine;
    std::string field;
    bool quoted = false;
    for (;;) {
        if (m_pos >= m_text.size()) {
            if (quoted) {
                m_error = "a quoted field does not end";
                return false;
            }
            fields.push_back(std::move(field));
            return true;
        }
        const char c = m_text[m_pos++];
        if (quoted) {
            if (c == '"') {
                // Inside quotes, two quotes stand for one: "a""b" is read as a"b. A single one
                // ends the quoted part.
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
            // A quote opens only while the field is still empty; later, as in a"b, it is plain
            // text.
            quoted = true;
        } else if (c == ',') {
            fields.push_back(std::move(field));
            field.clear();
        } else if (c == '\n' || (c == '\r' && m_pos < m_text.size() && m_text[m_pos] == '\n')) {
            // Skips the line feed of a CRLF pair; a carriage return without one stays in the
            // field.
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

bool ParseInt(const std::string& s, long long lo, long long hi, long long* out) {
    // 20 characters hold a sign and the 19 digits of the largest long long.
    if (s.empty() || s.size() > 20)
        return false;
    std::size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size())
        return false;
    unsigned long long v = 0;
    for (; i < s.size(); ++i) {
        // The bound is checked before the digit is added, so v * 10 + 9 cannot wrap around.
        if (s[i] < '0' || s[i] > '9' ||
            v > (std::numeric_limits<unsigned long long>::max() - 9) / 10)
            return false;
        v = v * 10 + (s[i] - '0');
    }
    // Also refuses the smallest long long, whose size is one above the maximum, so the negation
    // below is defined.
    if (v > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
        return false;
    const long long r = s[0] == '-' ? -static_cast<long long>(v) : static_cast<long long>(v);
    if (r < lo || r > hi)
        return false;
    *out = r;
    return true;
}

// lo and hi must fit T, as the cast checks nothing; on failure the target keeps its value.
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
    const std::size_t dot = s.find('.');
    const std::string whole = s.substr(0, dot);
    const std::string frac = dot == std::string::npos ? "" : s.substr(dot + 1);
    long long w, f = 0;
    if (whole == "-" || whole.empty() ||
        !ParseInt(whole, -999999999999999LL, 999999999999999LL, &w))
        return false;
    // The sign test is needed because ParseInt would take "-0" as 0 and let 1.-0 pass.
    if (dot != std::string::npos &&
        (frac.empty() || frac.size() > 9 || frac[0] == '-' || !ParseInt(frac, 0, 999999999, &f)))
        return false;
    // The sign comes from the text: for -0.5 the whole part is 0, v becomes 0.5 and the minus is
    // put back below.
    double v = static_cast<double>(w < 0 ? -w : w) + f / std::pow(10.0, double(frac.size()));
    *out = s[0] == '-' ? -v : v;
    return true;
}

// Seconds with up to 6 decimals as whole microseconds.
bool ParseMicros(const std::string& s, int64_t* out) {
    const std::size_t dot = s.find('.');
    std::string frac = dot == std::string::npos ? "" : s.substr(dot + 1);
    long long w, f = 0;
    if (!ParseInt(s.substr(0, dot), -9000000000LL, 9000000000LL, &w) || frac.size() > 6 ||
        (dot != std::string::npos &&
         (frac.empty() || frac[0] == '-' || !ParseInt(frac, 0, 999999, &f))))
        return false;
    // Padding makes the digits microseconds: 1.25 gives 250000 and a total of 1250000. Without a
    // fraction this is six zeros.
    frac.resize(6, '0');
    ParseInt(frac, 0, 999999, &f);
    const bool negative = s[0] == '-';
    *out = (negative ? -1 : 1) * ((negative ? -w : w) * 1000000 + f);
    return true;
}

bool ParseRanges(const std::vector<std::string>& f, std::size_t first, GloveInfo* g) {
    // Requires the five ranges to be the last fields: 6 + 5 for a glove line, 3 + 5 for a
    // calibration line.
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
    if (f[4].compare(0, 3, "COM") != 0 || !ParseIntTo(f[4].substr(3), 0, 1000000, &g->comport))
        return false;
    g->device = f[5];
    return ParseRanges(f, 6, g);
}

bool ParseRow(const std::vector<std::string>& f, RecordedRow* r) {
    if (f.size() != 22)
        return false;
    if (!ParseMicros(f[0], &r->timeUs) || !ParseIntTo(f[1], 0, 2147483647, &r->gloveId) ||
        !ParseIntTo(f[2], 0, std::numeric_limits<long long>::max(), &r->seq))
        return false;
    for (int j = 0; j < 3; ++j)
        if (!ParseIntTo(f[3 + j], -32767, 32767, &r->accRaw[j]))
            return false;
    for (int j = 0; j < 5; ++j)
        if (!ParseIntTo(f[6 + j], 0, 1023, &r->fingerRaw[j]) ||
            !ParseDecimal(f[11 + j], &r->percent[j]))
            return false;
    if (!ParseDecimal(f[16], &r->roll) || !ParseDecimal(f[17], &r->pitch))
        return false;
    for (int j = 0; j < 3; ++j)
        if (!ParseDecimal(f[18 + j], &r->acc[j]))
            return false;
    r->marker = f[21];
    return true;
}

bool Fail(std::string* error, int line, const std::string& what) {
    *error = "line " + std::to_string(line) + ": " + what;
    return false;
}

} // namespace

bool ParseRecording(std::string_view text, Recording* out, std::string* error) {
    *out = Recording();
    CsvRecords records(text);
    std::vector<std::string> fields;
    std::string comment;
    bool header = false;
    while (true) {
        if (records.NextIsComment(&comment)) {
            CsvRecords inner(comment);
            std::vector<std::string> f;
            // An empty comment, or one whose quotes do not end, is passed over.
            if (!inner.Next(f))
                continue;
            if (f[0] == "started" && f.size() == 2) {
                out->started = f[1];
            } else if (f[0] == "glove") {
                GloveInfo g;
                if (!ParseGlove(f, &g))
                    return Fail(error, records.Line(), "a glove line that cannot be read");
                // A known id is marked with -1, a value ParseGlove refuses and so cannot have
                // read.
                for (const GloveInfo& known : out->gloves)
                    if (known.id == g.id)
                        g.id = -1;
                if (g.id >= 0) // a glove that joins again keeps its first line
                    out->gloves.push_back(g);
            } else if (f[0] == "calibration") {
                CalibrationChange c;
                // The number of rows read so far is the index of the first row after the change:
                // after 3 rows it is 3.
                c.beforeRow = out->rows.size();
                if (f.size() != 8 || !ParseIntTo(f[2], 0, 2147483647, &c.ranges.id) ||
                    !ParseRanges(f, 3, &c.ranges))
                    return Fail(error, records.Line(), "a calibration line that cannot be read");
                out->calibrations.push_back(c);
            } else if (records.Line() == 1) {
                // A first line of no kind handled above is the title; further down, other comments
                // such as state or marker lines are skipped.
                out->title = comment;
            }
            continue;
        }
        if (!records.Next(fields))
            break;
        if (!header) {
            std::string joined;
            // Compares the fields after unquoting, so a header with quoted names passes as well.
            for (std::size_t i = 0; i < fields.size(); ++i)
                joined += (i ? "," : "") + fields[i];
            if (joined != kHeaderRow)
                return Fail(error, records.Line(), "not the column header of a Velmara recording");
            header = true;
            continue;
        }
        if (fields.size() == 1 && fields[0].empty())
            continue; // an empty line
        RecordedRow row;
        if (!ParseRow(fields, &row))
            return Fail(error, records.Line(), "a row that cannot be read");
        out->rows.push_back(std::move(row));
    }
    // Next returns false both at the end and on an error, so leaving the loop alone does not mean
    // the text was complete.
    if (!records.Error().empty())
        return Fail(error, records.Line(), records.Error());
    if (!header)
        return Fail(error, records.Line(), "no column header: not a Velmara recording");
    for (const RecordedRow& r : out->rows) {
        bool known = false;
        for (const GloveInfo& g : out->gloves)
            known = known || g.id == r.gloveId;
        if (!known) { // a row of a glove without its line: give it a plain one
            GloveInfo g;
            g.id = r.gloveId;
            // Added at once, so the glove's later rows find it here; it keeps the default ranges
            // of 0 to 1024.
            out->gloves.push_back(g);
        }
    }
    return true;
}

bool LoadRecording(const std::string& path, Recording* out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "Cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!ParseRecording(text.str(), out, error)) {
        *error = path + ", " + *error;
        return false;
    }
    return true;
}

} // namespace rec
