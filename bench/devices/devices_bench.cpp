// velmar-bench-devices: times what the port dialog does when it opens and the
// port search does after COM255 — list the serial devices no COM number leads
// to and find the first free number — on a laid-out computer with 16 USB
// adapters, 16 CDC devices and 32 ttyS entries (4 with a UART), against a
// setting.ini that maps all 255 numbers and one that maps none, and once on
// this machine's own /sys and /dev. Goal: under 20 ms a time (the dialog opens without a felt pause).
// Exits 1 when it is missed.

#include "platform/com_ports.h"
#include "radio/serial_devices.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 50;
constexpr double kGoalMs = 20.0;

void Write(const fs::path& file, const std::string& text)
{
    std::ofstream(file) << text;
}

void AddTty(const fs::path& root, const std::string& name, const std::string& device, const std::string& type)
{
    const fs::path node = root / "sys/devices" / device;
    fs::create_directories(node);
    fs::create_directories(root / "sys/class/tty" / name);
    fs::create_directory_symlink(node, root / "sys/class/tty" / name / "device");
    if (!type.empty())
        Write(root / "sys/class/tty" / name / "type", type + "\n");
    Write(root / "dev" / name, "");
}

void LayOut(const fs::path& root, const fs::path& ini)
{
    fs::create_directories(root / "dev/serial/by-id");
    for (int i = 0; i < 16; ++i) {
        const std::string n = std::to_string(i);
        const std::string usb = "pci0000:00/usb1/1-" + n;
        AddTty(root, "ttyUSB" + n, usb + "/1-" + n + ":1.0/ttyUSB" + n, "");
        AddTty(root, "ttyACM" + n, "pci0000:00/usb2/2-" + n + "/2-" + n + ":1.0", "");
        Write(root / "sys/devices" / usb / "idVendor", "0403\n");
        Write(root / "sys/devices" / usb / "idProduct", "6001\n");
        Write(root / "sys/devices" / usb / "product", "Adapter\n");
        fs::create_symlink(
            "../../ttyUSB" + n, root / "dev/serial/by-id" / ("usb-Adapter_" + n + "-if00-port0"));
    }
    for (int i = 0; i < 32; ++i)
        AddTty(root, "ttyS" + std::to_string(i), "platform/serial8250/tty/ttyS" + std::to_string(i),
            i < 4 ? "4" : "0");
    std::string text = "[setup]\ncom=1\n[ports]\n";
    for (int n = 1; n <= kLastComPort; ++n)
        text += "COM" + std::to_string(n) + "=" + (root / ("absent" + std::to_string(n))).string() + "\n";
    Write(ini, text);
}

bool Measure(const char* what, const std::string& ini, const DeviceRoots& roots)
{
    std::size_t found = 0;
    int free = 0;
    const Clock::time_point start = Clock::now();
    for (int run = 0; run < kRuns; ++run) {
        found = UnmappedSerialDevices(ini, roots).size();
        free = FirstFreeComPort(ini);
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kRuns;
    const bool ok = ms < kGoalMs;
    std::printf(
        "%-20s %3zu devices without a number, first free COM%d: %6.2f ms a time (goal < %.0f ms) %s\n", what,
        found, free, ms, kGoalMs, ok ? "ok" : "MISSED");
    return ok;
}

} // namespace

int main()
{
    char pattern[] = "/tmp/velmar-bench-devices-XXXXXX";
    if (!::mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path root = pattern;
    const std::string ini = (root / "setting.ini").string();
    LayOut(root, ini);
    const DeviceRoots laidOut { (root / "sys").string(), (root / "dev").string() };
    const std::string shipped = (root / "shipped.ini").string();
    Write(shipped, "[setup]\ncom=1\nsearchcom=1\n[ports]\n;COM1=/dev/ttyACM0\n");
    bool ok = Measure("laid-out, 255 mapped", ini, laidOut);
    ok = Measure("laid-out, none mapped", shipped, laidOut) && ok;
    ok = Measure("this machine", ini, DeviceRoots {}) && ok;
    std::error_code ec;
    fs::remove_all(root, ec);
    return ok ? 0 : 1;
}
