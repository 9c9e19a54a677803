// One worker per sampled glove: owns the glove's serial port for one sampling run, decodes its
// packets into the glove record and tells the frame when the selected glove has new values.
#pragma once

#include "DataGlove.h"
#include "SerialPort.h"

#include <wx/event.h>
#include <wx/thread.h>

#include <atomic>
#include <cstdint>
#include <memory>

// Atomic counters the GUI can read at any time.
struct LinkStats {
    std::atomic<uint64_t> packets{0};    // payloads decoded
    std::atomic<uint64_t> discarded{0};  // bytes thrown away by the header scan (also the
                                         // bytes of a packet cut short by a time-out)
    std::atomic<uint64_t> timeouts{0};   // reads that timed out
    std::atomic<uint64_t> reconnects{0}; // successful re-opens after the device went away
};

class SamplingThread : public wxThread { // wxTHREAD_JOINABLE: the frame Wait()s and deletes it
public:
    SamplingThread();
    ~SamplingThread() override;

    // Set by the frame before Create()/Run(); never changed afterwards.
    DataGlove* m_glove = nullptr;
    std::atomic<DataGlove*>* m_current = nullptr; // &project.m_selectedGlove
    wxEvtHandler* m_frame = nullptr;              // receives 6010 and the failure messages
    // Frame-owned: set here when a refresh is queued, cleared by the frame's handler before it
    // repaints, so at most one refresh waits in the frame's queue.
    std::atomic<bool>* m_refreshPending = nullptr;
    SerialTimeouts m_timeouts; // {4000 ms total, 100 ms between bytes}
    // Set by the frame before Run; cleared by this thread as its very last action.
    std::atomic<bool> m_running{false};
    LinkStats m_stats;

    // Opens and configures the glove's port; on failure posts the operator message.
    bool OpenPort();
    // One packet attempt: header scan, payload, decode, notification. Always 0.
    int ReadPacket();

protected:
    ExitCode Entry() override;

private:
    enum class Got { All, Short, Gone };
    Got ReadBytes(unsigned char* buffer, std::size_t size, std::size_t* count);
    void SendCommand(const char command[4]);
    // One silent-line period of waiting while the device is gone, then one try to reopen it.
    void Reconnect();
    bool StopRequested();
    void NotifyFrame();
    void PostOperatorMessage(const char* text);

    // Used only by the thread that runs Entry (or by the caller of OpenPort/ReadPacket when
    // no thread runs).
    std::unique_ptr<SerialPort> m_port;
};
