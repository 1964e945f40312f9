#pragma once
// The serial devices this computer has, as the kernel lists them in sysfs:
// USB serial adapters, CDC-ACM devices (cables and radios with a USB port of
// their own) and serial ports with a UART behind them. The placeholder ttyS
// entries the kernel makes for ports without a UART are left out. Each device
// is named by its stable /dev/serial/by-id link where udev made one, so a
// [ports] line keeps naming the same cable when another is plugged in first.
// Qt-free; reads directory entries and small attribute files and opens no
// device, so dialogs and the port search may call it freely, from any thread.

#include "radio/port_diagnosis.h"

#include <string>
#include <vector>

// Where sysfs and the device nodes are looked for.
struct DeviceRoots
{
    std::string sys = "/sys";
    std::string dev = "/dev";
};

// /sys and /dev, or sys/ and dev/ below the folder VELMAR_DEVICE_ROOT names
// when it is set and not empty: tests and demonstrations lay out a computer
// with the devices they need there, and a test run names an empty folder so
// that no test touches the real serial ports of the machine it runs on.
DeviceRoots SystemDeviceRoots();

struct SerialDevice
{
    std::string path; // the name to open and to store: the by-id link, else the node
    std::string node; // the device node, e.g. /dev/ttyACM0
    std::string name; // the kernel's name (ttyACM0), or the by-id link's for a tty sysfs does not show
    UsbAdapterInfo usb; // empty for a port that is not on USB
    bool uart = false; // a port of the serial core with a UART (ttyS0 of the computer)
};

// Every serial device present, in the order of their names (numbers compared
// as numbers). A by-id link whose target is a character device is
// listed even when sysfs does not know it.
std::vector<SerialDevice> DetectSerialDevices(const DeviceRoots& roots);

// The detected devices that no COM number 1..255 leads to, through [ports] of
// settingsFile or the default /dev/ttyUSB{n-1}: the ones a user cannot reach
// by choosing a number.
std::vector<SerialDevice> UnmappedSerialDevices(const std::string& settingsFile, const DeviceRoots& roots);

// The by-id link of roots.dev that leads to the same node as device, or
// device itself when none does.
std::string StableDevicePath(const std::string& device, const DeviceRoots& roots);

// "ttyACM0 (USB 2341:0043 Example Inc. Serial Cable)", "ttyS0 (uartText)":
// the name, and the adapter of a device on USB or uartText for a port of the
// computer itself.
std::string DescribeSerialDevice(const SerialDevice& device, const std::string& uartText);
