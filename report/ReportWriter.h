// Writes the reports of finished recordings on a thread of its own, one after the other, so
// that neither the window nor the recorder waits while a long recording is read back.
#pragma once

#include "QualityReport.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace report {

struct WriteResult {
    std::string csvPath;
    std::string htmlPath, jsonPath;
    bool ok = false;
    std::string error; // when not ok
    Verdict verdict = Verdict::Complete;
    std::string verdictLine;
};

class ReportWriter {
public:
    // `done` is called on the writer's thread after each report (written or not).
    explicit ReportWriter(std::function<void(const WriteResult&)> done = {});
    ~ReportWriter(); // writes every report asked for, then ends
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;

    // Any thread. The report of the recording at `csvPath`, with these options.
    void Add(const std::string& csvPath, const Options& options);
    // Any thread but the writer's: waits until every report asked for is written.
    void Wait();
    bool Busy() const;

private:
    void Run();

    std::function<void(const WriteResult&)> m_done;
    // Guards m_queue, m_working and m_stop.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake, m_idle;
    std::deque<std::pair<std::string, Options>> m_queue;
    bool m_working = false;
    bool m_stop = false;
    std::thread m_thread; // last: starts after the members it uses
};

// Builds and writes the report of one recording, as the writer's thread does.
WriteResult WriteReport(const std::string& csvPath, const Options& options);

} // namespace report
