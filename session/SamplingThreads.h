// The table of sampling threads the session has started. The entries are joinable threads that
// only the GUI thread enters, waits for and deletes; a thread reports its end through
// m_running, which it clears as its last action.
#pragma once

class SamplingThread;

constexpr int kSamplingThreadSlots = 256;

// Filled in start order from entry 0; the frame keeps the number of entries in use.
extern SamplingThread* g_samplingThreads[kSamplingThreadSlots];

// Joins and deletes the threads among table[0, count) that have ended, moves the others to the
// front in their start order, clears the freed entries and returns how many remain.
int ReclaimEndedThreads(SamplingThread** table, int count);

// For each of table[0, count) in order: sleeps `stepMs` at a time while its m_running is set.
void WaitWhileRunning(SamplingThread* const* table, int count, int stepMs);

// Joins (waiting for any still running) and deletes table[0, count) and clears the entries.
void JoinAndDeleteAll(SamplingThread** table, int count);
