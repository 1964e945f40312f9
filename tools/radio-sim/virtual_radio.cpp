/*
 * Plays the radio end of a framed serial protocol that reads and writes a 4096-byte memory image,
 * on the master side of a pseudo-terminal, with optional wire timing and injected faults. Run is a
 * single-threaded loop. ReadInput queues the PC's bytes with a ready time. Receive assembles them
 * into frames whose length FrameLength picks from the current state. HandleFrame answers them
 * through Send, which queues reply bytes with a due time that Run writes out once it is reached.
 * The state (Idle, AwaitIdent, Session) and the owed acknowledge in m_ackDue decide which frames
 * get answered. LoadMemory and OpenTerminal must run before Run, and Unplug and PlugIn swap radios
 * between passes of the loop.
 */
#include "virtual_radio.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A loaded data file must begin with the first kSignatureCompare bytes of this text; the whole
// text seeds the header of a fresh memory.
constexpr char kSignature[] = "Tavro Radio Program data v1.03";
constexpr std::size_t kSignatureCompare = 24;
// A data file is a 48-byte header followed by the 4096-byte image; Dump writes the same layout
// back.
constexpr std::size_t kHeaderSize = 48;
constexpr std::size_t kImageSize = 4096;

// Ten bits (start, eight data, stop) at 9600 baud.
constexpr auto kByteTime = std::chrono::nanoseconds(1'041'667);

// The PC and the radio acknowledge with kAck, the radio refuses a write with kNak, and kGarbage is
// the byte the garbage faults inject.
constexpr unsigned char kAck = 0x06;
constexpr unsigned char kNak = 0x15;
constexpr unsigned char kGarbage = 0x3F;
// The default identification reply; --ident replaces it per radio, and only a full eight-byte
// reply opens a session.
constexpr unsigned char kIdentification[8] = { 'V', 'L', 'M', '-', 'R', '1', '6', 0x01 };
// Every block is eight bytes, and the fourth byte of each read, write and calibration frame must
// carry this value.
constexpr unsigned char kBlockLength = 0x08;
// The blocks that travel: the test mode's full read and write-all end here.
constexpr int kLastBlock = 0x3F8;
// The only address a 0x67 frame may carry; a good read reply for it also accepts a live
// calibration frame in place of the acknowledge.
constexpr int kCalibrationAddress = 0x3F0;
// What --stream sends over and over: the sentences of a GPS receiver.
constexpr char kStreamText[] = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";

// Writes eight decimal digits into four bytes, least significant pair first, with the higher digit
// of each pair in the top nibble; 44600625 gives 25 06 60 44, and digits above the eighth are
// dropped.
void PutBcdFrequency(unsigned char* at, long tensOfHz)
{
    for (int i = 0; i < 4; ++i) {
        const int low = static_cast<int>(tensOfHz % 10);
        tensOfHz /= 10;
        const int high = static_cast<int>(tensOfHz % 10);
        tensOfHz /= 10;
        at[i] = static_cast<unsigned char>(high << 4 | low);
    }
}

// A radio fresh from the factory with a few channels programmed.
void FillDefaultMemory(std::array<unsigned char, 4096>& memory)
{
    // Bytes that nothing below sets read as 0xFF, as unprogrammed memory.
    memory.fill(0xFF);
    struct Channel
    {
        long rx, tx;
        unsigned char rxTone[2], txTone[2];
    };
    const Channel channels[] = {
        { 44600625, 44600625, { 0xFF, 0xFF }, { 0xFF, 0xFF } },
        { 43350000, 43350000, { 0x85, 0x08 }, { 0x85, 0x08 } },
        { 46256250, 46756250, { 0x23, 0x80 }, { 0x23, 0x80 } },
        { 41000000, 41000000, { 0xFF, 0xFF }, { 0x50, 0x12 } },
    };
    // Records 1 to 16 are 16 bytes each from offset 16, covering 0x010 to 0x10F; only the first
    // four get frequencies and tones, but all sixteen get byte 12 set.
    for (int n = 1; n <= 16; ++n) {
        unsigned char* record = memory.data() + 16 * n;
        if (n <= 4) {
            const Channel& c = channels[n - 1];
            PutBcdFrequency(record, c.rx);
            PutBcdFrequency(record + 4, c.tx);
            std::memcpy(record + 8, c.rxTone, 2);
            std::memcpy(record + 10, c.txTone, 2);
        }
        record[12] = 0xEB;
    }
    memory[0x3C0] = 0x86; // battery save on, voice annunciation 1
    memory[0x3C1] = 3; // squelch
    memory[0x3C2] = 0;
    memory[0x3C3] = 6; // 180 s transmit limit
    memory[0x3C4] = 5;
    memory[0x3C5] = 0;
    memory[0x3C6] = 0xFF; // no priority channel
    memory[0x3C7] = 0;
    memory[0x3C8] = 0;
    memory[0x3C9] = 0;
    const unsigned char tag[] = { 0x47, 0x48, 0xFF, 0x4E, 0x33, 0x36, 0x32 };
    std::memcpy(memory.data() + 0x3D0, tag, sizeof tag);
    const unsigned char model[] = { 0x00, 0x40, 0x00, 0x52 };
    std::memcpy(memory.data() + 0x3D8, model, sizeof model);
    const unsigned char calibration[] = { 0x50, 0x58, 0x60, 0xA0, 0xA8, 0xB0, 0x00 };
    std::memcpy(memory.data() + 0x3F0, calibration, sizeof calibration);
}

// Maps a password character to a code from 0 to 61: digits from 0, upper case from 10, lower case
// from 36, so 'B' gives 11 and 'b' gives 37. Any other character clears ok and yields 0xFF.
unsigned char PasswordCode(char c, bool& ok)
{
    ok = true;
    if (c >= '0' && c <= '9')
        return static_cast<unsigned char>(c - '0');
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c - 'A' + 10);
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - 'a' + 36);
    ok = false;
    return 0xFF;
}

// Whether frame is a read request for the block at address.
bool IsRequestFor(const std::vector<unsigned char>& frame, int address)
{
    // A read request is exactly four bytes, 0x52 and then the address high byte first; 52 03 F0 08
    // asks for 0x3F0, and the length byte is not checked here.
    return frame.size() == 4 && frame[0] == 0x52 && (frame[1] << 8 | frame[2]) == address;
}

// Loops over partial writes and retries on EINTR; any other error or a zero-byte write returns
// false.
bool WriteAll(int fd, const unsigned char* bytes, std::size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, bytes, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        bytes += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

} // namespace

// The first radio's options come from OptionsFor(1), so with --faulty-radio 2 it starts without
// faults; its garbage-acknowledge count is taken from those options.
VirtualRadio::VirtualRadio(SimOptions options)
    : m_template(std::move(options))
    , m_options(OptionsFor(1))
    , m_garbageLeft(m_options.garbageAcks)
{
}

// Copies the template and, unless this is the faulty radio or no radio was singled out, resets
// every fault to its default. The handshake, password, pacing, streaming, idents, acknowledge echo
// and unplug mode carry over. With --faulty-radio 2, radios 1 and 3 are clean and radio 2 is
// faulty.
SimOptions VirtualRadio::OptionsFor(int n) const
{
    SimOptions o = m_template;
    if (o.faultyRadio == 0 || o.faultyRadio == n)
        return o;
    o.identLength = 8;
    o.passwordLength = 6;
    o.silent = false;
    o.garbageAcks = 0;
    o.hangupAfter = -1;
    o.silentAfter = -1;
    o.garbageBetween = false;
    o.wrongAddress.clear();
    o.shortBlock.clear();
    o.refuseWrite.clear();
    o.dropWrite.clear();
    return o;
}

VirtualRadio::~VirtualRadio()
{
    // Closes both ends of the terminal and removes the symlink, if there is one.
    HangUp();
    if (m_log)
        std::fclose(m_log);
}

// The log is opened here only once, truncating the file; PlugIn calls only ResetMemory, so one log
// covers every radio.
bool VirtualRadio::LoadMemory(std::string& error)
{
    if (!ResetMemory(error))
        return false;
    if (!m_options.logFile.empty()) {
        m_log = std::fopen(m_options.logFile.c_str(), "w");
        if (!m_log) {
            error = m_options.logFile + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

// Rebuilds header and image for a fresh radio: first the defaults, then the data file when it
// exists, then the password override. A missing file (ENOENT) keeps the defaults, and any other
// open error fails.
bool VirtualRadio::ResetMemory(std::string& error)
{
    m_header.fill(0);
    std::memcpy(m_header.data(), kSignature, sizeof kSignature - 1);
    FillDefaultMemory(m_memory);
    if (!m_options.memoryFile.empty()) {
        const int fd = ::open(m_options.memoryFile.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 && errno != ENOENT) {
            error = m_options.memoryFile + ": " + std::strerror(errno);
            return false;
        }
        if (fd >= 0) {
            std::vector<unsigned char> bytes(kHeaderSize + kImageSize);
            std::size_t got = 0;
            // Reads at most header plus image; a short file or a read error ends the loop with
            // whatever arrived, and bytes past the image are never read.
            while (got < bytes.size()) {
                const ssize_t r = ::read(fd, bytes.data() + got, bytes.size() - got);
                if (r < 0 && errno == EINTR)
                    continue;
                if (r <= 0)
                    break;
                got += static_cast<std::size_t>(r);
            }
            ::close(fd);
            // Only the first 24 bytes are compared; the rest of the header is copied as it is.
            if (got < kSignatureCompare || std::memcmp(bytes.data(), kSignature, kSignatureCompare) != 0) {
                error = m_options.memoryFile + ": not a data file (wrong signature)";
                return false;
            }
            std::memcpy(m_header.data(), bytes.data(), std::min(got, kHeaderSize));
            // Image bytes the file lacks become 0xFF, not the defaults; a 1000-byte file fills the
            // first 952 bytes of the image and leaves the rest 0xFF.
            m_memory.fill(0xFF);
            if (got > kHeaderSize)
                std::memcpy(m_memory.data(), bytes.data() + kHeaderSize, got - kHeaderSize);
        }
    }
    // Writes six codes from 0x3B0; every position after the end of the text or after its first
    // invalid character is 0xFF. "12" gives 01 02 FF FF FF FF, and "a-b" gives 24 FF FF FF FF FF.
    if (m_options.password) {
        bool ok = true;
        for (std::size_t i = 0; i < 6; ++i) {
            unsigned char code = 0xFF;
            if (ok && i < m_options.password->size())
                code = PasswordCode((*m_options.password)[i], ok);
            else
                ok = false;
            m_memory[0x3B0 + i] = ok ? code : 0xFF;
        }
    }
    return true;
}

std::string VirtualRadio::OpenTerminal(std::string& error)
{
    // O_NOCTTY keeps the simulator from acquiring the terminal as its controlling terminal.
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        return {};
    }
    const char* name = ::ptsname(m_master);
    if (!name) {
        error = "cannot name the pseudo-terminal";
        return {};
    }
    // Copied at once, because ptsname returns a static buffer that a later call may overwrite.
    const std::string slavePath = name;
    // Holding the slave open keeps the master from reporting a hang-up
    // whenever the PC side has it closed.
    m_slave = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0) {
        error = slavePath + ": " + std::strerror(errno);
        return {};
    }
    // Raw mode on the slave makes the line discipline pass every byte unchanged, with no echo and
    // no line editing, in both directions.
    termios tio {};
    if (::tcgetattr(m_slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(m_slave, TCSANOW, &tio);
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    // The link is made under a temporary name and renamed over the target, so an existing link at
    // that path is replaced in one step.
    if (!m_options.link.empty()) {
        const std::string temp = m_options.link + ".new";
        ::unlink(temp.c_str());
        if (::symlink(slavePath.c_str(), temp.c_str()) != 0
            || ::rename(temp.c_str(), m_options.link.c_str()) != 0) {
            error = m_options.link + ": " + std::strerror(errno);
            return {};
        }
    }
    return slavePath;
}

// Descriptors are set to -1 and the link is cleared, so a second call, such as the destructor's
// after a hang-up, closes and unlinks nothing.
void VirtualRadio::HangUp()
{
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    m_master = m_slave = -1;
    if (!m_options.link.empty())
        ::unlink(m_options.link.c_str());
    m_options.link.clear();
}

// Ends the session and drops everything in flight. With the line kept up, the terminal stays open,
// and ReadInput logs and discards whatever the PC sends meanwhile. m_number is kept, so the next
// radio counts on from it.
void VirtualRadio::Unplug()
{
    if (!m_plugged)
        return;
    // What was on its way is lost with the radio.
    m_rx.clear();
    m_tx.clear();
    m_frame.clear();
    m_state = State::Idle;
    m_ackDue = AckDue::None;
    m_wroteInSession = false;
    m_plugged = false;
    char what[80];
    std::snprintf(what, sizeof what, "radio %d unplugged%s", m_number,
        m_options.unplugRemovesNode ? " with its device node" : " (the line stays)");
    const unsigned char none = 0;
    Log("LINE", &none, 0, what);
    // HangUp clears the link, so it is restored here; PlugIn can then open a new terminal at the
    // same path.
    if (m_options.unplugRemovesNode) {
        const std::string link = m_options.link;
        HangUp();
        m_options.link = link;
    }
}

// Does nothing while a radio is plugged. Otherwise a new radio starts: its number goes up, it gets
// fresh options (fault counts start over) with the link kept, and its byte counter, pacing clocks
// and memory are reset.
bool VirtualRadio::PlugIn(std::string& error)
{
    if (m_plugged)
        return true;
    ++m_number;
    // The old terminal exists only after an unplug that kept the line; after a node unplug
    // m_master is -1 and a new terminal is opened.
    const bool newNode = m_master < 0;
    const std::string link = m_options.link;
    m_options = OptionsFor(m_number);
    m_options.link = link;
    m_garbageLeft = m_options.garbageAcks;
    m_received = 0;
    m_lastRx = m_lastTx = Clock::time_point {};
    // A failure here or in OpenTerminal ends Run with status 1.
    if (!ResetMemory(error))
        return false;
    if (newNode && OpenTerminal(error).empty())
        return false;
    m_plugged = true;
    char what[48];
    std::snprintf(what, sizeof what, "radio %d plugged in", m_number);
    const unsigned char none = 0;
    Log("LINE", &none, 0, what);
    return true;
}

// Writes header and image to path.tmp, syncs the file and renames it over the target; on any
// failure the temporary file is removed and the target is left as it was. The first %d becomes the
// radio number, so "mem-%d.dig" for radio 2 gives mem-2.dig.
void VirtualRadio::Dump()
{
    if (m_options.dumpFile.empty())
        return;
    std::string path = m_options.dumpFile;
    if (const std::size_t at = path.find("%d"); at != std::string::npos)
        path.replace(at, 2, std::to_string(m_number));
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const bool ok = WriteAll(fd, m_header.data(), m_header.size())
        && WriteAll(fd, m_memory.data(), m_memory.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (ok)
        ::rename(temp.c_str(), path.c_str());
    else
        ::unlink(temp.c_str());
}

// Each line holds the direction padded to five columns, the bytes in hex and the description, as
// "PC    52 03 F0 08  ; read request". The line is flushed at once so the log can be read while
// the program runs.
void VirtualRadio::Log(const char* direction, const unsigned char* bytes, std::size_t n, const char* what)
{
    if (!m_log)
        return;
    std::fprintf(m_log, "%-5s", direction);
    for (std::size_t i = 0; i < n; ++i)
        std::fprintf(m_log, " %02X", bytes[i]);
    std::fprintf(m_log, "  ; %s\n", what);
    std::fflush(m_log);
}

// Queues the bytes rather than writing them. Unpaced, every byte is due now; paced, each is due
// one byte time after the last queued byte, so three bytes sent to an idle line fall due at one,
// two and three byte times from now. The log records the bytes when they are queued.
void VirtualRadio::Send(const std::vector<unsigned char>& bytes, const char* what)
{
    Log("RADIO", bytes.data(), bytes.size(), what);
    const Clock::time_point now = Clock::now();
    for (unsigned char b : bytes) {
        Clock::time_point due = now;
        if (m_options.pace) {
            due = std::max(now, m_lastTx) + kByteTime;
            m_lastTx = due;
        }
        m_tx.push_back({ b, due });
    }
    // The check on the front byte keeps the garbage byte from triggering another one through the
    // recursive call.
    if (m_options.garbageBetween && !bytes.empty() && bytes.front() != kGarbage) {
        const std::vector<unsigned char> garbage { kGarbage };
        Send(garbage, "garbage between frames (fault)");
    }
}

// Tells whether a fault fires for address and uses one firing up: -1 fires every time, and a
// positive count falls to 0 and then never fires; with count 2 only the first two reads of the
// block are hit.
bool VirtualRadio::Fire(std::map<int, int>& faults, int address)
{
    const auto it = faults.find(address);
    if (it == faults.end() || it->second == 0)
        return false;
    if (it->second > 0)
        --it->second;
    return true;
}

// In Idle only a handshake (0x02) is longer than one byte, and in AwaitIdent every byte is a frame
// of its own; unknown first bytes are one-byte frames, so a stray byte never swallows the next
// frame.
std::size_t VirtualRadio::FrameLength(unsigned char first) const
{
    switch (m_state) {
    case State::Idle:
        return first == 0x02 ? 8 : 1;
    case State::AwaitIdent:
        return 1;
    case State::Session:
        switch (first) {
        case 0x02:
            return 8;
        case 0x52:
            return 4;
        case 0x57:
        case 0x67:
            return 12;
        default:
            return 1;
        }
    }
    return 1;
}

// Checks the header of read, write and calibration frames in this order and reports the first
// failure; an empty string means well-formed, and 52 03 F4 08 gives "address 3F4 does not start a
// block".
std::string VirtualRadio::FrameFault(const std::vector<unsigned char>& f) const
{
    char text[96];
    const unsigned char first = f.front();
    if (first != 0x52 && first != 0x57 && first != 0x67)
        return {};
    if (f.size() < 4) {
        std::snprintf(text, sizeof text, "frame of %zu byte(s), too short", f.size());
        return text;
    }
    const int address = f[1] << 8 | f[2];
    if (f[3] != kBlockLength) {
        std::snprintf(text, sizeof text, "length byte %02X, not %02X", f[3], kBlockLength);
        return text;
    }
    if (first == 0x67 && address != kCalibrationAddress) {
        std::snprintf(
            text, sizeof text, "calibration frame for address %03X, not %03X", address, kCalibrationAddress);
        return text;
    }
    if (address % kBlockLength != 0) {
        std::snprintf(text, sizeof text, "address %03X does not start a block", address);
        return text;
    }
    // 0x3F8 starts the last block that travels, so 0x400 and above are refused.
    if (address > kLastBlock) {
        std::snprintf(text, sizeof text, "address %03X is past the memory that travels", address);
        return text;
    }
    return {};
}

// Counts every byte for the --hangup-after and --silent-after thresholds, and asks FrameLength
// again with each byte, as the state may change between frames. The hang-up check follows the
// handling, so the N-th byte is still processed, but its reply stays queued because Run stops at
// once.
void VirtualRadio::Receive(unsigned char byte)
{
    ++m_received;
    m_frame.push_back(byte);
    if (m_frame.size() >= FrameLength(m_frame.front())) {
        HandleFrame();
        m_frame.clear();
    }
    if (m_options.hangupAfter >= 0 && m_received >= m_options.hangupAfter) {
        const unsigned char none = 0;
        Log("LINE", &none, 0, "hang-up (cable pulled)");
        m_hungUp = true;
        HangUp();
    }
}

// Settles the owed acknowledge for a frame arriving in a session. True lets HandleFrame answer the
// frame; false means the frame was used up or ended the session. An acknowledge with nothing owed
// is logged as out of order, but the session stays.
bool VirtualRadio::TakeAcknowledge(const std::vector<unsigned char>& f)
{
    const unsigned char first = f.front();
    const char* owed = nullptr;
    switch (m_ackDue) {
    case AckDue::None:
        if (first != kAck)
            return true;
        Log("PC", f.data(), f.size(), "out of order: an acknowledge of nothing, not answered");
        return false;
    // After a block read that could not be trusted, or a short password, an acknowledge is echoed
    // and anything else goes on to be answered as usual.
    case AckDue::Optional:
        m_ackDue = AckDue::None;
        if (first != kAck)
            return true;
        Log("PC", f.data(), f.size(), "acknowledge");
        if (m_options.ackEcho)
            Send({ kAck }, "acknowledge");
        return false;
    case AckDue::Identification:
        owed = "the identification";
        break;
    case AckDue::Password:
        owed = "the password";
        break;
    case AckDue::Block:
        // A PC that found the reply garbled asks for the same block again.
        if (IsRequestFor(f, m_ackAddress)) {
            m_ackDue = AckDue::None;
            return true;
        }
        owed = "the block";
        break;
    case AckDue::CalibrationBlock:
        // Debug mode starts with the calibration block sent back live, in
        // place of the acknowledge.
        if (first == 0x67 || IsRequestFor(f, m_ackAddress)) {
            m_ackDue = AckDue::None;
            return true;
        }
        owed = "the block";
        break;
    }
    // Reached for the identification, the password and a block that was not asked for again; only
    // kAck keeps the session.
    m_ackDue = AckDue::None;
    if (first == kAck) {
        Log("PC", f.data(), f.size(), (std::string("acknowledge of ") + owed).c_str());
        if (m_options.ackEcho)
            Send({ kAck }, "acknowledge");
        return false;
    }
    Log("PC", f.data(), f.size(),
        (std::string("out of order: no acknowledge of ") + owed + ", session ended, not answered").c_str());
    // Back in Idle only a new handshake is answered, and the frame that ended the session gets no
    // reply.
    m_state = State::Idle;
    return false;
}

// Checked in order: silence and streaming, then the identification step, then the acknowledge owed
// in a session, the handshake, idle frames, malformed frames and finally the commands.
void VirtualRadio::HandleFrame()
{
    const std::vector<unsigned char> f = m_frame;
    const unsigned char first = f.front();
    // Only frames of three or more bytes carry an address; single-byte frames get 0.
    const int address = f.size() >= 3 ? (f[1] << 8 | f[2]) : 0;
    // --silent-after compares with >, so with 10 the tenth byte is still answered and bytes from
    // the eleventh on are not.
    if (m_options.silent || (m_options.silentAfter >= 0 && m_received > m_options.silentAfter)) {
        Log("PC", f.data(), f.size(), "ignored (silent radio)");
        return;
    }
    if (m_options.stream) {
        Log("PC", f.data(), f.size(), "ignored (another device, streaming)");
        return;
    }
    // In AwaitIdent every byte is a frame by itself, so any byte other than 0x02 ends the attempt.
    if (m_state == State::AwaitIdent) {
        if (first != 0x02) {
            Log("PC", f.data(), f.size(), "unexpected before identification");
            m_state = State::Idle;
            return;
        }
        Log("PC", f.data(), f.size(), "identification request");
        std::vector<unsigned char> ident(kIdentification, kIdentification + 8);
        if (!m_options.idents.empty()) {
            // Radio n uses the n-th entry and every later radio the last one: with "A,B", radio 1
            // gets A and radios 2 and 3 get B. Shorter texts are zero-padded and longer ones cut
            // to eight bytes.
            const std::string& text
                = m_options.idents[std::min(static_cast<std::size_t>(m_number), m_options.idents.size()) - 1];
            ident.assign(8, 0x00);
            std::copy_n(text.begin(), std::min<std::size_t>(text.size(), 8), ident.begin());
        }
        // An --ident-length below 8 cuts the reply, and no session opens; with 0 nothing is sent.
        ident.resize(static_cast<std::size_t>(std::clamp(m_options.identLength, 0, 8)));
        if (!ident.empty())
            Send(ident, "identification");
        const int n = static_cast<int>(ident.size());
        if (n == 8) {
            m_state = State::Session;
            m_ackDue = AckDue::Identification;
            m_wroteInSession = false;
        } else {
            m_state = State::Idle;
        }
        return;
    }
    // In a session every frame, a handshake included, meets TakeAcknowledge first, so a handshake
    // while an acknowledge is owed ends the session instead of restarting it.
    if (m_state == State::Session && !TakeAcknowledge(f))
        return;
    if (first == 0x02 && f.size() == 8) {
        std::array<unsigned char, 7> expected {};
        bool match = true;
        // Only the first seven characters count, and missing ones compare as zero bytes:
        // --handshake AB requires 02 41 42 00 00 00 00 00. Without the option any eight-byte frame
        // starting with 0x02 matches.
        if (m_options.handshake) {
            for (std::size_t i = 0; i < 7 && i < m_options.handshake->size(); ++i)
                expected[i] = static_cast<unsigned char>((*m_options.handshake)[i]);
            match = std::equal(expected.begin(), expected.end(), f.begin() + 1);
        }
        if (!match) {
            Log("PC", f.data(), f.size(), "handshake with the wrong text, ignored");
            m_state = State::Idle;
            return;
        }
        Log("PC", f.data(), f.size(), "handshake");
        // Each of the first N handshakes gets the garbled acknowledge and leaves the radio idle,
        // so the PC must send the handshake again.
        if (m_garbageLeft > 0) {
            --m_garbageLeft;
            Send({ kGarbage, kAck }, "garbled acknowledge");
            m_state = State::Idle;
            return;
        }
        Send({ kAck }, "acknowledge");
        m_state = State::AwaitIdent;
        return;
    }
    // Every frame that is not a handshake ends up here while idle.
    if (m_state == State::Idle) {
        Log("PC", f.data(), f.size(), "ignored while idle");
        return;
    }
    // A malformed frame leaves the session and any owed acknowledge as they were, so the PC may
    // send a corrected frame.
    if (const std::string fault = FrameFault(f); !fault.empty()) {
        Log("PC", f.data(), f.size(), ("malformed: " + fault + ", not answered").c_str());
        return;
    }

    switch (first) {
    case 0x05: {
        Log("PC", f.data(), f.size(), "password query");
        // The reply is the six stored bytes from 0x3B0, cut to --password-length.
        const int n = std::clamp(m_options.passwordLength, 0, 6);
        if (n > 0)
            Send(std::vector<unsigned char>(m_memory.begin() + 0x3B0, m_memory.begin() + 0x3B0 + n),
                "password");
        // A short reply is no password: the PC gives up without acknowledging.
        m_ackDue = n == 6 ? AckDue::Password : AckDue::Optional;
        return;
    }
    case 0x52: {
        Log("PC", f.data(), f.size(), "read request");
        // The reply echoes the requested address bytes; masking with 0xFFF keeps the index inside
        // the image, though FrameFault already limits addresses to 0x3F8.
        std::vector<unsigned char> reply { 0x57, f[1], f[2], 0x08 };
        for (int i = 0; i < 8; ++i)
            reply.push_back(m_memory[static_cast<std::size_t>((address + i) & 0xFFF)]);
        // A faulty reply may be acknowledged (the test mode does not look at
        // headers) or asked for again.
        m_ackDue = AckDue::Optional;
        // Wrong address is tried first, so while it fires for a block, a short-block fault on the
        // same block keeps its count.
        if (Fire(m_options.wrongAddress, address)) {
            // In turn the high and the low byte of the address is off, so
            // a PC must compare both to refuse every such reply.
            if (m_wrongReplies++ % 2 == 0)
                reply[1] = static_cast<unsigned char>(reply[1] + 1);
            else
                reply[2] = static_cast<unsigned char>(reply[2] + kBlockLength);
            // m_wrongReplies alternates across all such replies, not per block: two faulty reads
            // of 0x3F0 carry 04 F0 and then 03 F8.
            Send(reply, "block with a wrong address (fault)");
        } else if (Fire(m_options.shortBlock, address)) {
            // Six bytes: the four header bytes and the first two data bytes.
            reply.resize(6);
            Send(reply, "short block (fault)");
        } else {
            Send(reply, "block");
            // Only a good reply obliges the PC to acknowledge it or to ask for the same block
            // again.
            m_ackDue = address == kCalibrationAddress ? AckDue::CalibrationBlock : AckDue::Block;
            m_ackAddress = address;
        }
        return;
    }
    case 0x57:
        Log("PC", f.data(), f.size(), "block write");
        // A refused write changes neither the memory nor m_wroteInSession.
        if (Fire(m_options.refuseWrite, address)) {
            Send({ kNak }, "refused (fault)");
            return;
        }
        // A dropped write still counts as a write, so the end command dumps the unchanged memory.
        if (Fire(m_options.dropWrite, address)) {
            m_wroteInSession = true;
            Send({ kAck }, "acknowledged, not stored (fault)");
            return;
        }
        // The data are frame bytes 4 to 11.
        for (int i = 0; i < 8; ++i)
            m_memory[static_cast<std::size_t>((address + i) & 0xFFF)] = f[static_cast<std::size_t>(4 + i)];
        m_wroteInSession = true;
        Send({ kAck }, "acknowledge");
        // The test mode's write-all ends with this block and no end command.
        if (address == kLastBlock)
            Dump();
        return;
    case 0x67:
        Log("PC", f.data(), f.size(), "live calibration");
        // The eight data bytes land in the calibration area at once; this is no write, so it alone
        // does not make the end command dump the memory.
        std::copy(f.begin() + 4, f.end(), m_memory.begin() + kCalibrationAddress);
        if (m_options.ackEcho)
            Send({ kAck }, "acknowledge");
        return;
    case 0x62:
        Log("PC", f.data(), f.size(), "end command");
        // A session that only read leaves the dump file untouched.
        if (m_wroteInSession)
            Dump();
        m_wroteInSession = false;
        m_state = State::Idle;
        return;
    default:
        Log("PC", f.data(), f.size(), "unexpected, ignored");
        return;
    }
}

// Writes up to limit bytes of the repeating text, going on where the last write stopped and
// wrapping at its end. EAGAIN ends the call successfully; bytes the line did not take are not
// sent, and the text resumes where it stopped. Any other write error returns false. SIZE_MAX means
// write until the line is full.
bool VirtualRadio::StreamMore(std::size_t limit)
{
    constexpr std::size_t kLength = sizeof kStreamText - 1;
    while (limit > 0) {
        const std::size_t chunk = std::min(limit, kLength - m_streamAt);
        const ssize_t w = ::write(m_master, kStreamText + m_streamAt, chunk);
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0)
            return errno == EAGAIN;
        m_streamAt = (m_streamAt + static_cast<std::size_t>(w)) % kLength;
        limit -= static_cast<std::size_t>(w);
    }
    return true;
}

// Drains the master in 256-byte reads until EAGAIN or a short read. Paced, each byte becomes ready
// one byte time after the previous, so a burst of ten bytes is handled over about 10.4 ms.
bool VirtualRadio::ReadInput()
{
    unsigned char buffer[256];
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        // A read of zero bytes counts as nothing to read.
        if (n == 0)
            return true;
        if (!m_plugged) {
            Log("PC", buffer, static_cast<std::size_t>(n), "nobody on the line (radio unplugged)");
            continue;
        }
        const Clock::time_point arrived = Clock::now();
        for (ssize_t i = 0; i < n; ++i) {
            Clock::time_point ready = arrived;
            if (m_options.pace) {
                ready = std::max(arrived, m_lastRx) + kByteTime;
                m_lastRx = ready;
            }
            m_rx.push_back({ buffer[i], ready });
        }
        // A full buffer may mean more is waiting, so the loop reads again.
        if (static_cast<std::size_t>(n) < sizeof buffer)
            return true;
    }
}

// Each pass takes the signal requests, handles received bytes that are due, logs a pending idle
// mark, writes due replies, streams and then sleeps in ppoll. It returns 0 when a stop or a
// hang-up ends the loop, and 1 when a read, write, stream, poll or plug-in fails.
int VirtualRadio::Run(SimRequests& requests)
{
    // Paced, the stream goes out at wire speed, as from a device on a real
    // 9600-baud line; otherwise as fast as the line takes it.
    const bool pacedStream = m_options.stream && m_options.pace;
    Clock::time_point nextStreamByte = Clock::now();
    if (m_options.stream) {
        const unsigned char none = 0;
        Log("LINE", &none, 0,
            pacedStream ? "streaming data at 9600 baud (fault)" : "streaming data without a pause (fault)");
    }
    sigset_t noSignalsBlocked;
    sigemptyset(&noSignalsBlocked);
    // The flags can change only during a ppoll, as the signals are blocked everywhere else.
    while (!requests.stop && !m_hungUp) {
        if (requests.unplug) {
            requests.unplug = 0;
            // The unplug is taken before the plug, so both asked for in one wait swap the radio
            // for the next one.
            Unplug();
        }
        if (requests.plug) {
            requests.plug = 0;
            std::string error;
            if (!PlugIn(error)) {
                std::fprintf(stderr, "velmar-radio-sim: %s\n", error.c_str());
                return 1;
            }
        }
        if (m_master < 0) {
            // No device node while unplugged: only a signal has anything to do.
            ::ppoll(nullptr, 0, nullptr, &noSignalsBlocked);
            continue;
        }
        Clock::time_point now = Clock::now();
        // Only bytes whose ready time has passed are handled, and a hang-up stops at once because
        // HangUp has closed the master.
        while (!m_rx.empty() && m_rx.front().at <= now && !m_hungUp) {
            const unsigned char b = m_rx.front().byte;
            m_rx.pop_front();
            Receive(b);
        }
        if (m_hungUp)
            break;
        // The mark is compared by count and waits while received bytes are still queued; each pass
        // tries again until m_rx is empty.
        if (requests.marks != m_marked) {
            // Whatever the PC wrote before asking is readable now; the mark
            // goes into the log once all of it has been handled.
            if (!ReadInput())
                return 1;
            if (m_rx.empty()) {
                m_marked = requests.marks;
                char text[64];
                std::snprintf(text, sizeof text, "idle mark %d: everything received is handled", m_marked);
                const unsigned char none = 0;
                Log("LINE", &none, 0, text);
            }
            // Time is read again, as reading and logging took time, so that replies due by now go
            // out in this pass.
            now = Clock::now();
        }
        std::vector<unsigned char> out;
        // Every due reply byte goes out in a single write.
        while (!m_tx.empty() && m_tx.front().at <= now) {
            out.push_back(m_tx.front().byte);
            m_tx.pop_front();
        }
        if (!out.empty() && !WriteAll(m_master, out.data(), out.size()))
            return 1;
        if (pacedStream) {
            // Counts each whole byte time that has begun since the last byte: 3.2 byte times late
            // gives 4, and the next byte falls due 0.8 byte times from now.
            std::size_t due = 0;
            for (; nextStreamByte <= now; nextStreamByte += kByteTime)
                ++due;
            // What a full line does not take is lost, as on a UART nobody reads.
            if (due > 0 && !StreamMore(due))
                return 1;
        }

        // Sleeps until the earliest due received byte, reply byte or stream byte, and without a
        // timeout when none is due.
        Clock::time_point next = Clock::time_point::max();
        if (!m_rx.empty())
            next = std::min(next, m_rx.front().at);
        if (!m_tx.empty())
            next = std::min(next, m_tx.front().at);
        if (pacedStream)
            next = std::min(next, nextStreamByte);
        timespec wait {};
        timespec* waitPtr = nullptr;
        if (next != Clock::time_point::max()) {
            // Clamped at zero, so a time already past makes ppoll return at once.
            const auto left = std::max(std::chrono::nanoseconds(0), next - Clock::now());
            wait.tv_sec = static_cast<time_t>(left.count() / 1'000'000'000);
            wait.tv_nsec = static_cast<long>(left.count() % 1'000'000'000);
            waitPtr = &wait;
        }
        const bool fastStream = m_options.stream && !pacedStream;
        // Unpaced streaming also waits for the line to become writable, so it can fill the line
        // again at once.
        pollfd p { m_master, static_cast<short>(POLLIN | (fastStream ? POLLOUT : 0)), 0 };
        // ppoll unblocks the signals only for the wait and restores the mask as it returns; EINTR
        // loops back to take the requests.
        const int r = ::ppoll(&p, 1, waitPtr, &noSignalsBlocked);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return 1;
        }
        if (r > 0 && (p.revents & POLLOUT)) {
            if (!StreamMore(SIZE_MAX))
                return 1;
            if (!(p.revents & POLLIN))
                continue;
        }
        if (r > 0 && !(p.revents & POLLIN)) {
            // Cannot happen while the slave is held open; never spin on it.
            ::poll(nullptr, 0, 10);
            continue;
        }
        // r of zero is a timeout, and the next pass handles whatever has fallen due.
        if (r > 0 && !ReadInput())
            return 1;
    }
    return 0;
}
