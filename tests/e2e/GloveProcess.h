// velmara-glove-sim run as its own process, as an operator starts it, with its printed lines
// collected for the test to wait on.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class GloveProcess {
public:
    // Starts the program with `args`; it inherits the environment (WINDIR).
    GloveProcess(const std::string& program, const std::vector<std::string>& args);
    ~GloveProcess(); // SIGTERM, then waits for it

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    // Waits up to `timeoutMs` for the program to end; its exit code, or 128 + the signal that
    // ended it, goes to `code`.
    bool WaitExit(int timeoutMs, int& code);
    // Reads what it has printed so far; true when a complete line equal to or ending with
    // `tail` is among the lines.
    bool Said(const std::string& tail);
    const std::string& Output() const { return m_output; }

private:
    void Drain();

    pid_t m_pid = -1; // -1 once it has been waited for
    int m_fd = -1;
    std::string m_output;
};
