// The virtual radio's own promises that the demo, the benchmark and the tests
// rely on: its memory file is served and kept, a bad file is refused
// untouched, pacing and a radio that does not echo acknowledges still speak
// the protocol, and a malformed frame is logged and not answered.

#include "radio/radio_fixture.h"

#include "radio/clone_protocol.h"
#include "radio/serial_link.h"
#include "radio/test_mode_radio.h"
#include "radio/transfer_job.h"
#include "radio/transfer_worker.h"
#include "support/data_file_bytes.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>

namespace {

std::string DataFile(unsigned char seed)
{
    std::string image;
    for (int i = 0; i < 4096; ++i)
        image += static_cast<char>(i * 13 + seed);
    return DataFileWithImage(image);
}

class VirtualRadioTest : public RadioFixture
{
protected:
    int Transfer(int isRead)
    {
        link.SetSettingsPath(ini);
        TransferJob job;
        job.port = &link;
        job.settingsPath = ini;
        job.isRead = isRead;
        job.image = image.data();
        TransferWorker(&job);
        return job.status;
    }

    std::array<unsigned char, 4096> image {};
    SerialLink link;
};

TEST_F(VirtualRadioTest, ServesItsMemoryFileAndKeepsWhatIsWritten)
{
    const std::string memory = dir.file("memory.dig");
    TempDir::WriteFile(memory, DataFile(1));
    StartRadio({ "--memory", memory, "--dump", memory });
    WriteSettings({ { "password", "0" } });
    ASSERT_EQ(Transfer(1), ReadDone);
    const std::string file = DataFile(1);
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + 0x3F0, file.begin() + 48,
        [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); }));

    image[0x20] ^= 0xFF;
    ASSERT_EQ(Transfer(0), WriteDone);
    CloneProtocol(link, ini).SendEndCommand();
    ASSERT_EQ(WaitForPcFrames(pc_frame::kEnd, 1), 1);
    // The write session is saved at its end, before the radio stops.
    const auto savedByte = [&memory] {
        const std::string bytes = TempDir::ReadFile(memory);
        return bytes.size() == 4144 ? static_cast<unsigned char>(bytes[48 + 0x20]) : 0;
    };
    for (int i = 0; i < 200 && savedByte() != image[0x20]; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string saved = TempDir::ReadFile(memory);
    ASSERT_EQ(saved.size(), 4144u);
    EXPECT_EQ(saved.substr(0, 48), file.substr(0, 48));
    EXPECT_EQ(static_cast<unsigned char>(saved[48 + 0x20]), image[0x20]);
    EXPECT_EQ(saved.substr(48 + 0x3F0), file.substr(48 + 0x3F0)) << "bytes that never travel stay";
}

TEST_F(VirtualRadioTest, RefusesAFileThatIsNotADataFile)
{
    const std::string memory = dir.file("notes.dig");
    TempDir::WriteFile(memory, "not a data file");
    RadioSimProcess sim({ "--memory", memory, "--dump", memory });
    EXPECT_TRUE(sim.path().empty());
    EXPECT_EQ(sim.Stop(), 2);
    EXPECT_EQ(TempDir::ReadFile(memory), "not a data file");
}

// The calibration exchange of debug mode, on a radio that paces its bytes at
// 9600 baud and on one that never echoes an acknowledge.
class VirtualRadioModeTest : public VirtualRadioTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(VirtualRadioModeTest, SpeaksTheProtocol)
{
    StartRadio({ GetParam() });
    WriteSettings();
    link.SetSettingsPath(ini);
    TestModeRadio procedures(link, ini, image.data());
    ASSERT_EQ(procedures.StartDebugMode(), TestModeOutcome::Ok);
    EXPECT_TRUE(
        std::equal(image.begin() + 0x3F0, image.begin() + 0x3F8, DefaultRadioMemory().begin() + 0x3F0));
    image[0x3F0] = 0x99;
    procedures.SendCalibration();
    procedures.EndDebugMode();
    ASSERT_EQ(WaitForPcFrames(pc_frame::kEnd, 1), 1);
    const std::vector<unsigned char> memory = StopAndReadMemory();
    ASSERT_EQ(memory.size(), 4096u);
    EXPECT_EQ(memory[0x3F0], 0x99);
}

// Every byte of a frame counts: a frame the radio cannot take is logged with
// what is wrong and not answered, changes nothing, and the next good frame is
// answered as usual.
struct MalformedCase
{
    const char* name;
    WireFrame frame;
    const char* fault;
    int untouched; // the block read after it, which must hold the radio's own bytes
};

void PrintTo(const MalformedCase& c, std::ostream* out)
{
    *out << c.name;
}

class MalformedFrameTest : public VirtualRadioTest, public ::testing::WithParamInterface<MalformedCase>
{
};

WireFrame WithData(WireFrame head)
{
    head.insert(head.end(), { 1, 2, 3, 4, 5, 6, 7, 8 });
    return head;
}

TEST_P(MalformedFrameTest, IsLoggedAndNotAnswered)
{
    const MalformedCase& c = GetParam();
    faultsOnPurpose = true;
    StartRadio({});
    WriteSettings({ { "password", "0" } });
    link.SetSettingsPath(ini);
    CloneProtocol protocol(link, ini);
    ASSERT_EQ(protocol.Connect(), CloneProtocol::ConnectOutcome::Connected);
    ASSERT_EQ(
        link.Write(c.frame.data(), static_cast<int>(c.frame.size()), 0), static_cast<int>(c.frame.size()));

    unsigned char reply[12] = {};
    ASSERT_EQ(protocol.RequestBlock(c.untouched, reply), 12);
    const auto& memory = DefaultRadioMemory();
    EXPECT_EQ(WireFrame(reply, reply + 12), pc_frame::Block(c.untouched, memory.data()))
        << "the next reply answers the next frame, from unchanged memory";

    const std::vector<LoggedFrame> frames = Frames();
    const auto bad = std::find_if(frames.begin(), frames.end(),
        [&](const LoggedFrame& f) { return f.from == "PC" && f.bytes == c.frame; });
    ASSERT_NE(bad, frames.end());
    EXPECT_EQ(bad->note, std::string("malformed: ") + c.fault + ", not answered");
    ASSERT_NE(bad + 1, frames.end());
    EXPECT_EQ((bad + 1)->from, "PC") << "no reply between the frame and the next request";
    EXPECT_EQ((bad + 1)->bytes, pc_frame::ReadRequest(c.untouched));
}

INSTANTIATE_TEST_SUITE_P(Faults, MalformedFrameTest,
    ::testing::Values(
        MalformedCase { "ReadLengthByte", { 0x52, 0x01, 0x00, 0x07 }, "length byte 07, not 08", 0x100 },
        MalformedCase {
            "ReadInsideABlock", { 0x52, 0x01, 0x04, 0x08 }, "address 104 does not start a block", 0x100 },
        MalformedCase { "ReadPastTheMemory", { 0x52, 0x04, 0x00, 0x08 },
            "address 400 is past the memory that travels", 0x100 },
        MalformedCase {
            "WriteLengthByte", WithData({ 0x57, 0x00, 0x20, 0x10 }), "length byte 10, not 08", 0x20 },
        MalformedCase { "WriteInsideABlock", WithData({ 0x57, 0x00, 0x1C, 0x08 }),
            "address 01C does not start a block", 0x18 },
        MalformedCase { "CalibrationAddress", WithData({ 0x67, 0x03, 0xE8, 0x08 }),
            "calibration frame for address 3E8, not 3F0", 0x3F0 },
        MalformedCase {
            "CalibrationLengthByte", WithData({ 0x67, 0x03, 0xF0, 0x00 }), "length byte 00, not 08", 0x3F0 }),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Modes, VirtualRadioModeTest, ::testing::Values("--pace", "--no-ack-echo"),
    [](const ::testing::TestParamInfo<const char*>& info) {
        return std::string(info.param).substr(2) == "pace" ? std::string("Paced") : std::string("NoAckEcho");
    });

} // namespace
