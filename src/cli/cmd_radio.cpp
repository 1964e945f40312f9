// velmar-cli commands that talk to the radio: read, write and ports. A
// transfer runs as the transfer dialog runs it: the worker on its own thread,
// the job polled every 20 ms, the document touched only after ReadDone.

#include "cli/cli_command.h"
#include "cli/cli_fleet.h"
#include "cli/cli_support.h"
#include "cli/cli_text.h"
#include "cli/cli_transfer.h"
#include "model/velmar_doc.h"
#include "platform/atomic_file.h"
#include "platform/com_ports.h"
#include "platform/profile.h"
#include "radio/clone_protocol.h"
#include "radio/port_diagnosis.h"
#include "radio/serial_devices.h"
#include "radio/serial_link.h"
#include "radio/transfer_job.h"
#include "settings/file_error_text.h"
#include "settings/settings_file.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// True for at most 6 ASCII letters or digits; an empty text also passes, since all_of over nothing
// is true. "ab12" passes, "ab-1" and "1234567" do not.
bool IsPasswordText(const std::string& text)
{
    return text.size() <= 6 && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

// ---- read -------------------------------------------------------------------

int RunRead(CliContext& context)
{
    std::string output;
    std::string from;
    std::string password;
    bool hasPassword = false;
    const auto& args = context.args;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An option whose value is missing, such as a trailing "-o", fails this test and falls
        // through to the unexpected-argument error.
        if ((arg == "-o" || arg == "--output") && i + 1 < args.size()) {
            output = args[++i];
        } else if (arg == "--from" && i + 1 < args.size()) {
            from = args[++i];
        } else if (arg == "--password" && i + 1 < args.size()) {
            password = args[++i];
            hasPassword = true;
        } else {
            CliError(context.err, CliUnexpectedArgument("read", arg));
            return kExitUsage;
        }
    }
    if (output.empty()) {
        CliError(context.err, CliMissingOutput("read", "-o FILE.dig"));
        return kExitUsage;
    }
    // Only checked when --password was given; an empty value is accepted and sets an empty
    // password.
    if (hasPassword && !IsPasswordText(password)) {
        CliError(context.err,
            CliText("IDS_CLI_PASSWORD_OPTION", "--password takes up to 6 letters and digits, not \"%s\"",
                { password }));
        return kExitUsage;
    }
    if (!PrepareCliSettings(context.err))
        return kExitFailure;
    // Refused before the radio is read, so no read is thrown away.
    if (FileError target; !CheckWritableTarget(output, &target)) {
        CliError(context.err, FileErrorText(target));
        return kExitFailure;
    }

    // The starting document is either a copy of --from or a new one, so bytes the radio does not
    // supply come from it.
    CVelmarDoc doc;
    if (!from.empty()) {
        if (!LoadCliDocument(doc, from, context.err))
            return kExitFailure;
    } else {
        doc.OnNewDocument();
    }
    // Set before the image is copied into the buffer below.
    if (hasPassword)
        doc.SetReadPasswordText(password);

    // The worker fills a copy; the document takes it only after ReadDone.
    std::array<unsigned char, RadioImage::kSize> buffer {};
    // The buffer starts as the document's bytes, so any block the worker skips keeps the earlier
    // value named in the warning further down.
    std::copy(doc.Image().bytes.begin(), doc.Image().bytes.end(), buffer.begin());
    SerialLink link;
    TransferJob job;
    // The flag is true for a read here and false in RunWrite; the worker writes into buffer.
    StartCliJob(job, link, true, buffer.data());
    RunCliTransfer(job, context.err);
    // On any other status the document and the output file are left untouched.
    if (job.status != ReadDone)
        return ReportCliTransferFailure(job, link, CliTransferKind::Read, context.err);
    // The port is closed before the file is saved.
    link.Close();

    // Only now, after ReadDone, does the document take the transferred bytes.
    std::copy(buffer.begin(), buffer.end(), doc.Image().bytes.begin());
    if (!SaveCliDocument(doc, output, context.err))
        return kExitFailure;
    // Skipped blocks do not fail a read, but the user must know what is not the radio's.
    if (const std::string unread = CliSkippedNames(job); !unread.empty())
        CliError(context.err,
            CliText("IDS_CLI_READ_SKIPPED",
                "warning: %d block(s) could not be read; these keep their earlier values: %s",
                { job.skippedBlocks.size(), unread }));
    context.out << CliText(
        "IDS_CLI_READ_DONE", "read the radio on %s into %s", { CliPortName(ConfiguredCliPort()), output })
                << '\n';
    return kExitOk;
}

// ---- write ------------------------------------------------------------------

int RunWrite(CliContext& context)
{
    // Fleet options such as --ports or --each take a separate path that loads and checks its own
    // arguments.
    if (IsCliFleetWrite(context.args))
        return RunCliFleetWrite(context);
    CVelmarDoc doc;
    // LoadCliSingleDocument yields kExitOk or an exit code to pass on unchanged.
    if (const int code = LoadCliSingleDocument(context, "write", doc); code != kExitOk)
        return code;

    std::array<unsigned char, RadioImage::kSize> buffer {};
    std::copy(doc.Image().bytes.begin(), doc.Image().bytes.end(), buffer.begin());
    SerialLink link;
    TransferJob job;
    StartCliJob(job, link, false, buffer.data());
    RunCliTransfer(job, context.err);
    if (job.status != WriteDone)
        return ReportCliTransferFailure(job, link, CliTransferKind::Write, context.err);
    // The end command is sent only after WriteDone and before the port is closed.
    CloneProtocol(link, SettingsFile()).SendEndCommand();
    link.Close();
    // context.args[0] is the data file argument as the user typed it.
    context.out << CliText("IDS_CLI_WRITE_DONE", "wrote %s into the radio on %s",
        { context.args[0], CliPortName(ConfiguredCliPort()) })
                << '\n';
    return kExitOk;
}

// ---- ports ------------------------------------------------------------------

// ports --map N DEVICE: [ports] COMn names the device (by its by-id link where
// it has one), and n becomes the configured port.
int MapPort(CliContext& context, const std::string& number, const std::string& device)
{
    // Accepts 1 to kLastComPort; a non-number or a number outside that range is a usage error.
    const std::optional<int> port = ParseCliNumber(number);
    if (!port || *port < 1 || *port > kLastComPort) {
        CliError(context.err,
            CliText("IDS_CLI_MAP_NUMBER", "--map takes a COM number from 1 to 255, not \"%s\"", { number }));
        return kExitUsage;
    }
    if (!PrepareCliSettings(context.err))
        return kExitFailure;
    const DeviceRoots roots = SystemDeviceRoots();
    // A bare kernel name is one of the computer's device nodes.
    std::error_code ec;
    // "ttyUSB0" becomes roots.dev + "/ttyUSB0"; any name with a slash is made absolute against the
    // current folder and normalised, so "./a/../ttyS1" loses its "." and "..".
    const std::string path = device.find('/') == std::string::npos
        ? roots.dev + "/" + device
        : std::filesystem::absolute(device, ec).lexically_normal().string();
    SerialLink link;
    std::string note;
    // The open is only a test; a device that opens is closed at once.
    if (link.OpenDevice(path, kCliBaud)) {
        link.Close();
    } else if (link.LastOpenError() == SerialOpenError::NotFound) {
        CliError(context.err, CliText("IDS_CLI_PORT_NOT_FOUND", "%s does not exist", { path }));
        return kExitFailure;
    } else if (link.LastOpenError() == SerialOpenError::NotATerminal) {
        CliError(context.err,
            CliText("IDS_CLI_MAP_NOT_TTY",
                "%s is not a serial port but a file, a FIFO or another kind of device; nothing was written",
                { path }));
        return kExitFailure;
    } else {
        // In use or not permitted now: still the right device for the number.
        note = CliOpenFailureState(link);
    }

    // The stored path is the stable form of the device path, as the header comment describes, not
    // necessarily the path typed.
    const std::string stable = StableDevicePath(path, roots);
    const std::string key = "COM" + std::to_string(*port);
    // Read before the write so the old mapping can be shown if it changes.
    const std::string previous = GetPrivateProfileString("ports", key, "", 4096, SettingsFile());
    FileError error;
    // The second write is skipped when the first fails, and error then describes that failure; if
    // only the second fails, the [ports] entry has already been written.
    if (!WritePrivateProfileString("ports", key, stable, SettingsFile(), &error)
        || !WritePrivateProfileString("setup", "com", std::to_string(*port), SettingsFile(), &error)) {
        CliError(context.err, FileErrorText(error));
        return kExitFailure;
    }
    context.out << CliText("IDS_CLI_MAP_DONE", "%s is now %s, the configured port", { key, stable });
    // The old value is mentioned only when there was one and it differs.
    if (!previous.empty() && previous != stable)
        context.out << ' ' << CliText("IDS_CLI_MAP_WAS", "(it was %s)", { previous });
    context.out << '\n';
    if (!note.empty())
        context.out << key << ": " << note << '\n';
    return kExitOk;
}

int RunPorts(CliContext& context)
{
    const auto& args = context.args;
    // Exactly three words starting with --map; "--map 3" alone falls to the error below.
    if (args.size() == 3 && args[0] == "--map")
        return MapPort(context, args[1], args[2]);
    if (!args.empty()) {
        CliError(context.err,
            CliText("IDS_CLI_PORTS_ARGS", "ports takes no arguments, or --map N DEVICE (see --help)"));
        return kExitUsage;
    }
    if (!PrepareCliSettings(context.err))
        return kExitFailure;
    const int configured = ConfiguredCliPort();
    SerialLink link;
    // The numbered Open and DevicePath calls below work from the same settings file as the rest of
    // the command.
    link.SetSettingsPath(SettingsFile());
    // Only COM1 to COM8 are listed, matching the command summary, even though --map accepts
    // numbers up to kLastComPort.
    for (int port = 1; port <= 8; ++port) {
        std::string state;
        if (link.Open(port, kCliBaud)) {
            link.Close();
            state = CliText("IDS_CLI_PORT_STATE_OK", "can be opened");
        } else {
            state = CliOpenFailureState(link);
        }
        // Which adapter a number stands for tells apart two cables plugged in at once.
        const std::string adapter = DescribeUsbAdapter(ReadUsbAdapterInfo(link.DevicePath(port)));
        // The adapter description is appended only when one is found.
        if (!adapter.empty())
            state += " (" + adapter + ")";
        // The "*" marks the configured port; other ports get a space so the columns stay aligned.
        context.out << CliPortName(port) << (port == configured ? "*" : " ") << '\t' << link.DevicePath(port)
                    << '\t' << state << '\n';
    }
    context.out << CliText("IDS_CLI_PORTS_LEGEND", "* the configured port ([setup] com)") << '\n';

    const std::vector<SerialDevice> unmapped = UnmappedSerialDevices(SettingsFile(), SystemDeviceRoots());
    // With no unmapped devices the list ends here without the hint.
    if (unmapped.empty())
        return kExitOk;
    context.out << '\n'
                << CliText("IDS_CLI_PORTS_UNMAPPED", "Serial devices that no COM number leads to:") << '\n';
    for (const SerialDevice& device : unmapped)
        context.out << "  " << device.path << '\t'
                    << DescribeSerialDevice(
                           device, CliText("IDS_CLI_PORT_UART", "serial port of this computer"))
                    << '\n';
    // A value of 0 or below means no free number was found, and the hint then shows "N".
    const int free = FirstFreeComPort(SettingsFile());
    context.out << CliText("IDS_CLI_PORTS_MAP_HINT",
        "Give one a COM number with: velmar-cli ports --map %s DEVICE\n"
        "(the port search tries them too, and keeps the one the radio answers on)",
        { free > 0 ? std::to_string(free) : std::string("N") })
                << '\n';
    return kExitOk;
}

[[maybe_unused]] const bool kReadRegistered
    = RegisterCliCommand({ "read", "read -o FILE.dig [--from FILE.dig] [--password TEXT]",
        "read the radio into a new document (or a copy of --from, whose read password --password sets) and "
        "save it",
        RunRead });
[[maybe_unused]] const bool kWriteRegistered = RegisterCliCommand({ "write",
    "write FILE.dig [--ports N,N...|all] [--each] [--count N] [--verify] [--ptt-id-from CODE] [--log "
    "FILE.csv]",
    "write a data file into the radio; with --ports into the radios on those ports at once, with --each into "
    "one radio after another (see Fleet writing below)",
    RunWrite });
[[maybe_unused]] const bool kPortsRegistered = RegisterCliCommand({ "ports", "ports [--map N DEVICE]",
    "list COM1-COM8 with their devices and whether each can be opened now, and the serial devices no COM "
    "number leads to; --map N DEVICE gives a device COM number N and makes it the configured port",
    RunPorts });

} // namespace
