// Records every glove that samples into one CSV file, on a worker thread of its own.
//
// The worker follows each glove's sample ring through its own cursor, so the sampling threads
// never wait for it or for the disk. It asks its source which gloves sample when it starts and
// whenever it is told (Rescan), so gloves that start later join the file (from their first
// sample since the start, or since they last stopped, however late it was told) and state and
// calibration changes are noted where they happen; rows of all gloves are merged in the
// order of their time stamps (rows are held back briefly so that a glove whose thread
// published a little late still lands in order). The file is written at least once a second
// and at Stop; a write failure ends the recording with a message and leaves the file cut back
// to its last complete row.
#pragma once

#include "CsvFile.h"
#include "CsvFormat.h"
#include "GloveStream.h"
#include "SteadyClock.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rec {

// One glove that samples, as the source reports it: what the file says about it, and its stream
// (a change of the stream's state is noted in the file by its LinkStateName; a glove that is no
// longer listed is noted as stopped).
struct SourceGlove {
    GloveInfo info;
    GloveStream stream;
};
// Lists the gloves that sample now. Called on Start and on the recorder's worker after a
// Rescan: it must be safe there.
using Source = std::function<std::vector<SourceGlove>()>;

struct RecorderStatus {
    bool running = false;
    bool failed = false; // stopped by a write failure; Error() says why
    int64_t durationNs = 0;
    uint64_t rows = 0;
    uint64_t bytes = 0; // written to the file
    int markers = 0;    // set in this recording
};

// A marker as it was set: its number in the recording, its text (a marker set without one is
// named "marker <number>") and when, on the steady clock and since the recording's start.
struct PlacedMarker {
    int number = 0; // 0: none was set (no recording runs)
    std::string text;
    int64_t timeNs = 0;
    int64_t sinceStartNs = 0;
};

struct RecorderOptions {
    std::string program = "Velmara";
    std::string version;
    int flushMs = 1000;   // the file is written at least this often
    int pollMs = 10;      // how often the worker reads the rings
    int holdbackMs = 100; // rows younger than this wait for the other gloves' rows
};

class Recorder {
public:
    explicit Recorder(Source source, RecorderOptions options = {});
    ~Recorder(); // stops a recording that runs
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Creates the file as `mode` says (never over an existing one unless asked to replace it),
    // writes its head and starts the worker. On failure, `error` says why. Path() is then the
    // name actually used.
    bool Start(const std::string& path, std::string* error, CreateMode mode = CreateMode::New);
    // Writes what is left, closes the file and joins the worker. Safe when not running.
    void Stop();
    // Any thread: what the source lists has changed; the worker asks it again at once.
    void Rescan();
    // Marks the first row of glove `gloveId` stamped at or after now. Any thread.
    PlacedMarker AddMarker(int gloveId, const std::string& text);

    // Any thread, never blocks on the worker.
    RecorderStatus Status() const;
    std::string Error() const;
    const std::string& Path() const { return m_path; }
    // Called on the worker when a failure ended the recording (e.g. post to the GUI thread).
    // Set before Start.
    std::function<void(const std::string& error)> onFailed;

private:
    struct Marker {
        int64_t timeNs;
        int gloveId;
        std::string text;
    };
    struct Track;
    class Writer;

    void Run();

    Source m_source;
    RecorderOptions m_options;
    std::string m_path;               // set by Start before the worker runs
    std::unique_ptr<Writer> m_writer; // the worker's alone while it runs
    std::thread m_thread;

    // Guards m_stop, m_rescan and m_markers; the worker waits on m_wake between polls.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_rescan = false; // the source changed since the worker asked it last
    std::vector<Marker> m_markers;
    // Markers set in this recording; changed under m_mutex, read by anyone.
    std::atomic<int> m_markerCount{0};

    // Status, written by the worker (and Start/Stop), read by anyone.
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_failed{false};
    std::atomic<int64_t> m_startNs{0};
    std::atomic<int64_t> m_endNs{0}; // 0 while running
    std::atomic<uint64_t> m_rows{0};
    std::atomic<uint64_t> m_bytes{0};
    mutable std::mutex m_errorMutex; // guards m_error
    std::string m_error;
};

} // namespace rec
