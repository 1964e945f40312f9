/*
 * Turns serial-port open failures into messages, catches Ctrl+C while a transfer runs, and drives
 * a TransferJob from the command line. StartCliJob fills the job and points it at the link at
 * kCliBaud. RunCliTransfer then runs TransferWorker on a second thread while the calling thread
 * polls the job's status and progress every 20 ms, redrawing one progress line on a terminal and
 * setting the job's cancel flag once SIGINT has been caught. After the worker returns,
 * ReportCliTransferFailure maps the job's final status to one message and an exit code. For a
 * failed search it first tries to open the configured port, to say why nothing answered.
 */
#include "cli/cli_transfer.h"

#include "cli/cli_support.h"
#include "cli/cli_text.h"
#include "model/image_diff.h"
#include "platform/profile.h"
#include "radio/clone_protocol.h"
#include "radio/port_diagnosis.h"
#include "radio/serial_link.h"
#include "radio/transfer_job.h"
#include "radio/transfer_worker.h"
#include "settings/settings_file.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ostream>
#include <thread>
#include <unistd.h>

namespace {

// How often the main thread samples the job while the worker runs. Both the cancel check and the
// progress redraw can lag a change by up to this long.
constexpr auto kPollPeriod = std::chrono::milliseconds(20);

// A signal handler may write a volatile sig_atomic_t. This one flag is shared by every
// CliInterruptCatcher, which is why only one may be alive at a time.
volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int)
{
    // Setting a sig_atomic_t is among the few things a handler may do. The polling loop picks the
    // flag up on its next pass and turns it into the job's cancel flag.
    g_interrupted = 1;
}

// Why the link could not open port: one clause for a message.
std::string OpenFailure(const SerialLink& link, int port)
{
    // Reads the link's record of its last Open attempt, so the clause only means something right
    // after an Open on that link has failed.
    return CliOpenFailure(port, link.LastDevice(), link.LastOpenError(), link.LastOpenErrno());
}

} // namespace

std::string CliPortAndDevice(int port, const std::string& device)
{
    return CliPortName(port) + " (" + device + ")";
}

std::string CliOpenFailure(int port, const std::string& device, SerialOpenError error, int err)
{
    const std::string what = CliPortAndDevice(port, device);
    // Each known cause gets its own clause naming port and device. None and Other leave the switch
    // and get the generic strerror text below, as would any cause without a case of its own.
    switch (error) {
    case SerialOpenError::NotFound:
        return CliText("IDS_CLI_PORT_NOT_FOUND", "%s does not exist", { what });
    case SerialOpenError::Busy:
        return CliText("IDS_CLI_PORT_BUSY", "%s is in use by another program", { what });
    case SerialOpenError::PermissionDenied: {
        // An empty group from PortOwningGroup selects the owner-only wording, since there is then
        // no group to suggest joining.
        const std::string group = PortOwningGroup(device);
        if (group.empty())
            return CliText("IDS_CLI_PORT_DENIED_OWNER",
                "no permission to open %s; only its owner may use it (see its mode with ls -l)", { what });
        return CliText("IDS_CLI_PORT_DENIED_GROUP",
            "no permission to open %s; add your user to the group \"%s\" that owns it (sudo usermod -aG %s "
            "$USER, then log in again)",
            { what, group, group });
    }
    case SerialOpenError::NotATerminal:
        return CliText("IDS_CLI_PORT_NOT_TTY",
            "%s is not a serial port but a file, a FIFO or another kind of device "
            "(see [ports] in the settings file)",
            { what });
    case SerialOpenError::None:
    case SerialOpenError::Other:
        break;
    }
    // err is an errno value, turned into the C library's text for it.
    return CliText("IDS_CLI_PORT_OPEN_FAILED", "cannot open %s: %s", { what, std::strerror(err) });
}

CliInterruptCatcher::CliInterruptCatcher()
{
    // Value-initialised so that sa_flags is zero and sa_mask holds no stray bits.
    struct sigaction action
    {
    };
    action.sa_handler = OnInterrupt;
    // Cleared before the handler goes in, so a Ctrl+C caught by an earlier catcher does not cancel
    // this transfer at once.
    g_interrupted = 0;
    ::sigaction(SIGINT, &action, &m_previous);
}

// Puts back the SIGINT disposition the constructor saved, so after the transfer Ctrl+C behaves as
// it did before.
CliInterruptCatcher::~CliInterruptCatcher()
{
    ::sigaction(SIGINT, &m_previous, nullptr);
}

bool CliInterruptCatcher::Interrupted() const
{
    return g_interrupted != 0;
}

std::string CliPortName(int port)
{
    return "COM" + std::to_string(port);
}

int ConfiguredCliPort()
{
    // Falls back to port 1 when the settings file has no [setup] com key.
    return GetPrivateProfileInt("setup", "com", 1, SettingsFile());
}

std::string CliOpenFailureState(const SerialLink& link)
{
    // Reads the cause, errno and device from the link's last failed Open. The causes match
    // CliOpenFailure's, but these are worded as a state without the port's name.
    switch (link.LastOpenError()) {
    case SerialOpenError::NotFound:
        return CliText("IDS_CLI_PORT_STATE_NOT_FOUND", "does not exist");
    case SerialOpenError::Busy:
        return CliText("IDS_CLI_PORT_STATE_BUSY", "is in use by another program");
    case SerialOpenError::PermissionDenied: {
        const std::string group = PortOwningGroup(link.LastDevice());
        if (group.empty())
            return CliText("IDS_CLI_PORT_STATE_DENIED", "no permission");
        return CliText("IDS_CLI_PORT_STATE_DENIED_GROUP", "no permission (group \"%s\")", { group });
    }
    case SerialOpenError::NotATerminal:
        return CliText("IDS_CLI_PORT_STATE_NOT_TTY", "not a serial port");
    case SerialOpenError::None:
    case SerialOpenError::Other:
        break;
    }
    return CliText("IDS_CLI_PORT_STATE_FAILED", "cannot open: %s", { std::strerror(link.LastOpenErrno()) });
}

void StartCliJob(TransferJob& job, SerialLink& link, bool isRead, unsigned char* image)
{
    // The link and the job both get the settings file path. The baud rate here is always kCliBaud.
    link.SetSettingsPath(SettingsFile());
    link.SetBaudRate(kCliBaud);
    // The job keeps a raw pointer to link, so link must outlive the transfer.
    job.port = &link;
    job.settingsPath = SettingsFile();
    job.isRead = isRead ? 1 : 0;
    job.status = Idle;
    // The worker reads or fills image in place. The caller owns the buffer and must keep it alive
    // until RunCliTransfer has returned.
    job.image = image;
    job.cancel = 0;
    // Starts at -1, before any search has found a port.
    job.foundPort = -1;
}

void RunCliTransfer(TransferJob& job, std::ostream& err)
{
    // isatty checks descriptor 2, not the err stream itself, so progress is drawn only when
    // standard error is a terminal.
    const bool terminal = ::isatty(STDERR_FILENO) != 0;
    // Lives until the function returns, after the worker has joined. The previous SIGINT handler
    // comes back only then.
    const CliInterruptCatcher interrupt;

    std::atomic<bool> done { false };
    // The lambda captures job and done by reference. Both stay valid because the thread is joined
    // below before this scope ends.
    std::thread worker([&job, &done] {
        TransferWorker(&job);
        // Set only after TransferWorker returns, so the loop ends once the job's final status is
        // in place.
        done = true;
    });
    std::string shown;
    while (!done) {
        // Once set, the cancel flag stays 1 for the rest of the transfer.
        if (interrupt.Interrupted())
            job.cancel = 1;
        if (terminal) {
            std::string line;
            // The status is read once, so all three comparisons see the same value while the
            // worker may be changing it.
            const int status = job.status;
            // Any other status, such as Idle or a final one, leaves line empty. If something is
            // shown, that blanks the shown text with padding.
            if (status == SearchingPort)
                line = CliText(
                    "IDS_CLI_PROGRESS_SEARCH", "searching for the radio: %s", { CliPortName(job.progress) });
            else if (status == Reading)
                line = CliText("IDS_CLI_PROGRESS_READ", "reading %d%%", { job.progress.load() });
            else if (status == Writing)
                line = CliText("IDS_CLI_PROGRESS_WRITE", "writing %d%%", { job.progress.load() });
            // The line is redrawn only when its text changes. '\r' returns to column 0, and spaces
            // cover what is left of a longer previous line. For example, going from "reading 100%"
            // (12 bytes) to "writing 5%" (10 bytes) adds 2 spaces.
            if (line != shown) {
                // Padding by bytes over-clears a line of wide characters, which is harmless.
                err << '\r' << line
                    << std::string(shown.size() > line.size() ? shown.size() - line.size() : 0, ' ')
                    << std::flush;
                shown = line;
            }
        }
        std::this_thread::sleep_for(kPollPeriod);
    }
    // The worker has returned before the job, its buffer or the link go away.
    worker.join();
    // Ends the progress line so later messages start on a line of their own. Nothing is added when
    // shown is empty.
    if (terminal && !shown.empty())
        err << '\n';
}

int ReportCliTransferFailure(
    const TransferJob& job, SerialLink& link, CliTransferKind kind, std::ostream& err)
{
    // Appended, not prefixed: GCC 12 misreads a prefix as an overlapping copy (-Wrestrict).
    std::string gone;
    // The note is appended to the no-answer message and to the read and write failures.
    if (link.IsGone())
        gone.append(" ").append(CliText("IDS_CLI_PORT_GONE", "(the port went away: was the cable pulled?)"));
    // The job's final status picks the message. Any status not listed here falls to default and is
    // reported as a cancel for the given command.
    switch (job.status.load()) {
    case PortError: {
        const int port = ConfiguredCliPort();
        // If the configured port cannot be opened now, the open failure explains the failed
        // search. If it opens, or was still open, it is closed again and the message only says
        // that nothing answered.
        if (!link.IsOpen() && !link.Open(port, kCliBaud)) {
            CliError(err,
                CliText("IDS_CLI_NO_RADIO_PORT", "no radio answered on %s: %s",
                    { CliPortName(port), OpenFailure(link, port) }));
        } else {
            link.Close();
            CliError(err,
                CliText("IDS_CLI_NO_RADIO_ANSWER", "no radio answered on %s%s",
                    { CliPortAndDevice(port, link.DevicePath(port)), gone }));
        }
        return kExitPortError;
    }
    case PortStreaming: {
        const int port = ConfiguredCliPort();
        link.Close();
        CliError(err,
            CliText("IDS_CLI_PORT_STREAMING",
                "no radio answered on %s: the port keeps sending data, "
                "so another device may be connected to it",
                { CliPortAndDevice(port, link.DevicePath(port)) }));
        return kExitPortStreaming;
    }
    case TypeError:
        CliError(err,
            CliText("IDS_CLI_TYPE_ERROR",
                "the radio's identification was incomplete: not a radio this program knows"));
        return kExitTypeError;
    case PasswordError:
        // Verify compares against a file, so the --password hint is only given for the other
        // commands.
        CliError(err,
            kind == CliTransferKind::Verify
                ? CliText("IDS_CLI_PASSWORD_ERROR_FILE", "the radio's read password differs from the file's")
                : CliText("IDS_CLI_PASSWORD_ERROR",
                    "the radio's read password differs from the document's (give it with --password)"));
        return kExitPasswordError;
    case ReadFailed:
        CliError(
            err, CliText("IDS_CLI_READ_FAILED", "reading failed: the radio stopped answering%s", { gone }));
        return kExitReadFailed;
    case WriteFailed:
        CliError(err,
            CliText("IDS_CLI_WRITE_FAILED",
                "writing failed: a block was not acknowledged, the radio holds the blocks before it%s",
                { gone }));
        return kExitWriteFailed;
    default:
        switch (kind) {
        case CliTransferKind::Read:
            CliError(err, CliText("IDS_CLI_READ_CANCELLED", "read cancelled; nothing was saved"));
            break;
        case CliTransferKind::Write:
            CliError(err,
                CliText(
                    "IDS_CLI_WRITE_CANCELLED", "write cancelled; the radio holds the blocks written so far"));
            break;
        case CliTransferKind::Verify:
            CliError(err, CliText("IDS_CLI_VERIFY_CANCELLED", "verify cancelled"));
            break;
        }
        return kExitCancelled;
    }
}

std::string CliSkippedNames(const TransferJob& job)
{
    // The skipped block indexes become channel and setting names using the clone protocol's block
    // size.
    return NameImageBlocks(job.skippedBlocks, CloneProtocol::kBlockSize, CliDiffNamesLocalized());
}
