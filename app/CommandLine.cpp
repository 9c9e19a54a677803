/*
 * Declares the program's options and turns a parsed command line into checked RunOptions. PreCheck
 * drives the whole chain: it parses, has ReadRunOptions check the values one option at a time, and
 * then has CheckProfiles load the named profiles and try them against the chosen gloves. The first
 * bad value stops the check, and its message travels back through the error argument. The order
 * inside ReadRunOptions matters, since --max-loss depends on the record file and --profile on the
 * glove ids read before them.
 */
#include "CommandLine.h"

#include "CsvFile.h"
#include "ProfileMatch.h"
#include "ProfileStore.h"

#include <wx/filename.h>
#include <wx/msgout.h>
#include <wx/tokenzr.h>

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

namespace commandline {

namespace {
// The wxCMD_LINE_NONE entry ends the table; SetDesc reads on until it meets one.
const wxCmdLineEntryDesc kExampleDesc[] = {
    {wxCMD_LINE_SWITCH, "e", "example", "example command line option", wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
};
// 31 days, 2,678,400 seconds; a long, as the "%ld" in the error message for --seconds expects.
const long kMaxSeconds = 31L * 24 * 3600;

// The parser writes its usage and errors through the library's message output; before the
// application object exists there is none, so one is put in place for the check.
class ScopedOutput {
public:
    // Set returns the output that was in place, possibly null, which is kept for the destructor to
    // put back.
    explicit ScopedOutput(FILE* to) : m_old(wxMessageOutput::Set(new wxMessageOutputStderr(to))) {}
    // Putting the old output back returns the one made here, which this object owns and must
    // delete.
    ~ScopedOutput() { delete wxMessageOutput::Set(m_old); }

private:
    wxMessageOutput* m_old;
};

// Accepts 0 to 2147483647, so the cast to int cannot overflow. The test for empty text comes first
// because text[0] is read later, and "+1" is refused although ToLong would take it. On failure *id
// is left alone.
bool ParseId(const wxString& text, int* id) {
    long v = 0;
    if (text.empty() || !text.ToLong(&v) || v < 0 || v > 0x7FFFFFFF || text[0] == '+')
        return false;
    *id = static_cast<int>(v);
    return true;
}
} // namespace

void DeclareStandard(wxCmdLineParser& parser) {
    // The help flag makes Parse print the usage and return -1, which PreCheck turns into exit code
    // 0.
    parser.AddSwitch("h", "help", "show this help message", wxCMD_LINE_OPTION_HELP);
    parser.AddSwitch("", "verbose", "generate verbose log messages");
}

void DeclareOwn(wxCmdLineParser& parser) {
    parser.SetDesc(kExampleDesc);
    parser.AddUsageText(
        "\nExample of an unattended run: velmara --sample 1,2 --record run.csv --seconds 60");
    parser.AddOption("", "sample",
                     "start sampling these gloves (ids, comma-separated) once the window is up",
                     wxCMD_LINE_VAL_STRING);
    parser.AddOption("", "record", "record every sampling glove into this CSV file from the start",
                     wxCMD_LINE_VAL_STRING);
    parser.AddSwitch("", "overwrite",
                     "let --record replace an existing file (never one being recorded now)");
    parser.AddOption("", "max-loss",
                     "with --record: exit with 3 when a glove lost more than P % of its packets "
                     "or of its time in gaps (default 0.1)",
                     wxCMD_LINE_VAL_STRING);
    // Declared as text, like --max-loss, so the parser takes whatever is given and ReadRunOptions
    // does the number check and words the error.
    parser.AddOption("", "seconds", "close the program normally after this many seconds",
                     wxCMD_LINE_VAL_STRING);
    parser.AddOption("", "osc",
                     "stream every sampling glove at every packet to HOST:PORT (OSC over UDP)",
                     wxCMD_LINE_VAL_STRING);
    parser.AddOption("", "profile",
                     "apply these calibration profiles (names, comma-separated, one per hand) to "
                     "the --sample gloves of their hand before sampling starts",
                     wxCMD_LINE_VAL_STRING);
}

// Starts from default options and fills them in as each one passes. On false, *out may already
// hold the values read before the bad one, so a caller must not use it.
bool ReadRunOptions(const wxCmdLineParser& parser, const std::vector<int>* knownIds,
                    RunOptions* out, wxString* error) {
    *out = RunOptions();
    wxString text;
    if (parser.Found("sample", &text)) {
        // This mode also returns empty tokens, a trailing one included, so "1,,2" and "1,2," are
        // refused by ParseId instead of being quietly shortened.
        wxStringTokenizer ids(text, ",", wxTOKEN_RET_EMPTY_ALL);
        while (ids.HasMoreTokens()) {
            int id = 0;
            if (!ParseId(ids.GetNextToken().Strip(wxString::both), &id)) {
                *error = wxString::Format("--sample: '%s' is not a glove id (expected ids such "
                                          "as 1,2,3)",
                                          text);
                return false;
            }
            // A repeated id is dropped and the first mention keeps its place: "2,1,2" gives 2, 1.
            if (std::find(out->sample.begin(), out->sample.end(), id) == out->sample.end())
                out->sample.push_back(id);
        }
        // Runs after the whole list has been read, so in "9,x" the malformed x is reported before
        // an unknown 9.
        for (int id : out->sample) {
            if (!knownIds || std::find(knownIds->begin(), knownIds->end(), id) != knownIds->end())
                continue;
            wxString known;
            for (int k : *knownIds)
                known += wxString::Format("%s%d", known.empty() ? "" : ", ", k);
            *error = wxString::Format("--sample: there is no glove with id %d in the project "
                                      "(its gloves: %s)",
                                      id, known.empty() ? wxString("none") : known);
            return false;
        }
    }
    if (parser.Found("record", &text)) {
        const wxFileName file(text);
        // A bare file name has no path part and means the current folder.
        const wxString dir = file.GetPath().empty() ? wxString(".") : file.GetPath();
        // "runs/" has no file name part; "runs" has one, so only the DirExists test catches it
        // when it is an existing folder.
        if (text.empty() || file.GetFullName().empty() || wxFileName::DirExists(text)) {
            *error = wxString::Format("--record: '%s' is not a file name", text);
            return false;
        }
        if (!wxFileName::DirExists(dir) || !wxFileName::IsDirWritable(dir)) {
            *error = wxString::Format("--record: cannot write into the folder '%s'", dir);
            return false;
        }
        out->record = text.utf8_string();
        // Looked at only together with --record; --overwrite alone has no effect and gives no
        // error.
        out->overwrite = parser.Found("overwrite");
        // A second run of a lab script must not destroy the first one's session.
        struct stat st;
        // lstat does not follow links, so a symbolic link whose target is missing still counts as
        // an existing file.
        if (::lstat(out->record.c_str(), &st) == 0 && !out->overwrite) {
            *error = wxString::Format("--record: '%s' exists already; give another name, or add "
                                      "--overwrite to replace it",
                                      text);
            return false;
        }
        // Needed only with --overwrite, since without it an existing file has been refused just
        // above.
        if (out->overwrite && rec::RecordingInUse(out->record)) {
            *error = wxString::Format("--record: '%s' is being recorded by a running program; "
                                      "it is not replaced",
                                      text);
            return false;
        }
    }
    if (parser.Found("max-loss", &text)) {
        double v = 0;
        // ToCDouble expects a decimal point in every locale. The negated range test also refuses
        // "nan", and the comparison with the stripped text refuses " 5", whose leading space the
        // conversion would skip.
        if (!text.ToCDouble(&v) || !(v >= 0 && v <= 100) || text.Strip(wxString::both) != text) {
            *error = wxString::Format("--max-loss: '%s' is not a percentage from 0 to 100", text);
            return false;
        }
        // Works only because --record has been read above; moved ahead of it, this would refuse
        // every --max-loss.
        if (out->record.empty()) {
            *error = "--max-loss: it judges a recording; give --record too";
            return false;
        }
        out->maxLossPct = v;
    }
    if (parser.Found("seconds", &text)) {
        long v = 0;
        // Empty text already fails ToLong, so text[0] is read only when there is a first
        // character.
        if (!text.ToLong(&v) || v <= 0 || v > kMaxSeconds || text[0] == '+') {
            *error = wxString::Format("--seconds: '%s' is not a whole number of seconds from 1 "
                                      "to %ld",
                                      text, kMaxSeconds);
            return false;
        }
        out->seconds = v;
    }
    if (parser.Found("osc", &text)) {
        std::string why;
        if (!ParseHostPort(text.utf8_string(), &out->oscTo, &why)) {
            *error = wxString::Format("--osc %s: %s", text, wxString::FromUTF8(why));
            return false;
        }
        out->streamOsc = true;
    }
    if (parser.Found("profile", &text)) {
        wxStringTokenizer names(text, ",", wxTOKEN_RET_EMPTY_ALL);
        while (names.HasMoreTokens()) {
            // Only the form of the name is checked here; whether such a profile exists is left to
            // CheckProfiles, which needs the folder.
            const std::string name = names.GetNextToken().Strip(wxString::both).utf8_string();
            std::string why;
            if (!calib::ValidProfileName(name, &why)) {
                *error = wxString::Format("--profile: '%s' is not a profile's name (%s)",
                                          wxString::FromUTF8(name), wxString::FromUTF8(why));
                return false;
            }
            if (std::find(out->profiles.begin(), out->profiles.end(), name) == out->profiles.end())
                out->profiles.push_back(name);
        }
        if (out->sample.empty()) {
            *error = "--profile applies to the gloves of an unattended run: give --sample too";
            return false;
        }
    }
    return true;
}

// Loads every named profile before matching, and stops at the first that fails with the store's
// reason and the names it does know.
bool CheckProfiles(const RunOptions& options, const std::vector<KnownGlove>& gloves,
                   const std::string& profileDir, wxString* error) {
    if (options.profiles.empty())
        return true;
    const calib::ProfileStore store(profileDir);
    std::vector<calib::Profile> profiles;
    for (const std::string& name : options.profiles) {
        calib::Profile p;
        std::string why;
        if (store.Load(name, &p, &why)) {
            profiles.push_back(p);
            continue;
        }
        // The reason is continued with a bracketed list, so its closing full stop is taken off.
        if (!why.empty() && why.back() == '.')
            why.pop_back();
        std::string known;
        for (const std::string& n : store.Names())
            known += (known.empty() ? "" : ", ") + n;
        *error = wxString::Format("--profile: %s (known profiles: %s)", wxString::FromUTF8(why),
                                  known.empty() ? wxString("none yet") : wxString::FromUTF8(known));
        return false;
    }
    // Keeps the order of --sample. An id not among the gloves is passed over without an error, as
    // ReadRunOptions is where unknown ids are refused.
    std::vector<calib::RunGlove> run;
    for (int id : options.sample)
        for (const KnownGlove& g : gloves)
            if (g.id == id)
                run.push_back({g.id, g.hand});
    // The match is a trial: the choices are dropped on return, and only its success or its reason
    // counts.
    std::vector<calib::ProfileChoice> choices;
    std::string why;
    if (!calib::MatchProfiles(profiles, run, &choices, &why)) {
        *error = "--profile: " + wxString::FromUTF8(why);
        return false;
    }
    return true;
}

int PreCheck(int argc, char** argv, const std::function<std::vector<KnownGlove>()>& knownGloves,
             const std::function<std::string()>& profileDir) {
    wxCmdLineParser parser(argc, argv);
    DeclareStandard(parser);
    DeclareOwn(parser);
    int parsed;
    {
        // Help goes to standard output, errors with the usage to standard error.
        bool help = false;
        // The arguments are searched by hand because the output must be chosen before Parse writes
        // to it.
        for (int i = 1; i < argc; ++i)
            help = help || wxString(argv[i]) == "--help" || wxString(argv[i]) == "-h";
        ScopedOutput output(help ? stdout : stderr);
        parsed = parser.Parse(true);
    }
    // Parse returns -1 after showing the help, a positive number for a syntax error and 0 when all
    // is well.
    if (parsed == -1)
        return 0;
    if (parsed > 0)
        return 2;
    RunOptions options;
    wxString error;
    std::vector<KnownGlove> gloves;
    // Without --sample the list stays empty, which does no harm: there are no ids to check, and
    // --profile is refused for lack of --sample.
    if (parser.Found("sample") && knownGloves)
        gloves = knownGloves();
    std::vector<int> ids;
    for (const KnownGlove& g : gloves)
        ids.push_back(g.id);
    // With no glove source a null pointer is passed, which skips the id check; an empty list would
    // refuse every id. CheckProfiles and profileDir run only after ReadRunOptions has succeeded
    // and only if profiles were named.
    if (!ReadRunOptions(parser, knownGloves ? &ids : nullptr, &options, &error) ||
        (!options.profiles.empty() && !CheckProfiles(options, gloves, profileDir(), &error))) {
        std::fprintf(stderr, "velmara: %s\nTry 'velmara --help'.\n", error.utf8_str().data());
        return 2;
    }
    return -1;
}

} // namespace commandline
