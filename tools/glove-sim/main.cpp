// velmara-glove-sim: a virtual data glove on a pseudo-terminal, for trying Velmara without
// hardware and for tests.
#include "GloveSimulator.h"
#include "SerialPort.h"
#include "WindowsDir.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Set by the signal handler and watched by Run, which then ends in the normal way and removes the
// link.
std::atomic<bool> g_stop{false};
glovesim::GloveSimulator* g_sim = nullptr; // set before the next-pose signal is caught

// Does no more than store a flag, since printing or closing the port is not allowed at an
// arbitrary point of the program.
void OnSignal(int) {
    g_stop = true;
}

// Only adds to a lock-free counter, so it may interrupt the simulator anywhere; two quick signals
// count as two requests.
void OnNextPose(int) {
    if (g_sim)
        g_sim->RequestNextPose();
}

const char kHelp[] = R"(Usage: velmara-glove-sim [options]

Plays a data glove on a virtual serial port, so that Velmara can sample it without hardware.
The port appears as COM<n>: a link <dir>/ports/COM<n> points at a new pseudo-terminal, where
<dir> is $WINDIR when set, else $XDG_CONFIG_HOME/velmara, normally ~/.config/velmara (Velmara
looks there first, like for its project file mirel.ini). The glove waits
for "ssss", streams 20-byte packets until "eeee", and waits for the next "ssss". It prints a
line for every command it receives and, when it ends (Ctrl+C or kill), the number of packets
sent; then it removes its link.

Options:
  -p, --port N           appear as COM port N, 1 to 256 (default 1)
  -r, --rate R           packets per second (default 576, what 115200 baud 8N1 carries);
                         0 sends as fast as the receiver reads
  -f, --fixed            send the same values in every packet instead of a moving hand
      --fingers A,B,C,D,E  those fixed finger values, 0 to 1023 (implies --fixed;
                         default 100,300,500,700,900)
      --acc X,Y,Z        those fixed accelerometer values, -32767 to 32767 (implies --fixed;
                         default 1000,-2000,16384)
  -n, --count N          stop streaming after N good packets (default 0: never)
      --garbage-every N  after every N-th packet, send 1 to 7 bytes of noise
      --broken-every N   send every N-th packet with a doubled first header byte; the
                         receiver loses that packet while it finds the next header
      --unplug-after N   after N good packets, pull the cable: close the port, wait, then
                         plug in a new one behind the same link (once)
      --unplug-ms MS     how long the cable stays pulled (default 2000)
      --poses LIST       play a hand in scripted poses instead: a comma-separated list of
                         flat, fist, thumb (across the palm) and move (the moving hand), each
                         held for :SECONDS after the one before, e.g. flat:4,fist:4,thumb:4;
                         a pose without seconds is held until the program gets SIGUSR1
                         (kill -USR1 PID), which also ends a timed one early. The script
                         starts at the first "ssss"; the last pose is held for good; each
                         pose change moves the fingers there in 0.3 s and prints "pose NAME"
      --hand right|left  the hand the poses are played for: the thumb is sent first by a
                         right glove and last by a left one (default right)
      --dead N[,N]       in the poses, finger N (1 to 5, in the order the glove sends them)
                         never follows the hand: it reads as when flat
      --reversed N[,N]   finger N reads lower as it bends (a sensor fitted back to front)
      --noisy N[,N]      finger N jitters by up to 30 counts
      --keep-schedule    packet k goes out k / rate after the "ssss" even when the line
                         was blocked (the packets due meanwhile follow at once); without it
                         a glove far behind carries on from now. The start is printed
                         as the line "packet 0 due at N ns" (steady clock)
  -h, --help             show this text

Examples: velmara-glove-sim --port 3 --rate 100
          velmara-glove-sim --port 3 --poses flat:6,fist:6,thumb:6 --dead 2 --reversed 3
)";

// Reads exactly `n` comma-separated whole numbers from `lo` to `hi`. Values are stored as they are
// read, so a failure may leave the first ones changed; the callers here end the program in that
// case.
bool ParseInts(const char* text, int* out, int n, int lo, int hi) {
    std::stringstream in(text);
    std::string part;
    int i = 0;
    while (std::getline(in, part, ',')) {
        char* end = nullptr;
        const long v = std::strtol(part.c_str(), &end, 10);
        // `i >= n` stops a surplus value before it is written past the array. A number too big for
        // long comes back as the largest or smallest long and fails the range test.
        if (i >= n || part.empty() || *end || v < lo || v > hi)
            return false;
        out[i++] = static_cast<int>(v);
    }
    // Too few values fail here: "100,300" for five fingers ends with i = 2.
    return i == n;
}

bool ParseCount(const char* text, uint64_t* out) {
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text, &end, 10);
    // strtoull takes "-1" and returns it wrapped round to the largest value, so a leading minus is
    // refused by hand.
    if (!*text || *end || text[0] == '-')
        return false;
    *out = v;
    return true;
}

// Returns the exit status for a wrong command line, so that main can report and leave in one
// statement; a port that cannot be created gives 1 instead.
int Usage(const char* problem) {
    std::fprintf(stderr, "velmara-glove-sim: %s\nTry 'velmara-glove-sim --help'.\n", problem);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    PinWindowsDirectory();
    glovesim::SimOptions opt;
    // Accelerometer first, then the fingers. Set before the options are read, so --fingers alone
    // keeps this accelerometer default and --acc alone keeps these finger values.
    opt.fixed = {{1000, -2000, 16384}, {100, 300, 500, 700, 900}};
    int port = 1;
    // Codes for long options without a letter. They start at 256 to stay clear of the character
    // codes, such as 'p', that getopt_long returns for the others.
    enum {
        kFingers = 256,
        kAcc,
        kGarbage,
        kBroken,
        kUnplugAfter,
        kUnplugMs,
        kPoses,
        kHand,
        kDead,
        kReversed,
        kNoisy,
        kKeepSchedule
    };
    // Remembers that a finger fault was asked for, since --poses may still follow on the command
    // line.
    bool faulted = false;
    // With a null third field getopt_long returns the fourth, so "port" and -p end up in the same
    // case. The row of zeros ends the table.
    const option longOptions[] = {
        {"port", required_argument, nullptr, 'p'},
        {"rate", required_argument, nullptr, 'r'},
        {"fixed", no_argument, nullptr, 'f'},
        {"fingers", required_argument, nullptr, kFingers},
        {"acc", required_argument, nullptr, kAcc},
        {"count", required_argument, nullptr, 'n'},
        {"garbage-every", required_argument, nullptr, kGarbage},
        {"broken-every", required_argument, nullptr, kBroken},
        {"unplug-after", required_argument, nullptr, kUnplugAfter},
        {"unplug-ms", required_argument, nullptr, kUnplugMs},
        {"poses", required_argument, nullptr, kPoses},
        {"hand", required_argument, nullptr, kHand},
        {"dead", required_argument, nullptr, kDead},
        {"reversed", required_argument, nullptr, kReversed},
        {"noisy", required_argument, nullptr, kNoisy},
        {"help", no_argument, nullptr, 'h'},
        {nullptr, 0, nullptr, 0},
    };
    // An int, not a char, because it must hold the codes from 256 up as well as the -1 that ends
    // the loop.
    int c;
    uint64_t number = 0;
    while ((c = getopt_long(argc, argv, "p:r:fn:h", longOptions, nullptr)) != -1) {
        switch (c) {
        case 'p':
            if (!ParseInts(optarg, &port, 1, 1, 256))
                return Usage("the port must be a number from 1 to 256");
            break;
        case 'r': {
            char* end = nullptr;
            opt.rate = std::strtod(optarg, &end);
            // An empty argument is tested for by itself: strtod turns it into 0, which would ask
            // for flooding. "100x" fails because *end is then 'x'.
            if (!*optarg || *end || opt.rate < 0 || opt.rate > 1e6)
                return Usage("the rate must be a number of packets per second, 0 or more");
            break;
        }
        case 'f':
            opt.moving = false;
            break;
        case kFingers:
            if (!ParseInts(optarg, opt.fixed.finger, 5, 0, 1023))
                return Usage("--fingers takes five values from 0 to 1023, like 0,256,512,768,1023");
            // Giving fixed values implies --fixed, whatever the order of the two options.
            opt.moving = false;
            break;
        case kAcc:
            if (!ParseInts(optarg, opt.fixed.acc, 3, -32767, 32767))
                return Usage("--acc takes three values from -32767 to 32767, like 0,0,16384");
            opt.moving = false;
            break;
        case 'n':
        case kGarbage:
        case kBroken:
        case kUnplugAfter:
        case kUnplugMs:
            // These options share one parser and are told apart below. The pause is limited before
            // it is narrowed: 3600000 fits an int, while a 64-bit count might not.
            if (!ParseCount(optarg, &number))
                return Usage("this option takes a whole number, 0 or more");
            if (c == 'n')
                opt.count = number;
            else if (c == kGarbage)
                opt.garbageEvery = number;
            else if (c == kBroken)
                opt.brokenEvery = number;
            else if (c == kUnplugAfter)
                opt.unplugAfter = number;
            else if (number > 3600000)
                return Usage("--unplug-ms is at most 3600000 (one hour)");
            else
                opt.unplugMs = static_cast<int>(number);
            break;
        case kPoses: {
            std::string why;
            // The joined message is a temporary that lives until the whole statement ends, so its
            // c_str() stays valid during Usage. A repeated --poses replaces the earlier list, as
            // the parser clears it first.
            if (!glovesim::ParsePoseSteps(optarg, &opt.poses.steps, &why))
                return Usage(("--poses: " + why).c_str());
            opt.posed = true;
            break;
        }
        case kHand:
            if (std::strcmp(optarg, "right") != 0 && std::strcmp(optarg, "left") != 0)
                return Usage("--hand is right or left");
            // Other words were refused above, so whatever is not "left" is "right" here.
            opt.poses.hand = std::strcmp(optarg, "left") == 0 ? 1 : 0;
            break;
        case kDead:
        case kReversed:
        case kNoisy: {
            std::vector<int> fingers;
            if (!glovesim::ParseFingerNumbers(optarg, &fingers))
                return Usage("--dead, --reversed and --noisy take finger numbers 1 to 5, like 2,4");
            const glovesim::FingerFault fault = c == kDead       ? glovesim::FingerFault::Dead
                                                : c == kReversed ? glovesim::FingerFault::Reversed
                                                                 : glovesim::FingerFault::Noisy;
            // Finger numbers count from 1 and the array from 0: --dead 2,4 sets faults[1] and
            // faults[3]. A finger has one fault at a time, so --dead 2 --noisy 2 leaves it noisy.
            for (int f : fingers)
                opt.poses.faults[f - 1] = fault;
            faulted = true;
            break;
        }
        case kKeepSchedule:
            opt.keepSchedule = true;
            break;
        // Acts as soon as it is reached, so later options are not checked, while a wrong one
        // before it has already ended the program.
        case 'h':
            std::fputs(kHelp, stdout);
            return 0;
        // getopt_long returns '?' for an option it does not know and for a missing argument, after
        // printing a message of its own.
        default:
            return Usage("unknown option");
        }
    }
    // getopt_long moves plain words behind the options, so any that were given start at optind.
    if (optind < argc)
        return Usage("unexpected argument");
    // Can only be judged after the loop, because --dead 2 --poses flat,fist is as good as the
    // other order.
    if (faulted && !opt.posed)
        return Usage("--dead, --reversed and --noisy go with --poses");

    const std::string link = PortLinkPath(port);
    if (link.empty())
        return Usage("no directory for the port link: set WINDIR or HOME");

    // The handlers are in place before the port exists. With the default action a signal would
    // kill the process on the spot and leave the link behind.
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);

    // Flushed after each line because stdout is fully buffered when it goes to a pipe or a file,
    // and a program waiting for a line would see it late.
    glovesim::GloveSimulator sim(opt, link, [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    // Set before SIGUSR1 is caught, so the handler finds the simulator. The handler in turn is
    // installed before Start makes the link, as SIGUSR1 would end the process by default.
    g_sim = &sim;
    struct sigaction next {};
    next.sa_handler = OnNextPose;
    sigemptyset(&next.sa_mask);
    sigaction(SIGUSR1, &next, nullptr);
    // Run needs a created port, so a failed start reports the port's error and leaves with 1.
    if (!sim.Start()) {
        std::fprintf(stderr, "velmara-glove-sim: %s\n", sim.Error().c_str());
        return 1;
    }
    // Blocks here until one of the stop signals has set the flag, then prints the summary through
    // the function given above.
    sim.Run(g_stop);
    return 0;
}
