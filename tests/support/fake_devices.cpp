/*
 * Builds fake sys and dev trees inside a temp folder. AddTty makes the class entry, its device
 * link, the USB attribute files and a placeholder node. The CDC, USB-serial and UART helpers call
 * it with typical layouts, then may turn the node into a link or add a by-id link. DeviceRootScope
 * points VELMAR_DEVICE_ROOT at such a folder while it lives.
 */
#include "support/fake_devices.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

FakeDevices::FakeDevices()
{
    fs::create_directories(Sys() + "/class/tty");
    fs::create_directories(Dev() + "/serial/by-id");
}

std::string FakeDevices::AddTty(const std::string& name, const std::string& devicePath, int usbLevel,
    const std::string& vendor, const std::string& product, const std::string& maker,
    const std::string& productName)
{
    const fs::path node = fs::path(Sys()) / "devices" / devicePath;
    fs::create_directories(node);
    fs::create_directories(fs::path(Sys()) / "class/tty" / name);
    fs::create_directory_symlink(node, fs::path(Sys()) / "class/tty" / name / "device");
    if (usbLevel > 0) {
        fs::path usb = node;
        // Climbs usbLevel parents: from AddCdc's .../1-ttyACM0/1-ttyACM0:1.0, one level reaches
        // 1-ttyACM0, and AddUsbSerial needs two levels from its port folder to reach the same
        // place.
        for (int i = 0; i < usbLevel; ++i)
            usb = usb.parent_path();
        TempDir::WriteFile((usb / "idVendor").string(), vendor + "\n");
        TempDir::WriteFile((usb / "idProduct").string(), product + "\n");
        if (!maker.empty())
            TempDir::WriteFile((usb / "manufacturer").string(), maker + "\n");
        TempDir::WriteFile((usb / "product").string(), productName + "\n");
    }
    // An empty target leaves dev/<name> as a plain empty file.
    SetNode(name, {});
    return Dev() + "/" + name;
}

void FakeDevices::SetNode(const std::string& name, const std::string& target)
{
    const std::string node = Dev() + "/" + name;
    std::error_code ec;
    // Removes any existing node first, ignoring errors, so a later call can turn the plain file
    // into a link.
    fs::remove(node, ec);
    if (target.empty())
        TempDir::WriteFile(node, "");
    else
        fs::create_symlink(target, node);
}

std::string FakeDevices::AddById(const std::string& name, const std::string& target)
{
    const std::string link = Dev() + "/serial/by-id/" + name;
    fs::create_symlink(target, link);
    return link;
}

std::string FakeDevices::AddCdc(const std::string& name, const std::string& byId, const std::string& node)
{
    // The tty hangs off the USB interface.
    const std::string usb = "pci0000:00/usb1/1-" + name;
    const std::string path
        = AddTty(name, usb + "/1-" + name + ":1.0", 1, "2341", "0043", "Example Inc.", "Programming Cable");
    if (!node.empty())
        SetNode(name, node);
    // udev's links are relative, as ../../ttyACM0.
    return byId.empty() ? path : AddById(byId, "../../" + name);
}

std::string FakeDevices::AddUsbSerial(
    const std::string& name, const std::string& byId, const std::string& node)
{
    // The tty hangs off the converter's port below the USB interface.
    const std::string usb = "pci0000:00/usb1/1-" + name;
    const std::string path
        = AddTty(name, usb + "/1-" + name + ":1.0/" + name, 2, "0403", "6001", "FTDI", "FT232R USB UART");
    if (!node.empty())
        SetNode(name, node);
    return byId.empty() ? path : AddById(byId, "../../" + name);
}

std::string FakeDevices::AddUart(const std::string& name, const std::string& uartType)
{
    // usbLevel 0 writes no USB attributes; the UART type goes in the class entry instead.
    const std::string path = AddTty(name, "platform/serial8250/tty/" + name, 0);
    TempDir::WriteFile(Sys() + "/class/tty/" + name + "/type", uartType + "\n");
    return path;
}

DeviceRootScope::DeviceRootScope(const std::string& root)
{
    // The optional tells unset apart from set to empty, so the destructor can restore either state
    // exactly.
    if (const char* previous = std::getenv("VELMAR_DEVICE_ROOT"))
        m_previous = previous;
    ::setenv("VELMAR_DEVICE_ROOT", root.c_str(), 1);
}

DeviceRootScope::~DeviceRootScope()
{
    if (m_previous)
        ::setenv("VELMAR_DEVICE_ROOT", m_previous->c_str(), 1);
    else
        ::unsetenv("VELMAR_DEVICE_ROOT");
}
