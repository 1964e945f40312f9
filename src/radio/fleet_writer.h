#pragma once
// Writes one image into many radios: one worker thread and one serial link per
// port, each running the single write of the transfer worker (connect without
// a port search, 126 blocks, the end command), optionally read back and
// compared. Once: every port writes the radio on it and ends. Each: every port
// writes radio after radio, waiting quietly for the next one to answer and for
// the last one to be gone, so that no radio is written twice. Radios are
// numbered across all ports as they are taken on, and each may get a PTT-ID
// start code of its own.
// Threads: the owner (the CLI's main thread, a dialog's UI thread) calls every
// member; the workers report through atomics and a locked list of results.
// The destructor stops the workers and waits for them. Docs: docs/fleet-writing.md.

#include "model/radio_image.h"
#include "platform/serial_port.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class CloneProtocol;
class SerialLink;

enum class FleetMode { Once, Each };

struct FleetOptions
{
    // Handshake text, the password check and [ports]: the file the links map
    // port numbers with.
    std::string settingsPath;
    RadioImage image {};
    FleetMode mode = FleetMode::Once;
    // Each: the run ends once this many radios are written; 0 runs until Stop.
    int count = 0;
    // Read every written radio back and compare it with what was written.
    bool verify = false;
    // The first radio's PTT-ID start code, counted up for each next radio
    // (CountPttCode); empty keeps the image's own code.
    std::string pttIdFrom;
};

enum class FleetPhase : int {
    Starting,
    WaitingForDevice, // Each: the port's device is missing or held elsewhere; tried again
    WaitingForRadio, // Each: handshakes until a radio answers
    Writing,
    Verifying,
    WaitingForRemoval, // Each: the radio written last still answers
    Finished,
};

enum class FleetOutcome : int {
    Written, // and, with verify, read back the same
    PortUnusable, // the port cannot be opened: openError says why
    NoRadio, // Once: nothing answered the handshake
    NoIdentification, // the handshake was answered, the identification was not
    TypeError, // the identification was incomplete
    Streaming, // the port keeps sending data: another device on it
    WriteFailed, // a block was not acknowledged; the radio holds the blocks before it
    Cancelled, // stopped part way: the radio holds the blocks written so far
    NotVerified, // written completely, the read-back was stopped
    VerifyFailed, // written completely, the read-back failed
    VerifyDiffers, // the radio holds other bytes than were written
    VerifyNotAllRead, // blocks the radio would not give back; the rest is the same
    NoCodeLeft, // the PTT-ID codes would pass 15 characters
};

// True where the radio on the port holds the image (verified when asked).
constexpr bool IsFleetSuccess(FleetOutcome outcome)
{
    return outcome == FleetOutcome::Written;
}

// One radio taken on, or one port that failed before any radio.
struct FleetRadio
{
    int port = 0;
    std::string device;
    // 1, 2, ... across all ports in the order radios were taken on; 0 when
    // the port failed before a radio answered.
    int number = 0;
    bool identified = false;
    std::array<std::uint8_t, 8> identification {};
    // The PTT-ID start code written; empty when the image's own was kept.
    std::string pttId;
    FleetOutcome outcome = FleetOutcome::Written;
    // Written and read back the same.
    bool verified = false;
    // Percentage of blocks written when it ended.
    int progress = 0;
    // From the handshake that found the radio to the end of the write (and read-back).
    double seconds = 0.0;
    // Wall-clock time it ended (seconds since the epoch).
    std::int64_t endedAt = 0;
    // PortUnusable: why the port did not open.
    SerialOpenError openError = SerialOpenError::None;
    int openErrno = 0;
    // The port's device went away during the exchange (cable pulled).
    bool gone = false;
    // VerifyDiffers: bytes that differ; VerifyNotAllRead: blocks not read back.
    int differingBytes = 0;
    int unreadBlocks = 0;
};

struct FleetPortStatus
{
    int port = 0;
    std::string device;
    FleetPhase phase = FleetPhase::Starting;
    // Percentage of the write (Writing) or the read-back (Verifying).
    int progress = 0;
    int written = 0;
    int failed = 0;
    // The radio being written or waited on to go; 0 when none.
    int radio = 0;
};

class FleetWriter
{
public:
    // Makes the link of one port, its [ports] mapping set (the settings file
    // the owner uses).
    using LinkFactory = std::function<std::unique_ptr<SerialLink>()>;

    // How long an Each worker sleeps between looks at a missing device and
    // between handshakes to a radio that is still there.
    static constexpr int kDevicePollMs = 250;
    static constexpr int kRemovalPollMs = 250;
    // Handshakes in a row without an answer that make a written radio gone
    // (each is ten tries over about half a second).
    static constexpr int kSilentProbesForGone = 2;

    FleetWriter(FleetOptions options, LinkFactory makeLink);
    ~FleetWriter();
    FleetWriter(const FleetWriter&) = delete;
    FleetWriter& operator=(const FleetWriter&) = delete;

    // Starts one worker per port number; call once.
    void Start(const std::vector<int>& ports);
    // Every worker stops at its next block or wait: a radio part way is
    // reported Cancelled.
    void Stop();
    // No radio is taken on any more: waiting workers end, radios being
    // written are finished first.
    void Finish();
    // Some worker has not returned yet.
    bool Running() const;
    // Waits for every worker.
    void Join();

    std::vector<FleetPortStatus> Status() const;
    // The results reported since the last call, in the order they came.
    std::vector<FleetRadio> TakeResults();

private:
    struct Port;
    // A slot under the count and the offset of the PTT-ID code that goes with it.
    struct Slot
    {
        bool granted = false;
        std::uint64_t code = 0;
    };

    void RunOnce(Port& port);
    void RunEach(Port& port);
    // The port opened, protocol connected: writes the radio (and reads it
    // back); false when no slot was free (Each, count reached by radios still
    // in progress), so nothing was written.
    bool WriteRadio(Port& port, CloneProtocol& protocol, double startedAt);
    void VerifyRadio(Port& port, CloneProtocol& protocol, const RadioImage& written, FleetRadio& radio);
    // Each: handshakes until the radio stops answering or its device goes.
    void WaitForRemoval(Port& port, CloneProtocol& protocol);
    // Sleeps ms in short slices; false when the wait was ended by Stop or Finish.
    bool Pause(int ms) const;
    bool Stopping() const { return m_stop.load() != 0; }
    bool Ending() const { return m_stop.load() != 0 || m_finish.load() != 0; }

    FleetRadio NewRecord(const Port& port) const;
    void Report(Port& port, FleetRadio radio);

    Slot Claim();
    void Release(const Slot& slot, bool written);

    const FleetOptions m_options;
    LinkFactory m_makeLink;
    std::vector<std::unique_ptr<Port>> m_ports;
    std::atomic<int> m_stop { 0 };
    std::atomic<int> m_finish { 0 };
    std::atomic<int> m_nextNumber { 1 };

    mutable std::mutex m_mutex; // guards everything below
    std::vector<FleetRadio> m_results;
    int m_claimed = 0; // radios written and radios being written
    int m_written = 0;
    std::uint64_t m_nextCode = 0;
    std::set<std::uint64_t> m_freeCodes; // given back by radios that failed
};
