/*
 * Converts a glove's calibration to a small key = value text and back, and moves it between the
 * file's thumb-first finger order and a glove's payload order. ParseProfile takes the text line by
 * line through CleanText and Trim and gives finger lines to ParseFinger, while FormatProfile
 * writes the same keys in a fixed order. ProfileOfGlove and ForGlove are the two directions of the
 * finger mapping, and both go through PayloadFinger so that they stay inverse for one hand.
 * ApplyProfile sends ForGlove's result to the glove and its link.
 */
#include "Profile.h"

#include "DataGlove.h"
#include "GloveLink.h"
#include "Verdict.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>

namespace calib {

// The position in this array is the finger index in Profile::fingers, for writing and for reading
// alike. Reordering it would move the values of existing files to other fingers.
const char* const kFingerKeys[kProfileFingers] = {"thumb", "index", "middle", "ring", "little"};

namespace {
constexpr int kFormat = 1;
constexpr double kMaxValue = 100000;
constexpr double kMinAngle = 1, kMaxAngle = 180;

const char kHead[] =
    "# Velmara calibration profile. Its name is the file's name.\n"
    "# Fingers from the thumb: fmin fmax flat bent angle\n"
    "#   fmin fmax  the range the finger's percentage spans, raw counts\n"
    "#   flat bent  the raw readings held with the hand flat and bent (- - without them)\n"
    "#   angle      the flexion in degrees that the bent reading stands for (1 to 180)\n";

// Without a precision argument to_chars writes the shortest text that reads back as the same
// double, whatever the locale: 102.4 stays "102.4". That form takes at most 24 characters, so 32
// are enough.
void AppendNumber(std::string& out, double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// The result points into the caller's text, which must outlive it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

} // namespace

// Decodes one code point per round: the lead byte tells how many continuation bytes follow, and
// each of those adds six bits to cp.
bool CleanText(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            if ((c < 0x20 && c != '\t') || c == 0x7F)
                return false;
            ++i;
            continue;
        }
        std::size_t more;
        uint32_t cp;
        // C0 and C1 could only start overlong forms and F5 and above would pass U+10FFFF, so they
        // fall through to the refusal, as does a continuation byte with no lead.
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The lead and its `more` followers must all be there: with more = 2, two bytes left are
        // too few and three are enough. This keeps s[i + k] inside the text.
        if (s.size() - i <= more)
            return false;
        for (std::size_t k = 1; k <= more; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Smallest code point that needs this many continuation bytes, indexed by `more`. The
        // bytes E0 80 AF decode to 0x2F, below 0x800, and are refused.
        const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        // Overlong forms, surrogates and the C1 controls (U+0080..U+009F) are refused.
        if (cp < least[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp < 0xA0)
            return false;
        i += more + 1;
    }
    return true;
}

namespace {
// The whole word must be consumed: as an int, "12.5" stops at the point and fails. from_chars also
// accepts "nan" and "inf", and a NaN would slip through both range comparisons, hence isfinite.
// `out` is written only on success.
template <typename T> bool Number(std::string_view s, double lo, double hi, T* out) {
    T v{};
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(double(v)) ||
        double(v) < lo || double(v) > hi)
        return false;
    *out = v;
    return true;
}

// "fmin fmax flat bent angle", separated by spaces or tabs.
bool ParseFinger(std::string_view value, ProfileFinger* f, std::string* why) {
    // One slot more than a valid line needs, so that a sixth word is noticed as a wrong count
    // without running past the array.
    std::string_view words[6];
    int n = 0;
    while (!(value = Trim(value)).empty()) {
        if (n == 6)
            break;
        const std::size_t end = value.find_first_of(" \t");
        words[n++] = value.substr(0, end);
        value.remove_prefix(end == std::string_view::npos ? value.size() : end);
    }
    if (n != 5) {
        *why = "five values expected: fmin fmax flat bent angle";
        return false;
    }
    if (!Number(words[0], -kMaxValue, kMaxValue, &f->fmin) ||
        !Number(words[1], -kMaxValue, kMaxValue, &f->fmax)) {
        *why = "fmin and fmax must be whole numbers within +-100000";
        return false;
    }
    if (f->fmin == f->fmax) {
        *why = "fmin and fmax must differ";
        return false;
    }
    f->posed = words[2] != "-";
    // Differs exactly when one of the two words is a dash and the other is not.
    if (f->posed != (words[3] != "-")) {
        *why = "flat and bent are both readings or both -";
        return false;
    }
    if (f->posed && (!Number(words[2], -kMaxValue, kMaxValue, &f->flat) ||
                     !Number(words[3], -kMaxValue, kMaxValue, &f->bent))) {
        *why = "flat and bent must be numbers within +-100000";
        return false;
    }
    // operator== compares flat and bent even when posed is false, so an unposed finger needs one
    // fixed value for them.
    if (!f->posed)
        f->flat = f->bent = 0;
    if (!Number(words[4], kMinAngle, kMaxAngle, &f->angle)) {
        *why = "the angle must be a number of degrees from 1 to 180";
        return false;
    }
    return true;
}

bool Fail(std::string* error, int line, const std::string& what) {
    *error = line > 0 ? "line " + std::to_string(line) + ": " + what : what;
    return false;
}
} // namespace

// Doubles are compared exactly, which a written and reread profile still meets because
// AppendNumber loses nothing.
bool operator==(const Profile& a, const Profile& b) {
    if (a.name != b.name || a.hand != b.hand || a.saved != b.saved || a.glove != b.glove ||
        a.device != b.device)
        return false;
    for (int j = 0; j < kProfileFingers; ++j) {
        const ProfileFinger &x = a.fingers[j], &y = b.fingers[j];
        if (x.fmin != y.fmin || x.fmax != y.fmax || x.posed != y.posed || x.flat != y.flat ||
            x.bent != y.bent || x.angle != y.angle)
            return false;
    }
    return true;
}

std::string FormatProfile(const Profile& p) {
    std::string out = kHead;
    out += "format = " + std::to_string(kFormat) + "\n";
    out += std::string("hand = ") + (p.hand == 0 ? "Right" : "Left") + "\n";
    // An empty entry gets no line, and ParseProfile leaves the field empty when its key is absent,
    // so both ends agree.
    const auto text = [&out](const char* key, const std::string& value) {
        if (!value.empty())
            out += std::string(key) + " = " + value + "\n";
    };
    text("saved", p.saved);
    text("glove", p.glove);
    text("device", p.device);
    for (int j = 0; j < kProfileFingers; ++j) {
        const ProfileFinger& f = p.fingers[j];
        out += std::string(kFingerKeys[j]) + " = " + std::to_string(f.fmin) + " " +
               std::to_string(f.fmax) + " ";
        if (f.posed) {
            AppendNumber(out, f.flat);
            out += ' ';
            AppendNumber(out, f.bent);
        } else {
            out += "- -";
        }
        out += ' ';
        AppendNumber(out, f.angle);
        out += '\n';
    }
    return out;
}

// Fills a local profile and copies it out only after the last check, so a failure leaves `out`
// untouched. Entries may come in any order, and the first fault ends the parse.
bool ParseProfile(std::string_view text, Profile* out, std::string* error) {
    Profile p;
    p.name = out->name;
    std::map<std::string, int> seen; // key -> line
    int line = 0;
    while (!text.empty()) {
        ++line;
        // The last line may lack its newline. That case is handled apart below, since npos + 1
        // wraps to 0 and would remove nothing, and the loop would never end.
        const std::size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Must come before CleanText, which refuses a carriage return as a control character.
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        // Runs before comments are skipped, so they must be clean text too.
        if (!CleanText(raw))
            return Fail(error, line, "a character that has no place in a profile");
        const std::string_view l = Trim(raw);
        if (l.empty() || l.front() == '#')
            continue;
        // Splits at the first '=', so a value may contain more: "glove = a=b" gives "a=b".
        const std::size_t eq = l.find('=');
        if (eq == std::string_view::npos)
            return Fail(error, line, "not of the form key = value");
        const std::string key(Trim(l.substr(0, eq)));
        const std::string_view value = Trim(l.substr(eq + 1));
        if (seen.count(key))
            return Fail(error, line,
                        "'" + key + "' again (first on line " + std::to_string(seen[key]) + ")");
        seen[key] = line;
        std::string why;
        int finger = -1;
        for (int j = 0; j < kProfileFingers; ++j)
            if (key == kFingerKeys[j])
                finger = j;
        if (key == "format") {
            if (value != std::to_string(kFormat))
                return Fail(error, line, "a format this program does not know");
        } else if (key == "hand") {
            if (value != "Right" && value != "Left")
                return Fail(error, line, "the hand is Right or Left");
            p.hand = value == "Left" ? 1 : 0;
        } else if (key == "saved") {
            p.saved = std::string(value);
        } else if (key == "glove") {
            p.glove = std::string(value);
        } else if (key == "device") {
            p.device = std::string(value);
        } else if (finger >= 0) {
            if (!ParseFinger(value, &p.fingers[finger], &why))
                return Fail(error, line, key + ": " + why);
        } else {
            return Fail(error, line, "'" + key + "' is not a profile entry");
        }
    }
    // Only these two and the finger lines are required; saved, glove and device may be missing.
    for (const char* key : {"format", "hand"})
        if (!seen.count(key))
            return Fail(error, 0, std::string("no '") + key + "' line");
    for (const char* key : kFingerKeys)
        if (!seen.count(key))
            return Fail(error, 0, std::string("no '") + key + "' line");
    // ForGlove takes the thumb's flag for the whole hand, so a mixture must not get through.
    for (int j = 1; j < kProfileFingers; ++j)
        if (p.fingers[j].posed != p.fingers[0].posed)
            return Fail(error, seen[kFingerKeys[j]],
                        "flat and bent readings for some fingers only (all or none)");
    *out = p;
    return true;
}

Profile ProfileOfGlove(const std::string& name, int hand, const int fmin[kProfileFingers],
                       const int fmax[kProfileFingers], const PoseCalibration& pose,
                       const double defaultAngles[kProfileFingers]) {
    Profile p;
    p.name = name;
    p.hand = hand == 0 ? 0 : 1;
    // `a` counts from the thumb as the file does, `j` is the same finger's place in the glove's
    // payload.
    for (int a = 0; a < kProfileFingers; ++a) {
        const int j = PayloadFinger(hand, a);
        ProfileFinger& f = p.fingers[a];
        f.fmin = fmin[j];
        f.fmax = fmax[j];
        f.posed = pose.valid;
        // Hundredths of a count are finer than any sensor's noise and read well.
        f.flat = pose.valid ? std::round(pose.flat[j] * 100) / 100 : 0;
        f.bent = pose.valid ? std::round(pose.flexed[j] * 100) / 100 : 0;
        // The two sources are indexed differently: the pose is in payload order, the defaults
        // already count from the thumb.
        f.angle = pose.valid ? pose.flexedDeg[j] : defaultAngles[a];
    }
    return p;
}

Profile ProfileOfGlove(const std::string& name, const DataGlove& glove, const GloveLink* link) {
    const GloveValues v = glove.Snapshot();
    const PoseCalibration pose = link ? link->Calibration().pose : PoseCalibration();
    Profile p = ProfileOfGlove(name, glove.type, v.fmin, v.fmax, pose, FingerAngles().deg);
    p.saved = NowIso8601();
    p.glove = glove.label.utf8_string();
    p.device = link ? link->Status().device : std::string();
    return p;
}

// `hand` is that of the receiving glove, not profile.hand, so a profile from the other hand still
// gives the thumb's values to the thumb.
ProfileForGlove ForGlove(const Profile& profile, int hand) {
    ProfileForGlove out;
    out.calibration.profile = profile.name;
    PoseCalibration& pose = out.calibration.pose;
    pose.valid = profile.fingers[0].posed;
    for (int a = 0; a < kProfileFingers; ++a) {
        const int j = PayloadFinger(hand, a);
        const ProfileFinger& f = profile.fingers[a];
        out.fmin[j] = f.fmin;
        out.fmax[j] = f.fmax;
        pose.flat[j] = f.flat;
        pose.flexed[j] = f.bent;
        pose.flexedDeg[j] = f.angle;
    }
    return out;
}

bool SameHand(const Profile& profile, int hand) {
    // Any value but 0 counts as Left, as in ProfileOfGlove.
    return (profile.hand == 0) == (hand == 0);
}

// Without a link only the ranges are applied. The hands are not compared here.
void ApplyProfile(const Profile& profile, DataGlove& glove, GloveLink* link) {
    const ProfileForGlove g = ForGlove(profile, glove.type);
    glove.SetRanges(g.fmin, g.fmax);
    if (link)
        link->SetCalibration(g.calibration);
}

std::string NowIso8601() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    const long off = local.tm_gmtoff;
    char text[64];
    // The sign is written apart from the magnitude, or an offset of less than an hour west would
    // lose it. For -12600 s: '-', 12600 / 3600 = 3, and the remaining 1800 / 60 = 30, giving
    // "-03:30".
    std::snprintf(text, sizeof text, "%s%c%02ld:%02ld", date, off < 0 ? '-' : '+',
                  std::labs(off) / 3600, std::labs(off) % 3600 / 60);
    return text;
}

} // namespace calib
