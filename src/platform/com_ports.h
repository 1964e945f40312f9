#pragma once
// Maps the COM port numbers the rest of the program speaks of to device
// paths. Reads the settings file anew at every call; safe from any thread.

#include <string>
#include <vector>

// The highest port number the program speaks of (the port search's last).
constexpr int kLastComPort = 255;

// [ports] COMn of settingsFile when present and not empty, otherwise
// "/dev/ttyUSB{n-1}". Numbers below 1 name no port and give an empty path.
std::string ComPortDevice(int n, const std::string& settingsFile);

// The lowest port number a newly found device may take without taking a
// device from another number: one that [ports] leaves to its default and
// whose default device does not exist; failing that, one whose [ports] entry
// names a device that is gone. 0 when every number leads to a device.
int FirstFreeComPort(const std::string& settingsFile);

// The port numbers that name a device here: every COMn that [ports] of
// settingsFile maps, and every other one whose default device exists, in
// ascending order. Whether each opens is not tried.
std::vector<int> ListComPorts(const std::string& settingsFile);
