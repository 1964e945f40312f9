/*
 * Turns a COM number or device path into facts an error message can name: file-mode and access
 * checks, a probe open that spots a busy device, and a walk up sysfs to the USB device behind a
 * tty. PortErrorMessage chooses among these checks in a fixed order, and NoRadioMessage adds the
 * case of a port that keeps sending data.
 */
#include "radio/port_diagnosis.h"

#include "platform/com_ports.h"
#include "platform/profile.h"
#include "platform/serial_port.h"
#include "shell/lang_string.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// How far above the tty's device node the USB device may sit: a CDC-ACM tty
// hangs off the interface (one level), a USB-serial converter's off a port
// of the interface (two levels).
constexpr int kMaxLevelsUp = 4;

// The speed a probe opens a port at; nothing is sent.
constexpr int kProbeBaud = 9600;

// "COM3 (/dev/ttyUSB2)": the port as the user chose it and the device it stands for.
std::string PortAndDevice(int port, const std::string& device)
{
    return "COM" + std::to_string(port) + " (" + device + ")";
}

std::string ReadAttribute(const fs::path& file)
{
    // A missing or unreadable file leaves the line empty, so the result is "".
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

} // namespace

std::string PortOwningGroup(const std::string& device)
{
    struct stat info
    {
    };
    // An empty result also covers a group with read but not write rights, since both bits must be
    // set.
    if (::stat(device.c_str(), &info) != 0 || (info.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP))
        return {};
    const group* owner = ::getgrgid(info.st_gid);
    // Without a group entry, the numeric gid is named instead, e.g. "20".
    return owner ? owner->gr_name : std::to_string(info.st_gid);
}

bool PortPermissionDenied(const std::string& device)
{
    // A missing device fails with ENOENT rather than EACCES, so it counts as not denied.
    return ::access(device.c_str(), R_OK | W_OK) != 0 && errno == EACCES;
}

bool PortIsNotTerminal(const std::string& device)
{
    struct stat info
    {
    };
    // A path that cannot be examined is not reported as not being a terminal.
    if (::stat(device.c_str(), &info) != 0)
        return false;
    if (!S_ISCHR(info.st_mode))
        return true;
    // Only a character device may be a terminal; asking needs it open.
    const int fd = ::open(device.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // If the open fails, nothing can be said, so the answer is false.
    if (fd < 0)
        return false;
    termios tio {};
    const bool terminal = ::tcgetattr(fd, &tio) == 0;
    ::close(fd);
    return !terminal;
}

UsbAdapterInfo ReadUsbAdapterInfo(const std::string& device, const std::string& sysRoot)
{
    std::error_code ec;
    // Follows links such as by-id names, so the file name is the kernel's tty name, e.g.
    // "ttyUSB2".
    const fs::path real = fs::canonical(device, ec);
    if (ec || real.filename().empty())
        return {};
    return ReadTtyUsbInfo(real.filename().string(), sysRoot);
}

UsbAdapterInfo ReadTtyUsbInfo(const std::string& ttyName, const std::string& sysRoot)
{
    UsbAdapterInfo info;
    std::error_code ec;
    fs::path node = fs::canonical(fs::path(sysRoot) / "class" / "tty" / ttyName / "device", ec);
    if (ec)
        return info;
    // Checks the node and at most four parents (kMaxLevelsUp), and stops at the file-system root;
    // if no idVendor is found, every field stays empty.
    for (int level = 0; level <= kMaxLevelsUp && node.has_relative_path(); ++level) {
        if (fs::exists(node / "idVendor", ec)) {
            info.vendorId = ReadAttribute(node / "idVendor");
            info.productId = ReadAttribute(node / "idProduct");
            info.manufacturer = ReadAttribute(node / "manufacturer");
            info.product = ReadAttribute(node / "product");
            break;
        }
        node = node.parent_path();
    }
    return info;
}

std::string DescribeUsbAdapter(const UsbAdapterInfo& info)
{
    if (!info.IsUsb())
        return {};
    std::string text = "USB " + info.vendorId + ":" + info.productId;
    if (!info.manufacturer.empty())
        text += " " + info.manufacturer;
    if (!info.product.empty())
        text += " " + info.product;
    return text;
}

bool PortHeldElsewhere(const std::string& device)
{
    SerialPort probe;
    // Only a Busy failure counts; a successful open or any other failure gives false.
    return !probe.Open(device, kProbeBaud) && probe.LastError() == SerialOpenError::Busy;
}

std::string PortErrorMessage(int port, const std::string& settingsFile)
{
    const std::string device = ComPortDevice(port, settingsFile);
    // A port with no device mapping gets the general message.
    if (device.empty())
        return LoadLangString("IDS_ERROR_PORTCONN");
    const std::string what = PortAndDevice(port, device);
    // Permission is checked first, because the other checks have to stat or open the device.
    if (!PortPermissionDenied(device)) {
        if (PortIsNotTerminal(device))
            return FillLangText(LoadLangString("IDS_ERROR_PORT_NOT_TTY"), { what });
        if (PortHeldElsewhere(device))
            return FillLangText(LoadLangString("IDS_ERROR_PORT_BUSY"), { what });
        return LoadLangString("IDS_ERROR_PORTCONN");
    }
    const std::string group = PortOwningGroup(device);
    // The group is passed even when it is empty; that case selects the owner text.
    return FillLangText(
        LoadLangString(group.empty() ? "IDS_ERROR_PORT_OWNER" : "IDS_ERROR_PORT_GROUP"), { what, group });
}

std::string NoRadioMessage(bool streaming, const std::string& settingsFile)
{
    // The port comes from [setup] com, with 1 when the setting is missing.
    const int port = GetPrivateProfileInt("setup", "com", 1, settingsFile);
    if (!streaming)
        return PortErrorMessage(port, settingsFile);
    return FillLangText(LoadLangString("IDS_ERROR_PORT_STREAMING"),
        { PortAndDevice(port, ComPortDevice(port, settingsFile)) });
}
