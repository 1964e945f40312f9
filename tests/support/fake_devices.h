#pragma once
// A computer's serial devices laid out in a temp folder the way the kernel
// and udev lay them out: sys/class/tty/<name> with its "device" link into
// sys/devices (the USB device's idVendor and friends some levels above it, a
// UART's "type"), the node dev/<name>, and dev/serial/by-id links. A node is
// a plain file, or a link to a pseudo-terminal (a virtual radio, a Pty) that
// can really be opened. While a DeviceRootScope lives, VELMAR_DEVICE_ROOT
// names the folder, so the program and the programs it starts look there.

#include "support/temp_dir.h"

#include <optional>
#include <string>

class FakeDevices
{
public:
    FakeDevices();

    const std::string& Root() const { return m_dir.path(); }
    std::string Sys() const { return m_dir.file("sys"); }
    std::string Dev() const { return m_dir.file("dev"); }

    // A tty whose class entry's "device" link leads to devicePath (below
    // sys/devices): a CDC-ACM tty's to the USB interface, a USB-serial
    // converter's to its port below the interface, an on-board port's to a
    // platform or PNP device. usbLevel > 0 puts the USB device's attributes
    // that many levels above devicePath. Returns the node's path.
    std::string AddTty(const std::string& name, const std::string& devicePath, int usbLevel,
        const std::string& vendor = "", const std::string& product = "", const std::string& maker = "",
        const std::string& productName = "");

    // The kinds a computer has, with made-up makers; node, when given, is
    // what dev/<name> links to. byId, when not empty, names a by-id link.
    // Each returns the device's stable path (the by-id link, else the node).
    std::string AddCdc(const std::string& name, const std::string& byId, const std::string& node = {});
    std::string AddUsbSerial(const std::string& name, const std::string& byId, const std::string& node = {});
    // A serial-core port: uartType "0" is the kernel's placeholder.
    std::string AddUart(const std::string& name, const std::string& uartType);
    // dev/serial/by-id/<name> leading to target.
    std::string AddById(const std::string& name, const std::string& target);

private:
    void SetNode(const std::string& name, const std::string& target);

    TempDir m_dir;
};

// Sets VELMAR_DEVICE_ROOT while it lives, and puts back what was there.
class DeviceRootScope
{
public:
    explicit DeviceRootScope(const std::string& root);
    ~DeviceRootScope();
    DeviceRootScope(const DeviceRootScope&) = delete;
    DeviceRootScope& operator=(const DeviceRootScope&) = delete;

private:
    std::optional<std::string> m_previous;
};
