// velmar-bench-fleet: writes one image into 1, 4 and 8 virtual radios at once
// (velmar-radio-sim --pace: 9600-baud wire time), each on its own link as
// velmar-cli write --ports does it, the owner looking at the progress every
// 50 ms as the CLI does. Per run: the wall time, its ratio to the single
// radio's write of the same round, and the CPU time this program used per
// radio (all of it, and the workers' part without the owner's loop) as a share
// of the wall time; the virtual radios' own CPU is shown apart. Every radio's
// memory is compared with the image afterwards.
// Goals: 8 radios within 1.15x the single write, every memory the image, CPU
// per radio under 1% of the wall time. Exits 1 when one is missed.
// Usage: velmar-bench-fleet [ROUNDS] (default 1).

#include "bench_radio.h"
#include "radio/fleet_writer.h"
#include "radio/serial_link.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRadioCounts[] = { 1, 4, 8 };
constexpr double kGoalRatio = 1.15;
constexpr double kGoalCpuShare = 0.01;
constexpr auto kOwnerPollPeriod = std::chrono::milliseconds(50);
constexpr std::size_t kDumpHeader = 48;

struct Run
{
    double wallMs = 0;
    double cpuMs = 0; // this process
    double ownerCpuMs = 0; // the thread that polls, as the CLI's main thread
    double radiosCpuMs = 0; // the virtual radios
    int written = 0;
    int sameMemory = 0;
};

RadioImage Image()
{
    RadioImage image;
    for (std::size_t i = 0; i < RadioImage::kSize; ++i)
        image.bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return image;
}

bool SameMemory(const std::string& dump, const RadioImage& image)
{
    std::ifstream in(dump, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() != kDumpHeader + RadioImage::kSize)
        return false;
    for (std::size_t i = 0; i < RadioImage::kClonedSize; ++i)
        if (static_cast<std::uint8_t>(bytes[kDumpHeader + i]) != image.bytes[i])
            return false;
    return true;
}

bool Measure(int count, const std::string& folder, Run& run)
{
    const std::string ini = folder + "/setting.ini";
    std::vector<BenchRadio> radios;
    std::vector<int> ports;
    std::string map;
    for (int n = 1; n <= count; ++n) {
        const std::string dump = folder + "/dump" + std::to_string(n) + ".dig";
        std::filesystem::remove(dump);
        radios.push_back(StartBenchRadio(VELMAR_RADIO_SIM, { "--pace", "--dump", dump }));
        if (radios.back().path.empty()) {
            std::fprintf(
                stderr, "velmar-bench-fleet: the virtual radio did not start (%s)\n", VELMAR_RADIO_SIM);
            for (BenchRadio& radio : radios)
                StopBenchRadio(radio);
            return false;
        }
        ports.push_back(n);
        map += "COM" + std::to_string(n) + "=" + radios.back().path + "\n";
    }
    std::ofstream(ini) << "[setup]\ncom=1\nsearchcom=0\ncommunication=VLMPROG\npassword=1\n[ports]\n" << map;

    FleetOptions options;
    options.settingsPath = ini;
    options.image = Image();
    FleetWriter writer(options, [ini] {
        auto link = std::make_unique<SerialLink>();
        link->SetSettingsPath(ini);
        return link;
    });

    const double cpuStart = BenchCpuMs();
    const double ownerStart = BenchCpuMs(RUSAGE_THREAD);
    const Clock::time_point start = Clock::now();
    writer.Start(ports);
    std::vector<FleetRadio> results;
    while (writer.Running()) {
        for (FleetRadio& radio : writer.TakeResults())
            results.push_back(std::move(radio));
        (void)writer.Status();
        std::this_thread::sleep_for(kOwnerPollPeriod);
    }
    writer.Join();
    run.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    run.cpuMs = BenchCpuMs() - cpuStart;
    run.ownerCpuMs = BenchCpuMs(RUSAGE_THREAD) - ownerStart;
    for (FleetRadio& radio : writer.TakeResults())
        results.push_back(std::move(radio));
    for (const FleetRadio& radio : results)
        run.written += IsFleetSuccess(radio.outcome) ? 1 : 0;

    const double radiosStart = BenchCpuMs(RUSAGE_CHILDREN);
    for (BenchRadio& radio : radios)
        StopBenchRadio(radio);
    // The children's time is counted once they are waited for; the radios
    // started before are already in radiosStart.
    run.radiosCpuMs = BenchCpuMs(RUSAGE_CHILDREN) - radiosStart;
    for (int n = 1; n <= count; ++n)
        run.sameMemory += SameMemory(folder + "/dump" + std::to_string(n) + ".dig", options.image) ? 1 : 0;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 1;
    if (rounds < 1) {
        std::fputs("usage: velmar-bench-fleet [ROUNDS]\n", stderr);
        return 2;
    }
    char pattern[] = "/tmp/velmar-bench-XXXXXX";
    if (!::mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string folder = pattern;
    bool ok = true;
    for (int round = 1; round <= rounds; ++round) {
        double singleMs = 0;
        for (const int count : kRadioCounts) {
            Run run;
            if (!Measure(count, folder, run)) {
                ok = false;
                break;
            }
            if (count == 1)
                singleMs = run.wallMs;
            const double ratio = run.wallMs / singleMs;
            const double perRadio = run.cpuMs / count / run.wallMs;
            const double workersPerRadio = (run.cpuMs - run.ownerCpuMs) / count / run.wallMs;
            const double radioSim = run.radiosCpuMs / count / run.wallMs;
            std::printf("round %d  %d radio(s)  wall %7.1f ms  ratio %.3f  written %d  memory = image %d  "
                        "CPU/radio %.3f%% (workers %.3f%%, owner %.1f ms)  virtual radio CPU %.2f%%\n",
                round, count, run.wallMs, ratio, run.written, run.sameMemory, perRadio * 100.0,
                workersPerRadio * 100.0, run.ownerCpuMs, radioSim * 100.0);
            const bool goals = run.written == count && run.sameMemory == count && perRadio < kGoalCpuShare
                && (count < 8 || ratio <= kGoalRatio);
            if (!goals) {
                std::printf("round %d  %d radio(s) misses a goal (all written, every memory the image, CPU "
                            "per radio under 1%%%s)\n",
                    round, count, count < 8 ? "" : ", ratio at most 1.15");
                ok = false;
            }
        }
        std::fflush(stdout);
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return ok ? 0 : 1;
}
