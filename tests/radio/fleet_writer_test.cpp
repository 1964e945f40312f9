// The fleet writer against several virtual radios at once: every port runs
// the single write, faults stay on their port, Stop ends every worker between
// blocks, the read-back tells what each radio holds, and one radio after
// another is taken on each port without writing one twice or passing the count.

#include "radio/fleet_writer.h"

#include "model/symbol_code.h"
#include "radio/clone_protocol.h"
#include "radio/serial_link.h"
#include "support/radio_frame_log.h"
#include "support/radio_settings.h"
#include "support/radio_sim_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// A fleet of virtual radios, radio n on COMn with its own log and dumps.
class FleetWriterTest : public ::testing::Test
{
protected:
    void StartRadio(int port, std::vector<std::string> args, const std::string& linkName = {})
    {
        args.insert(args.begin(),
            { "--log", LogOf(port), "--dump", dir.file("dump" + std::to_string(port) + "-%d.dig") });
        auto radio = linkName.empty() ? std::make_unique<RadioSimProcess>(args)
                                      : std::make_unique<RadioSimProcess>(dir.file(linkName), args);
        ASSERT_TRUE(radio->Started()) << "the virtual radio did not start";
        devices[port] = linkName.empty() ? radio->path() : dir.file(linkName);
        radios[port] = std::move(radio);
    }

    std::string LogOf(int port) { return dir.file("radio" + std::to_string(port) + ".log"); }

    // The memory radio number k on port holds once stopped (the dump of the
    // radio plugged in k-th), or nothing.
    std::vector<unsigned char> Memory(int port, int k = 1)
    {
        radios[port]->Stop();
        const std::string bytes
            = TempDir::ReadFile(dir.file("dump" + std::to_string(port) + "-" + std::to_string(k) + ".dig"));
        return bytes.size() == 4144 ? std::vector<unsigned char>(bytes.begin() + 48, bytes.end())
                                    : std::vector<unsigned char>();
    }

    FleetOptions Options()
    {
        WriteRadioSettings(ini,
            { { "com", "1" }, { "searchcom", "1" }, { "communication", "VLMPROG" }, { "password", "1" } },
            "data0=00400052\nFreq0=400-520MHz\n", devices, dir.path());
        FleetOptions options;
        options.settingsPath = ini;
        for (std::size_t i = 0; i < RadioImage::kSize; ++i)
            options.image.bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
        return options;
    }

    std::unique_ptr<FleetWriter> Writer(const FleetOptions& options)
    {
        const std::string settings = ini;
        return std::make_unique<FleetWriter>(options, [settings] {
            auto link = std::make_unique<SerialLink>();
            link->SetSettingsPath(settings);
            return link;
        });
    }

    // Collects results until the writer ends (or ms pass), calling onResult
    // for each as it comes.
    std::vector<FleetRadio> RunToEnd(
        FleetWriter& writer, int ms, const std::function<void(const FleetRadio&)>& onResult = {})
    {
        std::vector<FleetRadio> all;
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
        while (writer.Running() && Clock::now() < deadline) {
            for (FleetRadio& r : writer.TakeResults()) {
                if (onResult)
                    onResult(r);
                all.push_back(std::move(r));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_FALSE(writer.Running()) << "the writer did not end in time";
        writer.Stop();
        writer.Join();
        for (FleetRadio& r : writer.TakeResults())
            all.push_back(std::move(r));
        return all;
    }

    static std::map<int, FleetRadio> ByPort(const std::vector<FleetRadio>& results)
    {
        std::map<int, FleetRadio> byPort;
        for (const FleetRadio& r : results) {
            EXPECT_EQ(byPort.count(r.port), 0u) << "a second result for COM" << r.port;
            byPort[r.port] = r;
        }
        return byPort;
    }

    // What a radio must hold after a write with the given PTT-ID start code:
    // the image in the range that travels, the code in it, the rest its own.
    static std::vector<unsigned char> Expected(
        const FleetOptions& options, const std::string& code, const std::vector<unsigned char>& own)
    {
        std::vector<unsigned char> memory = own;
        std::copy(options.image.bytes.begin(), options.image.bytes.begin() + RadioImage::kClonedSize,
            memory.begin());
        if (!code.empty()) {
            const PttCodeBytes bytes = PttCodeFromText(code);
            std::copy(bytes.begin(), bytes.end(), memory.begin() + RadioImage::kTxStartCode);
        }
        return memory;
    }

    TempDir dir;
    std::string ini = dir.file("setting.ini");
    std::map<int, std::unique_ptr<RadioSimProcess>> radios;
    std::map<int, std::string> devices;
};

const std::vector<unsigned char>& FreshMemory()
{
    static const std::vector<unsigned char> memory = [] {
        const std::string& dump = FreshRadioDump();
        return std::vector<unsigned char>(dump.begin() + 48, dump.end());
    }();
    return memory;
}

// Each port gets exactly the single write, with no port search although the
// settings allow one; a fault stays with its port.
TEST_F(FleetWriterTest, OnceWritesEveryPortAsASingleWriteWould)
{
    StartRadio(1, {});
    StartRadio(2, {});
    StartRadio(3, { "--refuse-write", "0x200" });
    StartRadio(4, { "--silent" });
    FleetOptions options = Options(); // COM5 names a device that does not exist
    options.pttIdFrom = "0099";
    auto writer = Writer(options);
    writer->Start({ 1, 2, 3, 4, 5 });
    const std::map<int, FleetRadio> results = ByPort(RunToEnd(*writer, 60000));
    ASSERT_EQ(results.size(), 5u);

    struct Expect
    {
        int port;
        FleetOutcome outcome;
        int progress;
        bool numbered;
    } expected[] = {
        { 1, FleetOutcome::Written, 100, true },
        { 2, FleetOutcome::Written, 100, true },
        { 3, FleetOutcome::WriteFailed, CloneProtocol::ProgressPercent(0x200 / 8), true },
        { 4, FleetOutcome::NoRadio, 0, false },
        { 5, FleetOutcome::PortUnusable, 0, false },
    };
    std::set<int> numbers;
    std::set<std::string> codes;
    for (const Expect& e : expected) {
        SCOPED_TRACE("COM" + std::to_string(e.port));
        const FleetRadio& r = results.at(e.port);
        EXPECT_EQ(r.outcome, e.outcome);
        EXPECT_EQ(r.progress, e.progress);
        EXPECT_EQ(r.number > 0, e.numbered);
        EXPECT_EQ(r.identified, e.numbered);
        if (e.numbered) {
            numbers.insert(r.number);
            codes.insert(r.pttId);
        }
    }
    EXPECT_EQ(numbers, (std::set<int> { 1, 2, 3 }));
    EXPECT_EQ(codes, (std::set<std::string> { "0099", "0100", "0101" }));
    EXPECT_EQ(results.at(5).openError, SerialOpenError::NotFound);

    const auto handshake = pc_frame::Handshake("VLMPROG");
    for (const int port : { 1, 2 }) {
        SCOPED_TRACE("COM" + std::to_string(port));
        const std::vector<unsigned char> want = Expected(options, results.at(port).pttId, FreshMemory());
        EXPECT_EQ(PcFrames(LogOf(port)),
            pc_frame::Transcript(
                { pc_frame::Connect("VLMPROG"), pc_frame::Blocks(0, 126, want.data()), { pc_frame::kEnd } }));
        EXPECT_EQ(Memory(port), want);
    }
    // The silent radio had its ten handshakes, and no other port was searched.
    EXPECT_EQ(PcFrames(LogOf(4)), std::vector<WireFrame>(10, handshake));
    EXPECT_TRUE(PcFramesStartingWith(LogOf(3), 0x62).empty()) << "no end command after a failed write";
    for (const int port : { 1, 2, 3, 4 })
        EXPECT_TRUE(ProtocolFaults(LogOf(port)).empty());
}

TEST_F(FleetWriterTest, StopEndsEveryWorkerBetweenBlocks)
{
    StartRadio(1, { "--pace" });
    StartRadio(2, { "--pace" });
    auto writer = Writer(Options());
    writer->Start({ 1, 2 });
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
    const auto bothWriting = [&] {
        const auto status = writer->Status();
        return std::all_of(status.begin(), status.end(),
            [](const FleetPortStatus& s) { return s.phase == FleetPhase::Writing && s.progress >= 5; });
    };
    while (!bothWriting() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(bothWriting());
    const Clock::time_point stopped = Clock::now();
    writer->Stop();
    const std::map<int, FleetRadio> results = ByPort(RunToEnd(*writer, 5000));
    EXPECT_LT(Clock::now() - stopped, std::chrono::seconds(1))
        << "a block and its acknowledge take milliseconds";
    for (const int port : { 1, 2 }) {
        SCOPED_TRACE("COM" + std::to_string(port));
        EXPECT_EQ(results.at(port).outcome, FleetOutcome::Cancelled);
        EXPECT_GT(results.at(port).progress, 0);
        EXPECT_LT(results.at(port).progress, 100);
        EXPECT_LT(PcFramesStartingWith(LogOf(port), 0x57).size(), 126u);
        EXPECT_TRUE(PcFramesStartingWith(LogOf(port), 0x62).empty());
    }
}

// The read-back tells a radio that holds the file from one that does not,
// and one whose memory could not be read back in full.
TEST_F(FleetWriterTest, VerifyReadsEveryRadioBack)
{
    StartRadio(1, {});
    StartRadio(2, { "--drop-write", "0x100" });
    StartRadio(3, { "--wrong-address", "0x200" });
    StartRadio(4, { "--short-block", "0x200" });
    FleetOptions options = Options();
    options.verify = true;
    auto writer = Writer(options);
    writer->Start({ 1, 2, 3, 4 });
    const std::map<int, FleetRadio> results = ByPort(RunToEnd(*writer, 60000));
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results.at(1).outcome, FleetOutcome::Written);
    EXPECT_TRUE(results.at(1).verified);
    EXPECT_EQ(results.at(2).outcome, FleetOutcome::VerifyDiffers);
    EXPECT_EQ(results.at(2).differingBytes, 8);
    EXPECT_EQ(results.at(3).outcome, FleetOutcome::VerifyNotAllRead);
    EXPECT_EQ(results.at(3).unreadBlocks, 1);
    EXPECT_EQ(results.at(4).outcome, FleetOutcome::VerifyFailed);
    for (const int port : { 2, 3, 4 })
        EXPECT_FALSE(results.at(port).verified) << "COM" << port;
    // The read-back is the single read: a connect, then 126 read requests.
    const auto reads = PcFramesStartingWith(LogOf(1), 0x52);
    EXPECT_EQ(reads, pc_frame::Transcript({ pc_frame::ReadRequests(0, 126) })) << "reads";
}

// One radio after another on each of two ports, one losing its device node
// with each radio and one whose radios only stop answering: every radio is
// written once, the count holds across both ports, and each radio gets the
// next PTT-ID code.
TEST_F(FleetWriterTest, EachTakesRadioAfterRadioUpToTheCount)
{
    StartRadio(1, { "--unplug", "node", "--ident", "NODE-1,NODE-2,NODE-3" }, "cable1");
    StartRadio(2, { "--ident", "LINE-1,LINE-2,LINE-3" }, "cable2");
    FleetOptions options = Options();
    options.mode = FleetMode::Each;
    options.count = 3;
    options.pttIdFrom = "7";
    auto writer = Writer(options);
    writer->Start({ 1, 2 });
    const auto swap = [&](const FleetRadio& r) {
        radios.at(r.port)->Unplug();
        // A radio that only went quiet must be seen gone before the next answers.
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < deadline && writer->Running()) {
            const auto status = writer->Status();
            const auto it = std::find_if(
                status.begin(), status.end(), [&](const FleetPortStatus& s) { return s.port == r.port; });
            if (it->phase == FleetPhase::WaitingForRadio || it->phase == FleetPhase::WaitingForDevice)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        radios.at(r.port)->PlugIn();
    };
    const std::vector<FleetRadio> results = RunToEnd(*writer, 90000, swap);
    ASSERT_EQ(results.size(), 3u);
    std::set<int> numbers;
    std::set<std::string> codes;
    std::set<std::string> idents;
    for (const FleetRadio& r : results) {
        EXPECT_EQ(r.outcome, FleetOutcome::Written);
        numbers.insert(r.number);
        codes.insert(r.pttId);
        idents.insert(std::string(r.identification.begin(), r.identification.begin() + 6) + "@"
            + std::to_string(r.port));
    }
    EXPECT_EQ(numbers, (std::set<int> { 1, 2, 3 }));
    EXPECT_EQ(codes, (std::set<std::string> { "7", "8", "9" }));
    EXPECT_EQ(idents.size(), 3u) << "three different radios";
    // Each radio's dump holds the image with its code; the radio plugged in
    // after the count was reached was never written.
    for (const FleetRadio& r : results) {
        const int k = std::count_if(results.begin(), results.end(),
            [&](const FleetRadio& o) { return o.port == r.port && o.number <= r.number; });
        SCOPED_TRACE("radio " + std::to_string(r.number));
        EXPECT_EQ(
            TempDir::ReadFile(dir.file("dump" + std::to_string(r.port) + "-" + std::to_string(k) + ".dig"))
                .substr(48 + RadioImage::kTxStartCode, 1),
            std::string(1, static_cast<char>(r.pttId[0] - '0')));
    }
    // Counted from every result: the last one may come after the writer ended.
    for (const int port : { 1, 2 }) {
        const auto taken = std::count_if(
            results.begin(), results.end(), [&](const FleetRadio& r) { return r.port == port; });
        EXPECT_EQ(CountWriteSessions(LogOf(port)), taken) << "COM" << port << ": one write per radio";
    }
}

} // namespace
