/*
 * Keeps a table of thread pointers packed from entry 0: ended threads are joined, deleted and
 * squeezed out, and the rest can be polled and then joined in table order.
 */
#include "SamplingThreads.h"

#include "SamplingThread.h"

#include <wx/utils.h>

SamplingThread* g_samplingThreads[kSamplingThreadSlots] = {};

namespace {
void JoinAndDelete(SamplingThread* thread) {
    thread->Wait();
    delete thread;
}
} // namespace

int ReclaimEndedThreads(SamplingThread** table, int count) {
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        SamplingThread* thread = table[i];
        if (thread->m_running) {
            // `kept` is at most `i`, so no unread entry is overwritten: of A, B, C with B ended, C
            // moves to entry 1 and entry 2 is cleared.
            table[kept++] = thread;
        } else {
            // m_running is the thread's last write: what remains is leaving Entry.
            JoinAndDelete(thread);
        }
    }
    for (int i = kept; i < count; ++i)
        table[i] = nullptr;
    return kept;
}

void WaitWhileRunning(SamplingThread* const* table, int count, int stepMs) {
    for (int i = 0; i < count; ++i)
        while (table[i]->m_running)
            wxMilliSleep(stepMs);
}

void JoinAndDeleteAll(SamplingThread** table, int count) {
    for (int i = 0; i < count; ++i) {
        JoinAndDelete(table[i]);
        table[i] = nullptr;
    }
}
