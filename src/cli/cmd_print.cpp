// velmar-cli print: the channel table of a data file into a PDF. Printing
// needs the GUI's painters, so this runs the sibling program
// "velmar --print-pdf" found beside velmar-cli and passes its outcome on.

#include "cli/cli_command.h"
#include "cli/cli_support.h"
#include "cli/cli_text.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "shell/file_error_text.h"
#include "shell/settings_file.h"

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// environ is handed to posix_spawn below, so the child starts with this process's whole
// environment.
extern char** environ;

namespace {

// The folder of this executable itself; VELMAR_HOME moves the settings, not the programs.
std::string OwnFolder()
{
    // readlink writes no terminating zero and returns the byte count, so the resize that follows
    // cuts the string to exactly the path; one byte of the buffer is held back.
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    // On failure readlink returns -1, and an empty path is treated the same: the current folder
    // "." is used.
    if (length <= 0)
        return ".";
    path.resize(static_cast<std::size_t>(length));
    const std::size_t slash = path.find_last_of('/');
    // For "/usr/bin/velmar-cli" the folder is "/usr/bin"; for "/velmar-cli" the slash is at 0, so
    // "/" is kept rather than an empty string.
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

// Parses the words after "print", refuses bad input with kExitUsage or kExitFailure, then runs the
// sibling program and returns its exit code as its own.
int RunPrint(CliContext& context)
{
    std::string input;
    std::string output;
    const auto& args = context.args;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-o" || arg == "--output") {
            if (i + 1 >= args.size()) {
                CliError(
                    context.err, CliText("IDS_CLI_PRINT_NEEDS_FILE", "print: %s needs a file name", { arg }));
                return kExitUsage;
            }
            output = args[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            CliError(context.err,
                CliText("IDS_CLI_PRINT_BAD_OPTION", "print: unexpected option \"%s\" (see --help)", { arg }));
            return kExitUsage;
        } else if (input.empty()) {
            input = arg;
        } else {
            CliError(context.err, CliUnexpectedArgument("print", arg));
            return kExitUsage;
        }
    }
    if (input.empty()) {
        CliError(context.err,
            CliText("IDS_CLI_PRINT_NO_INPUT", "print: the data file is missing (print FILE.dig -o OUT.pdf)"));
        return kExitUsage;
    }
    if (output.empty()) {
        CliError(context.err, CliMissingOutput("print", "-o OUT.pdf"));
        return kExitUsage;
    }
    if (!PrepareCliSettings(context.err))
        return kExitFailure;
    // Refused here so the PDF can never replace the data file it is made from.
    if (IsSameFile(input, output)) {
        CliError(context.err, FileErrorText({ FileFault::SameAsInput, output }));
        return kExitFailure;
    }

    const std::string program = JoinPath(OwnFolder(), "velmar");
    // X_OK tests that the sibling exists and may be executed; errno from access goes into the
    // message.
    if (access(program.c_str(), X_OK) != 0) {
        CliError(context.err,
            CliText("IDS_CLI_PRINT_NO_GUI", "print needs the program velmar beside velmar-cli: %s: %s",
                { program, std::strerror(errno) }));
        return kExitFailure;
    }
    // The same settings file this command uses, whatever folder the GUI would look in.
    std::vector<std::string> words = { program, "--print-pdf", input, output, "--settings", SettingsFile() };
    // argv points into the buffers of words, so words must stay alive and unchanged until
    // posix_spawn returns; the trailing nullptr ends the list as exec requires.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // Flushed first so anything this process has buffered comes out before the child writes to the
    // same streams.
    context.out.flush();
    context.err.flush();
    pid_t child = 0;
    // posix_spawn reports failure through its return value, not errno, hence strerror(spawned)
    // below.
    const int spawned = posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (spawned != 0) {
        CliError(context.err,
            CliText("IDS_CLI_PRINT_SPAWN", "cannot start %s: %s", { program, std::strerror(spawned) }));
        return kExitFailure;
    }
    int status = 0;
    // A wait interrupted by a signal is repeated; any other waitpid error gives up on the child.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            CliError(context.err,
                CliText("IDS_CLI_PRINT_LOST", "lost the print process: %s", { std::strerror(errno) }));
            return kExitFailure;
        }
    }
    // A normal exit passes the child's code through unchanged, so velmar's own exit codes become
    // velmar-cli's.
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // Any end other than a normal exit is a failure; the signal number is shown when there is one,
    // else 0.
    CliError(context.err,
        CliText("IDS_CLI_PRINT_SIGNAL", "velmar ended abnormally while printing (signal %d)",
            { WIFSIGNALED(status) ? WTERMSIG(status) : 0 }));
    return kExitFailure;
}

// The call runs during static initialisation; the bool only exists to force it.
[[maybe_unused]] const bool kPrintRegistered = RegisterCliCommand({ "print", "print FILE.dig -o OUT.pdf",
    "print the channel table into a PDF file (runs velmar --print-pdf)", RunPrint });

} // namespace
