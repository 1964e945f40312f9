// The test mode's radio procedures against the virtual radio.

#include "radio/radio_fixture.h"

#include "radio/clone_protocol.h"
#include "radio/serial_link.h"
#include "radio/test_mode_radio.h"

#include <algorithm>
#include <array>

namespace {

using namespace pc_frame;

// SetUpRadio starts the radio and writes settings with COM1 on it, then points the link at that
// ini. image and link are declared before procedures, so both exist before procedures is
// constructed with them.
class TestModeTest : public RadioFixture
{
protected:
    void SetUpRadio(std::vector<std::string> args)
    {
        StartRadio(std::move(args));
        WriteSettings();
        link.SetSettingsPath(ini);
    }
    // Compares image[from, to) with the same offsets in other, so other must hold at least to
    // bytes.
    bool Equal(int from, int to, const std::vector<unsigned char>& other) const
    {
        return std::equal(image.begin() + from, image.begin() + to, other.begin() + from);
    }

    std::array<unsigned char, 4096> image {};
    SerialLink link;
    TestModeRadio procedures { link, ini, image.data() };
};

// Only the first 19 characters of testpw count, and case matters. With no testpw key, the empty
// string matches.
TEST(TestModePassword, MatchesTheFirst19CharactersExactly)
{
    TempDir dir;
    const std::string ini = dir.file("setting.ini");
    TempDir::WriteFile(ini, "[setup]\ntestpw=abcdefghijklmnopqrstuvwxyz\n");
    EXPECT_TRUE(TestModeRadio::PasswordMatches("abcdefghijklmnopqrs", ini));
    EXPECT_FALSE(TestModeRadio::PasswordMatches("abcdefghijklmnopqrstuvwxyz", ini));
    EXPECT_FALSE(TestModeRadio::PasswordMatches("ABCDEFGHIJKLMNOPQRS", ini));
    TempDir::WriteFile(ini, "[setup]\n");
    EXPECT_TRUE(TestModeRadio::PasswordMatches("", ini));
}

// image is prefilled with 0x11, so bytes from 0x400 up still being 0x11 shows that only the first
// kilobyte was read: 128 blocks of 8 bytes. The block at 0x100 comes back with a wrong address,
// yet it is neither retried nor refused.
TEST_F(TestModeTest, FullReadTakesTheFirstKilobyteWithoutLookingAtHeaders)
{
    SetUpRadio({ "--password", "Q7", "--wrong-address", "0x100" });
    image.fill(0x11);
    EXPECT_EQ(procedures.FullRead(), TestModeOutcome::Ok);
    EXPECT_TRUE(link.IsOpen());
    const auto& memory = DefaultRadioMemory();
    EXPECT_TRUE(Equal(0, 0x3B0, memory));
    EXPECT_TRUE(Equal(0x3B6, 0x400, memory)) << "including the calibration block";
    EXPECT_TRUE(std::all_of(image.begin() + 0x400, image.end(), [](unsigned char b) { return b == 0x11; }));
    // One attempt per block, the wrong address notwithstanding.
    WaitIdle();
    EXPECT_EQ(
        PcFrames(), Transcript({ Connect("VLMPROG"), { kPasswordQuery, kAck }, ReadRequests(0, 128, true) }));
}

// calibrated restores 0x3F2 and 0x3F6 to the radio's values. The first live calibration frame is
// expected to carry those values, and the one after SendCalibration the edited ones.
TEST_F(TestModeTest, DebugModeSendsCalibrationLiveAndWriteAllEndsIt)
{
    SetUpRadio({});
    ASSERT_EQ(procedures.FullRead(), TestModeOutcome::Ok);
    EXPECT_EQ(procedures.StartDebugMode(), TestModeOutcome::Ok);
    EXPECT_EQ(procedures.DebugMode(), 1);
    image[0x3F2] = 0x77;
    image[0x3F6] = 2;
    procedures.SendCalibration();
    image[0x010] = 0x42;
    EXPECT_EQ(procedures.WriteAll(), TestModeOutcome::Ok);
    EXPECT_EQ(procedures.DebugMode(), 0);
    EXPECT_FALSE(link.IsOpen());

    // The full read, each block acknowledged; debug mode's calibration read,
    // sent back live instead of acknowledged, and a second live frame; then
    // 0x62 before the new handshake of the write-all, whose blocks the radio
    // acknowledges.
    std::array<unsigned char, 4096> calibrated = image;
    calibrated[0x3F2] = DefaultRadioMemory()[0x3F2];
    calibrated[0x3F6] = DefaultRadioMemory()[0x3F6];
    const unsigned char* radioMemory = DefaultRadioMemory().data();
    WaitIdle();
    EXPECT_EQ(Conversation(),
        dialogue::Transcript({ dialogue::Connect("VLMPROG"), dialogue::Password(radioMemory),
            dialogue::Reads(0, 128, radioMemory), dialogue::Connect("VLMPROG"),
            dialogue::Password(radioMemory),
            { { "PC", ReadRequest(0x3F0) }, { "RADIO", Block(0x3F0, radioMemory) } },
            dialogue::Calibration(calibrated.data()), dialogue::Calibration(image.data()), dialogue::End(),
            dialogue::Connect("VLMPROG"), dialogue::Writes(0, 128, image.data()) }));

    const std::vector<unsigned char> memory = StopAndReadMemory();
    ASSERT_EQ(memory.size(), 4096u);
    EXPECT_TRUE(Equal(0, 0x400, memory));
    EXPECT_EQ(memory[0x3F2], 0x77);
}

TEST_F(TestModeTest, WriteAllStopsAtARefusedBlockWithThePortOpen)
{
    // The refused block is at 0x200, block 0x200/8 = 64. The write sends blocks 0 to 64, which is
    // 65 frames, with the refused one last.
    SetUpRadio({ "--refuse-write", "0x200:1" });
    EXPECT_EQ(procedures.WriteAll(), TestModeOutcome::WriteFailed);
    EXPECT_TRUE(link.IsOpen());
    // One attempt per block; no end command outside debug mode.
    WaitIdle();
    EXPECT_EQ(PcFrames(), Transcript({ Connect("VLMPROG"), Blocks(0, 0x200 / 8 + 1, image.data()) }));
}

TEST_F(TestModeTest, LeavingWithoutDebugModeSendsNothing)
{
    SetUpRadio({});
    // Open reports success as 1. Opening the port directly leaves debug mode off, so EndDebugMode
    // has nothing to end.
    ASSERT_EQ(link.Open(1, 9600), 1);
    procedures.EndDebugMode();
    EXPECT_TRUE(link.IsOpen());
    WaitIdle();
    EXPECT_TRUE(PcFrames().empty());
}

TEST_F(TestModeTest, LeavingDebugModeSendsTheEndCommandAndCloses)
{
    SetUpRadio({});
    ASSERT_EQ(procedures.StartDebugMode(), TestModeOutcome::Ok);
    procedures.EndDebugMode();
    EXPECT_FALSE(link.IsOpen());
    WaitIdle();
    EXPECT_EQ(CountPcFrames(kEnd), 1);
}

// Each case gives the radio arguments and the outcome FullRead must report.
struct ProcedureFailure
{
    const char* name;
    std::vector<std::string> radioArgs;
    TestModeOutcome expected;
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const ProcedureFailure& c, std::ostream* out)
{
    *out << c.name;
}

class TestModeFailureTest : public TestModeTest, public ::testing::WithParamInterface<ProcedureFailure>
{
};

// Every failure closes the port. A refused write, by contrast, leaves the port open.
TEST_P(TestModeFailureTest, FullReadReportsAndClosesThePort)
{
    SetUpRadio(GetParam().radioArgs);
    EXPECT_EQ(procedures.FullRead(), GetParam().expected);
    EXPECT_FALSE(link.IsOpen());
}

// The last argument names each instantiated test after its case's name.
INSTANTIATE_TEST_SUITE_P(Outcomes, TestModeFailureTest,
    ::testing::Values(ProcedureFailure { "Silent", { "--silent" }, TestModeOutcome::PortError },
        ProcedureFailure { "EmptyIdentification", { "--ident-length", "0" }, TestModeOutcome::PortError },
        ProcedureFailure { "ShortIdentification", { "--ident-length", "7" }, TestModeOutcome::TypeError },
        ProcedureFailure { "ShortPassword", { "--password-length", "0" }, TestModeOutcome::ReadFailed },
        ProcedureFailure { "ShortBlock", { "--short-block", "0x3F8" }, TestModeOutcome::ReadFailed },
        ProcedureFailure { "CablePulled", { "--hangup-after", "100" }, TestModeOutcome::ReadFailed },
        ProcedureFailure { "PortKeepsSending", { "--stream" }, TestModeOutcome::PortStreaming }),
    [](const ::testing::TestParamInfo<ProcedureFailure>& info) { return std::string(info.param.name); });

} // namespace
