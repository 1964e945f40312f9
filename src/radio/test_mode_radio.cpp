/*
 * Runs the test mode's radio procedures over a caller-owned link and image through CloneProtocol.
 * Each method builds a fresh protocol over the same link, settings path and clock, so no protocol
 * state carries from one call to the next. FullRead and StartDebugMode both run Connect and then
 * QueryPassword before asking for blocks. Each copies the payload of a 12-byte block reply, bytes
 * 4 onward, into the image at that block's address. m_debugMode is the only state kept between
 * calls: StartDebugMode sets it, and WriteAll and EndDebugMode send the end command only while it
 * is set.
 */
#include "radio/test_mode_radio.h"

#include "platform/clock.h"
#include "platform/profile.h"
#include "radio/clone_protocol.h"
#include "radio/radio_link.h"

#include <cstring>
#include <utility>

namespace {

// Passed to SendBlock as the acknowledge wait for every block of WriteAll.
constexpr int kWriteAllAckWaitMs = 50;

} // namespace

// Delegates with the system clock; the four-argument form accepts any TickClock, which every wait
// in the protocol then uses.
TestModeRadio::TestModeRadio(RadioLink& link, std::string settingsPath, unsigned char* image)
    : TestModeRadio(link, std::move(settingsPath), image, SystemTickClock())
{
}

TestModeRadio::TestModeRadio(
    RadioLink& link, std::string settingsPath, unsigned char* image, TickClock& clock)
    : m_link(link)
    , m_settingsPath(std::move(settingsPath))
    , m_image(image)
    , m_clock(clock)
{
}

CloneProtocol TestModeRadio::Protocol() const
{
    // A new protocol object per call, sharing only the link, the settings path and the clock.
    return CloneProtocol(m_link, m_settingsPath, m_clock);
}

bool TestModeRadio::PasswordMatches(const std::string& typed, const std::string& settingsPath)
{
    // Compared exactly, with no trimming or case folding of either side.
    return GetPrivateProfileString("setup", "testpw", "", 20, settingsPath) == typed;
}

TestModeOutcome TestModeRadio::Connect()
{
    // Only Connected leaves the link open. Every other outcome closes it, and PortError and
    // Cancelled both fall through to the common PortError return below.
    switch (Protocol().Connect()) {
    case CloneProtocol::ConnectOutcome::Connected:
        return TestModeOutcome::Ok;
    case CloneProtocol::ConnectOutcome::TypeError:
        m_link.Close();
        return TestModeOutcome::TypeError;
    case CloneProtocol::ConnectOutcome::Streaming:
        m_link.Close();
        return TestModeOutcome::PortStreaming;
    case CloneProtocol::ConnectOutcome::PortError:
    case CloneProtocol::ConnectOutcome::Cancelled:
        break;
    }
    m_link.Close();
    return TestModeOutcome::PortError;
}

TestModeOutcome TestModeRadio::QueryPassword()
{
    CloneProtocol protocol = Protocol();
    unsigned char password[6];
    // The six bytes the radio returns are read and then discarded; no comparison is made here.
    if (!protocol.QueryPassword(password)) {
        m_link.Close();
        return TestModeOutcome::ReadFailed;
    }
    return TestModeOutcome::Ok;
}

TestModeOutcome TestModeRadio::FullRead()
{
    TestModeOutcome outcome = Connect();
    if (outcome == TestModeOutcome::Ok)
        outcome = QueryPassword();
    if (outcome != TestModeOutcome::Ok)
        return outcome;
    CloneProtocol protocol = Protocol();
    // With 8-byte blocks (128 blocks over 0x000..0x3FF), block 3 is at address 0x018 and its reply
    // payload fills image bytes 0x018..0x01F.
    for (int block = 0; block < CloneProtocol::kTestModeBlocks; ++block) {
        const int address = block * CloneProtocol::kBlockSize;
        unsigned char reply[12];
        // A reply under 12 bytes ends the read at once. Blocks copied before it stay in the image,
        // and there is no retry.
        if (protocol.RequestBlock(address, reply) < 12) {
            m_link.Close();
            return TestModeOutcome::ReadFailed;
        }
        std::memcpy(m_image + address, reply + 4, CloneProtocol::kBlockSize);
        protocol.Acknowledge();
    }
    return TestModeOutcome::Ok;
}

TestModeOutcome TestModeRadio::StartDebugMode()
{
    // Set before Connect, so a failed start still leaves debug mode on and a later WriteAll or
    // EndDebugMode sends the end command.
    m_debugMode = 1;
    TestModeOutcome outcome = Connect();
    if (outcome == TestModeOutcome::Ok)
        outcome = QueryPassword();
    if (outcome != TestModeOutcome::Ok)
        return outcome;
    CloneProtocol protocol = Protocol();
    unsigned char reply[12];
    if (protocol.RequestBlock(CloneProtocol::kCalibrationOffset, reply) < 12) {
        m_link.Close();
        return TestModeOutcome::ReadFailed;
    }
    std::memcpy(m_image + CloneProtocol::kCalibrationOffset, reply + 4, CloneProtocol::kBlockSize);
    // The calibration block just read goes back out as the live frame, so the radio starts out
    // with the values it already holds.
    SendCalibration();
    return TestModeOutcome::Ok;
}

void TestModeRadio::SendCalibration()
{
    Protocol().SendCalibration(m_image);
}

TestModeOutcome TestModeRadio::WriteAll()
{
    CloneProtocol protocol = Protocol();
    // Sent on the port that StartDebugMode left open, before Connect runs the connect sequence
    // again.
    if (m_debugMode)
        protocol.SendEndCommand();
    m_debugMode = 0;
    const TestModeOutcome outcome = Connect();
    if (outcome != TestModeOutcome::Ok)
        return outcome;
    for (int block = 0; block < CloneProtocol::kTestModeBlocks; ++block) {
        // The first block without an acknowledge ends the loop. In that case the return skips the
        // Close below.
        if (!protocol.SendBlock(block * CloneProtocol::kBlockSize, m_image, kWriteAllAckWaitMs))
            return TestModeOutcome::WriteFailed;
    }
    m_link.Close();
    return TestModeOutcome::Ok;
}

void TestModeRadio::EndDebugMode()
{
    if (!m_debugMode)
        return;
    // The flag is not cleared here.
    Protocol().SendEndCommand();
    m_link.Close();
}
