// The PC side of the clone protocol (the same CloneProtocol, TransferWorker and
// TestModeRadio code the program runs) against a radio whose every reply the
// fuzzer chooses, on a link and clock in virtual time: a 500 ms time-out or
// the settling second after a write costs nothing, so every wait and retry
// path is reached at thousands of inputs a second. Checked: every run ends
// with an outcome; a read writes only into the image range it owns and leaves
// a block it skipped as it was; only a port that kept sending is called so;
// and a radio that never answers costs exactly the protocol's waits.
// Input: one byte choosing the procedure (low four bits; 6-15 all take the
// block-level path; bit 0x10: the next byte is the write after which a
// transfer is cancelled), then one reply per frame the PC writes: a header
// byte (low five bits the length, 0 = say nothing; high three bits when the
// first byte arrives, from kReplyDelaysMs; 0xE0 = the port streams from then
// on) and that many bytes, one a millisecond. Once the input runs out the
// radio is silent.

#include "fuzz_input.h"
#include "fuzz_scratch.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "radio/clone_protocol.h"
#include "radio/radio_link.h"
#include "radio/test_mode_radio.h"
#include "radio/transfer_job.h"
#include "radio/transfer_worker.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>

namespace {

// Just before and just after each of the protocol's waits (50, 100, 500 ms).
constexpr std::uint64_t kReplyDelaysMs[] = { 0, 20, 45, 55, 95, 105, 495, 505 };
constexpr std::uint8_t kStreamHeader = 0xE0;
// The protocol's own waits, which the seam must carry whole: a radio that
// never answers costs the settling pause after opening and ten handshake
// tries of a 1 ms write delay and a 50 ms wait.
constexpr std::uint64_t kSilentConnectMs = 100 + 10 * (1 + 50);

// VELMAR_FUZZ_VERBOSE=1 prints each run's outcome, to see how deep a seed gets.
void Trace(const char* what, int outcome)
{
    static const bool verbose = std::getenv("VELMAR_FUZZ_VERBOSE") != nullptr;
    if (verbose)
        std::fprintf(stderr, "%s: outcome %d\n", what, outcome);
}

// The settings both procedures read; the search is off, so only COM1 is opened.
struct FuzzSettings
{
    std::string withPassword = FuzzScratchFile("password.ini");
    std::string withoutPassword = FuzzScratchFile("plain.ini");

    FuzzSettings()
    {
        for (const std::string* file : { &withPassword, &withoutPassword }) {
            WritePrivateProfileString("setup", "com", "1", *file);
            WritePrivateProfileString("setup", "searchcom", "0", *file);
            WritePrivateProfileString("setup", "communication", "VLMPROG", *file);
        }
        WritePrivateProfileString("setup", "password", "1", withPassword);
        WritePrivateProfileString("setup", "password", "0", withoutPassword);
    }
};

class VirtualClock final : public TickClock
{
public:
    std::uint32_t Now() override { return static_cast<std::uint32_t>(now); }
    void Sleep(unsigned milliseconds) override { now += milliseconds; }

    std::uint64_t now = 0;
};

// COM1 with the scripted radio behind it. A write takes the next reply from
// the input; a read takes the bytes that have arrived by its deadline and
// moves the clock to the moment it returns, as the real link would.
class ScriptedLink final : public RadioLink
{
public:
    ScriptedLink(VirtualClock& clock, FuzzInput& replies)
        : m_clock(clock)
        , m_replies(replies)
    {
    }

    int Open(int port, int) override
    {
        m_open = port == 1;
        return m_open ? 1 : 0;
    }
    void Close() override
    {
        m_open = false;
        m_pending.clear();
    }
    bool IsOpen() const override { return m_open; }

    int Write(const unsigned char*, int count, int delay) override
    {
        m_clock.Sleep(static_cast<unsigned>(std::max(delay, 0)));
        if (!m_open)
            return 0;
        ++writes;
        if (onWrite)
            onWrite(writes);
        if (m_replies.Empty())
            return count;
        const std::uint8_t header = m_replies.Byte();
        if (header == kStreamHeader) {
            streamed = true;
            m_streamByte = m_replies.Byte();
            return count;
        }
        std::uint64_t at = m_clock.now + kReplyDelaysMs[header >> 5];
        for (const char byte : m_replies.Bytes(header & 0x1F))
            m_pending.push_back({ static_cast<unsigned char>(byte), at++ });
        return count;
    }

    int Read(unsigned char* buffer, int count, int timeoutMs) override
    {
        const std::uint64_t deadline = m_clock.now + static_cast<std::uint64_t>(std::max(timeoutMs, 0));
        int got = 0;
        while (m_open && got < count) {
            if (!m_pending.empty() && m_pending.front().at <= deadline) {
                buffer[got++] = m_pending.front().byte;
                m_clock.now = std::max(m_clock.now, m_pending.front().at);
                m_pending.pop_front();
            } else if (m_pending.empty() && streamed) {
                buffer[got++] = m_streamByte;
            } else {
                break;
            }
        }
        if (got < count)
            m_clock.now = deadline;
        return got;
    }

    bool streamed = false;
    int writes = 0;
    // Called with the number of writes so far, before the reply is scheduled.
    std::function<void(int)> onWrite;

private:
    struct Pending
    {
        unsigned char byte;
        std::uint64_t at;
    };

    VirtualClock& m_clock;
    FuzzInput& m_replies;
    bool m_open = false;
    unsigned char m_streamByte = 0;
    std::deque<Pending> m_pending;
};

using Image = std::array<unsigned char, 4096>;

Image Canary()
{
    Image image;
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<unsigned char>(i * 7 + 3);
    return image;
}

// Bytes outside [begin, end) are as they were.
bool UnchangedOutside(const Image& before, const Image& after, std::size_t begin, std::size_t end)
{
    return std::equal(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(begin), after.begin())
        && std::equal(before.begin() + static_cast<std::ptrdiff_t>(end), before.end(),
            after.begin() + static_cast<std::ptrdiff_t>(end));
}

void RunTransfer(const std::string& settings, bool read, FuzzInput& input, int cancelAfterWrite)
{
    VirtualClock clock;
    ScriptedLink link(clock, input);
    const bool silentRadio = input.Empty();
    const Image before = Canary();
    Image image = before;
    TransferJob job;
    job.port = &link;
    job.clock = &clock;
    job.settingsPath = settings;
    job.isRead = read ? 1 : 0;
    job.image = image.data();
    if (cancelAfterWrite > 0)
        link.onWrite = [&job, cancelAfterWrite](int writes) {
            if (writes == cancelAfterWrite)
                job.cancel = 1;
        };
    TransferWorker(&job);
    Trace(read ? "read" : "write", job.status);
    FUZZ_CHECK(IsFinalTransferStatus(job.status) || job.cancel);
    FUZZ_CHECK(job.status != PortStreaming || link.streamed);
    if (silentRadio && cancelAfterWrite == 0)
        FUZZ_CHECK(job.status == PortError && clock.now == kSilentConnectMs);
    const std::size_t cloned = CloneProtocol::kTransferBlocks * CloneProtocol::kBlockSize;
    FUZZ_CHECK(UnchangedOutside(before, image, 0, read ? cloned : 0));
    FUZZ_CHECK(job.progress >= 0 && job.progress <= 100);
    for (const int address : job.skippedBlocks) {
        FUZZ_CHECK(read && address >= 0 && address % CloneProtocol::kBlockSize == 0
            && address + CloneProtocol::kBlockSize <= static_cast<int>(cloned));
        FUZZ_CHECK(std::equal(image.begin() + address, image.begin() + address + CloneProtocol::kBlockSize,
            before.begin() + address));
    }
}

void RunTestMode(const std::string& settings, int procedure, FuzzInput& input)
{
    VirtualClock clock;
    ScriptedLink link(clock, input);
    const Image before = Canary();
    Image image = before;
    TestModeRadio radio(link, settings, image.data(), clock);
    switch (procedure) {
    case 0: {
        const TestModeOutcome outcome = radio.FullRead();
        Trace("full read", static_cast<int>(outcome));
        FUZZ_CHECK(outcome != TestModeOutcome::PortStreaming || link.streamed);
        break;
    }
    case 1:
        if (radio.StartDebugMode() == TestModeOutcome::Ok)
            radio.SendCalibration();
        radio.EndDebugMode();
        break;
    default:
        Trace("debug mode", static_cast<int>(radio.StartDebugMode()));
        Trace("write all", static_cast<int>(radio.WriteAll()));
        break;
    }
    const std::size_t end = procedure == 0 ? CloneProtocol::kTestModeBlocks * CloneProtocol::kBlockSize
                                           : CloneProtocol::kCalibrationOffset + CloneProtocol::kBlockSize;
    FUZZ_CHECK(UnchangedOutside(before, image, procedure == 0 ? 0 : CloneProtocol::kCalibrationOffset, end));
}

// Block-level exchanges on an open port, without the connect sequence: the
// short path to the reply handling.
void RunFrames(const std::string& settings, FuzzInput& input)
{
    VirtualClock clock;
    ScriptedLink link(clock, input);
    const Image before = Canary();
    Image image = before;
    FUZZ_CHECK(link.Open(1, 9600) == 1);
    CloneProtocol protocol(link, settings, clock);
    unsigned char password[6];
    protocol.QueryPassword(password);
    const int addresses[] = { 0, 0x3E0, 0x3E8 };
    for (const int address : addresses) {
        protocol.ReadBlock(address, image.data());
        FUZZ_CHECK(UnchangedOutside(before, image, 0, 0x3F0));
    }
    FUZZ_CHECK(std::equal(image.begin() + 8, image.begin() + 0x3E0, before.begin() + 8));
    protocol.WriteBlock(8, image.data());
    protocol.SendCalibration(image.data());
    protocol.Acknowledge();
    protocol.SendEndCommand();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const FuzzSettings settings;
    FuzzInput input(data, size);
    const std::uint8_t choice = input.Byte();
    const int procedure = choice & 0x0F;
    const int cancelAfterWrite = (choice & 0x10) ? input.Byte() : 0;
    switch (procedure) {
    case 0:
        RunTransfer(settings.withPassword, true, input, cancelAfterWrite);
        break;
    case 1:
        RunTransfer(settings.withoutPassword, true, input, cancelAfterWrite);
        break;
    case 2:
        RunTransfer(settings.withoutPassword, false, input, cancelAfterWrite);
        break;
    case 3:
    case 4:
    case 5:
        RunTestMode(settings.withoutPassword, procedure - 3, input);
        break;
    default:
        RunFrames(settings.withoutPassword, input);
        break;
    }
    return 0;
}
