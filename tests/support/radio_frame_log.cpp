/*
 * Turns the virtual radio's log into frames and offers filters, counts and polling waits over
 * them, plus builders for the frames and two-sided dialogues a test expects. Every query rereads
 * the whole file, so it sees whatever the radio has appended since the last call. The waits repeat
 * a query every 5 ms until it holds or time runs out. The builders yield the same shapes that
 * PcFrames and Dialogue return, so a test compares them with ==.
 */
#include "support/radio_frame_log.h"

#include "support/temp_dir.h"

#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>

namespace {

constexpr auto kPoll = std::chrono::milliseconds(5);

// Checks done before looking at the deadline, so even ms of 0 gives one check; returns whether
// done became true.
template <typename Done> bool WaitUntil(int ms, Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

} // namespace

// Each line is split at its first semicolon: the words before it are the sender, then hex bytes;
// the note is the text after it, from its first non-space. For example, "RADIO 06 ; ok" gives from
// "RADIO", bytes {0x06} and note "ok". A line with no semicolon gets an empty note, and a word
// that is not hex makes std::stoi throw.
std::vector<LoggedFrame> ReadFrameLog(const std::string& logFile)
{
    std::vector<LoggedFrame> frames;
    std::istringstream in(TempDir::ReadFile(logFile));
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t semicolon = line.find(';');
        std::istringstream words(line.substr(0, semicolon));
        LoggedFrame frame;
        words >> frame.from;
        std::string hex;
        while (words >> hex)
            frame.bytes.push_back(static_cast<unsigned char>(std::stoi(hex, nullptr, 16)));
        if (semicolon != std::string::npos)
            frame.note = line.substr(line.find_first_not_of(' ', semicolon + 1));
        frames.push_back(frame);
    }
    return frames;
}

std::vector<WireFrame> PcFrames(const std::string& logFile)
{
    std::vector<WireFrame> frames;
    for (const LoggedFrame& f : ReadFrameLog(logFile))
        if (f.from == "PC")
            frames.push_back(f.bytes);
    return frames;
}

std::vector<WireFrame> PcFramesStartingWith(const std::string& logFile, unsigned char first)
{
    std::vector<WireFrame> frames;
    // Empty frames are skipped so that f[0] is never read out of range; frames are moved out of
    // the temporary list that PcFrames returned.
    for (WireFrame& f : PcFrames(logFile))
        if (!f.empty() && f[0] == first)
            frames.push_back(std::move(f));
    return frames;
}

int CountPcFrames(const std::string& logFile, const WireFrame& frame)
{
    int n = 0;
    for (const WireFrame& f : PcFrames(logFile))
        n += f == frame;
    return n;
}

int WaitForPcFrames(const std::string& logFile, const WireFrame& frame, int count, int ms)
{
    int n = 0;
    // The lambda stores each count in n, so on timeout the caller still gets the last count seen.
    WaitUntil(ms, [&] { return (n = CountPcFrames(logFile, frame)) >= count; });
    return n;
}

bool WaitForLogNote(const std::string& logFile, const std::string& text, int ms)
{
    return WaitUntil(ms, [&] {
        for (const LoggedFrame& f : ReadFrameLog(logFile))
            if (f.note.find(text) != std::string::npos)
                return true;
        return false;
    });
}

int CountWriteSessions(const std::string& logFile)
{
    int sessions = 0;
    const std::vector<WireFrame> frames = PcFrames(logFile);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const WireFrame& f = frames[i];
        // A session starts with a 12-byte block frame whose two address bytes are zero; a frame
        // equal to the one just before it is a retry. For example, blocks for 0, 0, 8, 0 count as
        // 2 sessions.
        const bool first = f.size() == 12 && f[0] == 0x57 && f[1] == 0 && f[2] == 0;
        if (first && (i == 0 || frames[i - 1] != f))
            ++sessions;
    }
    return sessions;
}

std::vector<LoggedFrame> ProtocolFaults(const std::string& logFile)
{
    std::vector<LoggedFrame> frames;
    for (const LoggedFrame& f : ReadFrameLog(logFile))
        if (f.from == "PC" && (f.note.rfind("malformed", 0) == 0 || f.note.rfind("out of order", 0) == 0))
            frames.push_back(f);
    return frames;
}

void PrintTo(const Said& said, std::ostream* out)
{
    *out << said.from;
    // Four chars hold the space, two hex digits and the terminator.
    char hex[4];
    for (unsigned char b : said.bytes) {
        std::snprintf(hex, sizeof hex, " %02X", b);
        *out << hex;
    }
}

std::vector<Said> Dialogue(const std::string& logFile)
{
    std::vector<Said> said;
    for (const LoggedFrame& f : ReadFrameLog(logFile))
        if (f.from == "PC" || f.from == "RADIO")
            said.push_back({ f.from, f.bytes });
    return said;
}

namespace pc_frame {

WireFrame Handshake(const std::string& text)
{
    WireFrame frame(8, 0);
    frame[0] = 0x02;
    // Text beyond seven characters is cut off; shorter text leaves the zero fill in place.
    for (std::size_t i = 0; i < 7 && i < text.size(); ++i)
        frame[i + 1] = static_cast<unsigned char>(text[i]);
    return frame;
}

WireFrame ReadRequest(int address)
{
    // Sends the high byte, then the low byte: address 0x3F0 gives 03 F0.
    return { 0x52, static_cast<unsigned char>(address >> 8), static_cast<unsigned char>(address & 0xFF),
        0x08 };
}

WireFrame Block(int address, const unsigned char* memory)
{
    WireFrame frame { 0x57, static_cast<unsigned char>(address >> 8),
        static_cast<unsigned char>(address & 0xFF), 0x08 };
    // memory must hold at least address + 8 bytes.
    frame.insert(frame.end(), memory + address, memory + address + 8);
    return frame;
}

WireFrame Calibration(const unsigned char* memory)
{
    WireFrame frame { 0x67, 0x03, 0xF0, 0x08 };
    frame.insert(frame.end(), memory + 0x3F0, memory + 0x3F8);
    return frame;
}

std::vector<WireFrame> Connect(const std::string& text)
{
    return { Handshake(text), kIdentRequest, kAck };
}

std::vector<WireFrame> ReadRequests(int first, int count, bool acknowledged)
{
    std::vector<WireFrame> frames;
    for (int i = 0; i < count; ++i) {
        // Addresses step by 8: first 0x10 with count 3 gives 0x10, 0x18 and 0x20, and six frames
        // when acknowledged.
        frames.push_back(ReadRequest(first + 8 * i));
        if (acknowledged)
            frames.push_back(kAck);
    }
    return frames;
}

std::vector<WireFrame> Blocks(int first, int count, const unsigned char* memory)
{
    std::vector<WireFrame> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(Block(first + 8 * i, memory));
    return frames;
}

std::vector<WireFrame> Transcript(std::initializer_list<std::vector<WireFrame>> parts)
{
    std::vector<WireFrame> frames;
    for (const std::vector<WireFrame>& part : parts)
        frames.insert(frames.end(), part.begin(), part.end());
    return frames;
}

} // namespace pc_frame

namespace dialogue {

namespace {

const WireFrame kAck { 0x06 };

Said Pc(const WireFrame& bytes)
{
    return { "PC", bytes };
}

Said Radio(const WireFrame& bytes)
{
    return { "RADIO", bytes };
}

} // namespace

std::vector<Said> Connect(const std::string& text)
{
    return { Pc(pc_frame::Handshake(text)), Radio(kAck), Pc(pc_frame::kIdentRequest), Radio(kIdentification),
        Pc(kAck), Radio(kAck) };
}

std::vector<Said> Password(const unsigned char* memory)
{
    // The radio's reply is memory[0x3B0..0x3B5]; the end pointer is exclusive.
    return { Pc(pc_frame::kPasswordQuery), Radio(WireFrame(memory + 0x3B0, memory + 0x3B6)), Pc(kAck),
        Radio(kAck) };
}

std::vector<Said> Reads(int first, int count, const unsigned char* memory)
{
    std::vector<Said> said;
    for (int i = 0; i < count; ++i) {
        const int address = first + 8 * i;
        // Each read is four lines: the request, the radio's block, then an acknowledge from each
        // side.
        said.insert(said.end(),
            { Pc(pc_frame::ReadRequest(address)), Radio(pc_frame::Block(address, memory)), Pc(kAck),
                Radio(kAck) });
    }
    return said;
}

std::vector<Said> Writes(int first, int count, const unsigned char* memory)
{
    std::vector<Said> said;
    for (int i = 0; i < count; ++i)
        said.insert(said.end(), { Pc(pc_frame::Block(first + 8 * i, memory)), Radio(kAck) });
    return said;
}

std::vector<Said> Calibration(const unsigned char* memory)
{
    return { Pc(pc_frame::Calibration(memory)), Radio(kAck) };
}

std::vector<Said> End()
{
    // The end frame gets no reply.
    return { Pc(pc_frame::kEnd) };
}

std::vector<Said> Transcript(std::initializer_list<std::vector<Said>> parts)
{
    std::vector<Said> said;
    for (const std::vector<Said>& part : parts)
        said.insert(said.end(), part.begin(), part.end());
    return said;
}

} // namespace dialogue
