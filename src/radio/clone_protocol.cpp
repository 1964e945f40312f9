/*
 * Talks to a radio over a RadioLink using single-byte commands and 12-byte block frames, with all
 * waits timed through a TickClock. Connect has to come first: it reads the settings file and
 * handshakes on the configured port. When searching is allowed, it then tries the other numbered
 * ports and then the serial devices without a number. After an acknowledge it reads an 8-byte
 * identification and stores the port that answered. QueryPassword, ReadBlock, WriteBlock,
 * SendCalibration and SendEndCommand then exchange the data. The radio's replies are answered
 * through Acknowledge, which also swallows one trailing byte.
 */
#include "radio/clone_protocol.h"

#include "platform/clock.h"
#include "platform/com_ports.h"
#include "platform/profile.h"
#include "radio/radio_link.h"

#include <cstring>
#include <utility>

namespace {

constexpr unsigned char kAck = 0x06;
constexpr unsigned char kIdentRequest = 0x02;
constexpr unsigned char kPasswordQuery = 0x05;
constexpr unsigned char kReadRequest = 0x52;
constexpr unsigned char kBlockFrame = 0x57;
constexpr unsigned char kCalibrationFrame = 0x67;
constexpr unsigned char kEndCommand = 0x62;

constexpr int kBaud = 9600;
constexpr int kWriteDelayMs = 1;
constexpr int kSettleAfterOpenMs = 100;
// Each try waits kHandshakeWaitMs for the acknowledge, so ten silent tries take at least 500 ms
// plus the emptying and the writes.
constexpr int kHandshakeTries = 10;
constexpr int kHandshakeWaitMs = 50;
constexpr int kReplyWaitMs = 500;
constexpr int kTrailingByteWaitMs = 50;
constexpr int kWriteAckWaitMs = 100;
constexpr int kBlockAttempts = 3;

bool Cancelled(const CloneProtocol::ConnectHooks& hooks)
{
    // A missing cancelled hook means the search is never cancelled.
    return hooks.cancelled && hooks.cancelled();
}

} // namespace

CloneProtocol::CloneProtocol(RadioLink& link, std::string settingsPath)
    : CloneProtocol(link, std::move(settingsPath), SystemTickClock())
{
}

CloneProtocol::CloneProtocol(RadioLink& link, std::string settingsPath, TickClock& clock)
    : m_link(link)
    , m_settingsPath(std::move(settingsPath))
    , m_clock(clock)
{
}

std::array<unsigned char, 8> CloneProtocol::HandshakeFrame(const std::string& communication)
{
    std::array<unsigned char, 8> frame {};
    // The frame is 0x02 followed by up to seven characters of the communication setting: longer
    // text is cut, and shorter text is padded with zero bytes. "ABC" gives 02 'A' 'B' 'C' 00 00 00
    // 00.
    frame[0] = 0x02;
    for (std::size_t i = 0; i < 7 && i < communication.size(); ++i)
        frame[i + 1] = static_cast<unsigned char>(communication[i]);
    return frame;
}

CloneProtocol::HandshakeResult CloneProtocol::EmptyInput(const ConnectHooks& hooks, int& taken)
{
    // A radio leaves a few stray bytes at most; a device that streams (a GPS
    // receiver on the wrong port) would keep an unbounded loop here for ever.
    const std::uint32_t start = m_clock.Now();
    // Bytes are read with no wait until none is pending, and taken counts them. Because the clock
    // values are uint32_t, the unsigned subtraction still gives the elapsed time when the tick
    // counter wraps.
    for (taken = 0; m_link.ReadByte(0) != -1; ++taken) {
        if (taken >= kDrainMaxBytes || m_clock.Now() - start >= static_cast<std::uint32_t>(kDrainMaxMs))
            return HandshakeResult::Streaming;
        if (Cancelled(hooks))
            return HandshakeResult::Cancelled;
    }
    return HandshakeResult::Silent;
}

CloneProtocol::HandshakeResult CloneProtocol::Handshake(
    const std::array<unsigned char, 8>& frame, const ConnectHooks& hooks)
{
    // A closed link reports Silent, so Connect treats it as a port with no radio and moves on when
    // it may search.
    if (!m_link.IsOpen())
        return HandshakeResult::Silent;
    // A device that sends slower than the input is emptied (a GPS receiver at
    // 9600 baud) fills no bound, but it never lets the line rest: there is
    // something to empty before every try. A reply that is no acknowledge is
    // counted with the next try, as the first of what it has to empty, since
    // at wire speed the next byte is often not there yet when it starts.
    int busyTries = 0;
    bool strayReply = false;
    for (int attempt = 0; attempt < kHandshakeTries; ++attempt) {
        if (attempt > 0 && Cancelled(hooks))
            return HandshakeResult::Cancelled;
        int emptied = 0;
        if (const HandshakeResult result = EmptyInput(hooks, emptied); result != HandshakeResult::Silent)
            return result;
        // A try counts as busy when bytes had to be emptied before it, or when the previous try
        // got a reply that was no acknowledge.
        if (emptied > 0 || strayReply)
            ++busyTries;
        m_link.Write(frame.data(), static_cast<int>(frame.size()), kWriteDelayMs);
        const int reply = m_link.ReadByte(kHandshakeWaitMs);
        if (reply == kAck)
            return HandshakeResult::Acknowledged;
        strayReply = reply != -1;
    }
    // Streaming is reported only if every try was busy: 9 busy tries out of 10 report Silent.
    return busyTries == kHandshakeTries ? HandshakeResult::Streaming : HandshakeResult::Silent;
}

CloneProtocol::SearchStep CloneProtocol::OpenNextCandidate(Search& search, const ConnectHooks& hooks)
{
    // Ports that do not exist fail to open at once, so a search over nothing
    // but absent ports ends quickly.
    for (;;) {
        int port = 0;
        std::string device;
        // The numbered ports come first, from search.candidate up to kLastComPort in order, and a
        // port that fails to open is skipped at once.
        if (search.candidate <= kLastComPort) {
            if (Cancelled(hooks))
                return SearchStep::Cancelled;
            port = search.candidate++;
            if (!m_link.Open(port, kBaud))
                continue;
        } else {
            // Then the devices no number leads to, each under the number it
            // will be stored with when it answers.
            if (!search.devicesListed) {
                // The devices and the free number are looked up once per search, and only after
                // the numbered ports are used up.
                search.devices = UnmappedSerialDevices(m_settingsPath, SystemDeviceRoots());
                search.freePort = FirstFreeComPort(m_settingsPath);
                search.devicesListed = true;
            }
            // The search ends when the devices run out or no free number exists.
            if (search.nextDevice >= search.devices.size() || search.freePort < 1)
                return SearchStep::Exhausted;
            if (Cancelled(hooks))
                return SearchStep::Cancelled;
            // Every device is tried under the same free number, the one it is stored with if it
            // answers.
            port = search.freePort;
            device = search.devices[search.nextDevice++].path;
            if (!m_link.OpenDevice(device, kBaud))
                continue;
        }
        // Each port that opens gets a pause before its handshake, and portOpened is told its
        // number.
        m_clock.Sleep(kSettleAfterOpenMs);
        search.opened = port;
        search.openedDevice = device;
        if (hooks.portOpened)
            hooks.portOpened(port);
        return SearchStep::Opened;
    }
}

CloneProtocol::ConnectOutcome CloneProtocol::Connect(const ConnectHooks& hooks)
{
    const std::string communication
        = GetPrivateProfileString("setup", "communication", "", 15, m_settingsPath);
    const std::string searchcom = GetPrivateProfileString("setup", "searchcom", "1", 8, m_settingsPath);
    // Searching needs m_searchAllowed, and a searchcom setting that begins with '0' turns it off;
    // an empty or other value leaves it on.
    const bool searchOn = m_searchAllowed && (searchcom.empty() || searchcom[0] != '0');
    m_acknowledged = false;
    const auto frame = HandshakeFrame(communication);

    // The configured port, 1 by default, is opened only if the link is not open already. Its
    // failure is not checked, because a handshake on a closed link is Silent and so leads on to
    // the search.
    if (!m_link.IsOpen())
        m_link.Open(GetPrivateProfileInt("setup", "com", 1, m_settingsPath), kBaud);
    m_clock.Sleep(kSettleAfterOpenMs);

    Search search;
    // Said only of the configured port: a streaming port the search passes is
    // just one without a radio.
    bool configuredStreams = false;
    for (;;) {
        const HandshakeResult shake = Handshake(frame, hooks);
        if (shake == HandshakeResult::Acknowledged)
            break;
        if (shake == HandshakeResult::Cancelled)
            return ConnectOutcome::Cancelled;
        // A Streaming result counts only while search.opened is below zero, which is the port
        // tried before any candidate was opened.
        if (shake == HandshakeResult::Streaming && search.opened < 0)
            configuredStreams = true;
        const ConnectOutcome noRadio
            = configuredStreams ? ConnectOutcome::Streaming : ConnectOutcome::PortError;
        if (!searchOn)
            return noRadio;
        // The previous port is closed before the next candidate is opened.
        m_link.Close();
        const SearchStep step = OpenNextCandidate(search, hooks);
        if (step == SearchStep::Cancelled)
            return ConnectOutcome::Cancelled;
        if (step == SearchStep::Exhausted)
            return noRadio;
    }

    // This is set once the handshake is acknowledged, and it stays set even if the identification
    // read below fails.
    m_acknowledged = true;
    m_link.WriteByte(kIdentRequest, kWriteDelayMs);
    unsigned char ident[8];
    const int got = m_link.Read(ident, 8, kReplyWaitMs);
    // No bytes at all count as PortError, and a partial reply counts as TypeError.
    if (got == 0)
        return ConnectOutcome::PortError;
    if (got < 8)
        return ConnectOutcome::TypeError;
    std::memcpy(m_identification.data(), ident, sizeof ident);
    Acknowledge();

    // Only a port found by the search (opened above zero) is stored as setup com. A device found
    // by its path is also recorded as "COM" plus that number in the ports section. When the
    // configured port answers, nothing is written.
    if (search.opened > 0) {
        const std::string number = std::to_string(search.opened);
        // A device without a number keeps the one it was found under.
        if (!search.openedDevice.empty())
            WritePrivateProfileString("ports", "COM" + number, search.openedDevice, m_settingsPath);
        WritePrivateProfileString("setup", "com", number, m_settingsPath);
        if (hooks.portStored)
            hooks.portStored();
    }
    return ConnectOutcome::Connected;
}

bool CloneProtocol::QueryPassword(unsigned char out[6])
{
    m_link.WriteByte(kPasswordQuery, kWriteDelayMs);
    // Fewer than six bytes fail without an acknowledge.
    if (m_link.Read(out, 6, kReplyWaitMs) < 6)
        return false;
    Acknowledge();
    return true;
}

int CloneProtocol::RequestBlock(int address, unsigned char reply[12])
{
    // The request is four bytes: the read command, the address high byte, the address low byte and
    // the block size. Address 0x1234 is sent as 0x12, 0x34.
    const unsigned char request[4] = { kReadRequest, static_cast<unsigned char>(address >> 8),
        static_cast<unsigned char>(address & 0xFF), kBlockSize };
    m_link.Write(request, 4, kWriteDelayMs);
    return m_link.Read(reply, 12, kReplyWaitMs);
}

CloneProtocol::BlockResult CloneProtocol::ReadBlock(int address, unsigned char* image)
{
    unsigned char reply[12];
    int got = 0;
    for (int attempt = 0; attempt < kBlockAttempts; ++attempt) {
        got = RequestBlock(address, reply);
        // A reply is accepted only if it is 12 bytes long, has the block frame code and echoes the
        // address; byte 3 is not checked. The data from offset 4 goes into image at that address.
        const bool good = got == 12 && reply[0] == kBlockFrame
            && reply[1] == static_cast<unsigned char>(address >> 8)
            && reply[2] == static_cast<unsigned char>(address & 0xFF);
        if (good) {
            std::memcpy(image + address, reply + 4, kBlockSize);
            Acknowledge();
            return BlockResult::Stored;
        }
    }
    // Only the last attempt decides: it gives Short when that reply came in under 12 bytes, and
    // Skipped when it was full length with a wrong header.
    return got < 12 ? BlockResult::Short : BlockResult::Skipped;
}

bool CloneProtocol::SendBlock(int address, const unsigned char* image, int waitMs)
{
    unsigned char frame[12] = { kBlockFrame, static_cast<unsigned char>(address >> 8),
        static_cast<unsigned char>(address & 0xFF), kBlockSize };
    // The frame has the same layout as a read reply: a header with the address, then kBlockSize
    // bytes of the image from that address.
    std::memcpy(frame + 4, image + address, kBlockSize);
    m_link.Write(frame, 12, kWriteDelayMs);
    return m_link.ReadByte(waitMs) == kAck;
}

bool CloneProtocol::WriteBlock(int address, const unsigned char* image)
{
    for (int attempt = 0; attempt < kBlockAttempts; ++attempt) {
        // The block is sent up to kBlockAttempts times, each send waiting kWriteAckWaitMs for an
        // acknowledge.
        if (SendBlock(address, image, kWriteAckWaitMs))
            return true;
    }
    return false;
}

void CloneProtocol::Acknowledge()
{
    m_link.WriteByte(kAck, kWriteDelayMs);
    // One byte the radio may send after the acknowledge is read and thrown away, with a wait of at
    // most kTrailingByteWaitMs.
    m_link.ReadByte(kTrailingByteWaitMs);
}

void CloneProtocol::SendCalibration(const unsigned char* image)
{
    unsigned char frame[12]
        = { kCalibrationFrame, kCalibrationOffset >> 8, kCalibrationOffset & 0xFF, kBlockSize };
    std::memcpy(frame + 4, image + kCalibrationOffset, kBlockSize);
    m_link.Write(frame, 12, kWriteDelayMs);
    m_link.ReadByte(kTrailingByteWaitMs);
}

void CloneProtocol::SendEndCommand()
{
    // No reply is waited for.
    m_link.WriteByte(kEndCommand, kWriteDelayMs);
}

bool CloneProtocol::PasswordCheckEnabled() const
{
    const std::string password = GetPrivateProfileString("setup", "password", "1", 8, m_settingsPath);
    // The check is on only when the setting begins with '1'. A missing setting defaults to "1",
    // which is on; "0" or an empty value turns it off.
    return !password.empty() && password[0] == '1';
}
