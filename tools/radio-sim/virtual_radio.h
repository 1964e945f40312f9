#pragma once
// A radio on a pseudo-terminal, seen from the radio's side: it answers the
// clone protocol from its 4096-byte memory, paces its bytes at 9600-baud wire
// time when asked and injects the configured faults. Every byte of every
// frame is checked as a radio would: a malformed frame is logged with what is
// wrong and not answered. It also waits for the PC's acknowledge after each
// reply that takes one (the identification, the password, a block read; a
// request for the same block again stands in for the last): any other frame
// in its place is logged as out of order and ends the session, so
// the radio answers nothing more until the next handshake. On request the
// radio is unplugged (it stops answering, or its device node goes away) and
// the next radio, fresh from the box, is plugged in on the same path.
// Single-threaded: Run() owns the terminal until a signal, a hang-up fault or
// an error ends it.

#include "sim_options.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

class VirtualRadio
{
public:
    explicit VirtualRadio(SimOptions options);
    ~VirtualRadio();
    VirtualRadio(const VirtualRadio&) = delete;
    VirtualRadio& operator=(const VirtualRadio&) = delete;

    // Loads the memory (file or defaults); false with a message on error.
    bool LoadMemory(std::string& error);
    // Creates the pseudo-terminal (and the link); returns the slave path or "".
    std::string OpenTerminal(std::string& error);
    // Serves until requests.stop becomes nonzero or the line is hung up,
    // unplugging and plugging in radios as requests ask. Whenever
    // requests.marks changes, the radio logs an idle mark once it has read and
    // handled every byte the PC had written by then, so a test can tell that
    // nothing more is on its way. Returns 0 on a clean end.
    int Run(SimRequests& requests);
    // Writes the memory as a data file to the dump path, when one is set
    // ("%d" in it stands for the radio's number).
    void Dump();

private:
    using Clock = std::chrono::steady_clock;
    enum class State { Idle, AwaitIdent, Session };
    // What the PC owes an acknowledge for, if anything.
    enum class AckDue { None, Identification, Password, Block, CalibrationBlock, Optional };
    struct Pending
    {
        unsigned char byte;
        Clock::time_point at;
    };

    void Receive(unsigned char byte);
    void HandleFrame();
    // Checks the acknowledge the radio waits for; false when the frame is out
    // of order (logged, session ended).
    bool TakeAcknowledge(const std::vector<unsigned char>& frame);
    // Queues what the PC has written so far; false on an error.
    bool ReadInput();
    std::size_t FrameLength(unsigned char first) const;
    // What is wrong with a whole frame of the session, or "" when nothing is.
    std::string FrameFault(const std::vector<unsigned char>& frame) const;
    // Puts up to limit more bytes of the endless data of --stream on the
    // line, as far as it takes them; false on an error other than a full line.
    bool StreamMore(std::size_t limit);
    void Send(const std::vector<unsigned char>& bytes, const char* what);
    void Log(const char* direction, const unsigned char* bytes, std::size_t n, const char* what);
    bool Fire(std::map<int, int>& faults, int address);
    void HangUp();
    // Takes the radio off the line: silent, or with the device node.
    void Unplug();
    // The next radio: fresh memory, its identification and faults; a new
    // device node at the same link when the last one went away.
    bool PlugIn(std::string& error);
    // The options for radio number n: the faults only where they apply.
    SimOptions OptionsFor(int n) const;
    bool ResetMemory(std::string& error);

    const SimOptions m_template;
    SimOptions m_options;
    int m_number = 1;
    bool m_plugged = true;
    std::array<unsigned char, 48> m_header {};
    std::array<unsigned char, 4096> m_memory {};
    int m_master = -1;
    int m_slave = -1;
    std::FILE* m_log = nullptr;
    State m_state = State::Idle;
    AckDue m_ackDue = AckDue::None;
    int m_ackAddress = -1; // the block a read's acknowledge is owed for
    int m_wrongReplies = 0; // replies sent with a wrong address so far
    int m_marked = 0;
    std::vector<unsigned char> m_frame;
    std::deque<Pending> m_rx;
    std::deque<Pending> m_tx;
    Clock::time_point m_lastRx {};
    Clock::time_point m_lastTx {};
    long m_received = 0;
    int m_garbageLeft = 0;
    bool m_wroteInSession = false;
    bool m_hungUp = false;
    std::size_t m_streamAt = 0;
};
