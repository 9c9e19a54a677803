/*
 * Runs a program as a child process and collects what it prints, either through a pipe or in a
 * file. The constructor does the launch; after that Poll notices the exit and stores the code, and
 * the waiting and stopping methods are built on it. The pipe is read without blocking and has to
 * be emptied while waiting, or a child with much to say would stall on it. Once the exit has been
 * collected no more signals are sent, because the system may give the process id to another
 * process.
 */
#include "ChildProcess.h"

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace {

// The inherited environment with `extra` ("NAME=value") added or replacing.
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        // The "=" is part of the comparison, so an extra "PATHS=x" does not replace "PATH=/bin":
        // the first five characters are "PATHS", not "PATH=".
        for (const std::string& x : extra)
            replaced |= x.compare(0, name.size() + 1, name + "=") == 0;
        if (!replaced)
            env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// The pointers lead into the strings' own buffers, so `strings` must outlive the result and stay
// unchanged. execve finds the end of the list by the closing null.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (std::string& s : strings)
        p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

} // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args)
    : ChildProcess(program, args, Options{}) {}

// If the pipe or the output file cannot be opened, it returns before forking. A program that
// cannot be executed shows up later as exit code 127, since the fork itself had succeeded.
ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           Options options)
    : m_options(std::move(options)) {
    // Everything the child needs is prepared before fork: only async-signal-safe calls after it.
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<std::string> envStrings = Environment(m_options.env);
    std::vector<char*> argv = Pointers(argStrings);
    std::vector<char*> envp = Pointers(envStrings);
    int out = -1;
    int fds[2] = {-1, -1};
    if (m_options.outputFile.empty()) {
        // Both ends close at execve; the copies made by dup2 do not inherit that flag, so the
        // child keeps just its standard streams.
        if (pipe2(fds, O_CLOEXEC) != 0)
            return;
        out = fds[1];
    } else {
        out = open(m_options.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out < 0)
            return;
    }
    // Taken before the fork: if the parent dies before prctl takes effect, no signal comes, and
    // the child sees it by a changed parent id.
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid == 0) {
        // A test that dies must not leave the child running (or holding ctest's output pipe).
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(127);
        dup2(out, STDOUT_FILENO);
        if (m_options.captureStderr)
            dup2(out, STDERR_FILENO);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(out);
    if (fds[0] >= 0) {
        if (m_pid > 0) {
            m_fd = fds[0];
            // Affects the reading end only; the child's writes still block when the pipe is full.
            fcntl(m_fd, F_SETFL, O_NONBLOCK);
        } else {
            close(fds[0]);
        }
    }
}

ChildProcess::~ChildProcess() {
    if (Started() && !m_exited)
        Stop(m_options.stopSignal);
    if (m_fd >= 0)
        close(m_fd);
}

bool ChildProcess::Poll() {
    if (m_exited)
        return true;
    if (!Started())
        return false;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) != m_pid)
        return false;
    m_exited = true;
    // Death by a signal is reported as shells do: SIGTERM, 15, gives 143.
    m_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // What the child wrote just before it ended is still in the pipe.
    Drain();
    return true;
}

// Polls before looking at the clock, so even a timeout of 0 notices a child that has already
// ended.
bool ChildProcess::WaitExit(int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!Poll()) {
        if (!Started() || std::chrono::steady_clock::now() > end)
            return false;
        Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void ChildProcess::Signal(int sig) {
    if (Started() && !m_exited)
        kill(m_pid, sig);
}

void ChildProcess::Stop(int sig) {
    if (!Started() || m_exited)
        return;
    kill(m_pid, sig);
    // Read while waiting, so a child blocked on a full pipe can still end; one that ignores
    // the signal is killed after a generous wait.
    if (!WaitExit(30000)) {
        kill(m_pid, SIGKILL);
        // SIGKILL cannot be ignored, so this waits until the exit is collected.
        while (!WaitExit(1000)) {
        }
    }
}

void ChildProcess::Drain() {
    if (m_fd < 0)
        return;
    char buffer[4096];
    ssize_t n;
    // Ends both when the pipe is empty for now (-1) and when its writers have closed it (0).
    while ((n = read(m_fd, buffer, sizeof buffer)) > 0)
        m_output.append(buffer, static_cast<size_t>(n));
}

const std::string& ChildProcess::Output() {
    if (m_fd >= 0) {
        Drain();
    } else if (!m_options.outputFile.empty()) {
        // The file is read afresh on each call and replaces the earlier text, whereas pipe output
        // accumulates.
        std::ifstream in(m_options.outputFile);
        m_output.assign(std::istreambuf_iterator<char>(in), {});
    }
    return m_output;
}

// Counts a line only once its newline has arrived: getline reaches the end of the text on an
// unfinished one. So "port 80" does not match a half-written "port 8080".
bool ChildProcess::Said(const std::string& tail) {
    std::istringstream lines(Output());
    std::string line;
    while (std::getline(lines, line))
        if (!lines.eof() && line.size() >= tail.size() &&
            line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
            return true;
    return false;
}
