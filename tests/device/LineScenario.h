// A glove's line and its reader, simulated on a made-up clock, to drive the line model with
// arrivals whose true send times are known: the glove sends back to back (with pauses and
// damaged packets where asked), each packet reaches the kernel after a random delay (or with a
// USB adapter's bursts), and the reader reads as the sampling thread does: after a read that
// emptied the queue it waits a drain period, otherwise it reads on at once; an empty queue is
// waited for; a stall holds the reader up. The kernel shows at most 4095 bytes, as a tty does.
#pragma once

#include "LineModel.h"
#include "SerialPort.h"

#include <cstdint>
#include <vector>

namespace linesim {

struct Span {
    double atS;  // from this many seconds after the start
    double forS; // for this long
};

struct Scenario {
    const char* name = "";
    double seconds = 20;
    int64_t startNs = 5'000'000'000; // when the first packet leaves
    double clockError = 0;           // the glove's interval is nominal * (1 + clockError)
    double latencyNs = 2e6;          // each packet's delay: uniform in [0, latencyNs)
    int64_t burstNs = 0;             // > 0: bytes reach the kernel only every burstNs
    int64_t drainNs = kDrainNs;      // the reader's wait after emptying the queue
    std::vector<Span> stalls;        // the reader reads nothing
    std::vector<Span> pauses;        // the glove sends nothing
    std::vector<double> damaged;     // the packet due then arrives damaged (scanner drops it)
    std::vector<Span> dropped;       // the packets due in the span never arrive, and the scanner
                                     // drops the 7 bytes of a cut packet after them
    uint32_t seed = 1;
};

struct Stamped {
    int64_t sentNs = 0; // when the glove sent it (its true time on the line)
    int64_t readNs = 0; // when the read that brought it ended
    PacketTime time;    // what the model said
};

// Runs the scenario through `model` and returns every packet received, in order; `lost` (when
// given) gets the number of packets sent and never received.
std::vector<Stamped> Run(const Scenario& scenario, LineModel& model, uint64_t* lost = nullptr);

// Figures of one run: the largest distance of the stamps from the send times from `afterNs` on
// (leaving out `settleNs` after each pause, while the new line has too few points), and the
// smallest step between two stamps.
struct Figures {
    double maxErrorNs = 0;
    double rmsErrorNs = 0;
    int64_t minStepNs = 0;
    bool causal = true; // no stamp later than the read that brought its packet
    uint64_t lost = 0;  // summed over the stamps
    int newLines = 0;
};
Figures Measure(const Scenario& scenario, const std::vector<Stamped>& run, int64_t afterNs,
                int64_t settleNs);

} // namespace linesim
