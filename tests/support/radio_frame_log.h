#pragma once
// Reads the frame log the virtual radio writes with --log: one frame a line,
// who sent it ("PC", "RADIO" or "LINE") then its bytes in hex, with an
// optional "; note" (the radio notes there what it made of the frame, and
// "malformed: ..." for a frame it would not answer, "out of order: ..." for
// one in place of an acknowledge it waited for). The radio logs a PC frame a
// moment after the PC wrote it: before concluding that something was not
// sent, wait for the radio's idle mark (RadioSimProcess::WaitIdle). Tests
// compare whole frames, built with the helpers at the end, never only their
// first bytes.

#include <initializer_list>
#include <ostream>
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
// The PC frames the radio found malformed or out of order.
std::vector<LoggedFrame> ProtocolFaults(const std::string& logFile);

// One frame and who sent it, without the radio's note: a line of a dialogue.
struct Said
{
    std::string from; // "PC" or "RADIO"
    WireFrame bytes;
    bool operator==(const Said&) const = default;
};
void PrintTo(const Said& said, std::ostream* out);
// Both sides' frames in the order the radio logged them.
std::vector<Said> Dialogue(const std::string& logFile);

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

// Whole exchanges as both sides speak them with a radio that answers at once
// and echoes each acknowledge (the virtual radio's defaults).
namespace dialogue {
// The virtual radio's identification reply.
inline const WireFrame kIdentification { 'V', 'L', 'M', '-', 'R', '1', '6', 0x01 };
// Handshake and its acknowledge, identification and its acknowledge.
std::vector<Said> Connect(const std::string& text);
// Password query, the six password bytes of memory, their acknowledge.
std::vector<Said> Password(const unsigned char* memory);
// count read requests from address first on, each with its block and acknowledge.
std::vector<Said> Reads(int first, int count, const unsigned char* memory);
// count blocks of memory from address first on, each acknowledged by the radio.
std::vector<Said> Writes(int first, int count, const unsigned char* memory);
// The calibration bytes of memory in a live frame, acknowledged.
std::vector<Said> Calibration(const unsigned char* memory);
std::vector<Said> End();
std::vector<Said> Transcript(std::initializer_list<std::vector<Said>> parts);
} // namespace dialogue
