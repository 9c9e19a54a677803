// A virtual glove served on a thread of its own, from construction until destruction: what the
// in-process tests and benchmarks plug in where an operator plugs in a glove.
#pragma once

#include "GloveSimulator.h"

#include <atomic>
#include <string>
#include <thread>

namespace glovesim {

class GloveOnThread {
public:
    // `linkPath`: where the glove's device link goes (a port's link under WINDIR/ports).
    GloveOnThread(const SimOptions& options, const std::string& linkPath)
        : m_sim(options, linkPath, [](const std::string&) {}) {
        m_ok = m_sim.Start();
        if (m_ok)
            m_thread = std::thread([this] { m_sim.Run(m_stop); });
    }
    ~GloveOnThread() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    GloveOnThread(const GloveOnThread&) = delete;
    GloveOnThread& operator=(const GloveOnThread&) = delete;

    // False when the device could not be made (Error() says why); nothing is served then.
    bool Ok() const { return m_ok; }
    const std::string& Error() const { return m_sim.Error(); }
    const SimStats& Stats() const { return m_sim.Stats(); }
    // The scripted pose held now ends (see PoseScript.h).
    void NextPose() { m_sim.RequestNextPose(); }

private:
    GloveSimulator m_sim;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    bool m_ok = false;
};

} // namespace glovesim
