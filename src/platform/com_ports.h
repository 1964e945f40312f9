#pragma once
// Maps the COM port numbers the rest of the program speaks of to device
// paths. Reads the settings file anew at every call; safe from any thread.

#include <string>
#include <vector>

// [ports] COMn of settingsFile when present and not empty, otherwise
// "/dev/ttyUSB{n-1}". Numbers below 1 name no port and give an empty path.
std::string ComPortDevice(int n, const std::string& settingsFile);

constexpr int kMaxComPort = 255;

// The port numbers that name a device here: every COMn that [ports] of
// settingsFile maps, and every other one whose default device exists, in
// ascending order. Whether each opens is not tried.
std::vector<int> ListComPorts(const std::string& settingsFile);
