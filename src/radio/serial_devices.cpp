#include "radio/serial_devices.h"

#include "platform/com_ports.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace {

namespace fs = std::filesystem;

// What names one device node, however many links lead to it.
using NodeKey = std::pair<dev_t, ino_t>;

bool KeyOf(const std::string& path, NodeKey& key, bool* characterDevice = nullptr)
{
    struct stat info
    {
    };
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return false;
    key = { info.st_dev, info.st_ino };
    if (characterDevice)
        *characterDevice = S_ISCHR(info.st_mode);
    return true;
}

// Directory entries by name, or none when the folder is missing.
std::vector<std::string> EntryNames(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// ttyUSB2 before ttyUSB10: digit runs compare as numbers.
bool NameLess(const std::string& a, const std::string& b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digitA = std::isdigit(static_cast<unsigned char>(a[i])) != 0;
        const bool digitB = std::isdigit(static_cast<unsigned char>(b[j])) != 0;
        if (digitA && digitB) {
            std::size_t endA = i;
            std::size_t endB = j;
            while (endA < a.size() && std::isdigit(static_cast<unsigned char>(a[endA])))
                ++endA;
            while (endB < b.size() && std::isdigit(static_cast<unsigned char>(b[endB])))
                ++endB;
            const std::string runA = a.substr(i, endA - i);
            const std::string runB = b.substr(j, endB - j);
            const std::size_t zerosA = std::min(runA.find_first_not_of('0'), runA.size());
            const std::size_t zerosB = std::min(runB.find_first_not_of('0'), runB.size());
            const std::string valueA = runA.substr(zerosA);
            const std::string valueB = runB.substr(zerosB);
            if (valueA.size() != valueB.size())
                return valueA.size() < valueB.size();
            if (valueA != valueB)
                return valueA < valueB;
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

// The first line of a sysfs attribute, or "" when it is missing.
std::string Attribute(const fs::path& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
        line.pop_back();
    return line;
}

// What a tty of sysfs stands for: no serial device when nothing is behind it
// (virtual consoles, pseudo-terminals) or when it is the placeholder the
// kernel makes for each ttyS it reserves (a serial-core port of UART type 0,
// whether or not the computer has the port); a UART when its type is another.
enum class TtyKind { None, Device, Uart };

TtyKind KindOfTty(const fs::path& classEntry)
{
    std::error_code ec;
    if (!fs::exists(classEntry / "device", ec))
        return TtyKind::None;
    const std::string type = Attribute(classEntry / "type");
    if (type.empty())
        return TtyKind::Device;
    return type == "0" ? TtyKind::None : TtyKind::Uart;
}

} // namespace

DeviceRoots SystemDeviceRoots()
{
    DeviceRoots roots;
    const char* root = std::getenv("VELMAR_DEVICE_ROOT");
    if (root && *root) {
        roots.sys = std::string(root) + "/sys";
        roots.dev = std::string(root) + "/dev";
    }
    return roots;
}

std::vector<SerialDevice> DetectSerialDevices(const DeviceRoots& roots)
{
    // Stable names first, so each node found below can be given its own.
    struct ByIdLink
    {
        NodeKey key;
        std::string path;
        bool character = false;
        bool used = false;
    };
    std::vector<ByIdLink> byId;
    const fs::path byIdFolder = fs::path(roots.dev) / "serial" / "by-id";
    for (const std::string& name : EntryNames(byIdFolder)) {
        ByIdLink link { {}, (byIdFolder / name).string() };
        if (KeyOf(link.path, link.key, &link.character))
            byId.push_back(link);
    }
    const auto stableName = [&byId](const NodeKey& key, const std::string& node) {
        for (ByIdLink& link : byId) {
            if (link.key == key) {
                link.used = true;
                return link.path;
            }
        }
        return node;
    };

    std::vector<SerialDevice> devices;
    std::set<NodeKey> seen;
    const fs::path ttyClass = fs::path(roots.sys) / "class" / "tty";
    for (const std::string& name : EntryNames(ttyClass)) {
        const TtyKind kind = KindOfTty(ttyClass / name);
        if (kind == TtyKind::None)
            continue;
        const std::string node = (fs::path(roots.dev) / name).string();
        NodeKey key;
        if (!KeyOf(node, key) || !seen.insert(key).second)
            continue;
        devices.push_back(
            { stableName(key, node), node, name, ReadTtyUsbInfo(name, roots.sys), kind == TtyKind::Uart });
    }
    // udev makes by-id links only for serial devices; one whose tty sysfs
    // does not show still counts when it leads to a character device.
    for (const ByIdLink& link : byId) {
        if (link.used || !link.character || !seen.insert(link.key).second)
            continue;
        std::error_code ec;
        const std::string node = fs::canonical(link.path, ec).string();
        if (!ec)
            devices.push_back({ link.path, node, fs::path(link.path).filename().string(),
                ReadUsbAdapterInfo(node, roots.sys) });
    }
    std::stable_sort(devices.begin(), devices.end(),
        [](const SerialDevice& a, const SerialDevice& b) { return NameLess(a.name, b.name); });
    return devices;
}

std::vector<SerialDevice> UnmappedSerialDevices(const std::string& settingsFile, const DeviceRoots& roots)
{
    std::vector<SerialDevice> devices = DetectSerialDevices(roots);
    if (devices.empty())
        return devices;
    std::set<NodeKey> mapped;
    for (int n = 1; n <= kLastComPort; ++n) {
        NodeKey key;
        if (KeyOf(ComPortDevice(n, settingsFile), key))
            mapped.insert(key);
    }
    std::erase_if(devices, [&mapped](const SerialDevice& device) {
        NodeKey key;
        return !KeyOf(device.node, key) || mapped.count(key) > 0;
    });
    return devices;
}

std::string StableDevicePath(const std::string& device, const DeviceRoots& roots)
{
    NodeKey key;
    if (!KeyOf(device, key))
        return device;
    const fs::path byIdFolder = fs::path(roots.dev) / "serial" / "by-id";
    for (const std::string& name : EntryNames(byIdFolder)) {
        NodeKey linkKey;
        const std::string link = (byIdFolder / name).string();
        if (KeyOf(link, linkKey) && linkKey == key)
            return link;
    }
    return device;
}

std::string DescribeSerialDevice(const SerialDevice& device, const std::string& uartText)
{
    const std::string what = device.usb.IsUsb() ? DescribeUsbAdapter(device.usb)
        : device.uart                           ? uartText
                                                : "";
    return what.empty() ? device.name : device.name + " (" + what + ")";
}
