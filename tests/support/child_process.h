#pragma once
// Runs code in a forked child under the limits a test needs to
// provoke write failures: without root's right to ignore permissions (tests
// run as root; the child becomes user and group nobody with no other groups),
// or with a small file-size limit that makes any write past it fail as a full
// disk would (SIGXFSZ keeps its default action, as under a shell's ulimit -f).
// A child that hangs is killed after 60 s.

#include <functional>

struct ChildLimits
{
    bool unprivileged = false; // as user and group nobody when running as root
    long fileSizeLimit = -1; // bytes, RLIMIT_FSIZE; -1 leaves it alone
};

// Exit codes with a meaning of their own.
constexpr int kChildCrashed = -1; // killed by a signal, or hung and killed
constexpr int kChildNoPrivDrop = 77; // the privileges could not be dropped

// body's return value is the child's exit code.
int RunInChild(const std::function<int()>& body, const ChildLimits& limits = {});
