#include "SamplingThread.h"

#include "Beep.h"
#include "CommandIds.h"
#include "Messages.h"

#include <wx/intl.h>
#include <wx/utils.h>

#include <algorithm>

namespace {
const unsigned char kHeader[3] = {0x20, 0x0A, 0x14};
// While the device is gone the thread looks at the sampling flag this often.
const int kStopSliceMs = 50;
} // namespace

SamplingThread::SamplingThread() : wxThread(wxTHREAD_JOINABLE), m_port(MakeSerialPort()) {}

SamplingThread::~SamplingThread() = default;

wxThread::ExitCode SamplingThread::Entry() {
    if (OpenPort()) {
        SendCommand("ssss");
        while (!StopRequested()) {
            if (m_port->IsOpen())
                ReadPacket();
            else
                Reconnect();
        }
        // A device that is gone cannot be told to stop.
        if (m_port->IsOpen()) {
            SendCommand("eeee");
            m_port->Close();
        }
        Beep(1500, 50);
    }
    // Last uses: after these the frame may delete the glove record and this thread.
    if (m_glove)
        --m_glove->users;
    m_running = false;
    return 0;
}

bool SamplingThread::StopRequested() {
    return !m_glove->sampling || TestDestroy();
}

bool SamplingThread::OpenPort() {
    const OpenResult r = m_glove ? m_port->Open(m_glove->comport) : OpenResult::CannotOpen;
    if (r == OpenResult::CannotOpen)
        PostOperatorMessage(wxTRANSLATE("Warning: Cannot open selected comport"));
    else if (r == OpenResult::CannotSet)
        PostOperatorMessage(wxTRANSLATE("Warning: Cannot set selected comport"));
    return r == OpenResult::Ok;
}

int SamplingThread::ReadPacket() {
    unsigned char Byte[200];
    std::size_t got = 0;
    // A byte that fails is consumed; the scan never backs up to retry it as a first byte.
    for (std::size_t i = 0; i < 3; ++i) {
        if (ReadBytes(Byte, 1, &got) != Got::All) {
            m_stats.discarded += i;
            return 0;
        }
        if (Byte[0] != kHeader[i]) {
            m_stats.discarded += i + 1;
            return 0;
        }
    }
    // The payload goes over the header, at the start of the buffer.
    if (ReadBytes(Byte, DataGlove::kPayloadSize, &got) != Got::All) {
        m_stats.discarded += 3 + got; // cut short: the missing bytes are unknown, drop it
        return 0;
    }
    if (!m_glove)
        return 0;
    m_glove->Decode(Byte);
    ++m_stats.packets;
    if (m_current && m_current->load() == m_glove)
        NotifyFrame();
    return 0;
}

SamplingThread::Got SamplingThread::ReadBytes(unsigned char* buffer, std::size_t size,
                                              std::size_t* count) {
    const ReadResult r = m_port->Read(buffer, size, m_timeouts);
    *count = r.count;
    switch (r.status) {
    case ReadStatus::Complete:
        return Got::All;
    case ReadStatus::TimedOut:
        ++m_stats.timeouts;
        return Got::Short;
    case ReadStatus::Gone:
        break;
    }
    // Reading on would return at once, again and again: close now and wait for the device
    // to come back at the pace of a silent line.
    m_port->Close();
    return Got::Gone;
}

void SamplingThread::SendCommand(const char command[4]) {
    (void)m_port->Write(command, 4, m_timeouts.totalMs); // the glove gives no answer to check
}

void SamplingThread::Reconnect() {
    for (int waited = 0; waited < m_timeouts.totalMs; waited += kStopSliceMs) {
        if (StopRequested())
            return;
        wxMilliSleep(std::min(kStopSliceMs, m_timeouts.totalMs - waited));
    }
    if (StopRequested() || m_port->Open(m_glove->comport) != OpenResult::Ok)
        return;
    SendCommand("ssss");
    ++m_stats.reconnects;
}

void SamplingThread::NotifyFrame() {
    if (!m_frame)
        return;
    if (m_refreshPending && m_refreshPending->exchange(true))
        return; // the frame has not yet taken the previous one
    wxQueueEvent(m_frame, new wxCommandEvent(wxEVT_NULL, ID_REFRESH_DISPLAYS));
}

void SamplingThread::PostOperatorMessage(const char* text) {
    if (!m_frame)
        return;
    // Message boxes belong to the GUI thread.
    m_frame->CallAfter([text] { ShowMessage(wxGetTranslation(text)); });
}
