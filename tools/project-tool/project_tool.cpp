// velmara-project: shows or writes the project file "mirel.ini" from the command line, for
// demos, scripted set-ups and checks. Honours WINDIR like the program.
#include "Messages.h"
#include "Project.h"
#include "WindowsDir.h"

#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Returns 2 so that callers can write "return Usage()" and have main pass it on as the exit status
// for a bad command line.
int Usage() {
    std::puts("usage: velmara-project show\n"
              "       velmara-project create LABEL:TYPE:PORT [LABEL:TYPE:PORT ...]\n"
              "\n"
              "show    prints every glove of the project file: id, port, type, label and the\n"
              "        five finger ranges (fmin..fmax)\n"
              "create  replaces the project file with the given gloves; TYPE is 0 (Right) or\n"
              "        1 (Left), PORT is the COM port number 1..256\n"
              "\n"
              "The project file is mirel.ini in $WINDIR, or in $XDG_CONFIG_HOME/velmara\n"
              "(default ~/.config/velmara) when WINDIR is not set.");
    return 2;
}

int Show() {
    Project p;
    p.Load(Project::LoadMode::View);
    std::printf("file: %s\ngloves: %zu\n", ProjectFilePath().c_str(), p.m_gloves.GetCount());
    for (size_t i = 0; i < p.m_gloves.GetCount(); ++i) {
        const DataGlove& g = p.m_gloves.Item(i);
        // One snapshot serves the whole row, so the five ranges printed all come from the same
        // call.
        const GloveValues v = g.Snapshot();
        std::printf("id=%d port=%d type=%d label=\"%s\" ranges=", g.id, g.comport, g.type,
                    g.label.utf8_str().data());
        for (int f = 0; f < 5; ++f)
            std::printf("%s%d..%d", f ? "," : "", v.fmin[f], v.fmax[f]);
        std::printf("\n");
    }
    return 0;
}

// Each entry is split from the right, so a label may itself contain colons: "a:b:1:7" gives label
// "a:b", type 1 and port 7. Gloves gather in the local project, and Save comes only after every
// entry has passed, so one bad entry ends the run before the lock is taken.
int Create(int argc, char** argv) {
    Project p;
    for (int i = 0; i < argc; ++i) {
        const char* entry = argv[i];
        const char* c1 = std::strrchr(entry, ':');
        if (!c1 || c1 == entry)
            return Usage();
        // Starts one before the last colon, which exists because c1 is past entry, and stops at
        // entry at the latest. With "L:5" it ends on "L", not a colon, so the usage text is shown.
        const char* c2 = c1 - 1;
        while (c2 > entry && *c2 != ':')
            --c2;
        if (*c2 != ':')
            return Usage();
        const int type = std::atoi(c2 + 1);
        const int port = std::atoi(c1 + 1);
        // An empty label, as in ":0:5", leaves c2 at entry and is refused here. A port that is not
        // a number becomes 0 through atoi and fails the range.
        if ((type != 0 && type != 1) || port < 1 || port > 256 || c2 == entry) {
            std::fprintf(stderr, "bad glove \"%s\": TYPE must be 0 or 1, PORT 1..256\n", entry);
            return 2;
        }
        p.AddGlove(wxString::FromUTF8(entry, static_cast<size_t>(c2 - entry)), port, type);
    }
    // The same lock as the program's: never write a project that a running program holds.
    ProjectLock lock;
    if (lock.Acquire(ProjectFilePath()) == ProjectLock::HeldElsewhere) {
        std::fprintf(stderr, "the project file is in use by the program; nothing was written\n");
        return 1;
    }
    if (!p.Save())
        return 1;
    std::printf("wrote %zu gloves to %s\n", p.m_gloves.GetCount(), ProjectFilePath().c_str());
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    PinWindowsDirectory();
    wxInitializer init;
    if (!init.IsOk())
        return 1;
    // Messages go to stderr, which keeps stdout for the listing and the "wrote" line.
    SetMessageSink([](const wxString& t) { std::fprintf(stderr, "%s\n", t.utf8_str().data()); });
    if (argc >= 2 && std::strcmp(argv[1], "show") == 0)
        return Show();
    // Requires at least one glove, so a bare "create" gets the usage text and never replaces the
    // project with an empty one.
    if (argc >= 3 && std::strcmp(argv[1], "create") == 0)
        return Create(argc - 2, argv + 2);
    return Usage();
}
