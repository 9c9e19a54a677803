/*
 * Builds and writes reports one at a time on a background thread fed from a queue. Add queues a
 * job and wakes Run, which does the slow work with the mutex released and calls the callback
 * before it counts the job as done. Wait and Busy judge by the queue and the working flag
 * together.
 */
#include "ReportWriter.h"

#include "ReportOutput.h"

namespace report {

WriteResult WriteReport(const std::string& csvPath, const Options& options) {
    WriteResult result;
    result.csvPath = csvPath;
    const ReportPaths paths = PathsFor(csvPath);
    result.jsonPath = paths.json;
    result.htmlPath = paths.html;
    Report report;
    // The first step to fail fills in the error and skips the rest; the paths are already set, so
    // a failed result still names its files.
    if (!BuildReport(csvPath, options, &report, &result.error) ||
        !WriteReportFiles(csvPath, report, &result.error))
        return result;
    result.ok = true;
    result.verdict = report.verdict;
    result.verdictLine = VerdictLine(report);
    return result;
}

ReportWriter::ReportWriter(std::function<void(const WriteResult&)> done)
    : m_done(std::move(done)), m_thread(&ReportWriter::Run, this) {}

ReportWriter::~ReportWriter() {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void ReportWriter::Add(const std::string& csvPath, const Options& options) {
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_queue.emplace_back(csvPath, options);
    }
    m_wake.notify_all();
}

void ReportWriter::Wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return m_queue.empty() && !m_working; });
}

bool ReportWriter::Busy() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return !m_queue.empty() || m_working;
}

void ReportWriter::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_queue.empty())
            return; // stopping, and nothing is left to write
        // A copy, since pop_front destroys the element.
        const auto job = m_queue.front();
        m_queue.pop_front();
        // Set under the same lock as the pop, or Wait could see an empty queue while the job is
        // still to be written.
        m_working = true;
        lock.unlock();
        const WriteResult result = WriteReport(job.first, job.second);
        // Called without the lock, so the callback may call Add; Wait would block for ever there,
        // as m_working is still true.
        if (m_done)
            m_done(result);
        lock.lock();
        m_working = false;
        m_idle.notify_all();
    }
}

} // namespace report
