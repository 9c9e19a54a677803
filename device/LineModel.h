// Receive times on a glove's line. A glove sends back to back, so packet k of its line leaves at
// t0 + k * interval; it reaches us later by a delay that is never negative. Each packet therefore
// gives an upper bound on its place on the line (when the read that brought it ended, less the
// packets that had arrived after it), and the line is the highest straight line under all these
// bounds: the lower envelope of arrival times against packet number. Samples are stamped on that
// line, so a reader held up or a burst of bytes does not move their times.
//
// The stamps are causal (never later than the read that brought the packet), one glove's stamps
// grow by at least 1 µs (the recording's resolution), and the slope is fitted, so a glove whose
// clock runs up to a few percent off stays on its line. A packet later than the line allows is
// either a pause of the glove (the line starts afresh) or, when bytes were dropped before it,
// packets lost on the line: those are counted and the line goes on past them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// What the port and the scanner tell about the packet just decoded.
struct PacketArrival {
    int64_t readNs = 0;           // when the read that brought its last byte ended
    std::size_t behindBytes = 0;  // bytes that had arrived after it by then (read ahead, queued)
    bool countExact = true;       // false when more may have arrived than the queue said
    std::size_t skippedBytes = 0; // bytes the scanner dropped since the previous packet
};

struct PacketTime {
    int64_t timeNs = 0;     // the packet's time on its line
    uint32_t lost = 0;      // packets found lost on the line, the latest just before this one
    int64_t lostFromNs = 0; // when the first of those was due (set when lost > 0)
    bool newLine = false;   // the glove paused before this packet: the line starts here afresh
};

class LineModel {
public:
    // The nominal packet interval: 20 bytes of 10 bits at 115 200 baud.
    static constexpr double kNominalIntervalNs = 1e9 / 576;
    // A packet this much later than the line, counted exactly, means the glove paused (or,
    // after dropped bytes, that packets were lost). Above a USB adapter's 16 ms latency timer
    // plus a drain period and one packet.
    static constexpr int64_t kPauseNs = 30'000'000;

    explicit LineModel(double intervalNs = kNominalIntervalNs);

    PacketTime Next(const PacketArrival& arrival);
    // The port was closed and opened again: the next packet starts a new line. The slope is
    // kept (the glove's clock is the same) and the times keep growing.
    void Break() { m_have = false; }

    double IntervalNs() const { return m_interval; }
    uint64_t Lost() const { return m_lostTotal; }
    // True during the first half second of the first line, while the glove's packet interval
    // is found: a glove that sends slower than the line carries (a virtual glove may) gets a
    // line of its own interval.
    bool Acquiring() const { return m_acquiring; }

private:
    struct Point {
        int64_t n = 0; // packet number on the line, losses included
        int64_t c = 0; // upper bound of its time
    };
    struct Watch {
        bool active = false;
        int64_t fromN = 0;   // first packet after the dropped bytes
        int64_t beforeN = 0; // last packet before them
        int64_t points = 0;
        int reads = 0; // reads that brought those points
        int64_t lastReadNs = 0;
        uint32_t provisional = 0; // lost packets assumed from the time, not reported yet
        uint32_t reported = 0;    // lost packets already reported for this event
        double minResidual = 0;
    };

    double Y(const Point& p) const {
        return static_cast<double>(p.c - m_refC) - m_interval * static_cast<double>(p.n - m_refN);
    }
    double Line(int64_t n) const {
        return static_cast<double>(m_refC) + m_lineY + m_interval * static_cast<double>(n - m_refN);
    }
    void StartLine(const Point& p);
    void Refit();
    void FitSlope();
    bool RecentlyRaised() const;
    void StartWatch(int64_t fromN, uint32_t reported, uint32_t provisional);
    // The first half second of the first line: its packets' interval, in case the glove sends
    // slower than the line carries (a virtual glove may).
    void EndAcquiring();
    bool PacedSlower() const;
    // Ends the watch; returns the lost packets found beyond those already reported.
    uint32_t EndWatch();
    void Renumber(int64_t fromN, int64_t by);

    double m_nominal; // the interval the slope stays near: the line's, or the glove's own
    double m_interval;
    bool m_acquiring = false;
    bool m_acquired = false;
    std::vector<Point> m_first; // the packets of the first half second
    bool m_have = false;
    int64_t m_n = 0;
    int64_t m_refN = 0, m_refC = 0; // the first packet of the current line
    double m_lineY = 0;             // the line at m_refN, relative to m_refC
    int64_t m_lastStamp = 0;
    bool m_stamped = false;
    uint64_t m_lostTotal = 0;
    std::deque<Point> m_blocks; // the lowest point of each block of the current line
    Point m_block;              // the lowest point of the block being filled
    int m_blockCount = 0;
    Watch m_watch;
};
