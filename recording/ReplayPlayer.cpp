/*
 * Plays a recording on one thread that takes commands, waits for the next row's due time and
 * delivers that row, letting go of m_mutex while it primes or delivers. The control methods just
 * set state under the mutex, count the change and wake the thread; Run turns this into a position
 * and a timing. A row is packed into a payload, decoded by its glove's record, published in the
 * ring and then reported. Range, profile and pose changes are taken through cursors that must move
 * with the row index, so a jump resets them and primes the records again.
 */
#include "ReplayPlayer.h"

#include "PacketCodec.h"
#include "SteadyClock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace rec {

namespace {
// As fast as possible still pauses this often, so readers of the rings keep up.
constexpr std::size_t kFastBurst = 256;

GloveRaw RawOf(const RecordedRow& row) {
    GloveRaw raw;
    for (int j = 0; j < 3; ++j)
        raw.acc[j] = row.accRaw[j];
    for (int j = 0; j < 5; ++j)
        raw.finger[j] = row.fingerRaw[j];
    return raw;
}

std::chrono::steady_clock::time_point AtNs(int64_t ns) {
    return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(ns));
}
} // namespace

ReplayPlayer::ReplayPlayer(Recording recording,
                           const std::function<ReplayTarget(const GloveInfo&)>& targets,
                           Delivered delivered)
    : m_recording(std::move(recording)), m_delivered(std::move(delivered)) {
    for (const GloveInfo& info : m_recording.gloves) {
        // Held by pointer because its atomic counter makes a ReplayGlove neither copyable nor
        // movable; its address also stays the same while m_gloves grows.
        auto g = std::make_unique<ReplayGlove>();
        g->info = info;
        g->calibration = info.calibration;
        const ReplayTarget target = targets ? targets(info) : ReplayTarget();
        g->record = target.record;
        g->ring = target.ring ? target.ring : std::make_shared<SampleRing>();
        if (!g->record) {
            g->owned = std::make_unique<DataGlove>();
            g->owned->id = info.id;
            g->owned->label = wxString::FromUTF8(info.label);
            g->owned->comport = info.comport;
            g->owned->type = info.hand;
            g->record = g->owned.get();
        }
        m_gloves.push_back(std::move(g));
    }
    for (const RecordedRow& row : m_recording.rows) {
        int index = 0;
        while (m_gloves[index]->info.id != row.gloveId) // the reader lists every row's glove
            ++index;
        m_gloveOfRow.push_back(index);
    }
    // A loss goes with the next row of its glove, as the recorder placed it.
    for (const TimedNote& loss : m_recording.lost) {
        // A loss noted before row 10 for glove 2, where rows 10 and 11 belong to glove 1 and row
        // 12 to glove 2, is kept under row 12.
        std::size_t row = loss.beforeRow;
        while (row < m_recording.rows.size() && m_recording.rows[row].gloveId != loss.gloveId)
            ++row;
        // No later row of this glove can carry the loss, so it is dropped.
        if (row == m_recording.rows.size())
            continue;
        RowLoss& at = m_lossBeforeRow[row];
        // Several losses can meet at one row: 3 packets at 5000 us and 2 at 4000 us become 5 at
        // 4000 us. A count of 0 marks a new entry, whose default time of 0 must not win the
        // minimum.
        at.timeUs = at.count == 0 ? loss.timeUs : std::min(at.timeUs, loss.timeUs);
        at.count += loss.count;
    }
    // Started last, since Run reads the gloves and the row tables without a lock; they must be
    // complete and stay unchanged from here on.
    m_thread = std::thread(&ReplayPlayer::Run, this);
}

// Waits for a row that is being delivered, so the player must not be destroyed from one of its own
// callbacks: the thread would join itself.
ReplayPlayer::~ReplayPlayer() {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

const ReplayGlove* ReplayPlayer::Find(int gloveId) const {
    for (const auto& g : m_gloves)
        if (g->info.id == gloveId)
            return g.get();
    return nullptr;
}

void ReplayPlayer::Play() {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_playing = true;
        ++m_commands;
    }
    m_wake.notify_all();
}

// Returns without waiting for the thread, so a row already on its way is still delivered.
void ReplayPlayer::Pause() {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_playing = false;
        ++m_commands;
    }
    m_wake.notify_all();
}

void ReplayPlayer::Restart() {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_restart = true;
        ++m_commands;
    }
    m_wake.notify_all();
}

// Negative positions become 0 because -1 means no seek. A second seek replaces one not yet taken,
// and a seek pending together with a restart is applied after it.
void ReplayPlayer::Seek(int64_t positionUs) {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_seekUs = std::max<int64_t>(positionUs, 0);
        ++m_commands;
    }
    m_wake.notify_all();
}

// Zero, negative and NaN speeds all fail the comparison and select kFastest.
void ReplayPlayer::SetSpeed(double speed) {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_speed = speed > 0 ? speed : kFastest;
        ++m_commands;
    }
    m_wake.notify_all();
}

// m_playing stays set at the end of the recording, so a seek back or a restart plays on without
// another Play.
bool ReplayPlayer::Playing() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_playing && !m_finished;
}

int64_t ReplayPlayer::DurationUs() const {
    return m_recording.rows.empty() ? 0 : m_recording.rows.back().timeUs;
}

// Decodes a glove's first row numsamples times, without publishing or counting it. A glove without
// rows gets its ranges only.
void ReplayPlayer::PrimeGloves() {
    for (const auto& g : m_gloves) {
        g->record->SetRanges(g->info.fmin, g->info.fmax);
        for (std::size_t i = 0; i < m_recording.rows.size(); ++i) {
            if (m_recording.rows[i].gloveId != g->info.id)
                continue;
            int n;
            {
                std::lock_guard<std::mutex> guard(g->record->lock);
                n = g->record->numsamples;
            }
            const PacketPayload payload = EncodePayload(RawOf(m_recording.rows[i]));
            for (int k = 0; k < n; ++k)
                g->record->Decode(payload.data());
            break;
        }
    }
}

// The cursors only move forward and rely on both lists being ordered by beforeRow. With profile
// lines before rows 0 and 40, a call for row 40 takes both and leaves *profile at 2. A line for an
// unknown glove is passed over, and one that repeats the current value still counts as a change.
void ReplayPlayer::Recalibrate(std::size_t row, std::size_t* profile, std::size_t* pose) {
    const auto gloveOf = [this](int recordedId) -> ReplayGlove* {
        for (const auto& g : m_gloves)
            if (g->info.id == recordedId)
                return g.get();
        return nullptr;
    };
    for (;
         *profile < m_recording.profiles.size() && m_recording.profiles[*profile].beforeRow <= row;
         ++*profile) {
        const GloveProfile& p = m_recording.profiles[*profile];
        if (ReplayGlove* g = gloveOf(p.gloveId)) {
            g->calibration.profile = p.name == "none" ? std::string() : p.name;
            ++g->calibrationChanges;
        }
    }
    for (; *pose < m_recording.poses.size() && m_recording.poses[*pose].beforeRow <= row; ++*pose) {
        const PoseChange& c = m_recording.poses[*pose];
        if (ReplayGlove* g = gloveOf(c.gloveId)) {
            g->calibration.pose = c.pose;
            ++g->calibrationChanges;
        }
    }
}

void ReplayPlayer::PrimeAt(std::size_t row) {
    for (std::size_t k = 0; k < m_gloves.size(); ++k) {
        const ReplayGlove& g = *m_gloves[k];
        std::size_t from = m_recording.rows.size();
        // Searches backwards from row - 1; for row 0 the loop body never runs, and from keeps
        // rows.size() as the sign that nothing was found.
        for (std::size_t i = row; i-- > 0;)
            if (m_gloveOfRow[i] == static_cast<int>(k)) {
                from = i;
                break;
            }
        if (from == m_recording.rows.size())
            continue; // PrimeGloves filled it from its first row
        int n;
        {
            std::lock_guard<std::mutex> guard(g.record->lock);
            n = g.record->numsamples;
        }
        const PacketPayload payload = EncodePayload(RawOf(m_recording.rows[from]));
        for (int j = 0; j < n; ++j)
            g.record->Decode(payload.data());
    }
}

// A change noted before row 40 already applies to row 40, so this must run before that row is
// decoded.
void ReplayPlayer::ApplyRanges(std::size_t row, std::size_t* next) {
    for (; *next < m_recording.calibrations.size() &&
           m_recording.calibrations[*next].beforeRow <= row;
         ++*next) {
        const GloveInfo& r = m_recording.calibrations[*next].ranges;
        for (const auto& g : m_gloves)
            if (g->info.id == r.id)
                g->record->SetRanges(r.fmin, r.fmax);
    }
}

// Publishes before it counts and reports, so the callbacks find the sample already in the ring;
// the marker sink comes last.
void ReplayPlayer::Deliver(std::size_t index, int64_t timeNs, double speed) {
    const RecordedRow& row = m_recording.rows[index];
    ReplayGlove& g = *m_gloves[m_gloveOfRow[index]];
    const PacketPayload payload = EncodePayload(RawOf(row));
    GloveSample s;
    s.seq = row.seq;
    // The raw values as the receiver decodes them from the bytes it got, and the record's.
    g.record->Decode(payload.data(), s);
    s.timeNs = timeNs;
    const auto loss = m_lossBeforeRow.find(index);
    if (loss != m_lossBeforeRow.end()) {
        s.lost = static_cast<uint32_t>(
            std::min<uint64_t>(loss->second.count, std::numeric_limits<uint32_t>::max()));
        // As long before this row as in the recording, at the replay's speed.
        const double agoNs = static_cast<double>(row.timeUs - loss->second.timeUs) * 1000;
        // With the row at 50000 us, the loss at 30000 us and speed 2, the loss is placed 10 ms
        // before timeNs. At kFastest it is 1 ns before.
        s.lostFromNs = timeNs - (speed > 0 ? std::llround(agoNs / speed) : 1);
    }
    g.ring->Publish(s);
    ++g.delivered;
    if (m_delivered)
        m_delivered(g, s);
    if (!row.marker.empty() && m_markerSink)
        m_markerSink(g, row, timeNs);
}

void ReplayPlayer::Run() {
    const std::vector<RecordedRow>& rows = m_recording.rows;
    PrimeGloves();
    std::size_t i = 0;
    std::size_t calibration = 0, profile = 0, pose = 0;
    int64_t anchorNs = 0, anchorUs = 0, lastNs = 0;
    // Differs from m_commands at the first pass, which forces a fresh anchor.
    uint64_t planned = ~uint64_t{0};
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_quit) {
        if (m_restart) {
            m_restart = false;
            lock.unlock();
            PrimeGloves();
            lock.lock();
            i = 0;
            calibration = 0;
            profile = pose = 0;
            m_next = 0;
            m_positionUs = 0;
            m_finished = false;
            planned = ~uint64_t{0};
            // Starts the loop over, as a quit or another command may have come in while the lock
            // was released.
            continue;
        }
        if (m_seekUs >= 0) {
            const int64_t to = m_seekUs;
            m_seekUs = -1;
            lock.unlock();
            std::size_t target = 0;
            // For a time past the last row, target ends at rows.size(), and the next pass marks
            // the replay finished.
            while (target < rows.size() && rows[target].timeUs < to)
                ++target;
            // The state a play from the start would have reached there: ranges, profile,
            // pose and a window of the glove's own samples.
            PrimeGloves();
            calibration = profile = pose = 0;
            ApplyRanges(target, &calibration);
            Recalibrate(target, &profile, &pose);
            PrimeAt(target);
            lock.lock();
            i = target;
            m_next = i;
            m_positionUs = i > 0 ? rows[i - 1].timeUs : 0;
            m_finished = false;
            planned = ~uint64_t{0};
            continue;
        }
        if (i >= rows.size())
            m_finished = true;
        if (!m_playing || i >= rows.size()) {
            // Needs no predicate: the loop checks all state again after a wake, and commands
            // change it under the same mutex, so none is missed.
            m_wake.wait(lock);
            continue;
        }
        const int64_t now = SteadyNowNs();
        if (planned != m_commands) { // timing starts again from here
            planned = m_commands;
            anchorNs = now;
            // After a pause the next row still keeps its recorded distance to the row before it,
            // while the very first row is due at once.
            anchorUs = i > 0 ? rows[i - 1].timeUs : rows[0].timeUs;
        }
        if (m_speed > 0) {
            // Measured from the anchor and not from the previous row, so small delays don't add
            // up. With anchorUs 100000, a row at 110000 us and speed 2, the row is due 5 ms after
            // anchorNs.
            const int64_t due =
                anchorNs + static_cast<int64_t>((rows[i].timeUs - anchorUs) * 1000 / m_speed);
            if (now < due) {
                m_wake.wait_until(lock, AtNs(due));
                continue;
            }
        } else if (i % kFastBurst == 0 && i > 0) {
            m_wake.wait_for(lock, std::chrono::milliseconds(1));
        }
        // Copied while the lock is held, since SetSpeed may change m_speed during the delivery.
        const double speed = m_speed;
        lock.unlock();
        ApplyRanges(i, &calibration);
        Recalibrate(i, &profile, &pose);
        // Stamped like a link stamps arrival: now, and never twice the same time.
        lastNs = std::max(SteadyNowNs(), lastNs + 1);
        Deliver(i, lastNs, speed);
        // Set after the delivery, so a callback that asks for PositionUs still gets the position
        // from before this row.
        m_positionUs = rows[i].timeUs;
        m_next = ++i;
        lock.lock();
    }
}

} // namespace rec
