/*
 * Builds the text of a recording: note lines that start with '#', the column header and the data
 * rows. Numbers go through AppendInt and AppendScaled, which work on integers and write the
 * decimal point themselves, so the locale cannot turn it into a comma. Free text goes through
 * CsvField. Preamble, ColumnNotes and AppendRow end their text with a line end; the other line
 * builders leave that to the caller.
 */
#include "CsvFormat.h"

#include "SteadyClock.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace rec {

// These 22 names must stay in the order in which AppendRow writes its fields, with the marker
// last.
const char kHeaderRow[] =
    "time_s,glove_id,seq,acc_x_raw,acc_y_raw,acc_z_raw,finger1_raw,finger2_raw,finger3_raw,"
    "finger4_raw,finger5_raw,finger1_pct,finger2_pct,finger3_pct,finger4_pct,finger5_pct,roll,"
    "pitch,acc_x,acc_y,acc_z,marker";
// Belongs behind kHeaderRow exactly when AppendRow is given a pose, which then adds five fields
// after the marker.
const char kDegreeColumns[] = ",finger1_deg,finger2_deg,finger3_deg,finger4_deg,finger5_deg";

// Any value other than 1 reads as "Right".
const char* HandName(int hand) {
    return hand == 1 ? "Left" : "Right";
}

// Returns the text as one CSV field, quoted only where needed: a"b becomes "a""b".
std::string CsvField(const std::string& text) {
    std::string clean;
    clean.reserve(text.size());
    bool quote = false;
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        quote = quote || c == ',' || c == '"' || c == '#';
        // Control characters turn into spaces, so a line break inside a label cannot split a row.
        clean += (u < 0x20 || u == 0x7F) ? ' ' : c;
    }
    // Tests the cleaned text, so a tab or line break at either end, now a space, also brings
    // quotes.
    quote = quote || (!clean.empty() && (clean.front() == ' ' || clean.back() == ' '));
    if (!quote)
        return clean;
    std::string out = "\"";
    for (char c : clean) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

namespace {
void AppendInt(std::string& out, int64_t v) {
    // The longest value has 20 characters with its sign, so 24 bytes are enough. The digits are
    // filled in from the end.
    char buf[24];
    char* p = buf + sizeof buf;
    const bool negative = v < 0;
    // Negating as unsigned keeps the smallest int64_t defined, which has no positive counterpart.
    uint64_t u = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    // The body runs at least once, so 0 is written as "0".
    do {
        *--p = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u);
    if (negative)
        *--p = '-';
    out.append(p, buf + sizeof buf - p);
}

// An integer count of 10^-decimals units, as a decimal number.
void AppendScaled(std::string& out, int64_t units, int decimals, int64_t scale) {
    // The sign is written first because the division would lose it: -5 / 10000 is 0, yet the
    // result has to be "-0.0005".
    if (units < 0) {
        out += '-';
        units = -units;
    }
    AppendInt(out, units / scale);
    out += '.';
    const std::size_t at = out.size();
    AppendInt(out, units % scale);
    // Pads the fraction on its left. With 4 decimals, 10034 units give "1." and "34", and two
    // zeros inserted at `at` make "1.0034". This needs scale to be 10 to the power of decimals.
    out.insert(at, decimals - (out.size() - at), '0');
}

std::string Ranges(const GloveInfo& g) {
    std::string out;
    for (int j = 0; j < 5; ++j) {
        out += ',';
        AppendInt(out, g.fmin[j]);
        out += ':';
        AppendInt(out, g.fmax[j]);
    }
    return out;
}

// Half away from zero to whole microseconds.
int64_t RoundedMicros(int64_t ns) {
    // 1500 ns gives 2 and -1500 ns gives -2; adding 500 to a negative value would round it the
    // other way.
    return ns >= 0 ? (ns + 500) / 1000 : -((-ns + 500) / 1000);
}

// Gives the common start of the timed notes, such as "# state,12.500000,3"; callers append their
// own fields.
std::string TimedLine(const char* kind, int64_t ns, int gloveId) {
    std::string out = "# ";
    out += kind;
    out += ',';
    AppendSeconds(out, ns);
    out += ',';
    AppendInt(out, gloveId);
    return out;
}
} // namespace

void AppendSeconds(std::string& out, int64_t ns) {
    AppendScaled(out, RoundedMicros(ns), 6, 1000000);
}

namespace {
void AppendFixed(std::string& out, double v, int decimals, int64_t scale) {
    if (std::isnan(v)) {
        out += "nan";
        return;
    }
    // Beyond this the fixed form would overflow; no glove value comes near it.
    if (!std::isfinite(v) || std::fabs(v) > 9e14) {
        // Finite values beyond the limit are written as infinite too.
        out += v < 0 ? "-inf" : "inf";
        return;
    }
    // At the limit, 9e14 x 10000 = 9e18 still fits an int64_t, which ends near 9.22e18.
    AppendScaled(out, std::llround(v * double(scale)), decimals, scale);
}
} // namespace

void AppendFixed4(std::string& out, double v) {
    AppendFixed(out, v, 4, 10000);
}

void AppendFixed2(std::string& out, double v) {
    AppendFixed(out, v, 2, 100);
}

std::string Iso8601(std::time_t seconds, int millis) {
    std::tm local{};
    localtime_r(&seconds, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    const long off = local.tm_gmtoff;
    char text[64];
    // The sign is printed apart from the digits, so an offset of -12600 s gives "-03:30".
    std::snprintf(text, sizeof text, "%s.%03d%c%02ld:%02ld", date, millis, off < 0 ? '-' : '+',
                  std::labs(off) / 3600, std::labs(off) % 3600 / 60);
    return text;
}

std::string Preamble(const std::string& program, const std::string& version,
                     const std::string& startIso, const std::string& origin) {
    // `origin` is a whole line without its line end; when empty it leaves no blank line behind.
    return "# " + program + " " + version + "\n# started," + startIso + "\n" +
           (origin.empty() ? std::string() : origin + "\n") +
           "# glove lines: glove,id,label,hand,port,device,finger1..finger5 range as "
           "min:max\n";
}

std::string OriginLine(int64_t unixNs, int64_t steadyNs) {
    std::string out = "# origin," + UtcIso8601Ms(unixNs) + ',';
    // Written as whole nanoseconds, unlike the other times, which are in seconds.
    AppendInt(out, steadyNs);
    return out;
}

std::string ColumnNotes() {
    struct Unit {
        const char *column, *unit, *what;
    };
    static const Unit units[] = {
        {"time_s", "s", "the packet's time on its glove's line since the start of the recording"},
        {"*_raw", "", "as the glove sent them: fingers 0..1023, acceleration -32767..32767"},
        {"finger*_pct", "%", "of the finger's calibrated range; below 0 or above 100 outside it"},
        {"roll", "deg", "averaged X acceleration x 180 / 32767"},
        {"pitch", "deg", "averaged Y acceleration x 180 / 32767"},
        {"acc_*", "g",
         "dynamic acceleration: window average minus newest sample x 2 / 32767; 0 for a still "
         "hand however it is tilted"},
    };
    std::string out = "# nominal rate,576,packets per second per glove\n";
    out += "# smoothing,10," +
           CsvField("samples in the moving average of finger*_pct, roll, pitch and acc_*; "
                    "empty until a start or reconnect has filled it") +
           '\n';
    // Some of the descriptions contain commas, so they need CsvField to stay one field.
    for (const Unit& u : units)
        out += std::string("# unit,") + u.column + ',' + u.unit + ',' + CsvField(u.what) + '\n';
    return out;
}

std::string GloveLine(const GloveInfo& g) {
    std::string out = "# glove,";
    AppendInt(out, g.id);
    // The label is always quoted, so that a label "1" is not taken for a number.
    std::string label = CsvField(g.label);
    // CsvField's result starts with a quote only if it was quoted, so this never quotes twice. An
    // empty label becomes "".
    if (label.empty() || label.front() != '"')
        label = '"' + label + '"';
    out += ',' + label + ',' + HandName(g.hand) + ",COM";
    AppendInt(out, g.comport);
    out += ',' + CsvField(g.device) + Ranges(g);
    return out;
}

std::string CalibrationLine(int64_t sinceStartNs, const GloveInfo& g) {
    // Uses the same min:max fields as GloveLine, so both lines can be read alike.
    return TimedLine("calibration", sinceStartNs, g.id) + Ranges(g);
}

std::string ProfileLine(const GloveInfo& g) {
    std::string out = "# profile,";
    AppendInt(out, g.id);
    const std::string& name = g.calibration.profile;
    return out + ',' + (name.empty() ? std::string("none") : CsvField(name));
}

std::string PoseLine(const GloveInfo& g) {
    std::string out = "# pose,";
    AppendInt(out, g.id);
    const PoseCalibration& p = g.calibration.pose;
    if (!p.valid)
        return out + ",none";
    // Each finger is one field of three parts, flat:flexed:degrees.
    for (int j = 0; j < 5; ++j) {
        out += ',';
        AppendFixed4(out, p.flat[j]);
        out += ':';
        AppendFixed4(out, p.flexed[j]);
        out += ':';
        AppendFixed4(out, p.flexedDeg[j]);
    }
    return out;
}

std::string StateLine(int64_t sinceStartNs, int gloveId, const std::string& state) {
    return TimedLine("state", sinceStartNs, gloveId) + ',' + CsvField(state);
}

std::string MarkerLine(int64_t sinceStartNs, int gloveId, const std::string& text) {
    return TimedLine("marker", sinceStartNs, gloveId) + ',' + CsvField(text);
}

std::string LostLine(int64_t sinceStartNs, int gloveId, uint64_t count) {
    std::string out = TimedLine("not recorded", sinceStartNs, gloveId) + ',';
    AppendInt(out, static_cast<int64_t>(count));
    return out;
}

std::string LineLossLine(int64_t sinceStartNs, int gloveId, uint64_t count) {
    std::string out = TimedLine("lost", sinceStartNs, gloveId) + ',';
    AppendInt(out, static_cast<int64_t>(count));
    return out;
}

std::string EndedLine(int64_t sinceStartNs) {
    std::string out = "# ended,";
    AppendSeconds(out, sinceStartNs);
    return out;
}

// Fields that cannot be computed stay empty but keep their commas, so the count of rows not
// recorded is always in the same place.
std::string StatisticsLine(const GloveTally& t) {
    std::string out = "# statistics,";
    AppendInt(out, t.gloveId);
    out += ',';
    AppendInt(out, static_cast<int64_t>(t.rows));
    out += ',';
    if (t.rows > 0)
        AppendSeconds(out, t.firstNs);
    out += ',';
    if (t.rows > 0)
        AppendSeconds(out, t.lastNs);
    out += ',';
    // From the times as written (whole µs), so that the line agrees with itself.
    const int64_t firstUs = RoundedMicros(t.firstNs), lastUs = RoundedMicros(t.lastNs);
    // n rows span n - 1 intervals: 577 rows over 1000000 µs give 576.0. Equal times would divide
    // by zero, so the rate is then left empty.
    if (t.rows >= 2 && lastUs > firstUs) {
        const double perSecond = static_cast<double>(t.rows - 1) * 1e6 / (lastUs - firstUs);
        AppendScaled(out, std::llround(perSecond * 10), 1, 10);
    }
    out += ',';
    AppendInt(out, static_cast<int64_t>(t.notRecorded));
    return out;
}

void AppendRow(std::string& out, int64_t sinceStartNs, int gloveId, const GloveSample& s,
               const std::string& marker, const PoseCalibration* pose) {
    AppendSeconds(out, sinceStartNs);
    out += ',';
    AppendInt(out, gloveId);
    out += ',';
    AppendInt(out, static_cast<int64_t>(s.seq));
    for (int j = 0; j < 3; ++j) {
        out += ',';
        AppendInt(out, s.accRaw[j]);
    }
    for (int j = 0; j < 5; ++j) {
        out += ',';
        AppendInt(out, s.fingerRaw[j]);
    }
    // Either branch adds ten commas, for five percentages, roll, pitch and three accelerations, so
    // the marker stays in its column.
    if (s.windowFull) {
        for (int j = 0; j < 5; ++j) {
            out += ',';
            AppendFixed4(out, s.percent[j]);
        }
        out += ',';
        AppendFixed4(out, s.roll);
        out += ',';
        AppendFixed4(out, s.pitch);
        for (int j = 0; j < 3; ++j) {
            out += ',';
            AppendFixed4(out, s.acc[j]);
        }
    } else {
        out += ",,,,,,,,,,"; // ten averaged fields, empty
    }
    out += ',';
    out += CsvField(marker);
    // Without a pose the loop does not run, and the row ends at the marker.
    for (int j = 0; pose && j < 5; ++j) {
        out += ',';
        // The comma is already written, so a finger without an angle leaves an empty field and the
        // later ones keep their columns.
        if (pose->HasAngle(j))
            AppendFixed2(out, pose->Degrees(j, s.fingerRaw[j]));
    }
    out += '\n';
}

} // namespace rec
