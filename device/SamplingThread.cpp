#include "SamplingThread.h"

#include "Beep.h"
#include "DataGlove.h"
#include "GloveLink.h"
#include "PortDiagnosis.h"

#include <wx/intl.h>
#include <wx/utils.h>

#include <algorithm>
#include <new>
#include <pthread.h>
#include <string>

namespace {
// A waiting thread looks at its stop request and the line's silence this often.
const int kStepMs = 50;
} // namespace

SamplingThread::SamplingThread(std::shared_ptr<GloveLink> link, SerialTimeouts timeouts)
    : wxThread(wxTHREAD_JOINABLE), m_link(std::move(link)), m_timeouts(timeouts),
      m_port(MakeSerialPort()) {
    m_port->SetClock(m_link->Clock());
    // Made here on the GUI thread at the latest, before this writer runs (GloveLink::Start
    // makes it first, to report a lack of memory in words).
    if (!m_link->MakeStream())
        throw std::bad_alloc();
    m_discardedAtPacket = m_link->m_discarded.load();
}

SamplingThread::~SamplingThread() {
    m_link->ThreadDeleted(this);
}

wxThread::ExitCode SamplingThread::Entry() {
    // For top -H and the wake-up benchmark: "glove <id>".
    const std::string name = "glove " + std::to_string(m_link->GloveId());
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
    if (OpenUntilStopped()) {
        SendCommand("ssss");
        while (!StopRequested()) {
            if (m_port->IsOpen())
                ReadPacket();
            else
                Reconnect();
        }
        m_link->SetState(LinkState::Stopping);
        // A device that is gone cannot be told to stop.
        if (m_port->IsOpen()) {
            SendCommand("eeee");
            m_port->Close();
        }
        Beep(1500, 50);
    }
    m_watching.reset(); // the devices are no longer watched for this run
    // Last uses of the record: once the mark is clear it may be deleted. The link and its events
    // live as long as this thread object, which is deleted only after it is joined.
    m_link->ThreadEnded();
    m_running = false;
    m_link->Events().StateChanged();
    return 0;
}

bool SamplingThread::StopRequested() {
    return !m_link->Record().sampling || TestDestroy();
}

bool SamplingThread::OpenPort() {
    if (m_link->State() != LinkState::CannotOpen) // a retry keeps showing why it failed
        m_link->SetState(LinkState::Opening);
    // Until the first open succeeds the name follows the operator's setting (a link made while
    // we retry is used); from then on a reconnect reopens this same device, never another.
    const int comport = m_link->Record().comport;
    const PortDevice bound = ResolvePortDevice(comport);
    m_device = bound.path;
    m_link->SetDevice(m_device);
    if (!bound.error.empty()) {
        m_openDiagnosis = "COM" + std::to_string(comport) + ": " + bound.error;
        m_link->NoteError(m_openDiagnosis);
        m_link->SetState(LinkState::CannotOpen, OpenFailure::BindingUnreadable);
        return false;
    }
    const OpenResult r = m_port->OpenPath(m_device);
    if (r == OpenResult::Ok) {
        m_link->SetState(LinkState::Opening);
        m_lastHeardNs = SteadyNowNs();
        NewLine();
        return true;
    }
    // The reason first, so that whoever sees the state can read why.
    const int err = m_port->LastErrno();
    m_openDiagnosis =
        "COM" + std::to_string(m_link->Record().comport) + ": " +
        (err != 0 ? DiagnoseOpenFailure(m_device, err)
                  : "cannot open " + m_device + ": " + OpenFailureText(m_port->LastFailure()));
    m_link->NoteError(m_openDiagnosis);
    m_link->SetState(LinkState::CannotOpen, m_port->LastFailure());
    return false;
}

bool SamplingThread::OpenUntilStopped() {
    if (OpenPort())
        return true;
    PostOperatorMessage(m_port->LastFailure() == OpenFailure::NotSerial
                            ? wxTRANSLATE("Warning: Cannot set selected comport")
                            : wxTRANSLATE("Warning: Cannot open selected comport"),
                        m_openDiagnosis);
    while (Pause(m_timeouts.totalMs))
        if (OpenPort())
            return true;
    return false;
}

int SamplingThread::ReadPacket() {
    uint8_t bytes[kPacketSize];
    for (;;) {
        std::size_t got = 0;
        Got status;
        if (m_scanner.Idle()) {
            status = AwaitFirstByte(bytes);
            got = status == Got::All ? 1 : 0;
        } else {
            status = ReadBytes(bytes, m_scanner.Wanted(), &got);
        }
        for (std::size_t i = 0; i < got; ++i) {
            switch (m_scanner.Push(bytes[i])) {
            case PacketScanner::Step::More:
                break;
            case PacketScanner::Step::Packet:
                Deliver(m_scanner.Payload());
                return 0;
            case PacketScanner::Step::Mismatch:
                // A byte that fails is consumed; the scan never backs up to retry it.
                m_link->m_discarded += m_scanner.Dropped();
                return 0;
            }
        }
        if (status != Got::All) {
            // Cut short: the missing bytes are unknown, drop what there is of the packet.
            m_link->m_discarded += m_scanner.Abandon();
            return 0;
        }
    }
}

void SamplingThread::Deliver(const uint8_t* payload) {
    GloveSample sample;
    sample.seq = m_link->NextSeq();
    m_link->Record().Decode(payload, sample);
    sample.windowFull = ++m_sinceOpen >= DataGlove::kWindow;
    const ReadInfo read = m_port->LastRead();
    PacketArrival arrival;
    arrival.readNs = read.endNs;
    arrival.behindBytes = m_port->Buffered() + read.queued;
    arrival.countExact = read.countExact;
    const uint64_t discarded = m_link->m_discarded.load(std::memory_order_relaxed);
    arrival.skippedBytes = static_cast<std::size_t>(discarded - m_discardedAtPacket);
    m_discardedAtPacket = discarded;
    const PacketTime time = m_line.Next(arrival);
    sample.timeNs = time.timeNs;
    sample.lost = time.lost;
    sample.lostFromNs = time.lostFromNs;
    m_link->Publish(sample);
    m_lastHeardNs = SteadyNowNs();
    m_link->Published(sample, sample.timeNs);
    if (m_link->OnDisplay() && m_link->Events().onDisplayValues)
        m_link->Events().onDisplayValues();
}

SamplingThread::Got SamplingThread::AwaitFirstByte(uint8_t* byte) {
    const int64_t begin = SteadyNowNs();
    for (;;) {
        const int waited = static_cast<int>((SteadyNowNs() - begin) / 1000000);
        const int left = m_timeouts.totalMs - waited;
        if (left <= 0) {
            ++m_link->m_timeouts;
            return Got::Short;
        }
        std::size_t count = 0;
        SerialTimeouts step = m_timeouts;
        step.totalMs = std::min(left, kStepMs);
        const ReadResult r = m_port->Read(byte, 1, step);
        count = r.count;
        if (r.status == ReadStatus::Complete && count == 1)
            return Got::All;
        if (r.status == ReadStatus::Gone) {
            m_port->Close();
            m_link->SetState(LinkState::Gone);
            return Got::Gone;
        }
        NoteSilence();
        if (StopRequested())
            return Got::Stop;
    }
}

SamplingThread::Got SamplingThread::ReadBytes(uint8_t* buffer, std::size_t size,
                                              std::size_t* count) {
    const ReadResult r = m_port->Read(buffer, size, m_timeouts);
    *count = r.count;
    switch (r.status) {
    case ReadStatus::Complete:
        return Got::All;
    case ReadStatus::TimedOut:
        ++m_link->m_timeouts;
        return Got::Short;
    case ReadStatus::Gone:
        break;
    }
    // Reading on would return at once, again and again: close now and wait for the device
    // to come back at the pace of a silent line.
    m_port->Close();
    m_link->SetState(LinkState::Gone);
    return Got::Gone;
}

void SamplingThread::NewLine() {
    m_sinceOpen = 0;
    m_line.Break();
    m_discardedAtPacket = m_link->m_discarded.load(std::memory_order_relaxed);
}

void SamplingThread::NoteSilence() {
    const LinkState s = m_link->State();
    if ((s == LinkState::Streaming || s == LinkState::Opening) &&
        SteadyNowNs() - m_lastHeardNs > GloveLink::kSilentNs)
        m_link->SetState(LinkState::Silent);
}

void SamplingThread::SendCommand(const char command[4]) {
    if (!m_port->Write(command, 4, m_timeouts.totalMs)) // the glove gives no answer to check
        m_link->NoteError(std::string("could not send ") + std::string(command, 4));
}

bool SamplingThread::Pause(int ms) {
    for (int waited = 0; waited < ms; waited += kStepMs) {
        if (StopRequested())
            return false;
        wxMilliSleep(std::min(kStepMs, ms - waited));
    }
    return !StopRequested();
}

bool SamplingThread::AwaitDeviceNews(int ms) {
    const DeviceWatch& devices = m_link->Events().devices;
    for (int waited = 0; waited < ms; waited += kStepMs) {
        if (StopRequested())
            return false;
        if (devices.News() != m_newsSeen)
            return true;
        wxMilliSleep(std::min(kStepMs, ms - waited));
    }
    return !StopRequested();
}

void SamplingThread::Reconnect() {
    DeviceWatch& devices = m_link->Events().devices;
    if (!m_watching) {
        m_watching.emplace(devices);
        m_newsSeen = devices.News();
    }
    // A device that comes back shows in the watch within its period; the silent-line pace
    // stays for a device the watch cannot see.
    if (!AwaitDeviceNews(m_timeouts.totalMs))
        return;
    m_newsSeen = devices.News(); // news during the attempt leads to another one
    if (m_port->OpenPath(m_device) != OpenResult::Ok) {
        // Still missing is the ordinary wait; anything else is worth telling.
        if (m_port->LastFailure() != OpenFailure::NoSuchDevice)
            m_link->SetState(LinkState::CannotOpen, m_port->LastFailure());
        return;
    }
    m_watching.reset();
    m_lastHeardNs = SteadyNowNs();
    NewLine();
    m_link->SetState(LinkState::Opening);
    SendCommand("ssss");
    ++m_link->m_reconnects;
}

void SamplingThread::PostOperatorMessage(const char* text, const std::string& detail) {
    if (m_link->Events().onMessage)
        m_link->Events().onMessage(text, detail);
}
