#include "support/cli_runner.h"

#include "support/temp_dir.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

extern char** environ;

std::string ShellQuote(const std::string& arg)
{
    std::string quoted = "'";
    for (char c : arg)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

CliRun RunVelmarCli(const std::string& settings, const std::vector<std::string>& args,
    const std::string& captureDir, const std::string& prefix)
{
    const std::string outFile = captureDir + "/out.txt";
    const std::string errFile = captureDir + "/err.txt";
    std::string command = prefix + " " + ShellQuote(VELMAR_BIN_DIR "/velmar-cli");
    if (!settings.empty())
        command += " --settings " + ShellQuote(settings);
    for (const std::string& arg : args)
        command += " " + ShellQuote(arg);
    command += " >" + ShellQuote(outFile) + " 2>" + ShellQuote(errFile) + " </dev/null";
    const int status = std::system(command.c_str());
    CliRun result;
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = TempDir::ReadFile(outFile);
    result.err = TempDir::ReadFile(errFile);
    return result;
}

std::string UnprivilegedPrefix()
{
    const char* const setpriv = "/usr/bin/setpriv";
    if (::geteuid() != 0 || ::access(setpriv, X_OK) != 0)
        return {};
    return std::string(setpriv) + " --reuid=65534 --regid=65534 --clear-groups";
}

int CountOccurrences(const std::string& haystack, const std::string& text)
{
    int count = 0;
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
    const std::string program = VELMAR_BIN_DIR "/velmar-cli";
    std::vector<std::string> all { program, "--settings", settings };
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(
        &actions, STDOUT_FILENO, m_outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(
        &actions, STDERR_FILENO, m_errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0)
        m_pid = pid;
    posix_spawn_file_actions_destroy(&actions);
}

BackgroundCli::~BackgroundCli()
{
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
        const bool ended = m_pid <= 0
            || (::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0
                && info.si_pid == m_pid);
        if (CountOccurrences(TempDir::ReadFile(file), text) >= count)
            return true;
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
    return m_code;
}
