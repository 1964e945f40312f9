// Serial device detection on a fake sysfs and /dev tree laid out as the
// kernel and udev lay them out: which ttys count, their stable names and
// adapters, and which of them no COM number leads to.

#include "platform/profile.h"
#include "radio/serial_devices.h"
#include "support/fake_devices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Paths(const std::vector<SerialDevice>& devices)
{
    std::vector<std::string> paths;
    for (const SerialDevice& device : devices)
        paths.push_back(device.path);
    return paths;
}

class SerialDevicesTest : public ::testing::Test
{
protected:
    SerialDevicesTest()
    {
        roots = { system.Sys(), system.Dev() };
        acm = system.AddCdc("ttyACM0", "usb-Example_Inc._Programming_Cable_0001-if00");
        usb = system.AddUsbSerial("ttyUSB0", "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
        usb10 = system.AddUsbSerial("ttyUSB10", "");
        uart = system.AddUart("ttyS0", "4");
        system.AddUart("ttyS1", "0");
        // A virtual console: a class entry with no device behind it.
        fs::create_directories(system.Sys() + "/class/tty/tty1");
        TempDir::WriteFile(system.Dev() + "/tty1", "");
        // Unplugged a moment ago: sysfs still lists it, the node is gone.
        system.AddCdc("ttyACM5", "");
        fs::remove(system.Dev() + "/ttyACM5");
        // A by-id link sysfs does not explain, to a character device, and one to a plain file.
        onlyById = system.AddById("usb-Unlisted_Radio-if00", "/dev/null");
        TempDir::WriteFile(system.Dev() + "/ttyX", "");
        system.AddById("usb-Not_A_Device-if00", system.Dev() + "/ttyX");
    }

    FakeDevices system;
    DeviceRoots roots;
    TempDir dir;
    std::string ini = dir.file("setting.ini");
    std::string acm, usb, usb10, uart, onlyById;
};

TEST_F(SerialDevicesTest, ListsDevicesWithAUartOrOnUsbUnderTheirStableNames)
{
    const std::vector<SerialDevice> devices = DetectSerialDevices(roots);
    EXPECT_EQ(Paths(devices), (std::vector<std::string> { acm, uart, usb, usb10, onlyById }));
    std::vector<std::string> described;
    std::vector<std::string> nodes;
    for (const SerialDevice& device : devices) {
        described.push_back(DescribeSerialDevice(device, "on board"));
        nodes.push_back(device.node);
    }
    EXPECT_EQ(described,
        (std::vector<std::string> { "ttyACM0 (USB 2341:0043 Example Inc. Programming Cable)",
            "ttyS0 (on board)", "ttyUSB0 (USB 0403:6001 FTDI FT232R USB UART)",
            "ttyUSB10 (USB 0403:6001 FTDI FT232R USB UART)", "usb-Unlisted_Radio-if00" }));
    EXPECT_EQ(nodes,
        (std::vector<std::string> { system.Dev() + "/ttyACM0", system.Dev() + "/ttyS0",
            system.Dev() + "/ttyUSB0", system.Dev() + "/ttyUSB10", "/dev/null" }));
}

TEST_F(SerialDevicesTest, NothingWithoutSysfsOrDev)
{
    EXPECT_TRUE(DetectSerialDevices({ dir.file("no-sys"), dir.file("no-dev") }).empty());
}

// A COM number leads to a device by its node, by a by-id link or by any other
// link; the devices left are the ones a user cannot choose by number.
TEST_F(SerialDevicesTest, UnmappedAreThoseNoComNumberLeadsTo)
{
    const std::string otherLink = dir.file("my-cable");
    fs::create_symlink(system.Dev() + "/ttyS0", otherLink);
    WritePrivateProfileString("ports", "COM1", acm, ini);
    WritePrivateProfileString("ports", "COM2", system.Dev() + "/ttyUSB10", ini);
    WritePrivateProfileString("ports", "COM200", otherLink, ini);
    WritePrivateProfileString("ports", "COM256", usb, ini);
    EXPECT_EQ(Paths(UnmappedSerialDevices(ini, roots)), (std::vector<std::string> { usb, onlyById }))
        << "COM256 is beyond the numbers";
}

TEST_F(SerialDevicesTest, StableNameIsTheByIdLinkToTheSameNode)
{
    const struct
    {
        std::string device;
        std::string stable;
    } cases[] = {
        { system.Dev() + "/ttyACM0", acm },
        { acm, acm },
        { system.Dev() + "/ttyUSB0", usb },
        { usb10, usb10 },
        { system.Dev() + "/ttyACM7", system.Dev() + "/ttyACM7" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(StableDevicePath(c.device, roots), c.stable) << c.device;
}

TEST(SystemDeviceRoots, FollowTheDeviceRootVariable)
{
    {
        DeviceRootScope scope("/tmp/machine");
        const DeviceRoots roots = SystemDeviceRoots();
        EXPECT_EQ(roots.sys, "/tmp/machine/sys");
        EXPECT_EQ(roots.dev, "/tmp/machine/dev");
    }
    DeviceRootScope empty("");
    EXPECT_EQ(SystemDeviceRoots().sys, "/sys");
    EXPECT_EQ(SystemDeviceRoots().dev, "/dev");
}

} // namespace
