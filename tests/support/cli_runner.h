#pragma once
// Runs velmar-cli (or any command) through the shell for a test, with its
// standard output and error captured in files of a folder the test owns and
// its exit code decoded; standard input is empty so nothing waits on it.

#include <string>
#include <vector>

struct CliRun
{
    int code = -1; // exit code; -1 when the program died of a signal
    std::string out;
    std::string err;
};

// arg in single quotes, safe to paste into a shell command line.
std::string ShellQuote(const std::string& arg);

// velmar-cli with --settings settings (left out when settings is empty) and
// args; out.txt and err.txt in captureDir hold what it printed. prefix goes
// before the program: environment assignments or a wrapper command.
CliRun RunVelmarCli(const std::string& settings, const std::vector<std::string>& args,
    const std::string& captureDir, const std::string& prefix = {});

// The prefix for RunVelmarCli that runs the program as user and group nobody
// (65534) without supplementary groups, where permissions and TIOCEXCL count
// (root ignores both). Empty when this process is not root or setpriv is
// missing: the test then skips.
std::string UnprivilegedPrefix();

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
