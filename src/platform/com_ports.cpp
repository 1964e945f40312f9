/*
 * Resolves COM port numbers to device paths from the [ports] section of the settings file, falling
 * back to /dev/ttyUSB numbering, and scans numbers 1 to kLastComPort to list the ports or choose a
 * free one.
 */
#include "platform/com_ports.h"

#include "platform/profile.h"

#include <sys/stat.h>

namespace {

std::string DefaultDevice(int n)
{
    // COM1 maps to /dev/ttyUSB0 and COM2 to /dev/ttyUSB1.
    return "/dev/ttyUSB" + std::to_string(n - 1);
}

std::string MappedDevice(int n, const std::string& settingsFile)
{
    return GetPrivateProfileString("ports", "COM" + std::to_string(n), "", 4096, settingsFile);
}

bool Exists(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0;
}

} // namespace

std::string ComPortDevice(int n, const std::string& settingsFile)
{
    if (n < 1)
        return {};
    std::string device = MappedDevice(n, settingsFile);
    if (!device.empty())
        return device;
    return DefaultDevice(n);
}

int FirstFreeComPort(const std::string& settingsFile)
{
    int gone = 0;
    for (int n = 1; n <= kLastComPort; ++n) {
        const std::string mapped = MappedDevice(n, settingsFile);
        if (mapped.empty() && !Exists(DefaultDevice(n)))
            return n;
        // A [ports] line the user wrote is kept while any other number is free.
        if (!mapped.empty() && gone == 0 && !Exists(mapped))
            gone = n;
    }
    // 0 when nothing qualified; a mapped number whose device is missing is offered only after
    // every number has been checked for a wholly free one.
    return gone;
}

std::vector<int> ListComPorts(const std::string& settingsFile)
{
    std::vector<int> ports;
    for (int n = 1; n <= kLastComPort; ++n)
        if (!MappedDevice(n, settingsFile).empty() || Exists(DefaultDevice(n)))
            ports.push_back(n);
    return ports;
}
