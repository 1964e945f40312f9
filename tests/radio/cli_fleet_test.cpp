// velmar-cli write --ports and --each, run as a program against several
// virtual radios: radios written at once, one after another on one cable
// (with a failure in the middle), Ctrl+C, the record, and the arguments it
// refuses before a radio is touched.

#include "model/symbol_code.h"
#include "support/cli_runner.h"
#include "support/data_file_bytes.h"
#include "support/fake_devices.h"
#include "support/radio_frame_log.h"
#include "support/radio_settings.h"
#include "support/radio_sim_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <memory>
#include <sstream>
#include <sys/stat.h>

namespace {

constexpr int kWaitMs = 60000;

// A data file whose image differs from a fresh radio's nearly everywhere.
std::string DataFile()
{
    std::string image;
    for (std::size_t i = 0; i < kDataFileImageSize; ++i)
        image.push_back(static_cast<char>(i * 5 + 1));
    return DataFileWithImage(image);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class CliFleetTest : public ::testing::Test
{
protected:
    void SetUp() override { TempDir::WriteFile(file, DataFile()); }

    RadioSimProcess& StartRadio(int port, std::vector<std::string> args)
    {
        const std::string n = std::to_string(port);
        args.insert(args.begin(),
            { "--log", dir.file("radio" + n + ".log"), "--dump", dir.file("dump" + n + "-%d.dig") });
        radios[port] = std::make_unique<RadioSimProcess>(dir.file("cable" + n), args);
        EXPECT_TRUE(radios[port]->Started());
        devices[port] = dir.file("cable" + n);
        return *radios[port];
    }

    void WriteSettings()
    {
        WriteRadioSettings(ini,
            { { "com", "1" }, { "searchcom", "1" }, { "communication", "VLMPROG" }, { "password", "1" } },
            "data0=00400052\nFreq0=400-520MHz\n", devices, dir.path());
    }

    CliRun Cli(const std::vector<std::string>& args) { return RunVelmarCli(args, { .settings = ini }); }

    // The memory of the k-th radio plugged in on port, as it dumped it.
    std::string Dump(int port, int k)
    {
        const std::string bytes
            = TempDir::ReadFile(dir.file("dump" + std::to_string(port) + "-" + std::to_string(k) + ".dig"));
        return bytes.size() == 4144 ? bytes.substr(48) : std::string();
    }

    // What a written radio holds in the range that travels: the file's image,
    // with its own PTT-ID start code where one is given.
    std::string Cloned(const std::string& code = {})
    {
        std::string image = DataFile().substr(48, 0x3F0);
        if (!code.empty()) {
            const PttCodeBytes bytes = PttCodeFromText(code);
            std::copy(bytes.begin(), bytes.end(), image.begin() + 0x3A0);
        }
        return image;
    }

    int Sessions(int port) { return CountWriteSessions(dir.file("radio" + std::to_string(port) + ".log")); }

    TempDir dir;
    std::string ini = dir.file("setting.ini");
    std::string file = dir.file("fleet.dig");
    std::string log = dir.file("record.csv");
    std::map<int, std::unique_ptr<RadioSimProcess>> radios;
    std::map<int, std::string> devices;
};

TEST_F(CliFleetTest, PortsWritesEveryRadioAtOnceAndReportsEachPort)
{
    for (int port = 1; port <= 4; ++port)
        StartRadio(port, {});
    WriteSettings(); // COM5 names a device that does not exist
    const CliRun r = Cli({ "write", file, "--ports", "1,2,3,4,5", "--ptt-id-from", "0099", "--log", log });
    EXPECT_EQ(r.code, 3) << "the worst outcome is the port without a radio\n" << r.out << r.err;
    const std::vector<std::string> out = Lines(r.out);
    ASSERT_EQ(out.size(), 6u) << r.out;
    EXPECT_EQ(out.back(), "4 of 5 radio(s) written");
    EXPECT_EQ(CountOccurrences(r.out, "COM5 (" + dir.file("absent5") + ") does not exist"), 1) << r.out;
    std::vector<std::string> codes;
    for (int port = 1; port <= 4; ++port) {
        SCOPED_TRACE("COM" + std::to_string(port));
        const std::string prefix = "COM" + std::to_string(port) + " (" + devices[port] + "): radio ";
        const auto line = std::find_if(
            out.begin(), out.end(), [&](const std::string& l) { return l.starts_with(prefix); });
        ASSERT_NE(line, out.end()) << r.out;
        EXPECT_NE(line->find("[56 4C 4D 2D 52 31 36 01]: written in "), std::string::npos) << *line;
        const std::string code = line->substr(line->find("PTT-ID ") + 7);
        codes.push_back(code);
        radios[port]->Stop();
        EXPECT_EQ(Dump(port, 1).substr(0, 0x3F0), Cloned(code));
        EXPECT_EQ(Sessions(port), 1);
    }
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<std::string> { "0099", "0100", "0101", "0102" }));
    // Progress goes to standard error as plain lines, one per port at least.
    for (int port = 1; port <= 4; ++port)
        EXPECT_NE(
            r.err.find("COM" + std::to_string(port) + " (" + devices[port] + "): radio "), std::string::npos)
            << r.err;
    const std::vector<std::string> record = Lines(TempDir::ReadFile(log));
    ASSERT_EQ(record.size(), 5u) << "a header and a line per radio, none for the port without one";
    EXPECT_EQ(record[0], "time,port,device,radio,identification,ptt_id,result,seconds\r");
    for (std::size_t i = 1; i < record.size(); ++i)
        EXPECT_NE(record[i].find(",56 4C 4D 2D 52 31 36 01,"), std::string::npos) << record[i];
}

// Five radios on one cable, each taken off and the next plugged in once the
// program waits for one: each written once, with the next PTT-ID code, and
// the record holds five radios.
TEST_F(CliFleetTest, EachWritesFiveRadiosPluggedInOneAfterAnother)
{
    RadioSimProcess& radio = StartRadio(1, { "--ident", "VLM-0001,VLM-0002,VLM-0003,VLM-0004,VLM-0005" });
    WriteSettings();
    BackgroundCli cli(
        ini, { "write", file, "--each", "--count", "5", "--ptt-id-from", "0099", "--log", log }, dir.path());
    ASSERT_TRUE(cli.Started());
    for (int k = 1; k <= 5; ++k) {
        ASSERT_TRUE(cli.WaitForOut("): radio " + std::to_string(k) + " ", 1, kWaitMs))
            << cli.Out() << cli.Err();
        if (k == 5)
            break;
        radio.Unplug();
        // The radio only went quiet: the next one comes once it is seen gone.
        ASSERT_TRUE(cli.WaitForErr("waiting for a radio", k + 1, kWaitMs)) << cli.Err();
        radio.PlugIn();
    }
    EXPECT_EQ(cli.Wait(kWaitMs), 0) << cli.Out() << cli.Err();
    radio.Stop();

    const std::vector<std::string> out = Lines(cli.Out());
    ASSERT_EQ(out.size(), 6u) << cli.Out();
    const char* const codes[] = { "0099", "0100", "0101", "0102", "0103" };
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE("radio " + std::to_string(k));
        const std::string& line = out[static_cast<std::size_t>(k - 1)];
        EXPECT_TRUE(line.starts_with(
            "COM1 (" + devices[1] + "): radio " + std::to_string(k) + " [56 4C 4D 2D 30 30 30 "))
            << line;
        EXPECT_TRUE(line.ends_with(std::string(", PTT-ID ") + codes[k - 1])) << line;
        EXPECT_EQ(Dump(1, k).substr(0, 0x3F0), Cloned(codes[k - 1]));
    }
    EXPECT_EQ(out.back(), "5 radio(s) written, 0 failed");
    EXPECT_EQ(Sessions(1), 5) << "each radio written exactly once";
    const std::vector<std::string> record = Lines(TempDir::ReadFile(log));
    ASSERT_EQ(record.size(), 6u);
    for (int k = 1; k <= 5; ++k)
        EXPECT_NE(record[static_cast<std::size_t>(k)].find(",COM1," + devices[1] + "," + std::to_string(k)
                      + ",56 4C 4D 2D 30 30 30 3" + std::to_string(k) + "," + codes[k - 1] + ",written,"),
            std::string::npos)
            << record[static_cast<std::size_t>(k)];
}

// Radios whose own port goes away with them (the device node disappears and a
// new one appears at the same path); the third refuses a block part way. It
// is reported, keeps no code, and the loop goes on with the next radio.
TEST_F(CliFleetTest, EachReportsAFailedRadioAndWritesTheNext)
{
    RadioSimProcess& radio
        = StartRadio(1, { "--unplug", "node", "--faulty-radio", "3", "--refuse-write", "0x200" });
    WriteSettings();
    BackgroundCli cli(ini,
        { "write", file, "--each", "--count", "4", "--ptt-id-from", "1", "--verify", "--log", log },
        dir.path());
    ASSERT_TRUE(cli.Started());
    for (int k = 1; k <= 4; ++k) {
        ASSERT_TRUE(cli.WaitForOut("): radio " + std::to_string(k) + " ", 1, kWaitMs))
            << cli.Out() << cli.Err();
        radio.Unplug();
        radio.PlugIn();
    }
    ASSERT_TRUE(cli.WaitForOut("): radio 5 ", 1, kWaitMs)) << cli.Out() << cli.Err();
    EXPECT_EQ(cli.Wait(kWaitMs), 7) << "the failed radio is the worst outcome\n" << cli.Out() << cli.Err();
    radio.Stop();

    const std::vector<std::string> out = Lines(cli.Out());
    ASSERT_EQ(out.size(), 6u) << cli.Out();
    EXPECT_NE(out[2].find(
                  ": radio 3 [56 4C 4D 2D 52 31 36 01]: writing failed at 50%: a block was not acknowledged"),
        std::string::npos)
        << out[2];
    EXPECT_EQ(out.back(), "4 radio(s) written, 1 failed");
    // The failed radio's code went to the next radio.
    const std::map<int, std::string> codes { { 1, "1" }, { 2, "2" }, { 4, "3" }, { 5, "4" } };
    for (const auto& [k, code] : codes) {
        SCOPED_TRACE("radio " + std::to_string(k));
        EXPECT_NE(out[static_cast<std::size_t>(k - 1)].find("written and read back the same in "),
            std::string::npos);
        EXPECT_TRUE(out[static_cast<std::size_t>(k - 1)].ends_with(", PTT-ID " + code));
        EXPECT_EQ(Dump(1, k).substr(0, 0x3F0), Cloned(code));
    }
    EXPECT_EQ(Sessions(1), 5);
    const std::vector<std::string> record = Lines(TempDir::ReadFile(log));
    ASSERT_EQ(record.size(), 6u);
    EXPECT_NE(record[3].find(",3,56 4C 4D 2D 52 31 36 01,3,write failed,"), std::string::npos) << record[3];
    EXPECT_NE(record[4].find(",4,56 4C 4D 2D 52 31 36 01,3,verified,"), std::string::npos) << record[4];
}

TEST_F(CliFleetTest, InterruptStopsEveryPortAndNamesTheIncompleteRadios)
{
    StartRadio(1, { "--pace" });
    StartRadio(2, { "--pace" });
    WriteSettings();
    BackgroundCli cli(ini, { "write", file, "--ports", "1,2" }, dir.path());
    // In a write of the radios on both ports, the progress lines say.
    for (int port = 1; port <= 2; ++port)
        ASSERT_TRUE(cli.WaitForErr(devices[port] + "): radio ", 1, kWaitMs)) << cli.Err();
    cli.Signal(SIGINT);
    EXPECT_EQ(cli.Wait(kWaitMs), 8) << cli.Out() << cli.Err();
    const std::string out = cli.Out();
    for (int port = 1; port <= 2; ++port)
        EXPECT_NE(
            out.find("COM" + std::to_string(port) + " (" + devices[port] + "): radio "), std::string::npos);
    EXPECT_EQ(CountOccurrences(out, ": incomplete: stopped at "), 2) << out;
    EXPECT_NE(
        out.find("0 of 2 radio(s) written\nincomplete radios (they hold only part of the file; write them "
                 "again): COM"),
        std::string::npos)
        << out;
    for (int port = 1; port <= 2; ++port)
        EXPECT_LT(Sessions(port), 2);
}

// All: every COM number that leads to a device that opens, and a detected
// cable no number leads to, which gets the first free number for good.
TEST_F(CliFleetTest, PortsAllTakesEveryPortThatOpens)
{
    StartRadio(2, {});
    StartRadio(7, {});
    RadioSimProcess cable({ "--dump", dir.file("cable-dump.dig") });
    ASSERT_TRUE(cable.Started());
    FakeDevices computer;
    const std::string byId = computer.AddCdc("ttyACM0", "usb-Example_Radio_Cable-if00", cable.path());
    WriteSettings(); // COM1 names a device that is gone: the first free number
    const DeviceRootScope scope(computer.Root());
    const CliRun r = Cli({ "write", file, "--ports", "all" });
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(Lines(r.out).back(), "3 of 3 radio(s) written") << r.out;
    for (const std::string& port :
        { std::string("COM2 ("), std::string("COM7 ("), "COM1 (" + byId + "): radio " })
        EXPECT_NE(r.out.find(port), std::string::npos) << port << "\n" << r.out;
    EXPECT_NE(r.err.find("COM1 is now " + byId), std::string::npos) << r.err;
    cable.Stop();
    EXPECT_EQ(TempDir::ReadFile(dir.file("cable-dump.dig")).substr(48, 0x3F0), Cloned());
}

// What write refuses before any radio is touched, and with which exit code.
TEST_F(CliFleetTest, RefusesBadArgumentsBeforeAnyRadio)
{
    StartRadio(1, {});
    devices[3] = devices[1]; // COM3 names COM1's device
    WriteSettings();
    const std::string fifo = dir.file("fifo.csv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    struct Case
    {
        std::vector<std::string> args;
        int code;
        std::string message;
    } cases[] = {
        { { "--verify" }, 2, "write: --verify needs --ports or --each" },
        { { "--log", log }, 2, "write: --log needs --ports or --each" },
        { { "--ports", "1", "--count", "2" }, 2, "write: --count needs --each" },
        { { "--each", "--count", "0" }, 2, "write: --count takes a number of radios from 1 on, not \"0\"" },
        { { "--ports", "1,x" }, 2,
            "--ports takes COM numbers from 1 to 255 separated by commas, or all, not \"1,x\"" },
        { { "--ports", "256" }, 2, "not \"256\"" },
        { { "--ports", "1,2,1" }, 2, "write: --ports names COM1 twice" },
        { { "--ports", "1,3" }, 2, "write: COM1 and COM3 are the same device" },
        { { "--each", "--ptt-id-from", "12E" }, 2, "not \"12E\"" },
        { { "--each", "--ptt-id-from", "ABC" }, 2, "that ends in a digit, not \"ABC\"" },
        { { "--each", "--count", "3", "--ptt-id-from", "999999999999998" }, 2,
            "counted up from 999999999999998, the PTT-ID codes of 3 radios do not fit into 15 characters" },
        { { "--each", "--log", file }, 1, "is the input file itself" },
        { { "--each", "--log", fifo }, 1, "is not a regular file" },
        { { "--ports", "1", "other.dig" }, 2, "unexpected argument \"other.dig\"" },
    };
    for (const Case& c : cases) {
        std::vector<std::string> args { "write", file };
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(args.back());
        const CliRun r = Cli(args);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    radios[1]->Stop();
    EXPECT_TRUE(PcFrames(dir.file("radio1.log")).empty()) << "no frame reached the radio";
}

} // namespace
