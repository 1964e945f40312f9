// Port diagnosis on real files: a sysfs tree laid out as the kernel lays out
// CDC-ACM, USB-serial and on-board ports, device nodes reached through
// by-id style links, and the permission check run as an unprivileged user.

#include "platform/profile.h"
#include "radio/port_diagnosis.h"
#include "settings/lang_string.h"
#include "settings/settings_file.h"
#include "support/child_process.h"
#include "support/fake_devices.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <pty.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Builds the child limits that make RunInChild drop root privileges, so open() in the child is
// refused by file modes as it would be for an ordinary user.
ChildLimits AsNobody()
{
    ChildLimits limits;
    limits.unprivileged = true;
    return limits;
}

namespace fs = std::filesystem;

// Each case pairs a device path with the expected adapter text; an empty text means no USB device
// was found above the tty, as for the on-board ttyS0, the absent ttyUSB9 and the empty path.
TEST(UsbAdapterInfo, FindsTheUsbDeviceAboveEachKindOfTty)
{
    FakeDevices system;
    // The CDC-ACM path ends at the USB interface while the USB-serial ones go on to a ttyUSB
    // directory, so the lookup has to climb a different number of levels for each kind.
    const std::string acm = system.AddTty(
        "ttyACM0", "pci0000:00/usb1/1-2/1-2:1.0", 1, "2341", "0043", "Example Inc.", "Serial Cable");
    const std::string usb = system.AddTty(
        "ttyUSB0", "pci0000:00/usb1/1-1/1-1:1.0/ttyUSB0", 2, "0403", "6001", "FTDI", "FT232R USB UART");
    // An empty maker string is left out with its space, giving "USB 1a86:7523 USB Serial".
    const std::string noMaker = system.AddTty(
        "ttyUSB1", "pci0000:00/usb1/1-3/1-3:1.0/ttyUSB1", 2, "1a86", "7523", "", "USB Serial");
    const std::string onboard = system.AddTty("ttyS0", "platform/serial8250/tty/ttyS0", 0);
    // The by-id link is read through to its target, so it gets the same FTDI description as the
    // node itself.
    const std::string byId = system.Dev() + "/serial/by-id/usb-FTDI_FT232R_USB_UART-if00-port0";
    fs::create_symlink(usb, byId);

    const struct
    {
        std::string device;
        const char* description;
    } cases[] = {
        { acm, "USB 2341:0043 Example Inc. Serial Cable" },
        { usb, "USB 0403:6001 FTDI FT232R USB UART" },
        { byId, "USB 0403:6001 FTDI FT232R USB UART" },
        { noMaker, "USB 1a86:7523 USB Serial" },
        { onboard, "" },
        { system.Dev() + "/ttyUSB9", "" },
        { "", "" },
    };
    for (const auto& c : cases) {
        const UsbAdapterInfo info = ReadUsbAdapterInfo(c.device, system.Sys());
        EXPECT_EQ(DescribeUsbAdapter(info), c.description) << c.device;
        // IsUsb must agree with whether any description is expected for the case.
        EXPECT_EQ(info.IsUsb(), *c.description != '\0') << c.device;
    }
}

// The group is named only when its mode bits allow both read and write: 0660 gives the name, 0640
// and 0600 give "", and a missing file gives "".
TEST(PortOwningGroup, NamesTheGroupOnlyWhenItMayReadAndWrite)
{
    TempDir dir;
    const std::string device = dir.file("ttyUSB0");
    TempDir::WriteFile(device, "");
    struct stat info
    {
    };
    ASSERT_EQ(::stat(device.c_str(), &info), 0);
    const group* owner = ::getgrgid(info.st_gid);
    // The expected name falls back to the numeric gid when the group database has no entry for it.
    const std::string name = owner ? owner->gr_name : std::to_string(info.st_gid);

    ::chmod(device.c_str(), 0660);
    EXPECT_EQ(PortOwningGroup(device), name);
    ::chmod(device.c_str(), 0640);
    EXPECT_EQ(PortOwningGroup(device), "");
    ::chmod(device.c_str(), 0600);
    EXPECT_EQ(PortOwningGroup(device), "");
    EXPECT_EQ(PortOwningGroup(dir.file("missing")), "");
}

// Root may open anything, so the check runs in a child that has become nobody.
TEST(PortPermissionDenied, HoldsForAUserOutsideTheDevicesGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to become another user";
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const struct
    {
        const char* name;
        mode_t mode;
        bool exists;
        // A missing file counts as not denied, and 0644 counts as denied because opening a port
        // needs write access too.
        bool denied;
    } cases[] = {
        { "group-only", 0660, true, true },
        { "everyone", 0666, true, false },
        { "read-only", 0644, true, true },
        { "missing", 0, false, false },
    };
    for (const auto& c : cases) {
        const std::string device = dir.file(c.name);
        if (c.exists) {
            TempDir::WriteFile(device, "");
            ::chmod(device.c_str(), c.mode);
        }
        // The child answers through its exit code: 1 for denied, 0 for allowed. Any other code
        // means the child itself failed.
        const int code = RunInChild([&] { return PortPermissionDenied(device) ? 1 : 0; }, AsNobody());
        ASSERT_TRUE(code == 0 || code == 1) << "the child as nobody ended with " << code;
        EXPECT_EQ(code == 1, c.denied) << c.name;
    }
}

// What a user outside the device's group is told when the radio cannot be
// reached, in each shipped language, computed in a child that became nobody.
TEST(PortErrorMessage, NamesDeviceAndGroupWhenPermissionIsMissing)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to become another user";
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const std::string ini = dir.file("setting.ini");
    const std::string device = dir.file("ttyUSB7");
    TempDir::WriteFile(device, "");
    // The settings file maps COM3 to the device, and mode 0644 lets nobody read that mapping.
    WritePrivateProfileString("ports", "COM3", device, ini);
    ::chmod(ini.c_str(), 0644);
    struct stat info
    {
    };
    ASSERT_EQ(::stat(device.c_str(), &info), 0);
    const group* owner = ::getgrgid(info.st_gid);
    const std::string groupName = owner ? owner->gr_name : std::to_string(info.st_gid);

    const struct
    {
        const char* language;
        mode_t mode;
        // Every listed fragment must appear somewhere in the message.
        std::vector<std::string> expected;
    } cases[] = {
        { "english", 0660,
            { "COM3 (" + device + ")", "group \"" + groupName + "\"",
                "usermod -aG " + groupName + " $USER" } },
        { "english", 0600, { "COM3 (" + device + ")", "owner" } },
        // A file this user may open is still no serial port.
        { "english", 0666, { "COM3 (" + device + ") is not a serial port" } },
        { "chinese", 0660,
            { "COM3 (" + device + ")", "“" + groupName + "”", "usermod -aG " + groupName + " $USER" } },
        { "chinese", 0600, { "COM3 (" + device + ")", "所有者" } },
        { "chinese", 0666, { "COM3 (" + device + ") 不是串口" } },
    };
    for (const auto& c : cases) {
        ::chmod(device.c_str(), c.mode);
        SetSettingsFile(ini);
        // Settings and language are set in the parent before the child runs, so the child reads
        // its message texts from this case's language file.
        SetLanguageFile(std::string(VELMAR_RESOURCE_DIR) + "/" + c.language + ".lang");
        // The pipe carries the message text from the unprivileged child back to the test.
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // The message is a few lines: it fits the pipe before anyone reads it.
        const int code = RunInChild(
            [&] {
                ::close(fds[0]);
                const std::string text = PortErrorMessage(3, ini);
                // Exit code 3 reports a short write, which the ASSERT on code below catches.
                return ::write(fds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 3;
            },
            AsNobody());
        ::close(fds[1]);
        // The parent closes its own write end first; otherwise read would never see end-of-file
        // and the loop would block.
        std::string text;
        char buffer[512];
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        ::close(fds[0]);
        ASSERT_EQ(code, 0) << c.language << " " << c.mode;
        EXPECT_EQ(text.find("Not Found"), std::string::npos) << text;
        for (const std::string& part : c.expected)
            EXPECT_NE(text.find(part), std::string::npos) << c.language << " " << c.mode << ": " << text;
    }
    // The global settings and language files are reset so later tests do not inherit this test's
    // files.
    SetSettingsFile({});
    SetLanguageFile({});
}

// A terminal another program holds (its open file locked) is named as in
// use, in each shipped language; once let go it is not.
TEST(PortErrorMessage, NamesAPortHeldByAnotherProgram)
{
    TempDir dir;
    const std::string ini = dir.file("setting.ini");
    int master = -1;
    int slave = -1;
    // A pseudo-terminal gives a real terminal device without any serial hardware.
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    const std::string device = ::ttyname(slave);
    WritePrivateProfileString("ports", "COM3", device, ini);
    SetSettingsFile(ini);
    // The test plays the other program: it keeps the slave open with an exclusive flock, and
    // PortHeldElsewhere is expected to detect that lock.
    const int holder = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    for (const auto& [language, words] : { std::pair { "english", "in use by another program" },
             std::pair { "chinese", "正被另一个程序占用" } }) {
        SetLanguageFile(std::string(VELMAR_RESOURCE_DIR) + "/" + language + ".lang");
        EXPECT_TRUE(PortHeldElsewhere(device));
        const std::string text = PortErrorMessage(3, ini);
        EXPECT_NE(text.find("COM3 (" + device + ") "), std::string::npos) << text;
        EXPECT_NE(text.find(words), std::string::npos) << text;
    }
    ::close(holder);
    EXPECT_FALSE(PortHeldElsewhere(device));
    // Once the lock is gone, the message is the plain IDS_ERROR_PORTCONN text of the last language
    // loaded, Chinese.
    EXPECT_EQ(PortErrorMessage(3, ini), LoadLangString("IDS_ERROR_PORTCONN"));
    ::close(slave);
    ::close(master);
    SetSettingsFile({});
    SetLanguageFile({});
}

} // namespace
