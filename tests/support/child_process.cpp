/*
 * Runs a body in a forked child under optional limits and returns its exit code; the parent polls
 * every 2 ms and kills a child still running after 60 seconds.
 */
#include "support/child_process.h"

#include <chrono>
#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr auto kChildLimit = std::chrono::seconds(60);

} // namespace

int RunInChild(const std::function<int()>& body, const ChildLimits& limits)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        // SIGXFSZ gets its default action, as under a shell's ulimit -f: the
        // program under test must handle the limit itself.
        if (limits.fileSizeLimit >= 0) {
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit small { static_cast<rlim_t>(limits.fileSizeLimit),
                static_cast<rlim_t>(limits.fileSizeLimit) };
            if (::setrlimit(RLIMIT_FSIZE, &small) != 0)
                ::_exit(kChildNoPrivDrop);
        }
        // The order is groups, then gid, then uid, because once the uid is no longer root the
        // process can no longer change the other two.
        if (limits.unprivileged && ::geteuid() == 0
            && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(kChildNoPrivDrop);
        ::_exit(body());
    }
    if (pid < 0)
        return kChildCrashed;
    const auto deadline = std::chrono::steady_clock::now() + kChildLimit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return kChildCrashed;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // WEXITSTATUS lies in 0 to 255, so a body returning -1 exits with 255 and is never mistaken
    // for kChildCrashed.
    return WIFEXITED(status) ? WEXITSTATUS(status) : kChildCrashed;
}
