/*
 * Runs velmar-cli write in fleet mode. ParseArgs checks the options, the data file is loaded, the
 * --log target is checked, and ResolvePorts turns --ports (a list or all), or the configured port,
 * into COM numbers. A FleetWriter then works in the background while RunCliFleetWrite polls it
 * every kPollPeriod: finished radios go to a handler that prints, counts, logs and folds exit
 * codes with Worse, and port status goes to FleetDisplay. FleetDisplay redraws a block on a
 * terminal and prints milestone lines otherwise, slotting result lines above the block. A summary
 * and the list of cancelled radios close the run.
 */
#include "cli/cli_fleet.h"

#include "cli/cli_command.h"
#include "cli/cli_support.h"
#include "cli/cli_text.h"
#include "cli/cli_transfer.h"
#include "model/symbol_code.h"
#include "model/velmar_doc.h"
#include "platform/atomic_file.h"
#include "platform/com_ports.h"
#include "platform/profile.h"
#include "radio/fleet_log.h"
#include "radio/fleet_text.h"
#include "radio/fleet_writer.h"
#include "radio/serial_devices.h"
#include "radio/serial_link.h"
#include "settings/file_error_text.h"
#include "settings/settings_file.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <ostream>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace {

// How long the main loop sleeps between polls of the writer's results and status, so the display
// refreshes about twenty times a second.
constexpr auto kPollPeriod = std::chrono::milliseconds(50);
// Plain progress lines at every quarter of a write.
constexpr int kPlainStep = 25;
// Number of cells in the terminal progress bar; each cell stands for 5% of a transfer.
constexpr int kBarWidth = 20;

// The write options after parsing, filled only by ParseArgs and read by ResolvePorts and
// RunCliFleetWrite.
struct FleetArgs
{
    std::string file;
    std::string ports; // as given; empty when --ports is absent
    // Kept apart from ports so that "--ports" given with an empty value still counts as present.
    bool hasPorts = false;
    bool each = false;
    // Stays 0 when --count is absent; ParseArgs only ever stores values from 1 on.
    int count = 0;
    bool verify = false;
    std::string pttIdFrom;
    std::string log;
};

// Any one of these among write's arguments sends the command to the fleet path (see
// IsCliFleetWrite).
bool IsFleetOption(const std::string& arg)
{
    return arg == "--ports" || arg == "--each" || arg == "--count" || arg == "--verify"
        || arg == "--ptt-id-from" || arg == "--log";
}

std::string Usage(const std::string& message)
{
    return "write: " + message;
}

// Parses write's arguments; a usage message when they do not make sense.
std::optional<std::string> ParseArgs(const std::vector<std::string>& args, FleetArgs& out)
{
    // The --count text is kept raw until the end, so its checks can depend on --each, wherever
    // that appears in the list.
    std::string count;
    bool hasCount = false;
    bool hasPtt = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An option that needs a value but comes last falls through to the unexpected-argument
        // branch below, because it starts with "-".
        const bool hasValue = i + 1 < args.size();
        if (arg == "--each") {
            out.each = true;
        } else if (arg == "--verify") {
            out.verify = true;
        } else if (arg == "--ports" && hasValue) {
            out.ports = args[++i];
            out.hasPorts = true;
        } else if (arg == "--count" && hasValue) {
            count = args[++i];
            hasCount = true;
        } else if (arg == "--ptt-id-from" && hasValue) {
            out.pttIdFrom = args[++i];
            hasPtt = true;
        } else if (arg == "--log" && hasValue) {
            out.log = args[++i];
        } else if (arg.starts_with("-") || !out.file.empty()) {
            return CliUnexpectedArgument("write", arg);
        } else {
            out.file = arg;
        }
    }
    if (out.file.empty())
        return CliText("IDS_CLI_ONE_FILE", "%s takes exactly one data file (see --help)", { "write" });
    // Names one of the options that was given, in the order verify, PTT code, log, else count, so
    // the message points at something the user actually typed.
    if (!out.hasPorts && !out.each) {
        const char* option = out.verify ? "--verify"
            : hasPtt                    ? "--ptt-id-from"
            : !out.log.empty()          ? "--log"
                                        : "--count";
        return Usage(CliText("IDS_CLI_FLEET_NEEDS_PORTS", "%s needs --ports or --each", { option }));
    }
    if (hasCount) {
        if (!out.each)
            return Usage(CliText("IDS_CLI_FLEET_COUNT_NEEDS_EACH", "--count needs --each"));
        const std::optional<int> n = ParseCliNumber(count);
        if (!n || *n < 1)
            return Usage(CliText(
                "IDS_CLI_FLEET_COUNT", "--count takes a number of radios from 1 on, not \"%s\"", { count }));
        out.count = *n;
    }
    if (hasPtt) {
        // Checked twice: with 0 for the starting code itself, then with count-1 for the code the
        // last radio would get, as the two messages say.
        if (!CountPttCode(out.pttIdFrom, 0))
            return Usage(CliText("IDS_CLI_FLEET_PTT_CODE",
                "--ptt-id-from takes a PTT-ID code of up to 15 of 0-9 and A-D that ends in a digit, not "
                "\"%s\"",
                { out.pttIdFrom }));
        if (out.count > 0 && !CountPttCode(out.pttIdFrom, static_cast<std::uint64_t>(out.count - 1)))
            return Usage(CliText("IDS_CLI_FLEET_PTT_ROOM",
                "counted up from %s, the PTT-ID codes of %d radios do not fit into 15 characters",
                { out.pttIdFrom, out.count }));
    }
    return std::nullopt;
}

// The COM numbers of a --ports list, or a usage message.
std::optional<std::string> ParsePortList(const std::string& text, std::vector<int>& ports)
{
    const std::string bad = Usage(CliText("IDS_CLI_FLEET_PORTS",
        "--ports takes COM numbers from 1 to 255 separated by commas, or all, not \"%s\"", { text }));
    // Splits on commas, parsing each piece with ParseCliNumber. For example "3,12" gives 3 and
    // then 12. An empty piece, as in "3,,4" or a trailing comma, fails as a bad number.
    std::size_t at = 0;
    for (;;) {
        const std::size_t comma = text.find(',', at);
        const std::optional<int> n = ParseCliNumber(text.substr(at, comma - at));
        if (!n || *n < 1 || *n > kLastComPort)
            return bad;
        // A repeated number is reported on its own, with its port name, rather than as a malformed
        // list.
        if (std::find(ports.begin(), ports.end(), *n) != ports.end())
            return Usage(CliText("IDS_CLI_FLEET_PORT_TWICE", "--ports names %s twice", { CliPortName(*n) }));
        ports.push_back(*n);
        if (comma == std::string::npos)
            return std::nullopt;
        at = comma + 1;
    }
}

// The device a path leads to, for telling two names of one device apart.
std::string RealDevice(const std::string& path)
{
    // realpath with a null buffer resolves symlinks into a newly allocated string that must be
    // freed. On failure the path is compared as given.
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string result = real;
    std::free(real);
    return result;
}

// Factory handed to FleetWriter; each call gives a new link that reads the same settings file.
std::unique_ptr<SerialLink> MakeLink()
{
    auto link = std::make_unique<SerialLink>();
    link->SetSettingsPath(SettingsFile());
    return link;
}

// The ports to write: the list given, every port that opens (all), or the
// configured port (--each alone). Empty, with a message, when none is left.
// All takes the COM numbers that lead to a device and the detected devices
// none leads to; each of those that opens gets the first free number in
// [ports], as the port search numbers the device it finds (said on err).
std::optional<std::string> ResolvePorts(const FleetArgs& args, std::vector<int>& ports, std::ostream& err)
{
    // Without --ports this is --each alone, so only the configured port is used.
    if (!args.hasPorts) {
        ports.push_back(ConfiguredCliPort());
        return std::nullopt;
    }
    if (args.ports == "all") {
        // One link opened and closed for each candidate, only to see whether the device is there
        // and free.
        SerialLink probe;
        probe.SetSettingsPath(SettingsFile());
        std::vector<std::string> devices;
        for (const int port : ListComPorts(SettingsFile())) {
            if (!probe.Open(port, kCliBaud))
                continue;
            probe.Close();
            // Two numbers for one device would fight over it.
            const std::string device = RealDevice(probe.DevicePath(port));
            if (std::find(devices.begin(), devices.end(), device) != devices.end())
                continue;
            devices.push_back(device);
            ports.push_back(port);
        }
        // Detected devices without a [ports] entry are numbered only if they open, are not already
        // taken through another number, a free number exists and the settings file accepts the
        // entry. Otherwise they are skipped quietly.
        for (const SerialDevice& found : UnmappedSerialDevices(SettingsFile(), SystemDeviceRoots())) {
            if (!probe.OpenDevice(found.path, kCliBaud))
                continue;
            probe.Close();
            const std::string device = RealDevice(found.path);
            const int port = FirstFreeComPort(SettingsFile());
            if (std::find(devices.begin(), devices.end(), device) != devices.end() || port < 1
                || !WritePrivateProfileString("ports", CliPortName(port), found.path, SettingsFile()))
                continue;
            devices.push_back(device);
            ports.push_back(port);
            err << CliText("IDS_CLI_FLEET_NUMBERED", "%s is now %s ([ports] of the settings file)",
                { CliPortName(port), found.path })
                << '\n';
        }
        // Sorted so that newly numbered devices fall in among the mapped ones in COM order.
        std::sort(ports.begin(), ports.end());
        if (ports.empty())
            return CliText(
                "IDS_CLI_FLEET_NO_PORT", "no mapped or detected port can be opened (see velmar-cli ports)");
        return std::nullopt;
    }
    if (auto problem = ParsePortList(args.ports, ports))
        return problem;
    // Two listed numbers that resolve to the same real device are refused, naming the number seen
    // first and the later one.
    std::map<std::string, int> byDevice;
    for (const int port : ports) {
        const std::string device = RealDevice(ComPortDevice(port, SettingsFile()));
        const auto [it, added] = byDevice.emplace(device, port);
        if (!added)
            return Usage(CliText("IDS_CLI_FLEET_SAME_DEVICE", "%s and %s are the same device %s",
                { CliPortName(it->second), CliPortName(port), device }));
    }
    return std::nullopt;
}

std::string PortText(int port, const std::string& device)
{
    return CliPortAndDevice(port, device);
}

// One line for a radio that ended (or a port that failed before any radio).
std::string ResultText(const FleetRadio& r, const std::string& pttIdFrom)
{
    // A port that never opened gets the same open-failure text as the other commands, not a radio
    // result line.
    if (r.outcome == FleetOutcome::PortUnusable)
        return CliOpenFailure(r.port, r.device, r.openError, r.openErrno);
    return FleetResultLine(r, PortText(r.port, r.device), pttIdFrom);
}

// Exit codes from the worst outcome down: a radio left half written first,
// a port without a radio last.
constexpr int kExitOrder[] = { kExitWriteFailed, kExitCancelled, kExitDiffers, kExitReadFailed,
    kExitNotAllRead, kExitFailure, kExitTypeError, kExitPortStreaming, kExitPortError, kExitUsage };

// Maps each outcome to an exit code; the return after the switch covers values outside the enum.
int ExitCodeOf(FleetOutcome outcome)
{
    switch (outcome) {
    case FleetOutcome::Written:
        return kExitOk;
    case FleetOutcome::PortUnusable:
    case FleetOutcome::NoRadio:
    case FleetOutcome::NoIdentification:
        return kExitPortError;
    case FleetOutcome::TypeError:
        return kExitTypeError;
    case FleetOutcome::Streaming:
        return kExitPortStreaming;
    case FleetOutcome::WriteFailed:
        return kExitWriteFailed;
    case FleetOutcome::Cancelled:
    // An unverified radio counts as cancelled.
    case FleetOutcome::NotVerified:
        return kExitCancelled;
    case FleetOutcome::VerifyFailed:
        return kExitReadFailed;
    case FleetOutcome::VerifyDiffers:
        return kExitDiffers;
    case FleetOutcome::VerifyNotAllRead:
        return kExitNotAllRead;
    case FleetOutcome::NoCodeLeft:
        return kExitUsage;
    }
    return kExitFailure;
}

// Returns whichever code comes first in kExitOrder, so Worse(kExitPortError, kExitCancelled) is
// kExitCancelled. If neither code is listed, a non-zero a wins over b.
int Worse(int a, int b)
{
    for (const int code : kExitOrder) {
        if (a == code)
            return a;
        if (b == code)
            return b;
    }
    return a != kExitOk ? a : b;
}

// text cut to at most width display columns, never inside a character.
std::string Fit(const std::string& text, int width)
{
    // Walks UTF-8 lead bytes, stepping over 1 to 4 bytes per character, and counts two columns for
    // lead bytes E3–E9 and EF, one for the rest. For example, with width 3, "a" plus a character
    // led by E4 uses 3 columns and fits, but a following "b" would not.
    int columns = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        const int w = (c >= 0xE3 && c <= 0xE9) || c == 0xEF ? 2 : 1;
        if (columns + w > width)
            break;
        columns += w;
        i += length;
    }
    return text.substr(0, i);
}

// Shows fleet progress. On a terminal it keeps the last drawn block in m_shown so it can erase and
// redraw it. Otherwise it remembers one milestone per port so that each plain line is printed only
// once.
class FleetDisplay
{
public:
    FleetDisplay(bool terminal, bool each, std::ostream& err, std::ostream& out)
        : m_terminal(terminal)
        , m_each(each)
        , m_err(err)
        , m_out(out)
    {
    }

    void Update(const std::vector<FleetPortStatus>& status)
    {
        std::vector<std::string> lines;
        for (const FleetPortStatus& s : status)
            lines.push_back(Line(s, m_terminal));
        if (m_terminal) {
            // Redraws only when some line changed, so unchanged polls do not flicker.
            if (lines != m_shown) {
                Erase();
                Draw(lines);
            }
            return;
        }
        // Plain lines: each change of what a port does, and each quarter of a transfer.
        for (const FleetPortStatus& s : status) {
            const bool transfer = s.phase == FleetPhase::Writing || s.phase == FleetPhase::Verifying;
            // Progress is floored to a quarter, so 63% becomes 50. Outside a transfer the step is
            // -1, and the key changes only with the phase or the radio.
            const int step = transfer ? s.progress / kPlainStep * kPlainStep : -1;
            const std::string key = std::to_string(static_cast<int>(s.phase)) + "/" + std::to_string(s.radio)
                + "/" + std::to_string(step);
            if (m_milestones[s.port] == key)
                continue;
            m_milestones[s.port] = key;
            // Starting, Finished and a completed transfer are skipped, because the result lines
            // already say how a port ended.
            if (s.phase == FleetPhase::Starting || s.phase == FleetPhase::Finished
                || (transfer && step == 100))
                continue;
            m_err << Line(s, false) << '\n' << std::flush;
        }
    }

    // A result line on standard output, above the progress block.
    void Result(const std::string& line)
    {
        // The block is copied first because Erase clears m_shown. The block is then drawn again
        // below the new result.
        const std::vector<std::string> shown = m_shown;
        Erase();
        m_out << line << '\n' << std::flush;
        Draw(shown);
    }

    void Close() { Erase(); }

private:
    std::string Line(const FleetPortStatus& s, bool bar) const
    {
        const std::string port = PortText(s.port, s.device);
        std::string line;
        switch (s.phase) {
        case FleetPhase::Starting:
            line = CliText("IDS_CLI_FLEET_STARTING", "%s: starting", { port });
            break;
        case FleetPhase::WaitingForDevice:
            line = CliText("IDS_CLI_FLEET_WAIT_DEVICE", "%s: waiting for the device", { port });
            break;
        case FleetPhase::WaitingForRadio:
            line = CliText("IDS_CLI_FLEET_WAIT_RADIO", "%s: waiting for a radio", { port });
            break;
        case FleetPhase::Writing:
            line = CliText(
                "IDS_CLI_FLEET_WRITING", "%s: radio %d: writing %d%%", { port, s.radio, s.progress });
            break;
        case FleetPhase::Verifying:
            line = CliText(
                "IDS_CLI_FLEET_VERIFYING", "%s: radio %d: reading back %d%%", { port, s.radio, s.progress });
            break;
        case FleetPhase::WaitingForRemoval:
            line = CliText("IDS_CLI_FLEET_WAIT_REMOVAL", "%s: radio %d done, waiting for it to be taken off",
                { port, s.radio });
            break;
        case FleetPhase::Finished:
            line = CliText("IDS_CLI_FLEET_FINISHED", "%s: finished", { port });
            break;
        }
        // In --each mode every line carries the port's running totals.
        if (m_each)
            line.append(" ").append(
                CliText("IDS_CLI_FLEET_COUNTS", "(%d written, %d failed)", { s.written, s.failed }));
        if (bar && (s.phase == FleetPhase::Writing || s.phase == FleetPhase::Verifying)) {
            // The clamped percentage sets the filled cells, for example 63 * 20 / 100 = 12 '#'
            // followed by 8 '-'.
            const int filled = std::clamp(s.progress, 0, 100) * kBarWidth / 100;
            // Built front to back: GCC 12 misreads a prefix as an overlapping copy (-Wrestrict).
            std::string withBar = "[";
            withBar.append(static_cast<std::size_t>(filled), '#')
                .append(static_cast<std::size_t>(kBarWidth - filled), '-')
                .append("] ")
                .append(line);
            line = std::move(withBar);
        }
        return line;
    }

    int Width() const
    {
        winsize size {};
        // One column less than the terminal, so a line that fills the width does not wrap. Falls
        // back to 79 when standard error is not a terminal or has no size.
        if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1)
            return size.ws_col - 1;
        return 79;
    }

    void Draw(const std::vector<std::string>& lines)
    {
        if (!m_terminal)
            return;
        // Lines longer than the terminal would wrap and spoil the redraw.
        const int width = Width();
        for (const std::string& line : lines)
            m_err << Fit(line, width) << '\n';
        m_err << std::flush;
        // Remembers the unclipped lines, so the next Update compares like with like.
        m_shown = lines;
    }

    void Erase()
    {
        if (!m_terminal || m_shown.empty())
            return;
        // Moves the cursor up as many lines as were drawn, returns to the start of the line and
        // clears to the end of the screen.
        m_err << "\x1b[" << m_shown.size() << "A\r\x1b[J" << std::flush;
        m_shown.clear();
    }

    bool m_terminal;
    bool m_each;
    std::ostream& m_err;
    std::ostream& m_out;
    std::vector<std::string> m_shown;
    // Last milestone key printed for each port number.
    std::map<int, std::string> m_milestones;
};

} // namespace

bool IsCliFleetWrite(const std::vector<std::string>& args)
{
    return std::any_of(args.begin(), args.end(), IsFleetOption);
}

int RunCliFleetWrite(CliContext& context)
{
    FleetArgs args;
    // Usage problems stop the run before settings or the data file are touched.
    if (const auto problem = ParseArgs(context.args, args)) {
        CliError(context.err, *problem);
        return kExitUsage;
    }
    if (!PrepareCliSettings(context.err))
        return kExitFailure;
    CVelmarDoc doc;
    if (!LoadCliDocument(doc, args.file, context.err))
        return kExitFailure;
    if (!args.log.empty()) {
        if (IsSameFile(args.log, args.file)) {
            CliError(context.err, FileErrorText({ FileFault::SameAsInput, args.log }));
            return kExitFailure;
        }
        // Refused before any radio is written, so no record is lost.
        if (FileError target; !CheckWritableTarget(args.log, &target)) {
            CliError(context.err, FileErrorText(target));
            return kExitFailure;
        }
    }
    std::vector<int> ports;
    if (const auto problem = ResolvePorts(args, ports, context.err)) {
        CliError(context.err, *problem);
        // With all the only failure is that no port opens, a port error. A bad list is a usage
        // error.
        return args.ports == "all" ? static_cast<int>(kExitPortError) : static_cast<int>(kExitUsage);
    }

    FleetOptions options;
    options.settingsPath = SettingsFile();
    // Every radio gets the image of the one loaded file.
    options.image = doc.Image();
    options.mode = args.each ? FleetMode::Each : FleetMode::Once;
    options.count = args.count;
    options.verify = args.verify;
    options.pttIdFrom = args.pttIdFrom;

    const bool terminal = ::isatty(STDERR_FILENO) != 0;
    FleetDisplay display(terminal, args.each, context.err, context.out);
    // Catches interrupts for the whole run, so they reach the loop below instead of ending the
    // program mid-write.
    const CliInterruptCatcher interrupt;
    int exitCode = kExitOk;
    int written = 0;
    int failed = 0;
    bool logFailed = false;
    std::vector<std::string> incomplete;
    FleetWriter writer(options, MakeLink);
    // Called with each batch of finished radios. It prints a result line, folds the exit code,
    // counts success or failure, collects cancelled numbered radios and appends a log line.
    const auto handle = [&](const std::vector<FleetRadio>& results) {
        for (const FleetRadio& radio : results) {
            display.Result(ResultText(radio, args.pttIdFrom));
            exitCode = Worse(exitCode, ExitCodeOf(radio.outcome));
            if (IsFleetSuccess(radio.outcome))
                ++written;
            else
                ++failed;
            if (radio.outcome == FleetOutcome::Cancelled && radio.number > 0)
                incomplete.push_back(
                    PortText(radio.port, radio.device) + ": " + FleetRadioName(radio.number));
            // After one failed append no further appends are attempted.
            if (args.log.empty() || logFailed)
                continue;
            if (FileError error; !AppendFleetLog(args.log, radio, &error)) {
                // Radios written without a record would be lost to the crew:
                // no further radio is taken on.
                logFailed = true;
                // The progress block is closed before the error message so the message is not
                // erased by a redraw.
                display.Close();
                CliError(context.err, FileErrorText(error));
                exitCode = Worse(exitCode, kExitFailure);
                writer.Finish();
            }
        }
    };
    writer.Start(ports);
    bool stopped = false;
    while (writer.Running()) {
        // Stop is asked for only once, however long the interrupt stays set.
        if (interrupt.Interrupted() && !stopped) {
            writer.Stop();
            stopped = true;
        }
        handle(writer.TakeResults());
        display.Update(writer.Status());
        std::this_thread::sleep_for(kPollPeriod);
    }
    // Results that came in after the last poll are collected once the writer has joined, so none
    // are missed.
    writer.Join();
    handle(writer.TakeResults());
    display.Close();

    if (args.each)
        context.out << CliText(
            "IDS_CLI_FLEET_SUMMARY_EACH", "%d radio(s) written, %d failed", { written, failed })
                    << '\n';
    else
        context.out << CliText("IDS_CLI_FLEET_SUMMARY_ONCE", "%d of %d radio(s) written",
            { written, static_cast<int>(ports.size()) })
                    << '\n';
    if (!incomplete.empty()) {
        std::string list;
        for (const std::string& item : incomplete)
            list.append(list.empty() ? "" : "; ").append(item);
        context.out << CliText("IDS_CLI_FLEET_INCOMPLETE_LIST",
            "incomplete radios (they hold only part of the file; write them again): %s", { list })
                    << '\n';
    }
    return exitCode;
}
