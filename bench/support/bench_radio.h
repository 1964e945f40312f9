#pragma once
// What the benchmarks share: a virtual radio started as a child process (its
// device path read from its first line of output), stopped so that it writes
// its dump, and the CPU time used so far.

#include <cstdio>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

struct BenchRadio
{
    pid_t pid = -1;
    std::string path;
};

// velmar-radio-sim with args; path stays empty when it did not start.
inline BenchRadio StartBenchRadio(const char* program, std::vector<std::string> args)
{
    BenchRadio radio;
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0)
        return radio;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (posix_spawn(&radio.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        radio.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    char c = 0;
    pollfd p { out[0], POLLIN, 0 };
    while (radio.pid > 0 && ::poll(&p, 1, 10000) > 0 && ::read(out[0], &c, 1) == 1 && c != '\n')
        radio.path += c;
    ::close(out[0]);
    return radio;
}

// Ends the radio (it writes its dump as it exits) and waits for it.
inline void StopBenchRadio(BenchRadio& radio)
{
    if (radio.pid > 0) {
        ::kill(radio.pid, SIGTERM);
        ::waitpid(radio.pid, nullptr, 0);
    }
    radio.pid = -1;
}

// CPU time (user and system) in milliseconds: who is RUSAGE_SELF,
// RUSAGE_THREAD or RUSAGE_CHILDREN (the children waited for).
inline double BenchCpuMs(int who = RUSAGE_SELF)
{
    rusage usage {};
    ::getrusage(who, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}
