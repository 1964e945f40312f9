// velmar-cli read, write and ports, run as a program against the virtual radio.

#include "radio/radio_fixture.h"

#include "platform/profile.h"
#include "radio/serial_link.h"
#include "support/cli_runner.h"
#include "support/data_file_bytes.h"
#include "support/fake_devices.h"

#include <csignal>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace {

using CliResult = CliRun;

// Builds a 4096-byte image filled with fill, with marker at 0x500, which lies past the 0x3F0 bytes
// that travel to and from the radio. Tests can then tell bytes that came from the radio from bytes
// kept from a file. DataFileWithImage wraps the image into a 4144-byte file whose image starts at
// offset 48.
std::string DataFile(unsigned char fill, unsigned char marker)
{
    std::string image(4096, static_cast<char>(fill));
    image[0x500] = static_cast<char>(marker);
    return DataFileWithImage(image);
}

// Each Cli call runs velmar-cli as its own process against the settings file ini. A test therefore
// calls WriteSettings before Cli, and again whenever the configured port or the port map must
// change.
class CliRadioTest : public RadioFixture
{
protected:
    // With default limits the program runs as the test's own user; the permission tests pass an
    // unprivileged ChildLimits instead.
    CliResult Cli(const std::vector<std::string>& args, const ChildLimits& limits = {})
    {
        return RunVelmarCli(args, { .settings = ini, .limits = limits });
    }

    // Several tests fill this path before a failing command so they can check the command left it
    // unchanged.
    std::string output = dir.file("read.dig");
};

// The first 0x3F0 bytes of the image (file offset 48 onward) must equal the radio's default
// memory. The rest of the 4096-byte image is never read, so a new document holds 0xFF there: 48 +
// 4096 gives the 4144-byte size.
TEST_F(CliRadioTest, ReadSavesTheClonedRangeOverANewDocument)
{
    StartRadio({});
    WriteSettings();
    const CliResult r = Cli({ "read", "-o", output });
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "") << "no progress when standard error is not a terminal";
    const std::string file = TempDir::ReadFile(output);
    ASSERT_EQ(file.size(), 4144u);
    const auto& memory = DefaultRadioMemory();
    // The file holds char and the memory unsigned char, so each byte is cast before comparing; a
    // plain comparison would fail on every byte from 0x80 up.
    EXPECT_TRUE(std::equal(file.begin() + 48, file.begin() + 48 + 0x3F0, memory.begin(),
        [](char a, unsigned char b) { return static_cast<unsigned char>(a) == b; }));
    EXPECT_TRUE(std::all_of(file.begin() + 48 + 0x3F0, file.end(), [](char c) { return c == '\xFF'; }));
}

// Skipped blocks do not fail a read, but the user is told which channels and
// settings keep the values they had before (here those of --from).
TEST_F(CliRadioTest, ReadSaysWhichBlocksItCouldNotRead)
{
    // The radio answers the blocks at 0x30 and 0x3C0 with a wrong address. The base file is all
    // zeros, so those two 8-byte blocks must stay zero while the block at 0x38 comes from the
    // radio. The read still exits 0 and reports on standard error only.
    StartRadio({ "--wrong-address", "0x30", "--wrong-address", "0x3C0" });
    WriteSettings({ { "password", "0" } });
    const std::string base = dir.file("base.dig");
    TempDir::WriteFile(base, DataFile(0x00, 0x5A));
    const CliResult r = Cli({ "read", "-o", output, "--from", base });
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err,
        "velmar-cli: warning: 2 block(s) could not be read; these keep their earlier values: channel 3, "
        "beep, "
        "batterySave, voiceAnnunciation, pttId, scanMode, squelchLevel, sideKey1, txTimeout, voxLevel, "
        "sideKey2, "
        "priorityChannel, voxDelay\n");
    const std::string file = TempDir::ReadFile(output);
    ASSERT_EQ(file.size(), 4144u);
    EXPECT_EQ(file.substr(48 + 0x30, 8), std::string(8, '\0'));
    EXPECT_EQ(file.substr(48 + 0x3C0, 8), std::string(8, '\0'));
    EXPECT_EQ(static_cast<unsigned char>(file[48 + 0x38]), DefaultRadioMemory()[0x38])
        << "the rest is the radio's";
}

// Reading without --password fails with exit 5, the password code in the Outcomes table, and no
// file is created. With the password, 0x500 keeps the base file's marker. Byte 0x3B0, which is
// zero in the base, must hold the radio's 0x0A.
TEST_F(CliRadioTest, ReadFromACopyWithItsPassword)
{
    StartRadio({ "--password", "Ab1" });
    WriteSettings();
    const std::string base = dir.file("base.dig");
    TempDir::WriteFile(base, DataFile(0x00, 0x5A));
    const CliResult wrong = Cli({ "read", "-o", output, "--from", base });
    EXPECT_EQ(wrong.code, 5) << wrong.err;
    EXPECT_NE(::access(output.c_str(), F_OK), 0) << "nothing is saved after a failed read";

    const CliResult right = Cli({ "read", "-o", output, "--from", base, "--password", "Ab1" });
    ASSERT_EQ(right.code, 0) << right.err;
    const std::string file = TempDir::ReadFile(output);
    ASSERT_EQ(file.size(), 4144u);
    EXPECT_EQ(file[48 + 0x500], '\x5A') << "bytes outside the cloned range come from --from";
    EXPECT_EQ(file[48 + 0x3B0], '\x0A');
    EXPECT_EQ(TempDir::ReadFile(base), DataFile(0x00, 0x5A)) << "the starting file is not touched";
}

// The transcript must be exactly: connect, then 126 blocks taken from the image at file offset 48,
// then the end command. 126 blocks cover the 0x3F0 cloned bytes, 8 bytes each.
TEST_F(CliRadioTest, WriteEndsWithTheEndCommand)
{
    StartRadio({});
    WriteSettings();
    const std::string file = dir.file("mine.dig");
    TempDir::WriteFile(file, DataFile(0x33, 0x44));
    const CliResult r = Cli({ "write", file });
    ASSERT_EQ(r.code, 0) << r.err;
    // Waiting for the end frame to appear in the radio's log first keeps the transcript compared
    // below from being cut short.
    EXPECT_EQ(WaitForPcFrames(pc_frame::kEnd, 1), 1);
    const std::string sent = TempDir::ReadFile(file);
    EXPECT_EQ(PcFrames(),
        pc_frame::Transcript({ pc_frame::Connect("VLMPROG"),
            pc_frame::Blocks(0, 126, reinterpret_cast<const unsigned char*>(sent.data()) + 48),
            { pc_frame::kEnd } }))
        << "the end command follows the last block";
    const std::vector<unsigned char> memory = StopAndReadMemory();
    ASSERT_EQ(memory.size(), 4096u);
    EXPECT_TRUE(
        std::all_of(memory.begin(), memory.begin() + 0x3F0, [](unsigned char b) { return b == 0x33; }));
    // The file's marker at 0x500 lies outside the cloned range, so the radio's memory there must
    // differ from it.
    EXPECT_NE(memory[0x500], 0x44) << "only the cloned range travels";
}

// Every final outcome has its own exit code and a one-line message; a failed
// read leaves an existing output file as it was.
struct CliFailure
{
    // Used as the test-name suffix and by PrintTo, so it must be a valid, unique test name.
    const char* name;
    std::vector<std::string> radioArgs;
    // True runs read -o output; false runs write with output as the input file.
    bool read;
    int code;
    // A substring that the single line on standard error must contain.
    const char* message;
};

void PrintTo(const CliFailure& c, std::ostream* out)
{
    *out << c.name;
}

class CliFailureTest : public CliRadioTest, public ::testing::WithParamInterface<CliFailure>
{
};

// Output is filled before the run, and both read and write must leave it byte-for-byte unchanged.
// Counting newlines checks that standard error holds exactly one line.
TEST_P(CliFailureTest, ExitsWithItsCode)
{
    const CliFailure& c = GetParam();
    StartRadio(c.radioArgs);
    WriteSettings();
    TempDir::WriteFile(output, DataFile(0x11, 0x22));
    const CliResult r = c.read ? Cli({ "read", "-o", output }) : Cli({ "write", output });
    EXPECT_EQ(r.code, c.code);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(TempDir::ReadFile(output), DataFile(0x11, 0x22));
}

// Codes by outcome: 3 no radio or port, 4 identification, 5 password, 6 read failure, 7 write
// failure, 11 a port that keeps sending. A cable pulled mid-transfer takes the read or write
// failure code.
INSTANTIATE_TEST_SUITE_P(Outcomes, CliFailureTest,
    ::testing::Values(CliFailure { "NoAnswer", { "--silent" }, true, 3, "no radio answered on COM1" },
        CliFailure { "TypeError", { "--ident-length", "3" }, true, 4, "identification" },
        CliFailure { "PasswordError", { "--password", "X" }, true, 5, "read password" },
        CliFailure { "ReadFailed", { "--short-block", "0x200" }, true, 6, "reading failed" },
        CliFailure { "CablePulledMidRead", { "--hangup-after", "300" }, true, 6, "cable pulled" },
        CliFailure { "WriteFailed", { "--refuse-write", "0x200" }, false, 7, "writing failed" },
        CliFailure { "CablePulledMidWrite", { "--hangup-after", "300" }, false, 7, "cable pulled" },
        CliFailure { "PortKeepsSending", { "--stream" }, true, 11, "the port keeps sending data" },
        CliFailure {
            "PortKeepsSendingOnWrite", { "--stream" }, false, 11, "another device may be connected" }),
    [](const ::testing::TestParamInfo<CliFailure>& info) { return std::string(info.param.name); });

// COM1 leads to the radio and is marked with * as the configured port. COM2 is not in the map and
// leads to a path that does not exist. COM3 is held open by holder, so it is reported as in use.
TEST_F(CliRadioTest, PortsThatCannotBeOpenedSayWhy)
{
    StartRadio({});
    RadioSimProcess other({});
    WriteSettings({}, { { 1, radio->path() }, { 3, other.path() } });
    SerialLink holder;
    holder.SetSettingsPath(ini);
    // Open returns 1 here once the port is open; holder keeps it open until the end of the test.
    ASSERT_EQ(holder.Open(3, 9600), 1);

    const CliResult ports = Cli({ "ports" });
    ASSERT_EQ(ports.code, 0) << ports.err;
    EXPECT_NE(ports.out.find("COM1*\t" + radio->path() + "\tcan be opened"), std::string::npos) << ports.out;
    EXPECT_NE(ports.out.find("COM2 \t" + dir.file("absent2") + "\tdoes not exist"), std::string::npos);
    EXPECT_NE(ports.out.find("COM3 \t" + other.path() + "\tis in use by another program"), std::string::npos);

    // With COM3 configured and still held, a read fails with exit 3 and names the port and its
    // device.
    WriteSettings({ { "com", "3" } }, { { 3, other.path() } });
    const CliResult busy = Cli({ "read", "-o", output });
    EXPECT_EQ(busy.code, 3);
    EXPECT_NE(busy.err.find("COM3 (" + other.path() + ") is in use by another program"), std::string::npos)
        << busy.err;
}

// The radio stays silent, so the program keeps trying the handshake until SIGINT arrives. The
// program must then exit with 8, stop the tries and leave the output file untouched.
TEST_F(CliRadioTest, InterruptCancelsTheTransfer)
{
    StartRadio({ "--silent" });
    WriteSettings();
    TempDir::WriteFile(output, DataFile(0x11, 0x22));
    BackgroundCli cli(ini, { "read", "-o", output }, dir.path());
    ASSERT_TRUE(cli.Started());

    // The first handshake shows that the transfer (and its Ctrl+C handler) runs.
    EXPECT_EQ(WaitForPcFrames(pc_frame::Handshake("VLMPROG"), 1), 1);
    cli.Signal(SIGINT);
    EXPECT_EQ(cli.Wait(60000), 8);
    EXPECT_NE(cli.Err().find("cancelled"), std::string::npos);
    WaitIdle();
    // WaitIdle lets frames still in flight reach the log, so the count covers every handshake the
    // program sent.
    EXPECT_LT(CountPcFrames(pc_frame::Handshake("VLMPROG")), 10) << "the handshake tries stop at once";
    EXPECT_EQ(TempDir::ReadFile(output), DataFile(0x11, 0x22));
}

// Without the rights to the device the message names the group to join. Runs
// the program as an unprivileged user.
TEST_F(CliRadioTest, PermissionDeniedNamesTheGroup)
{
    // Running a child as an unprivileged user needs root, so other users skip the test.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to become another user";
    const ChildLimits nobody { .unprivileged = true };
    StartRadio({});
    WriteSettings();
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(ini.c_str(), 0644);
    // The device's group may read and write it, as a serial port's group does.
    ::chmod(radio->path().c_str(), 0660);
    // The device's group is read back so the test can check that the message names that exact
    // group.
    struct stat info
    {
    };
    ASSERT_EQ(::stat(radio->path().c_str(), &info), 0);
    const group* owner = ::getgrgid(info.st_gid);
    ASSERT_NE(owner, nullptr);
    // The output folder lets the user write, so only the port stands in the way.
    const std::string out = dir.file("out");
    ::mkdir(out.c_str(), 0777);
    ::chmod(out.c_str(), 0777);
    // Exit 3 is the port-failure code, the same as for a missing or busy port.
    const CliResult r = Cli({ "read", "-o", out + "/x.dig" }, nobody);
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.err.find("no permission to open COM1"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(std::string("usermod -aG ") + owner->gr_name + " $USER"), std::string::npos)
        << r.err;
}

// An ordinary user reads twice in a row from a port the other side keeps open
// (the radio's end of the pseudo-terminal): the first exchange must not leave
// the port locked for the second. Root would not notice, so it runs as nobody.
TEST_F(CliRadioTest, AnOrdinaryUserExchangesTwiceInARow)
{
    // Only root can start the child as another user; the loosened modes below let that user reach
    // the directory, settings and device.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to become another user";
    const ChildLimits nobody { .unprivileged = true };
    StartRadio({});
    WriteSettings();
    ::chmod(dir.path().c_str(), 0777);
    ::chmod(ini.c_str(), 0644);
    ::chmod(radio->path().c_str(), 0666);
    // Two reads one after another: the second fails if the first left the port locked. A write as
    // the same user follows.
    for (const char* name : { "first.dig", "second.dig" }) {
        const CliResult r = Cli({ "read", "-o", dir.file(name) }, nobody);
        EXPECT_EQ(r.code, 0) << name << ": " << r.err;
    }
    const std::string file = dir.file("mine.dig");
    TempDir::WriteFile(file, DataFile(0x33, 0x44));
    ::chmod(file.c_str(), 0644);
    const CliResult write = Cli({ "write", file }, nobody);
    EXPECT_EQ(write.code, 0) << write.err;
}

// Only a terminal is a port: what else [ports] may name is refused before a
// byte is written to it, and listed as no port.
TEST_F(CliRadioTest, WhatIsNoTerminalIsNoPort)
{
    // The map gets a regular file, a FIFO, /dev/null and a directory: four things that exist and
    // open, but none is a terminal.
    const std::string file = dir.file("notes.txt");
    TempDir::WriteFile(file, "my notes\n");
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    const std::string folder = dir.file("folder");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    WriteSettings({}, { { 1, file }, { 2, fifo }, { 3, "/dev/null" }, { 4, folder } });

    const CliResult ports = Cli({ "ports" });
    ASSERT_EQ(ports.code, 0) << ports.err;
    for (const auto& [number, device] : std::vector<std::pair<int, std::string>> {
             { 1, file }, { 2, fifo }, { 3, "/dev/null" }, { 4, folder } }) {
        // COM1 is the configured port, so its name carries *; the others get a space in that
        // column.
        const std::string name = "COM" + std::to_string(number) + (number == 1 ? "*" : " ");
        EXPECT_NE(ports.out.find(name + "\t" + device + "\tnot a serial port\n"), std::string::npos)
            << ports.out;
    }

    // Each one is made the configured port in turn. A read must exit 3 naming that COM number, and
    // no output file may appear.
    for (int com = 1; com <= 4; ++com) {
        WriteSettings({ { "com", std::to_string(com) } },
            { { 1, file }, { 2, fifo }, { 3, "/dev/null" }, { 4, folder } });
        const CliResult read = Cli({ "read", "-o", output });
        EXPECT_EQ(read.code, 3) << com;
        EXPECT_NE(read.err.find("COM" + std::to_string(com) + " ("), std::string::npos) << read.err;
        EXPECT_NE(read.err.find("is not a serial port"), std::string::npos) << read.err;
    }
    EXPECT_EQ(TempDir::ReadFile(file), "my notes\n") << "no handshake went into the file";
    EXPECT_NE(::access(output.c_str(), F_OK), 0);
}

// A new user's cable that no COM number leads to: ports lists it with what it
// is and how to give it a number; the port search of a read finds it and
// keeps it under the first free number, so the next read goes straight to it.
TEST_F(CliRadioTest, ACableNoNumberLeadsToIsListedFoundAndKept)
{
    // FakeDevices builds a device tree holding a USB CDC cable that leads to the radio and two
    // ttyS entries. Only ttyS0 is given a UART, so only it is listed. DeviceRootScope points the
    // program at that tree while scope lives.
    StartRadio({});
    FakeDevices devices;
    const std::string cable
        = devices.AddCdc("ttyACM0", "usb-Example_Inc._Programming_Cable_0001-if00", radio->path());
    const std::string uart = devices.AddUart("ttyS0", "4");
    devices.AddUart("ttyS1", "0");
    DeviceRootScope scope(devices.Root());
    WriteSettings({ { "searchcom", "1" } }, {});
    // COM9 is written as an empty entry, and the read below keeps the found cable under COM9.
    WritePrivateProfileString("ports", "COM9", "", ini);

    const CliResult ports = Cli({ "ports" });
    ASSERT_EQ(ports.code, 0) << ports.err;
    EXPECT_NE(ports.out.find("\nSerial devices that no COM number leads to:\n"
                             "  "
                  + cable + "\tttyACM0 (USB 2341:0043 Example Inc. Programming Cable)\n  " + uart
                  + "\tttyS0 (serial port of this computer)\n"
                    "Give one a COM number with: velmar-cli ports --map 9 DEVICE\n"),
        std::string::npos)
        << ports.out;
    EXPECT_EQ(ports.out.find("ttyS1"), std::string::npos) << "a ttyS without a UART is no port";

    // Both reads must use COM9. After the first, the port map holds the cable's by-id path and
    // [setup] com is 9, so the second read needs no search.
    for (const char* read : { "first", "second" }) {
        const CliResult r = Cli({ "read", "-o", output });
        ASSERT_EQ(r.code, 0) << read << ": " << r.err;
        EXPECT_EQ(r.out, "read the radio on COM9 into " + output + "\n") << read;
        EXPECT_EQ(GetPrivateProfileString("ports", "COM9", "", 4096, ini), cable);
        EXPECT_EQ(GetPrivateProfileInt("setup", "com", 0, ini), 9);
    }
    WaitIdle();
    EXPECT_EQ(CountPcFrames(pc_frame::Handshake("VLMPROG")), 2) << "one handshake a read";
    EXPECT_EQ(Cli({ "ports" }).out.find("ttyACM0"), std::string::npos) << "COM9 leads to it now";
}

// ports --map N DEVICE: by a kernel name or a path, stored by the by-id name,
// made the configured port; what is no serial port, or no number, is refused
// and nothing is written.
TEST_F(CliRadioTest, MapGivesADeviceANumberByItsStableName)
{
    StartRadio({});
    // The adapter stays silent and holder keeps it open, so mapping ttyUSB0 reports it as in use
    // right away.
    RadioSimProcess adapter({ "--silent" });
    FakeDevices devices;
    const std::string cdc
        = devices.AddCdc("ttyACM0", "usb-Example_Inc._Programming_Cable_0001-if00", radio->path());
    const std::string usb
        = devices.AddUsbSerial("ttyUSB0", "usb-FTDI_FT232R_USB_UART_A5-if00-port0", adapter.path());
    DeviceRootScope scope(devices.Root());
    WriteSettings({}, {});
    const std::string notes = dir.file("notes.txt");
    TempDir::WriteFile(notes, "my notes\n");
    SerialLink holder;
    ASSERT_EQ(holder.OpenDevice(adapter.path(), 9600), 1);

    // The cases run in order against one settings file, so [setup] com carries over. Each refused
    // case must leave it at 3, the value of the last accepted case. The third case maps COM3 to
    // the path it already holds, so no "(it was …)" part is printed.
    const struct
    {
        std::vector<std::string> args;
        int code;
        std::string said; // on standard output when code is 0, else on standard error
        int com; // [setup] com afterwards
    } cases[] = {
        { { "--map", "4", devices.Dev() + "/ttyUSB0" }, 0,
            "COM4 is now " + usb + ", the configured port (it was " + dir.file("absent4")
                + ")\nCOM4: is in use by another program\n",
            4 },
        { { "--map", "3", "ttyACM0" }, 0,
            "COM3 is now " + cdc + ", the configured port (it was " + dir.file("absent3") + ")\n", 3 },
        { { "--map", "3", cdc }, 0, "COM3 is now " + cdc + ", the configured port\n", 3 },
        { { "--map", "0", "ttyACM0" }, 2, "--map takes a COM number from 1 to 255, not \"0\"", 3 },
        { { "--map", "256", "ttyACM0" }, 2, "not \"256\"", 3 },
        { { "--map", "5", notes }, 1, notes + " is not a serial port", 3 },
        { { "--map", "5", "/dev/null" }, 1, "/dev/null is not a serial port", 3 },
        { { "--map", "5", dir.file("missing") }, 1, dir.file("missing") + " does not exist", 3 },
        { { "--map", "5" }, 2, "ports takes no arguments, or --map N DEVICE", 3 },
    };
    for (const auto& c : cases) {
        std::vector<std::string> args { "ports" };
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult r = Cli(args);
        // For --map N DEVICE the context is the device argument; the case with too few arguments
        // falls back to its last one.
        const std::string context = c.args.size() > 2 ? c.args[2] : c.args.back();
        EXPECT_EQ(r.code, c.code) << context << ": " << r.err;
        if (c.code == 0)
            EXPECT_EQ(r.out, c.said) << context;
        else
            EXPECT_NE(r.err.find(c.said), std::string::npos) << context << ": " << r.err;
        EXPECT_EQ(GetPrivateProfileInt("setup", "com", 0, ini), c.com) << context;
    }
    // COM5 still leads to the missing path it had, so none of the three refused maps of COM5 wrote
    // anything.
    EXPECT_EQ(GetPrivateProfileString("ports", "COM5", "", 4096, ini), dir.file("absent5"));
    holder.Close();

    const CliResult read = Cli({ "read", "-o", output });
    EXPECT_EQ(read.code, 0) << read.err;
    // Once holder is closed, a read goes to the configured COM3, which now leads to the CDC cable
    // and so to the radio.
    EXPECT_EQ(read.out, "read the radio on COM3 into " + output + "\n");
}

} // namespace
