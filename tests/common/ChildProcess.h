// Runs a program as a child process for a test: output captured, bounded waits, never left
// running when the test ends (or dies).
#pragma once

#include <csignal>
#include <string>
#include <sys/types.h>
#include <vector>

class ChildProcess {
public:
    struct Options {
        // "NAME=value" entries added to (or replacing in) the inherited environment.
        std::vector<std::string> env;
        // Empty: output goes to a pipe read by Output()/Said(). Otherwise it goes to this file.
        std::string outputFile;
        // False: only stdout is captured, stderr stays the test's own.
        bool captureStderr = true;
        // Sent by the destructor to a child still running; it is then waited for.
        int stopSignal = SIGTERM;
    };
    // Captures stdout only (for programs whose stdout is read line by line while they run).
    static Options StdoutOnly() {
        Options o;
        o.captureStderr = false;
        return o;
    }

    ChildProcess(const std::string& program, const std::vector<std::string>& args);
    ChildProcess(const std::string& program, const std::vector<std::string>& args, Options options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    // True once the child has ended; its exit code (or 128 + signal) is then in ExitCode().
    bool Poll();
    bool Running() { return Started() && !Poll(); }
    // Waits up to `timeoutMs` for the child to end, reading its output meanwhile.
    bool WaitExit(int timeoutMs);
    int ExitCode() const { return m_code; }
    bool ExitedCleanly() const { return m_exited && m_code == 0; }
    void Signal(int sig);
    // Sends `sig` and waits for the child to end (SIGKILL after 30 s).
    void Stop(int sig = SIGTERM);

    // Everything it has printed so far.
    const std::string& Output();
    // True when a complete line equal to or ending with `tail` has been printed.
    bool Said(const std::string& tail);

private:
    void Drain();

    Options m_options;
    pid_t m_pid = -1;
    int m_fd = -1; // read end of the output pipe, -1 when output goes to a file
    bool m_exited = false;
    int m_code = -1;
    std::string m_output;
};
