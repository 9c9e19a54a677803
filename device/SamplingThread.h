// One worker per sampling run of a glove: owns the glove's serial port for the run, decodes its
// packets into the glove record and publishes each one, stamped with its time on the glove's
// line, into the link's stream.
#pragma once

#include "DeviceWatch.h"
#include "LineModel.h"
#include "PacketCodec.h"
#include "SerialPort.h"

#include <wx/thread.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class GloveLink;

class SamplingThread : public wxThread { // wxTHREAD_JOINABLE: its starter Wait()s and deletes it
public:
    // Made by GloveLink::Start; usable without running for driving the steps by hand.
    SamplingThread(std::shared_ptr<GloveLink> link, SerialTimeouts timeouts);
    ~SamplingThread() override;

    const GloveLink& Link() const { return *m_link; }

    // Set by the link before Run; cleared by this thread as its very last action: while it is
    // set the thread may still use its glove record (the one sign of that; the table, the link
    // and the close sequence all read it).
    std::atomic<bool> m_running{false};

    // Opens and configures the glove's device; on failure sets the state and the reason.
    bool OpenPort();
    // One packet attempt: header scan, payload, decode, publish. Always 0.
    int ReadPacket();

protected:
    ExitCode Entry() override;

private:
    enum class Got { All, Short, Gone, Stop };
    // Waits for the first byte of a packet in short steps, so that a silent line is noticed
    // and a stop is taken within a step.
    Got AwaitFirstByte(uint8_t* byte);
    Got ReadBytes(uint8_t* buffer, std::size_t size, std::size_t* count);
    void Deliver(const uint8_t* payload);
    void SendCommand(const char command[4]);
    // Keeps trying to open the device at the pace of a silent line until it opens or the run
    // is stopped; the first failure of a start tells the operator.
    bool OpenUntilStopped();
    // While the device is gone: waits until the serial devices change (or at most one
    // silent-line period), then tries once to reopen it.
    void Reconnect();
    // Sleeps up to `ms` in short steps; false when a stop was asked for meanwhile.
    bool Pause(int ms);
    // The same, but ends early once the device watch has news beyond m_newsSeen.
    bool AwaitDeviceNews(int ms);
    bool StopRequested();
    // The port was (re)opened: the glove's line and the averaging window start afresh.
    void NewLine();
    void NoteSilence();
    void PostOperatorMessage(const char* text, const std::string& detail = std::string());

    // All below: used only by the thread that runs Entry (or by the caller of
    // OpenPort/ReadPacket when no thread runs).
    std::shared_ptr<GloveLink> m_link;
    SerialTimeouts m_timeouts;
    std::unique_ptr<SerialPort> m_port;
    std::string m_device;        // the path this run opens, and reopens after an unplug
    std::string m_openDiagnosis; // why the last open failed: port, device, reason, fix
    PacketScanner m_scanner;
    LineModel m_line;
    uint64_t m_discardedAtPacket = 0; // the link's discarded count at the last packet
    int64_t m_lastHeardNs = 0;        // steady time of the last packet or of the open
    // Packets decoded since the port was last opened: the averages hold only this run's
    // samples once it reaches the record's window length.
    int m_sinceOpen = 0;
    // Held from the device's going away until it is open again: the devices are watched.
    std::optional<DeviceWatch::Hold> m_watching;
    uint64_t m_newsSeen = 0; // the watch's news when the last reopen was tried
};
