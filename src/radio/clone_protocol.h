#pragma once
// The PC side of the radio's clone protocol: the connect sequence (handshake,
// port search, identification) and the frames that follow it. Used by the
// transfer worker on its thread and by the test mode on the UI thread; an
// instance belongs to the one thread that drives the link. Every wait goes
// through the link's time-outs or the clock, so a link and clock in virtual
// time run it without waiting. Frame layouts and timing: docs/serial-protocol.md.

#include "radio/serial_devices.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class RadioLink;
class TickClock;

class CloneProtocol
{
public:
    // Streaming: the configured port kept sending data while its input was
    // being emptied (another device on it), and no radio was found.
    enum class ConnectOutcome { Connected, PortError, TypeError, Cancelled, Streaming };
    enum class BlockResult { Stored, Skipped, Short };

    struct ConnectHooks
    {
        // The port search opened another port and is about to try it.
        std::function<void(int port)> portOpened;
        // The port the search found has been stored under `com`.
        std::function<void()> portStored;
        // Asked between handshake tries and search steps.
        std::function<bool()> cancelled;
    };

    static constexpr int kTransferBlocks = 126; // image bytes 0x000..0x3EF
    static constexpr int kTestModeBlocks = 128; // image bytes 0x000..0x3FF
    static constexpr int kBlockSize = 8;
    static constexpr int kPasswordOffset = 0x3B0;
    static constexpr int kCalibrationOffset = 0x3F0;
    // No radio leaves this much behind: the input queue a port is set up with.
    static constexpr int kDrainMaxBytes = 3600;
    static constexpr int kDrainMaxMs = 200;

    CloneProtocol(RadioLink& link, std::string settingsPath);
    CloneProtocol(RadioLink& link, std::string settingsPath, TickClock& clock);

    // 0x02 and the first seven bytes of the handshake text, zero-padded.
    static std::array<unsigned char, 8> HandshakeFrame(const std::string& communication);
    // Percentage after block k of a transfer (the last block gives 100).
    static int ProgressPercent(int block) { return block * 100 / kTransferBlocks; }

    // Opens the configured port when the link is closed, handshakes (ten tries,
    // then COM1..COM255 when the search is on, then the serial devices no COM
    // number leads to), identifies the radio and stores a port the search
    // found under `com`; a device found without a number first gets the first
    // free one in [ports]. The port stays open. Emptying the input before a
    // try takes at most kDrainMaxBytes bytes and kDrainMaxMs ms; a port that
    // sends more, or had something to empty before every try, is given up as
    // Streaming.
    ConnectOutcome Connect(const ConnectHooks& hooks = {});

    // Off: Connect tries only the open link (or the configured port), as if
    // [setup] searchcom were 0. For a caller that names its port itself.
    void SetPortSearch(bool allowed) { m_searchAllowed = allowed; }
    // Whether the last Connect had its handshake acknowledged: with PortError,
    // a radio answered but sent no identification.
    bool HandshakeAcknowledged() const { return m_acknowledged; }
    // The identification reply of the last Connect that was Connected.
    const std::array<unsigned char, 8>& Identification() const { return m_identification; }

    // Password query: false when fewer than 6 bytes came back; otherwise the
    // reply is acknowledged and returned in out.
    bool QueryPassword(unsigned char out[6]);

    // Transfer block read at address into image[address..+7]: up to three
    // attempts; a short last reply is Short, a full one with a wrong header
    // Skipped (image unchanged, nothing acknowledged).
    BlockResult ReadBlock(int address, unsigned char* image);
    // One read request, reply into reply[12]; returns the number of bytes read.
    int RequestBlock(int address, unsigned char reply[12]);

    // Transfer block write: up to three attempts, each waiting 100 ms for the
    // acknowledge. False when none came.
    bool WriteBlock(int address, const unsigned char* image);
    // One block frame, then up to waitMs for one byte; true when it was 0x06.
    bool SendBlock(int address, const unsigned char* image, int waitMs);

    // 0x06, then up to 50 ms for one byte that is discarded.
    void Acknowledge();
    // The live calibration frame of image bytes 0x3F0..0x3F7, then up to 50 ms
    // for one byte that is discarded.
    void SendCalibration(const unsigned char* image);
    // The end command 0x62.
    void SendEndCommand();

    // [setup] password begins with '1': reads compare the radio's password.
    bool PasswordCheckEnabled() const;

private:
    enum class HandshakeResult { Acknowledged, Silent, Cancelled, Streaming };
    HandshakeResult Handshake(const std::array<unsigned char, 8>& frame, const ConnectHooks& hooks);
    // Reads until the input is empty; taken is how many bytes it took.
    HandshakeResult EmptyInput(const ConnectHooks& hooks, int& taken);

    // Where the port search stands: the next COM number, then the detected
    // devices no number leads to; what it opened last.
    struct Search
    {
        int candidate = 1;
        bool devicesListed = false;
        std::vector<SerialDevice> devices;
        std::size_t nextDevice = 0;
        int freePort = 0;
        int opened = -1;
        std::string openedDevice;
    };
    enum class SearchStep { Opened, Exhausted, Cancelled };
    // Opens the search's next candidate that opens, with the settling wait.
    SearchStep OpenNextCandidate(Search& search, const ConnectHooks& hooks);

    RadioLink& m_link;
    std::string m_settingsPath;
    TickClock& m_clock;
    bool m_searchAllowed = true;
    bool m_acknowledged = false;
    std::array<unsigned char, 8> m_identification {};
};
