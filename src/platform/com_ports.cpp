#include "platform/com_ports.h"

#include "platform/profile.h"

#include <sys/stat.h>

std::string ComPortDevice(int n, const std::string& settingsFile)
{
    if (n < 1)
        return {};
    const std::string key = "COM" + std::to_string(n);
    std::string device = GetPrivateProfileString("ports", key, "", 4096, settingsFile);
    if (!device.empty())
        return device;
    return "/dev/ttyUSB" + std::to_string(n - 1);
}

std::vector<int> ListComPorts(const std::string& settingsFile)
{
    std::vector<int> ports;
    for (int n = 1; n <= kMaxComPort; ++n) {
        const std::string key = "COM" + std::to_string(n);
        struct stat st
        {
        };
        if (!GetPrivateProfileString("ports", key, "", 4096, settingsFile).empty()
            || ::stat(ComPortDevice(n, settingsFile).c_str(), &st) == 0)
            ports.push_back(n);
    }
    return ports;
}
