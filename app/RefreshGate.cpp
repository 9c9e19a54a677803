/*
 * An atomic flag lets one refresh through and holds back later requests until a paint, a refresh
 * without a paint, or the patience time ends the wait.
 */
#include "RefreshGate.h"

#include "SteadyClock.h"

RefreshGate::RefreshGate(std::function<int64_t()> clockNs) : m_clockNs(std::move(clockNs)) {
    if (!m_clockNs)
        m_clockNs = SteadyNowNs;
}

bool RefreshGate::Request() {
    if (!m_pending.exchange(true)) {
        m_sinceNs = m_clockNs();
        return true;
    }
    int64_t since = m_sinceNs.load();
    const int64_t now = m_clockNs();
    // One of several sampling threads wins the late refresh.
    return now - since > kPatienceNs && m_sinceNs.compare_exchange_strong(since, now);
}

// With no paint asked for, Painted may not come, so the gate opens here.
void RefreshGate::Handled(bool paintAsked) {
    if (!paintAsked)
        m_pending = false;
}
