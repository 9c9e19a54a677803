/*
 * Sends the samples and link status of each sampling glove as OSC bundles from one worker thread.
 * A pass first settles the destination, then rebuilds the set of followers if a rescan was asked
 * for, and then serves each follower: status if due, and after it the new samples, thinned to the
 * chosen rate. The mutex guards the stop and rescan flags and is released during a pass, so Rescan
 * does not wait for the network. Until a host name has been resolved, samples are still read, and
 * their bundles count as send errors.
 */
#include "OscStreamer.h"

#include "OscFormat.h"
#include "SteadyClock.h"

#include <lo/lo.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <pthread.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <map>

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto kPassPeriod = std::chrono::milliseconds(2);
constexpr int64_t kStatusPeriodNs = 1000000000;
constexpr auto kLookupRetry = std::chrono::seconds(5);
constexpr std::size_t kBatch = 64;
// Per glove and pass, so that one busy glove cannot starve the others' status.
constexpr std::size_t kMaxBatchesPerPass = 16;

// Samples' times (the program's steady clock) become wall-clock time tags through one pair of
// readings taken at start, so the tags of a run keep the samples' order and spacing even if the
// wall clock is set meanwhile.
int64_t SteadyToUnixOffsetNs() {
    const ClockPair clocks = ReadClockPair();
    // With readings of 1000 s wall clock and 3 s steady, the offset is 997 s, and a sample at
    // steady 5 s is tagged 1002 s.
    return clocks.unixNs - clocks.steadyNs;
}

// What the worker remembers of one glove between passes. The addresses are built once, as they are
// needed again for every bundle. state and lostOnLine come from the last listing, while sentState
// and sentLost hold what the last status bundle carried; a difference makes a new one due.
struct Follower {
    Follower(std::shared_ptr<const SampleRing> ring, const std::string& prefix, int id)
        : cursor(std::move(ring)), fingers(GloveAddress(prefix, id, "fingers")),
          raw(GloveAddress(prefix, id, "raw")),
          orientation(GloveAddress(prefix, id, "orientation")),
          acc(GloveAddress(prefix, id, "acc")), angles(GloveAddress(prefix, id, "angles")),
          status(GloveAddress(prefix, id, "status")), lost(GloveAddress(prefix, id, "lost")) {}
    SampleCursor cursor;
    const std::string fingers, raw, orientation, acc, angles, status, lost;
    PoseCalibration pose;
    LinkState state = LinkState::Stopped;
    LinkState sentState = LinkState::Stopped;
    uint64_t lostOnLine = 0;
    uint64_t sentLost = 0;
    bool statusEverSent = false;
    int64_t statusSentNs = 0;
    bool sampleEverSent = false;
    int64_t lastSentSampleNs = 0;
    // The part of the cursor's lost total already added to m_samplesLost.
    uint64_t lostSeen = 0;
};

// The destination's numeric address, looked up on a thread of its own: liblo would look a name
// up again on every send that finds no address, and a lookup can wait seconds for a name server
// that does not answer. The worker never waits for it, nor does the streamer's end.
class Lookup {
public:
    Lookup(std::string host, std::string port) : m_host(std::move(host)), m_port(std::move(port)) {}
    // Worker only: starts a lookup unless one runs or the last failed less than kLookupRetry ago.
    void Start() {
        if (m_state->running.load() || Clock::now() < m_nextTry)
            return;
        // The five seconds run from the start of a lookup, so one that fails after eight may be
        // repeated at once.
        m_nextTry = Clock::now() + kLookupRetry;
        m_state->running = true;
        // The thread is detached and may outlast this object, so it captures copies and the shared
        // State but not this.
        std::thread([state = m_state, host = m_host, port = m_port] {
            const std::string numeric = NumericHost(host, port);
            std::lock_guard<std::mutex> lock(state->mutex);
            state->numeric = numeric;
            state->running = false;
        }).detach();
    }
    // Worker only: the numeric address once a lookup found it, else empty.
    std::string Found() {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->numeric;
    }

private:
    static std::string NumericHost(const std::string& host, const std::string& port) {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_DGRAM;
        addrinfo* found = nullptr;
        // Failure gives an empty string, which Found returns just as it does before a lookup ends,
        // so the worker keeps trying.
        if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || found == nullptr)
            return {};
        char numeric[NI_MAXHOST];
        // Only the first address of the list is used, written as digits so that liblo has no name
        // left to resolve.
        const int named = getnameinfo(found->ai_addr, found->ai_addrlen, numeric, sizeof numeric,
                                      nullptr, 0, NI_NUMERICHOST);
        freeaddrinfo(found);
        return named == 0 ? numeric : std::string();
    }
    struct State {
        std::mutex mutex; // guards numeric
        std::string numeric;
        std::atomic<bool> running{false}; // set by the worker, cleared by the lookup thread
    };
    // Shared with a lookup thread that may outlive the streamer.
    std::shared_ptr<State> m_state = std::make_shared<State>();
    const std::string m_host, m_port;
    Clock::time_point m_nextTry{};
};

bool IsNumericHost(const std::string& host) {
    // Large enough for either family; only the success of the conversion matters.
    unsigned char address[sizeof(in6_addr)];
    return inet_pton(AF_INET, host.c_str(), address) == 1 ||
           inet_pton(AF_INET6, host.c_str(), address) == 1;
}

// The caller owns the message until it is added to a bundle, whose recursive free then releases
// it.
lo_message FloatMessage(const float* values, int count) {
    lo_message m = lo_message_new();
    for (int i = 0; i < count; ++i)
        lo_message_add_float(m, values[i]);
    return m;
}
} // namespace

// Returns the first problem found, or an empty string if there is none. The constructor and Run do
// not repeat these checks.
std::string ValidateStreamSettings(const StreamSettings& s) {
    if (s.host.empty())
        return "the destination host is empty";
    if (s.port < 1 || s.port > 65535)
        return "the destination port must be 1 to 65535";
    if (std::find(std::begin(kStreamRates), std::end(kStreamRates), s.maxRate) ==
        std::end(kStreamRates))
        return "the rate must be every packet, 120, 60 or 30 per second";
    if (!IsValidPrefix(s.prefix))
        return "the prefix must look like /velmara (letters, digits, no spaces or # * , ? [ ] "
               "{ })";
    return {};
}

OscStreamer::OscStreamer(StreamSettings settings, StreamListing streams)
    : m_settings(std::move(settings)), m_streams(std::move(streams)) {
    // Starting the thread in the body means that every member is constructed before Run uses it.
    m_worker = std::thread([this] { Run(); });
}

// Only sets a flag and does not wake the worker, which sees it at its next pass. Several calls
// before that pass lead to a single scan.
void OscStreamer::Rescan() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rescan = true;
}

OscStreamer::~OscStreamer() {
    {
        // Setting the flag under the mutex keeps the worker from missing the wake between its test
        // of m_stop and its wait. The join then lasts until the current pass ends.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

void OscStreamer::Run() {
    pthread_setname_np(pthread_self(), "osc-stream"); // for top -H and the benchmark
    const std::string port = std::to_string(m_settings.port);
    Lookup lookup(m_settings.host, port);
    // A numeric address needs no lookup: the stream starts with the first sample.
    lo_address destination = nullptr;
    if (IsNumericHost(m_settings.host))
        destination = lo_address_new(m_settings.host.c_str(), port.c_str());
    const int64_t offsetNs = SteadyToUnixOffsetNs();
    // A rate of 120 gives 8333333 ns; 0 lets every sample through.
    const int64_t minSpacingNs = m_settings.maxRate > 0 ? 1000000000 / m_settings.maxRate : 0;
    std::map<int, Follower> followers;
    GloveSample batch[kBatch];

    // The bundle stays with the caller, who frees it whether or not the send worked.
    auto send = [&](lo_bundle b) {
        if (destination == nullptr || lo_send_bundle(destination, b) < 0) {
            ++m_sendErrors;
            return false;
        }
        return true;
    };

    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        // The flag is cleared before the listing is read, so a Rescan that arrives during the scan
        // sets it again and causes another.
        const bool rescan = m_rescan;
        m_rescan = false;
        lock.unlock();
        if (destination == nullptr) {
            const std::string numeric = lookup.Found();
            if (!numeric.empty())
                destination = lo_address_new(numeric.c_str(), port.c_str());
            else
                lookup.Start();
        }
        if (rescan) {
            // Followers still wanted move into this map. Those left behind, whose glove stopped
            // sampling or changed its ring, are destroyed with it after the swap.
            std::map<int, Follower> kept;
            // The listing is called on this thread with the mutex released, so it may call Rescan
            // itself.
            for (const GloveStream& stream : m_streams()) {
                if (!Sampling(stream))
                    continue;
                const int id = stream.gloveId;
                auto old = followers.find(id);
                // The same ring means the same stream, so read position, rate spacing and status
                // marks carry on. Another ring gets a fresh follower.
                if (old != followers.end() && &old->second.cursor.Ring() == stream.ring.get()) {
                    kept.emplace(id, std::move(old->second));
                    followers.erase(old);
                } else {
                    kept.emplace(std::piecewise_construct, std::forward_as_tuple(id),
                                 std::forward_as_tuple(stream.ring, m_settings.prefix, id));
                }
                kept.at(id).state = stream.state;
                kept.at(id).pose = stream.calibration.pose;
                kept.at(id).lostOnLine = stream.lostOnLine;
            }
            followers.swap(kept);
            m_following = static_cast<int>(followers.size());
        }
        for (auto& entry : followers) {
            Follower& f = entry.second;
            const int64_t now = SteadyNowNs();
            // A change goes out in the next pass; otherwise the status repeats each second, so a
            // receiver that starts late soon learns it.
            if (!f.statusEverSent || f.state != f.sentState || f.lostOnLine != f.sentLost ||
                now - f.statusSentNs >= kStatusPeriodNs) {
                lo_message m = lo_message_new();
                lo_message_add_string(m, LinkStateName(f.state));
                lo_message lost = lo_message_new();
                // The OSC integer is signed 32-bit, so a larger count stays at 2147483647 instead
                // of turning negative.
                lo_message_add_int32(lost, static_cast<int32_t>(std::min<uint64_t>(
                                               f.lostOnLine, std::numeric_limits<int32_t>::max())));
                const NtpTime tt = NtpFromUnixNs(now + offsetNs);
                lo_bundle b = lo_bundle_new(lo_timetag{tt.seconds, tt.fraction});
                lo_bundle_add_message(b, f.status.c_str(), m);
                lo_bundle_add_message(b, f.lost.c_str(), lost);
                if (send(b))
                    ++m_statusSent;
                lo_bundle_free_recursive(b);
                // These marks move even if the send failed, so a failed status waits for the next
                // change or second and is not retried every pass.
                f.statusEverSent = true;
                f.sentState = f.state;
                f.sentLost = f.lostOnLine;
                f.statusSentNs = now;
            }
            // At most 16 * 64 = 1024 samples are read here; the rest wait in the ring for the next
            // pass.
            for (std::size_t pass = 0; pass < kMaxBatchesPerPass; ++pass) {
                const std::size_t got = f.cursor.Read(batch, kBatch);
                for (std::size_t i = 0; i < got; ++i) {
                    const GloveSample& s = batch[i];
                    // At an even 576 samples per second and a rate of 120, four steps make 6.94 ms
                    // and five make 8.68 ms, so every fifth sample goes out, about 115 per second.
                    if (f.sampleEverSent && s.timeNs - f.lastSentSampleNs < minSpacingNs)
                        continue;
                    f.sampleEverSent = true;
                    f.lastSentSampleNs = s.timeNs;
                    const NtpTime tt = NtpFromUnixNs(s.timeNs + offsetNs);
                    lo_bundle b = lo_bundle_new(lo_timetag{tt.seconds, tt.fraction});
                    lo_bundle_add_message(b, f.fingers.c_str(), FloatMessage(s.percent, 5));
                    lo_message raw = lo_message_new();
                    for (int32_t v : s.accRaw)
                        lo_message_add_int32(raw, v);
                    for (int32_t v : s.fingerRaw)
                        lo_message_add_int32(raw, v);
                    lo_bundle_add_message(b, f.raw.c_str(), raw);
                    const float orientation[2] = {s.roll, s.pitch};
                    lo_bundle_add_message(b, f.orientation.c_str(), FloatMessage(orientation, 2));
                    lo_bundle_add_message(b, f.acc.c_str(), FloatMessage(s.acc, 3));
                    // Without a valid calibration the bundle carries four messages and no angles.
                    if (f.pose.valid) {
                        float degrees[5];
                        for (int j = 0; j < 5; ++j)
                            degrees[j] = static_cast<float>(f.pose.Degrees(j, s.fingerRaw[j]));
                        lo_bundle_add_message(b, f.angles.c_str(), FloatMessage(degrees, 5));
                    }
                    if (send(b))
                        ++m_bundlesSent;
                    lo_bundle_free_recursive(b);
                }
                // After the sends: a reader that sees all samples read sees their counts too.
                m_samplesRead += got;
                // A batch that is not full means the cursor has caught up with the writer.
                if (got < kBatch)
                    break;
            }
            // Lost is a running total, so only its increase is added: 10 and then 14 adds 4.
            m_samplesLost += f.cursor.Lost() - f.lostSeen;
            f.lostSeen = f.cursor.Lost();
        }
        lock.lock();
        // The lock is taken again first, so the wait and the loop test both read m_stop under the
        // mutex. A timeout simply starts the next pass.
        m_wake.wait_for(lock, kPassPeriod, [this] { return m_stop; });
    }
    lock.unlock();
    if (destination != nullptr)
        lo_address_free(destination);
}
