#pragma once
// Reads the frame log the virtual radio writes with --log: one frame a line,
// who sent it ("PC", "RADIO" or "LINE") then its bytes in hex, with an
// optional "; note" (the radio notes there what it made of the frame, and
// "malformed: ..." for a frame it would not answer). The radio logs a PC
// frame a moment after reading it. Tests compare whole frames, built with the
// helpers at the end, never only their first bytes.

#include <initializer_list>
#include <string>
#include <vector>

using WireFrame = std::vector<unsigned char>;

struct LoggedFrame
{
    std::string from; // "PC", "RADIO" or "LINE"
    WireFrame bytes;
    std::string note;
};

// Every frame in the log so far.
std::vector<LoggedFrame> ReadFrameLog(const std::string& logFile);
// The PC's frames in the order the radio read them.
std::vector<WireFrame> PcFrames(const std::string& logFile);
// The PC's frames that start with first (a read request, a block, ...), whole.
std::vector<WireFrame> PcFramesStartingWith(const std::string& logFile, unsigned char first);
// How many times the PC sent exactly frame.
int CountPcFrames(const std::string& logFile, const WireFrame& frame);
// Waits up to ms until the PC has sent exactly frame count times; returns the
// count it saw last.
int WaitForPcFrames(const std::string& logFile, const WireFrame& frame, int count, int ms);
// Waits up to ms until a logged line's note contains text; true when it does.
bool WaitForLogNote(const std::string& logFile, const std::string& text, int ms);
// Writes the PC began: block frames for address 0, a retry of the one just
// before (its acknowledge came late) not counted again.
int CountWriteSessions(const std::string& logFile);
// The PC frames the radio found malformed.
std::vector<LoggedFrame> MalformedFrames(const std::string& logFile);

// The PC's frames as the protocol defines them.
namespace pc_frame {
inline const WireFrame kAck { 0x06 };
inline const WireFrame kIdentRequest { 0x02 };
inline const WireFrame kPasswordQuery { 0x05 };
inline const WireFrame kEnd { 0x62 };
// 0x02 and the first seven bytes of text, zero-padded.
WireFrame Handshake(const std::string& text);
WireFrame ReadRequest(int address);
// 0x57, the address, 0x08 and memory[address..+7].
WireFrame Block(int address, const unsigned char* memory);
// 0x67 03 F0 08 and memory[0x3F0..0x3F7].
WireFrame Calibration(const unsigned char* memory);
// The connect sequence on a radio that answers at once: one handshake, the
// identification request and its acknowledge.
std::vector<WireFrame> Connect(const std::string& text);
// count read requests (or blocks of memory) from address first on, each
// followed by its acknowledge when acknowledged.
std::vector<WireFrame> ReadRequests(int first, int count, bool acknowledged = false);
std::vector<WireFrame> Blocks(int first, int count, const unsigned char* memory);
// The parts one after another: a transcript to compare PcFrames with.
std::vector<WireFrame> Transcript(std::initializer_list<std::vector<WireFrame>> parts);
} // namespace pc_frame
