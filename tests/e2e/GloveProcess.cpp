/*
 * Runs a program as a child process with its standard output on a pipe, and lets a test wait for
 * its exit or look for a printed line. Output is collected only when WaitExit or Said drains the
 * pipe, so Output() is as fresh as the last such call. Once WaitExit has reaped the child, m_pid
 * is -1 and the destructor sends no signal.
 */
#include "GloveProcess.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

GloveProcess::GloveProcess(const std::string& program, const std::vector<std::string>& args) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    m_pid = fork();
    if (m_pid == 0) {
        // A test that dies must not leave the glove holding ctest's output pipe.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The copy made by dup2 loses close-on-exec, so standard output survives execv while both
        // original pipe ends close.
        dup2(fds[1], STDOUT_FILENO);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(fds[1]);
    m_fd = fds[0];
    // Non-blocking, so Drain returns when the pipe is empty instead of waiting for more output.
    fcntl(m_fd, F_SETFL, O_NONBLOCK);
}

GloveProcess::~GloveProcess() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    if (m_fd >= 0)
        close(m_fd);
}

bool GloveProcess::WaitExit(int timeoutMs, int& code) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_pid > 0) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            // A child ended by SIGTERM (15) gives 143.
            code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            Drain();
            return true;
        }
        if (std::chrono::steady_clock::now() > end)
            return false;
        // Emptying the pipe while waiting keeps a talkative child from blocking on a full one.
        Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void GloveProcess::Drain() {
    char buffer[512];
    ssize_t n;
    while (m_fd >= 0 && (n = read(m_fd, buffer, sizeof buffer)) > 0)
        m_output.append(buffer, static_cast<size_t>(n));
}

bool GloveProcess::Said(const std::string& tail) {
    Drain();
    std::istringstream lines(m_output);
    std::string line;
    // getline sets eof when the last line has no newline yet; such a partial line is not matched.
    while (std::getline(lines, line))
        if (!lines.eof() && line.size() >= tail.size() &&
            line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
            return true;
    return false;
}
