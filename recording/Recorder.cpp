#include "Recorder.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <limits>

namespace rec {

namespace {
constexpr std::size_t kReadBatch = 512;
constexpr std::size_t kWriteChunk = 256 * 1024;

bool SameRanges(const GloveInfo& a, const GloveInfo& b) {
    return std::memcmp(a.fmin, b.fmin, sizeof a.fmin) == 0 &&
           std::memcmp(a.fmax, b.fmax, sizeof a.fmax) == 0;
}

// The first sample of `ring` to record: the oldest from index `notBefore` on stamped at or after
// `fromNs`, so a glove seen only at a later scan loses none of the samples it sent meanwhile.
// When even the oldest sample the ring still holds is that late, the samples before it are gone:
// the track then starts at `notBefore` and its first read counts them as not recorded.
uint64_t FirstToRecord(const SampleRing& ring, uint64_t notBefore, int64_t fromNs) {
    const uint64_t head = ring.Published();
    const uint64_t held = ring.Capacity() - 1; // the margin a cursor's read keeps
    const uint64_t oldest = head > held ? head - held : 0;
    GloveSample s;
    // One ring's samples are in time order: walk back from the newest.
    for (uint64_t index = head; index > notBefore && index > oldest; --index) {
        if (!ring.TryRead(index - 1, s))
            return notBefore; // overwritten as we looked: the writer lapped the ring
        if (s.timeNs < fromNs)
            return index;
    }
    return notBefore;
}
} // namespace

// One followed glove stream (one sampling run of one glove).
struct Recorder::Track {
    Track(const SourceGlove& g, uint64_t first)
        : info(g.info), state(g.stream.state), ring(g.stream.ring),
          cursor(SampleCursor::At(g.stream.ring, first)), pose(g.info.calibration.pose) {}
    GloveInfo info;
    LinkState state;
    std::weak_ptr<const SampleRing> ring;
    SampleCursor cursor;
    std::deque<GloveSample> pending;
    std::deque<Marker> markers;
    uint64_t lostNoted = 0;
    bool listed = true;
    // The pose calibration of the rows merged now, and the ones applied since (in time order),
    // each for the rows stamped from its time on.
    PoseCalibration pose;
    std::deque<std::pair<int64_t, PoseCalibration>> poseChanges;
};

// The worker's state: tracks, comment lines waiting for their time, the text not yet written.
class Recorder::Writer {
public:
    CsvFile file;
    int64_t startNs = 0;
    std::vector<std::unique_ptr<Track>> tracks;
    std::deque<std::pair<int64_t, std::string>> comments; // in time order
    std::string text;
    uint64_t rows = 0;
    std::vector<GloveTally> tallies; // per glove id, in the order the gloves first wrote
    // Streams whose track ended, and the index up to which they were recorded: a glove that
    // samples again on the same stream goes on from there.
    std::vector<std::pair<std::weak_ptr<const SampleRing>, uint64_t>> ended;

    GloveTally& TallyOf(int gloveId) {
        for (GloveTally& t : tallies)
            if (t.gloveId == gloveId)
                return t;
        tallies.push_back(GloveTally{});
        tallies.back().gloveId = gloveId;
        return tallies.back();
    }

    // Kept in time order: a joining glove's lines may be older than ones already waiting.
    void Comment(int64_t timeNs, std::string line) {
        const auto at = std::upper_bound(comments.begin(), comments.end(), timeNs,
                                         [](int64_t t, const auto& c) { return t < c.first; });
        comments.emplace(at, timeNs, std::move(line) + '\n');
    }

    // A new track of `g`: from its first sample since the start (or since its last track ended),
    // introduced in the file just before that sample when it joined after the start.
    void Follow(const SourceGlove& g, int64_t now) {
        uint64_t notBefore = 0;
        ended.erase(std::remove_if(ended.begin(), ended.end(),
                                   [&](const auto& e) {
                                       const auto ring = e.first.lock();
                                       if (ring == g.stream.ring)
                                           notBefore = e.second;
                                       return !ring || ring == g.stream.ring;
                                   }),
                    ended.end());
        const uint64_t first = FirstToRecord(*g.stream.ring, notBefore, startNs);
        tracks.push_back(std::make_unique<Track>(g, first));
        if (now <= startNs)
            return;
        GloveSample s;
        const int64_t at = g.stream.ring->TryRead(first, s) ? std::min(now, s.timeNs) : now;
        Comment(at, GloveLine(g.info) + '\n' + ProfileLine(g.info) + '\n' + PoseLine(g.info));
        Comment(at, StateLine(at - startNs, g.info.id, LinkStateName(g.stream.state)));
    }

    void Scan(const std::vector<SourceGlove>& listed, int64_t now) {
        std::vector<bool> was;
        for (auto& t : tracks) {
            was.push_back(t->listed);
            t->listed = false;
        }
        for (const SourceGlove& g : listed) {
            if (!g.stream.ring)
                continue;
            auto it = std::find_if(tracks.begin(), tracks.end(), [&](const auto& t) {
                return t->info.id == g.info.id && &t->cursor.Ring() == g.stream.ring.get();
            });
            if (it == tracks.end()) {
                Follow(g, now);
                continue;
            }
            Track& t = **it;
            t.listed = true;
            if (t.info.calibration != g.info.calibration) {
                t.info.calibration = g.info.calibration;
                t.poseChanges.emplace_back(now, g.info.calibration.pose);
                Comment(now, ProfileLine(g.info) + '\n' + PoseLine(g.info));
            }
            if (!SameRanges(t.info, g.info)) {
                t.info = g.info;
                Comment(now, CalibrationLine(now - startNs, g.info));
            }
            if (t.state != g.stream.state) {
                t.state = g.stream.state;
                Comment(now, StateLine(now - startNs, g.info.id, LinkStateName(t.state)));
            }
        }
        for (std::size_t i = 0; i < was.size(); ++i)
            if (was[i] && !tracks[i]->listed)
                Comment(now, StateLine(now - startNs, tracks[i]->info.id,
                                       LinkStateName(LinkState::Stopped)));
    }

    void Read(int64_t now) {
        GloveSample batch[kReadBatch];
        for (auto& t : tracks) {
            std::size_t n;
            while ((n = t->cursor.Read(batch, kReadBatch)) > 0)
                for (std::size_t i = 0; i < n; ++i)
                    // The glove's line can put a packet read after the start before it: it left
                    // the glove before the recording began.
                    if (batch[i].timeNs >= startNs)
                        t->pending.push_back(batch[i]);
            if (t->cursor.Lost() != t->lostNoted) {
                TallyOf(t->info.id).notRecorded += t->cursor.Lost() - t->lostNoted;
                Comment(now, LostLine(now - startNs, t->info.id, t->cursor.Lost() - t->lostNoted));
                t->lostNoted = t->cursor.Lost();
            }
        }
    }

    // Moves rows and comment lines stamped up to `cutoff` into the text, oldest first.
    void Merge(int64_t cutoff) {
        for (;;) {
            Track* next = nullptr;
            for (auto& t : tracks)
                if (!t->pending.empty() &&
                    (!next || t->pending.front().timeNs < next->pending.front().timeNs))
                    next = t.get();
            const int64_t rowTime =
                next ? next->pending.front().timeNs : std::numeric_limits<int64_t>::max();
            if (!comments.empty() && comments.front().first <= cutoff &&
                comments.front().first <= rowTime) {
                text += comments.front().second;
                comments.pop_front();
                continue;
            }
            if (!next || rowTime > cutoff)
                break;
            const GloveSample s = next->pending.front();
            next->pending.pop_front();
            if (s.lost > 0)
                text += LineLossLine(s.lostFromNs - startNs, next->info.id, s.lost) + '\n';
            while (!next->poseChanges.empty() && next->poseChanges.front().first <= s.timeNs) {
                next->pose = next->poseChanges.front().second;
                next->poseChanges.pop_front();
            }
            std::string marker;
            while (!next->markers.empty() && next->markers.front().timeNs <= s.timeNs) {
                marker += (marker.empty() ? "" : "; ") + next->markers.front().text;
                next->markers.pop_front();
            }
            AppendRow(text, s.timeNs - startNs, next->info.id, s, marker, &next->pose);
            ++rows;
            GloveTally& tally = TallyOf(next->info.id);
            if (tally.rows++ == 0)
                tally.firstNs = s.timeNs - startNs;
            tally.lastNs = s.timeNs - startNs;
        }
        // A stream that ended and is written out is forgotten, but for where it stopped.
        tracks.erase(std::remove_if(tracks.begin(), tracks.end(),
                                    [this](const auto& t) {
                                        const bool done =
                                            !t->listed && t->pending.empty() &&
                                            t->cursor.Next() >= t->cursor.Ring().Published() &&
                                            t->markers.empty();
                                        if (done)
                                            ended.emplace_back(t->ring, t->cursor.Next());
                                        return done;
                                    }),
                     tracks.end());
    }

    // A marker goes to the newest track of its glove; without one it is noted at once.
    void Place(Marker m) {
        for (auto it = tracks.rbegin(); it != tracks.rend(); ++it)
            if ((*it)->info.id == m.gloveId) {
                (*it)->markers.push_back(std::move(m));
                return;
            }
        Comment(m.timeNs, MarkerLine(m.timeNs - startNs, m.gloveId, m.text));
    }

    // Markers no row took: noted as comment lines at the end; then the end time and each
    // glove's statistics.
    void End(int64_t now) {
        for (auto& t : tracks)
            for (const Marker& m : t->markers)
                text += MarkerLine(m.timeNs - startNs, m.gloveId, m.text) + '\n';
        text += EndedLine(now - startNs) + '\n';
        for (const GloveTally& t : tallies)
            text += StatisticsLine(t) + '\n';
    }
};

Recorder::Recorder(Source source, RecorderOptions options)
    : m_source(std::move(source)), m_options(std::move(options)) {
    if (m_options.version.empty())
        m_options.version = VELMARA_VERSION;
}

Recorder::~Recorder() {
    Stop();
}

bool Recorder::Start(const std::string& path, std::string* error, CreateMode mode) {
    if (m_thread.joinable())
        Stop();
    auto writer = std::make_unique<Writer>();
    if (!writer->file.Create(path, mode, error))
        return false;
    // Both clocks at once: the wall clock of time_s = 0 lines the file up with others.
    const ClockPair clocks = ReadClockPair();
    writer->startNs = clocks.steadyNs;
    const int64_t ms = clocks.unixNs / 1000000;
    std::string head = Preamble(m_options.program, m_options.version,
                                Iso8601(static_cast<std::time_t>(ms / 1000), int(ms % 1000)),
                                OriginLine(clocks.unixNs, clocks.steadyNs));
    head += ColumnNotes();
    const std::vector<SourceGlove> gloves = m_source ? m_source() : std::vector<SourceGlove>{};
    for (const SourceGlove& g : gloves)
        head += GloveLine(g.info) + '\n' + ProfileLine(g.info) + '\n' + PoseLine(g.info) + '\n';
    head += kHeaderRow;
    head += kDegreeColumns;
    head += '\n';
    writer->Scan(gloves, writer->startNs);
    if (!writer->file.Write(head, error))
        return false;
    m_path = writer->file.Path();
    m_writer = std::move(writer);
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_stop = false;
        m_rescan = false;
        m_markers.clear();
        m_markerCount = 0;
    }
    {
        std::lock_guard<std::mutex> guard(m_errorMutex);
        m_error.clear();
    }
    m_rows = 0;
    m_bytes = m_writer->file.Bytes();
    m_failed = false;
    m_endNs = 0;
    m_startNs = m_writer->startNs;
    m_running = true;
    m_thread = std::thread(&Recorder::Run, this);
    return true;
}

void Recorder::Rescan() {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_rescan = true;
    }
    m_wake.notify_all();
}

// The flag is set under m_mutex so that the worker can't miss it between its check and its wait.
// The Writer is freed after the join, because Run uses it by reference until it returns.
void Recorder::Stop() {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    m_writer.reset();
}

PlacedMarker Recorder::AddMarker(int gloveId, const std::string& text) {
    const int64_t now = SteadyNowNs();
    PlacedMarker placed;
    std::lock_guard<std::mutex> guard(m_mutex);
    placed.number = ++m_markerCount;
    placed.text = text.empty() ? "marker " + std::to_string(placed.number) : text;
    placed.timeNs = now;
    placed.sinceStartNs = now - m_startNs.load();
    m_markers.push_back({now, gloveId, placed.text});
    return placed;
}

RecorderStatus Recorder::Status() const {
    RecorderStatus s;
    s.running = m_running;
    s.failed = m_failed;
    const int64_t start = m_startNs;
    const int64_t end = m_endNs;
    s.durationNs = start == 0 ? 0 : (end ? end : SteadyNowNs()) - start;
    s.rows = m_rows;
    s.bytes = m_bytes;
    s.markers = m_markerCount;
    return s;
}

std::string Recorder::Error() const {
    std::lock_guard<std::mutex> guard(m_errorMutex);
    return m_error;
}

void Recorder::Run() {
    Writer& w = *m_writer;
    int64_t lastWrite = w.startNs;
    std::string error;
    bool stopping = false;
    bool rescan = false;
    bool ok = true;
    while (ok) {
        std::vector<Marker> markers;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait_for(lock, std::chrono::milliseconds(m_options.pollMs),
                            [this] { return m_stop || m_rescan; });
            stopping = m_stop;
            rescan = m_rescan;
            m_rescan = false;
            markers.swap(m_markers);
        }
        const int64_t now = SteadyNowNs();
        if (stopping || rescan)
            w.Scan(m_source ? m_source() : std::vector<SourceGlove>{}, now);
        w.Read(now);
        for (Marker& m : markers)
            w.Place(std::move(m));
        w.Merge(stopping ? std::numeric_limits<int64_t>::max()
                         : now - int64_t{m_options.holdbackMs} * 1000000);
        if (stopping)
            w.End(now);
        if (stopping || w.text.size() >= kWriteChunk ||
            now - lastWrite >= int64_t{m_options.flushMs} * 1000000) {
            ok = w.text.empty() || w.file.Write(w.text, &error);
            w.text.clear();
            lastWrite = now;
            m_bytes = w.file.Bytes();
            if (ok)
                m_rows = w.rows;
        }
        if (stopping)
            break;
    }
    if (ok)
        ok = w.file.Close(&error);
    m_endNs = SteadyNowNs();
    m_running = false;
    if (!ok) {
        {
            std::lock_guard<std::mutex> guard(m_errorMutex);
            m_error = "Recording stopped. " + error;
        }
        m_failed = true;
        if (onFailed)
            onFailed(Error());
    }
}

} // namespace rec
