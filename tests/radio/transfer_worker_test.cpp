// End-to-end transfers against the virtual radio on a real pseudo-terminal.

#include "radio/radio_fixture.h"

#include "platform/profile.h"
#include "radio/clone_protocol.h"
#include "radio/serial_link.h"
#include "radio/transfer_job.h"
#include "radio/transfer_worker.h"
#include "support/fake_devices.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

using namespace pc_frame;

// The range a transfer moves: 126 blocks of 8 bytes (126 × 8 = 1008 = 0x3F0), starting at address
// 0.
constexpr int kCloned = 0x3F0;

// One snapshot of the three job fields that a dialog would poll while the worker runs.
struct Sample
{
    int status, progress, foundPort;
};

// Gives each test a 4096-byte image, a serial link and a job, and runs the worker on its own
// thread while recording how the job's fields change.
class TransferTest : public RadioFixture
{
protected:
    TransferTest()
    {
        // A pattern that no radio memory holds, so every byte a transfer
        // touches or leaves alone can be told apart.
        for (std::size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<unsigned char>(i * 7 + 3);
        // The six bytes at the password offset are set apart from the pattern, so tests choose
        // what password the image carries.
        std::fill_n(image.begin() + CloneProtocol::kPasswordOffset, 6, 0xFF);
        // The untouched copy lets tests tell which image bytes a transfer overwrote and which it
        // left alone.
        original = image;
    }

    // Runs the worker to its end on its own thread, sampling the job's
    // fields the way a dialog would; cancelWhen, when given, decides from a
    // sample whether to set cancel.
    void Run(int isRead, const std::function<bool(const Sample&)>& cancelWhen = {})
    {
        // The link and the job are pointed at the same settings file, so the port the link opens
        // is the one the worker reads and stores.
        link.SetSettingsPath(ini);
        job.port = &link;
        job.settingsPath = ini;
        job.isRead = isRead;
        job.image = image.data();
        std::atomic<bool> done { false };
        // TransferWorker blocks until the transfer ends; `done` is the only signal back to the
        // polling loop below.
        std::thread worker([&] {
            TransferWorker(&job);
            done = true;
        });
        while (!done) {
            const Sample s { job.status, job.progress, job.foundPort };
            // A snapshot is kept only when it differs from the last one, so `samples` is the list
            // of distinct states seen. With a 500 µs poll, a state shorter than that can be
            // missed.
            if (samples.empty() || s.status != samples.back().status || s.progress != samples.back().progress
                || s.foundPort != samples.back().foundPort)
                samples.push_back(s);
            // cancelWhen is only consulted until cancel is set, so it sets cancel at most once per
            // run.
            if (cancelWhen && !job.cancel && cancelWhen(s))
                job.cancel = 1;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        // Joining after the loop means `job`, `image` and `samples` are stable when the test reads
        // them.
        worker.join();
    }

    std::array<unsigned char, 4096> image {};
    std::array<unsigned char, 4096> original {};
    SerialLink link;
    TransferJob job;
    std::vector<Sample> samples;
};

TEST(HandshakeFrame, TakesSevenBytesOfTheTextAndPadsWithZeros)
{
    using F = std::array<unsigned char, 8>;
    // Byte 2 comes first, then up to seven bytes of the text, zero-padded. An empty text gives the
    // marker and seven zeros, and a longer text is cut after seven bytes.
    EXPECT_EQ(CloneProtocol::HandshakeFrame(""), (F { 2, 0, 0, 0, 0, 0, 0, 0 }));
    EXPECT_EQ(CloneProtocol::HandshakeFrame("AB"), (F { 2, 'A', 'B', 0, 0, 0, 0, 0 }));
    EXPECT_EQ(CloneProtocol::HandshakeFrame("VLMPROG+EXTRA"), (F { 2, 'V', 'L', 'M', 'P', 'R', 'O', 'G' }));
}

TEST(ProgressPercent, RoundsDownAndEndsAt100)
{
    // The percentage is blocks × 100 / 126, rounded down: 1 → 0, 2 → 200/126 = 1, 125 → 12500/126
    // = 99. Only the last block reaches 100.
    EXPECT_EQ(CloneProtocol::ProgressPercent(1), 0);
    EXPECT_EQ(CloneProtocol::ProgressPercent(2), 1);
    EXPECT_EQ(CloneProtocol::ProgressPercent(125), 99);
    EXPECT_EQ(CloneProtocol::ProgressPercent(126), 100);
}

TEST_F(TransferTest, ReadFillsExactlyTheClonedRangeAndReports100)
{
    StartRadio({ "--handshake", "VLMPROG" });
    WriteSettings();
    Run(1);
    EXPECT_EQ(job.status, ReadDone);
    EXPECT_EQ(job.progress, 100);
    const auto& radioMemory = DefaultRadioMemory();
    ASSERT_EQ(radioMemory.size(), 4096u);
    // The cloned range now holds the radio's memory, and every byte past it still holds the test
    // pattern.
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + kCloned, radioMemory.begin()));
    EXPECT_TRUE(std::equal(image.begin() + kCloned, image.end(), original.begin() + kCloned));
    EXPECT_TRUE(link.IsOpen()) << "the worker leaves the port open";
    // The identification, the password and each block acknowledged; each
    // block requested once, in ascending order; nothing ends a read.
    WaitIdle();
    // The exact order of frames on the wire: connect, one password query, then blocks 0 to 125
    // requested once each.
    EXPECT_EQ(Conversation(),
        dialogue::Transcript({ dialogue::Connect("VLMPROG"), dialogue::Password(radioMemory.data()),
            dialogue::Reads(0, 126, radioMemory.data()) }));
}

TEST_F(TransferTest, WriteSendsTheClonedRangeAndNothingElse)
{
    StartRadio({});
    WriteSettings();
    Run(0);
    EXPECT_EQ(job.status, WriteDone);
    EXPECT_EQ(job.progress, 100);
    // No password query; the end command is the caller's.
    WaitIdle();
    EXPECT_EQ(Conversation(),
        dialogue::Transcript({ dialogue::Connect("VLMPROG"), dialogue::Writes(0, 126, image.data()) }));
    // Stopping the radio and reading what it kept shows which bytes the write really changed.
    const std::vector<unsigned char> memory = StopAndReadMemory();
    ASSERT_EQ(memory.size(), 4096u);
    EXPECT_TRUE(std::equal(memory.begin(), memory.begin() + kCloned, image.begin()));
    // Past the cloned range the radio keeps its own bytes, because the write never sends them.
    EXPECT_TRUE(std::equal(memory.begin() + kCloned, memory.end(), DefaultRadioMemory().begin() + kCloned));
}

TEST_F(TransferTest, EmptyHandshakeTextSendsZeros)
{
    StartRadio({ "--handshake", "" });
    // An empty communication setting gives an empty handshake text, which must produce the same
    // frame as HandshakeFrame("").
    WriteSettings({ { "communication", "" } });
    Run(1);
    EXPECT_EQ(job.status, ReadDone);
    const auto frames = Frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0].bytes, (WireFrame { 2, 0, 0, 0, 0, 0, 0, 0 }));
}

TEST_F(TransferTest, SearchFindsTheRadioOnCom3AndStoresIt)
{
    StartRadio({});
    // Search is on and COM1 is configured, but only COM3 leads to the radio. The worker must try
    // ports in turn and store the one that answers.
    WriteSettings({ { "searchcom", "1" }, { "com", "1" } }, { { 3, radio->path() } });
    Run(1);
    EXPECT_EQ(job.status, ReadDone);
    EXPECT_EQ(GetPrivateProfileInt("setup", "com", 0, ini), 3);
    EXPECT_EQ(job.foundPort, -1);
    const bool sawCom3 = std::any_of(samples.begin(), samples.end(),
        [](const Sample& s) { return s.status == SearchingPort && s.progress == 3 && s.foundPort == 3; });
    EXPECT_TRUE(sawCom3);
    // foundPort must be back at -1 by the time any block is read, so storing the port comes before
    // the transfer.
    for (const Sample& s : samples) {
        if (s.status == Reading) {
            EXPECT_EQ(s.foundPort, -1) << "the found port is stored before the first block";
        }
    }
}

// A device that streams on the configured port is passed over like a silent
// one: the search goes on and finds the radio.
TEST_F(TransferTest, SearchPassesAPortThatKeepsSending)
{
    StartRadio({});
    RadioSimProcess gps({ "--stream" });
    // COM1 gets a device that streams bytes without answering, and COM3 gets the radio.
    WriteSettings({ { "searchcom", "1" }, { "com", "1" } }, { { 1, gps.path() }, { 3, radio->path() } });
    Run(1);
    EXPECT_EQ(job.status, ReadDone);
    EXPECT_EQ(GetPrivateProfileInt("setup", "com", 0, ini), 3);
}

// When COM1..COM255 find nothing, the devices no number leads to are tried in
// turn; the one that answers is stored under the first free number by its
// by-id name, and the next transfer goes straight to it.
TEST_F(TransferTest, SearchTriesTheDevicesNoNumberLeadsToAndKeepsTheOneThatAnswers)
{
    StartRadio({});
    RadioSimProcess silent({ "--silent" });
    FakeDevices devices;
    devices.AddCdc("ttyACM0", "usb-Example_Inc._Programming_Cable_0001-if00", silent.path());
    const std::string cable
        = devices.AddUsbSerial("ttyUSB0", "usb-FTDI_FT232R_USB_UART_A5-if00-port0", radio->path());
    // Device lookup sees only the fake device tree while this scope lives.
    DeviceRootScope scope(devices.Root());
    WriteSettings({ { "searchcom", "1" } }, {});
    // Free: no line of the user's, and nothing at its default device.
    WritePrivateProfileString("ports", "COM200", "", ini);

    Run(1);
    EXPECT_EQ(job.status, ReadDone);
    EXPECT_EQ(GetPrivateProfileInt("setup", "com", 0, ini), 200);
    EXPECT_EQ(GetPrivateProfileString("ports", "COM200", "", 4096, ini), cable);
    EXPECT_EQ(job.foundPort, -1);
    // The silent device was tried and can still be stopped.
    EXPECT_GE(silent.Stop(), 0);
    const bool searched200 = std::any_of(samples.begin(), samples.end(),
        [](const Sample& s) { return s.status == SearchingPort && s.progress == 200; });
    EXPECT_TRUE(searched200);
    for (int n = 1; n <= 255; ++n) {
        if (n == 200)
            continue;
        EXPECT_EQ(GetPrivateProfileString("ports", "COM" + std::to_string(n), "", 4096, ini),
            dir.file("absent" + std::to_string(n)))
            << "the user's lines stay";
    }

    // Run resets none of these, so the second transfer needs fresh samples, an Idle status and a
    // closed port.
    samples.clear();
    job.status = Idle;
    link.Close();
    Run(1);
    EXPECT_EQ(job.status, ReadDone);
    const bool searchedAgain = std::any_of(
        samples.begin(), samples.end(), [](const Sample& s) { return s.status == SearchingPort; });
    // COM200 now holds the by-id path, so the second read connects without any search state.
    EXPECT_FALSE(searchedAgain) << "the second read goes straight to COM200";
}

// Emptying the input of a port that streams honours cancel at once.
TEST_F(TransferTest, CancelReachesTheEmptyingOfAPortThatKeepsSending)
{
    StartRadio({ "--stream" });
    WriteSettings();
    // Connect is only called once the radio's log shows it is already streaming, so there is input
    // waiting to be emptied.
    ASSERT_TRUE(WaitForLogNote(logFile, "streaming", 2000));
    link.SetSettingsPath(ini);
    CloneProtocol protocol(link, ini);
    CloneProtocol::ConnectHooks hooks;
    int asked = 0;
    // The hook counts its calls and asks to cancel on the first one.
    hooks.cancelled = [&asked] { return ++asked > 0; };
    EXPECT_EQ(protocol.Connect(hooks), CloneProtocol::ConnectOutcome::Cancelled);
    EXPECT_EQ(asked, 1) << "asked after the first byte, not after thousands";
}

TEST_F(TransferTest, PasswordOffSendsNoQueryAndComparesNothing)
{
    StartRadio({ "--password", "Zz9" });
    WriteSettings({ { "password", "0" } });
    Run(1);
    EXPECT_EQ(job.status, ReadDone);
    std::vector<unsigned char> radioMemory = DefaultRadioMemory();
    // The radio was started with a password, so these bytes sit at its password offset. The
    // expected memory must include them even though no query is sent.
    const unsigned char codes[6] = { 35, 61, 9, 0xFF, 0xFF, 0xFF };
    std::copy(codes, codes + 6, radioMemory.begin() + CloneProtocol::kPasswordOffset);
    WaitIdle();
    EXPECT_EQ(Conversation(),
        dialogue::Transcript({ dialogue::Connect("VLMPROG"), dialogue::Reads(0, 126, radioMemory.data()) }));
}

// A radio that is slow to acknowledge the handshake is tried exactly ten
// times: the tenth acknowledge still connects, an eleventh try never comes.
TEST_F(TransferTest, TheHandshakeIsTriedTenTimes)
{
    const struct
    {
        const char* garbledAcks;
        int status;
    } cases[] = { { "9", ReadDone }, { "10", PortError } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.garbledAcks);
        // Each case needs a fresh radio, a closed link and an Idle status, because Run and the
        // fixture keep them between iterations.
        radio.reset();
        StartRadio({ "--garbage-acks", c.garbledAcks });
        WriteSettings({ { "password", "0" } });
        link.Close();
        job.status = Idle;
        Run(1);
        EXPECT_EQ(job.status, c.status);
        WaitIdle();
        // Ten handshakes in both cases: the tenth connects in the first case and is the last try
        // in the second. An identification request follows only on success.
        EXPECT_EQ(CountPcFrames(Handshake("VLMPROG")), 10);
        EXPECT_EQ(CountPcFrames(kIdentRequest), c.status == ReadDone ? 1 : 0);
    }
}

// With the search off, only the configured port is tried, ten times, even
// when another port has a radio that would answer.
TEST_F(TransferTest, SearchOffNeverTriesAnotherPort)
{
    StartRadio({ "--silent" });
    const std::string otherLog = dir.file("other.log");
    RadioSimProcess other({ "--log", otherLog });
    ASSERT_TRUE(other.Started());
    // COM1 is the silent radio and COM3 is a working one, with search off.
    WriteSettings({ { "searchcom", "0" } }, { { 1, radio->path() }, { 3, other.path() } });
    for (const int isRead : { 1, 0 }) {
        Run(isRead);
        EXPECT_EQ(job.status, PortError);
    }
    WaitIdle();
    // A read and a write, each with ten handshakes on COM1 only, give 20 identical frames.
    EXPECT_EQ(PcFrames(), std::vector<WireFrame>(20, Handshake("VLMPROG")));
    ASSERT_TRUE(other.WaitIdle(otherLog));
    EXPECT_EQ(Dialogue(otherLog), std::vector<Said> {}) << "the radio on COM3 heard nothing";
    EXPECT_EQ(GetPrivateProfileInt("setup", "com", 0, ini), 1);
}

TEST_F(TransferTest, MatchingPasswordReads)
{
    StartRadio({ "--password", "Zz9" });
    WriteSettings();
    // The image carries the same six bytes the radio reports, so the password comparison passes.
    const unsigned char codes[6] = { 35, 61, 9, 0xFF, 0xFF, 0xFF };
    std::memcpy(image.data() + CloneProtocol::kPasswordOffset, codes, 6);
    Run(1);
    EXPECT_EQ(job.status, ReadDone);
}

TEST_F(TransferTest, GarbledHandshakeAcknowledgesAreRetried)
{
    StartRadio({ "--garbage-acks", "3" });
    WriteSettings();
    Run(1);
    EXPECT_EQ(job.status, ReadDone);
    // Three garbled acknowledges, then a good one: four handshakes and a single identification
    // request.
    EXPECT_EQ(CountPcFrames(Handshake("VLMPROG")), 4);
    EXPECT_EQ(CountPcFrames(kIdentRequest), 1);
}

TEST_F(TransferTest, WrongAddressTwiceThenRightIsStored)
{
    // The radio answers block 0x100 with the wrong address twice. The third request gets the right
    // one, and its eight bytes land in the image.
    StartRadio({ "--wrong-address", "0x100:2" });
    WriteSettings();
    Run(1);
    EXPECT_EQ(job.status, ReadDone);
    EXPECT_TRUE(
        std::equal(image.begin() + 0x100, image.begin() + 0x108, DefaultRadioMemory().begin() + 0x100));
}

TEST_F(TransferTest, CancelStopsAfterTheBlockInProgress)
{
    StartRadio({});
    WriteSettings();
    // Cancel is set once the read passes 20%. The block already in progress still finishes.
    Run(1, [](const Sample& s) { return s.status == Reading && s.progress >= 20; });
    // A cancelled read leaves the status at Reading, not ReadDone.
    EXPECT_EQ(job.status, Reading);
    WaitIdle();
    const std::vector<WireFrame> requests = PcFramesStartingWith(0x52);
    const int requested = static_cast<int>(requests.size());
    EXPECT_LT(requested, 126);
    // Whatever was requested is blocks 0 to n-1 in order. Progress matches n: for example, 26
    // blocks give 2600/126 = 20%.
    EXPECT_EQ(requests, ReadRequests(0, requested));
    EXPECT_EQ(job.progress, CloneProtocol::ProgressPercent(requested))
        << "no block after the one in progress";
}

TEST_F(TransferTest, CancelDuringWriteStopsAfterTheBlockInProgress)
{
    StartRadio({});
    WriteSettings();
    // The same check for a write: cancel after 20%, no block sent after the one in flight,
    // progress equal to the blocks sent.
    Run(0, [](const Sample& s) { return s.status == Writing && s.progress >= 20; });
    EXPECT_EQ(job.status, Writing);
    WaitIdle();
    const std::vector<WireFrame> blocks = PcFramesStartingWith(0x57);
    const int written = static_cast<int>(blocks.size());
    EXPECT_LT(written, 126);
    EXPECT_EQ(blocks, Blocks(0, written, image.data()));
    EXPECT_EQ(job.progress, CloneProtocol::ProgressPercent(written));
}

// Cancel reaches the worker between handshake tries and between search steps,
// long before the tries or the search could have ended by themselves.
TEST_F(TransferTest, CancelEndsHandshakeTries)
{
    StartRadio({ "--silent" });
    WriteSettings();
    const auto start = std::chrono::steady_clock::now();
    // Cancel is set 200 ms after start against a silent radio, before ten handshake tries could
    // end by themselves.
    Run(1, [start](const Sample&) {
        return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(200);
    });
    EXPECT_EQ(job.status, Idle);
    WaitIdle();
    EXPECT_LT(CountPcFrames(Handshake("VLMPROG")), 10);
}

TEST_F(TransferTest, CancelEndsThePortSearch)
{
    StartRadio({ "--silent" });
    // Every port 1 to 255 leads to the same silent radio, so the search would take 255 × 10 tries
    // if it were not cancelled.
    std::map<int, std::string> everyPortOnTheRadio;
    for (int n = 1; n <= 255; ++n)
        everyPortOnTheRadio[n] = radio->path();
    WriteSettings({ { "searchcom", "1" } }, everyPortOnTheRadio);
    Run(1, [](const Sample& s) { return s.status == SearchingPort && s.progress >= 2; });
    EXPECT_EQ(job.status, SearchingPort);
    // Cancel was set while COM2 was being tried, and nothing was stored, so com stays 1.
    EXPECT_EQ(job.foundPort, 2);
    EXPECT_EQ(GetPrivateProfileInt("setup", "com", 0, ini), 1);
    WaitIdle();
    // Fewer than three ports' worth of ten handshakes were sent.
    EXPECT_LT(CountPcFrames(Handshake("VLMPROG")), 3 * 10);
}

TEST_F(TransferTest, CablePulledMidReadFailsTheRead)
{
    // The radio hangs up part way through the read. The worker must report ReadFailed, and the
    // link must show the port gone.
    StartRadio({ "--hangup-after", "200" });
    WriteSettings();
    Run(1);
    EXPECT_EQ(job.status, ReadFailed);
    EXPECT_TRUE(link.IsGone());
    EXPECT_TRUE(radio->WaitExit(5000));
}

TEST_F(TransferTest, CablePulledMidWriteFailsTheWrite)
{
    // The hangup comes later in a write, so some blocks were sent and progress is above zero.
    StartRadio({ "--hangup-after", "600" });
    WriteSettings();
    Run(0);
    EXPECT_EQ(job.status, WriteFailed);
    EXPECT_TRUE(link.IsGone());
    EXPECT_GT(job.progress, 0);
}

// Every row of the failure table, each against a radio that misbehaves in one way.
struct FailureCase
{
    const char* name;
    std::vector<std::string> radioArgs;
    std::map<std::string, std::string> setup;
    bool radioOnCom1;
    int isRead;
    int expected;
    // An offset into the image, not a block number.
    int unchangedBlock; // a block whose image bytes must keep their value, or -1
};

void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

// Runs one failing transfer per row of the table below.
class TransferFailureTest : public TransferTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(TransferFailureTest, EndsWithItsStatus)
{
    const FailureCase& c = GetParam();
    StartRadio(c.radioArgs);
    // With radioOnCom1 false the port map is empty, so no COM number leads to the radio.
    if (c.radioOnCom1)
        WriteSettings(c.setup);
    else
        WriteSettings(c.setup, {});
    Run(c.isRead);
    EXPECT_EQ(job.status, c.expected);
    if (c.unchangedBlock >= 0) {
        EXPECT_TRUE(std::equal(image.begin() + c.unchangedBlock, image.begin() + c.unchangedBlock + 8,
            original.begin() + c.unchangedBlock));
    }
    // A failed or skipped transfer must never overwrite the configured port.
    EXPECT_EQ(GetPrivateProfileInt("setup", "com", 0, ini), 1) << "only a found port is stored";
}

// The case name becomes the test name through the lambda at the end and through PrintTo.
INSTANTIATE_TEST_SUITE_P(FailureTable, TransferFailureTest,
    ::testing::Values(FailureCase { "PortMissingSearchOff", {}, {}, false, 1, PortError, -1 },
        FailureCase { "NoAcknowledgeSearchOff", { "--silent" }, {}, true, 1, PortError, -1 },
        FailureCase { "WrongHandshakeText", { "--handshake", "OTHER" }, {}, true, 0, PortError, -1 },
        FailureCase {
            "SearchReachesPort256", { "--silent" }, { { "searchcom", "1" } }, true, 1, PortError, -1 },
        FailureCase { "SearchWithNoPortAtAll", {}, { { "searchcom", "" } }, false, 1, PortError, -1 },
        FailureCase { "EmptyIdentification", { "--ident-length", "0" }, {}, true, 1, PortError, -1 },
        FailureCase { "ShortIdentification", { "--ident-length", "5" }, {}, true, 1, TypeError, -1 },
        FailureCase { "ShortPasswordReply", { "--password-length", "3" }, {}, true, 1, ReadFailed, -1 },
        FailureCase { "PasswordDiffers", { "--password", "ABC" }, {}, true, 1, PasswordError, -1 },
        FailureCase { "ShortBlockThreeTimes", { "--short-block", "0x100" }, {}, true, 1, ReadFailed, -1 },
        FailureCase {
            "WrongAddressThreeTimesSkips", { "--wrong-address", "0x100" }, {}, true, 1, ReadDone, 0x100 },
        FailureCase { "BlockRefusedThreeTimes", { "--refuse-write", "0x100" }, {}, true, 0, WriteFailed, -1 },
        FailureCase { "PortKeepsSending", { "--stream" }, {}, true, 1, PortStreaming, -1 },
        FailureCase { "PortKeepsSendingOnWrite", { "--stream" }, {}, true, 0, PortStreaming, -1 },
        FailureCase { "PortKeepsSendingSearchFindsNothing", { "--stream" }, { { "searchcom", "1" } }, true, 1,
            PortStreaming, -1 },
        // At 9600 baud a stream never fills the bound, but leaves something to empty before every try.
        FailureCase {
            "PortKeepsSendingAtWireSpeed", { "--stream", "--pace" }, {}, true, 1, PortStreaming, -1 },
        FailureCase { "PortKeepsSendingAtWireSpeedSearchFindsNothing", { "--stream", "--pace" },
            { { "searchcom", "1" } }, true, 0, PortStreaming, -1 }),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

} // namespace
