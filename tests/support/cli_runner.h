#pragma once
// Runs velmar-cli for a test in a forked child, with its standard output and
// error captured, standard input empty so nothing waits on it, and the
// limits of child_process.h where a test needs them (as user nobody, a small
// file-size limit). Also a shell command line, for tools and programs a test
// drives through the shell.

#include "support/child_process.h"

#include <string>
#include <vector>

struct CliRun
{
    int code = kChildCrashed; // exit code; -1 when the program died of a signal or hung
    std::string out;
    std::string err;
};

struct CliOptions
{
    std::string settings {}; // --settings before the arguments; left out when empty
    std::vector<std::string> env {}; // NAME=value set for the program on top of this process's
    ChildLimits limits {};
};

// velmar-cli with args.
CliRun RunVelmarCli(const std::vector<std::string>& args, const CliOptions& options = {});

// arg in single quotes, safe to paste into a shell command line.
std::string ShellQuote(const std::string& arg);

struct ShellRun
{
    int code = -1; // exit code; -1 when the shell died of a signal
    std::string out; // standard output (error too where the command says 2>&1)
};

// A shell command line, ended after timeoutSeconds so a stuck tool cannot
// hang the test run (timeout's own 124 is then the code).
ShellRun RunShell(const std::string& command, int timeoutSeconds = 60);

// velmar-cli running in the background, for a test that acts while it runs
// (plugs radios in, presses Ctrl+C): standard output and error go to
// out.txt and err.txt in captureDir, standard input is empty. Killed when the
// object goes away while it still runs.
class BackgroundCli
{
public:
    BackgroundCli(
        const std::string& settings, const std::vector<std::string>& args, const std::string& captureDir);
    ~BackgroundCli();
    BackgroundCli(const BackgroundCli&) = delete;
    BackgroundCli& operator=(const BackgroundCli&) = delete;

    bool Started() const { return m_pid > 0; }
    std::string Out() const;
    std::string Err() const;
    // Waits up to ms until text occurs count times in standard output (or
    // error); false when it did not in time or the program ended before.
    bool WaitForOut(const std::string& text, int count, int ms) const;
    bool WaitForErr(const std::string& text, int count, int ms) const;
    void Signal(int signal) const;
    // Waits up to ms for the program to end: its exit code, or -1.
    int Wait(int ms);

private:
    bool WaitFor(const std::string& file, const std::string& text, int count, int ms) const;

    int m_pid = -1;
    int m_code = -1;
    std::string m_outFile;
    std::string m_errFile;
};

// How often text occurs in haystack.
int CountOccurrences(const std::string& haystack, const std::string& text);
