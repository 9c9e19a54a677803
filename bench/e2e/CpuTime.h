// CPU time of processes and threads from /proc, in seconds (utime + stime).
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace e2e {

// `path` is a /proc/.../stat file; 0 when it cannot be read.
inline double StatCpuSeconds(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return 0;
    char buf[1024] = {};
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = 0;
    const char* p = std::strrchr(buf, ')'); // the command name may hold spaces and brackets
    unsigned long long ut = 0, st = 0;
    if (!p ||
        std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &ut, &st) != 2)
        return 0;
    return double(ut + st) / double(sysconf(_SC_CLK_TCK));
}

inline double ProcessCpuSeconds(int pid) {
    return pid > 0 ? StatCpuSeconds("/proc/" + std::to_string(pid) + "/stat") : 0;
}

// A thread of this process.
inline double ThreadCpuSeconds(int tid) {
    return tid > 0 ? StatCpuSeconds("/proc/self/task/" + std::to_string(tid) + "/stat") : 0;
}

} // namespace e2e
