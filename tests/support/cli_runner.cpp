/*
 * Starts velmar-cli and shell command lines for tests and collects what they print. RunVelmarCli
 * builds argv and an environment before forking, sends the standard streams to capture files, runs
 * the program through RunInChild, then reads the files back. BackgroundCli spawns the program
 * without waiting for it. WaitForOut and WaitForErr poll its capture files. Wait reaps it once,
 * after which the destructor no longer signals it.
 */
#include "support/cli_runner.h"

#include "support/temp_dir.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <thread>

extern char** environ;

namespace {

const std::string kCliProgram = VELMAR_BIN_DIR "/velmar-cli";

// The program's argument list: velmar-cli, --settings settings unless it is
// empty, then args.
std::vector<std::string> CliArguments(const std::string& settings, const std::vector<std::string>& args)
{
    std::vector<std::string> all { kCliProgram };
    if (!settings.empty())
        all.insert(all.end(), { "--settings", settings });
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

// The pointers point into the strings' buffers, so they stay valid only while strings lives
// unchanged; the closing nullptr ends the list as execve and posix_spawn require.
std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

CliRun RunVelmarCli(const std::vector<std::string>& args, const CliOptions& options)
{
    // Everything the child needs is made before the fork: it only opens,
    // duplicates and executes. The capture files are opened here, as the
    // test's own user, as a shell's redirections would be.
    TempDir capture;
    const std::string outFile = capture.file("out.txt");
    const std::string errFile = capture.file("err.txt");
    std::vector<std::string> all = CliArguments(options.settings, args);
    std::vector<char*> argv = Pointers(all);
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    for (const std::string& assignment : options.env) {
        // Any inherited NAME= entry is removed first, so an override replaces the variable instead
        // of adding a second copy; for PATH=/x only entries starting with PATH= go.
        const std::string name = assignment.substr(0, assignment.find('=')) + "=";
        std::erase_if(environment, [&](const std::string& e) { return e.starts_with(name); });
        environment.push_back(assignment);
    }
    std::vector<char*> envp = Pointers(environment);
    // O_CLOEXEC closes these at execve, while dup2 onto 0, 1 and 2 makes copies without the flag,
    // so the program keeps only its standard streams.
    const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    CliRun result;
    // If any open failed, the program is not run and code stays kChildCrashed.
    if (in >= 0 && out >= 0 && err >= 0)
        result.code = RunInChild(
            [&] {
                if (::dup2(in, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0
                    || ::dup2(err, STDERR_FILENO) < 0)
                    return 126;
                ::execve(kCliProgram.c_str(), argv.data(), envp.data());
                // Reached only when execve returned, that is, failed.
                return 127;
            },
            options.limits);
    for (const int fd : { in, out, err })
        if (fd >= 0)
            ::close(fd);
    // Read only after RunInChild has seen the child end, so all of its output is in the files.
    result.out = TempDir::ReadFile(outFile);
    result.err = TempDir::ReadFile(errFile);
    return result;
}

std::string ShellQuote(const std::string& arg)
{
    std::string quoted = "'";
    for (char c : arg)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

ShellRun RunShell(const std::string& command, int timeoutSeconds)
{
    ShellRun run;
    // Through sh -c so that the limit covers the whole line, builtins and
    // redirections included.
    const std::string bounded = "timeout " + std::to_string(timeoutSeconds) + " sh -c " + ShellQuote(command);
    FILE* pipe = ::popen(bounded.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> buffer {};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    // A shell killed by a signal gives -1; timeout's 124 arrives as an ordinary exit code.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

int CountOccurrences(const std::string& haystack, const std::string& text)
{
    int count = 0;
    // Searching on from the end of each match counts non-overlapping matches: aa occurs once in
    // aaa.
    for (std::size_t at = haystack.find(text); at != std::string::npos;
         at = haystack.find(text, at + text.size()))
        ++count;
    return count;
}

BackgroundCli::BackgroundCli(
    const std::string& settings, const std::vector<std::string>& args, const std::string& captureDir)
    : m_outFile(captureDir + "/out.txt")
    , m_errFile(captureDir + "/err.txt")
{
    std::vector<std::string> all = CliArguments(settings, args);
    std::vector<char*> argv = Pointers(all);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(
        &actions, STDOUT_FILENO, m_outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(
        &actions, STDERR_FILENO, m_errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // Unlike RunVelmarCli, this passes this process's environment unchanged and applies no limits;
    // if spawning fails, m_pid stays -1 and Started() is false.
    if (posix_spawn(&pid, kCliProgram.c_str(), &actions, nullptr, argv.data(), environ) == 0)
        m_pid = pid;
    posix_spawn_file_actions_destroy(&actions);
}

BackgroundCli::~BackgroundCli()
{
    // Wait sets m_pid to -1 once it reaps the child, so the destructor never signals a pid that
    // may since have been reused.
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

std::string BackgroundCli::Out() const
{
    return TempDir::ReadFile(m_outFile);
}

std::string BackgroundCli::Err() const
{
    return TempDir::ReadFile(m_errFile);
}

bool BackgroundCli::WaitFor(const std::string& file, const std::string& text, int count, int ms) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // Read before asking whether it ended, so the last words are seen.
        siginfo_t info {};
        // WNOWAIT asks whether the child has ended without reaping it, so Wait can still collect
        // the exit code.
        const bool ended = m_pid <= 0
            || (::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0
                && info.si_pid == m_pid);
        if (CountOccurrences(TempDir::ReadFile(file), text) >= count)
            return true;
        // Once the child has ended with the count still short, waiting longer cannot help.
        if (ended || std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool BackgroundCli::WaitForOut(const std::string& text, int count, int ms) const
{
    return WaitFor(m_outFile, text, count, ms);
}

bool BackgroundCli::WaitForErr(const std::string& text, int count, int ms) const
{
    return WaitFor(m_errFile, text, count, ms);
}

void BackgroundCli::Signal(int signal) const
{
    if (m_pid > 0)
        ::kill(m_pid, signal);
}

int BackgroundCli::Wait(int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (m_pid > 0) {
        int status = 0;
        const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid) {
            m_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            m_pid = -1;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // After the child has been reaped, each further call returns the stored code at once.
    return m_code;
}
