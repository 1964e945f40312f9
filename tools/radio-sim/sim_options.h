#pragma once
// The virtual radio's settings and fault injections, as given on its command line.

#include <csignal>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct SimOptions
{
    std::string link; // symlink to the pseudo-terminal, when not empty
    std::string memoryFile; // data file to load the memory from, when it exists
    std::string dumpFile; // data file the memory is written to
    std::string logFile; // frame log
    std::optional<std::string> handshake; // handshake text the radio insists on
    std::optional<std::string> password; // read password replacing the memory's
    int identLength = 8; // bytes of the identification reply (0..8)
    int passwordLength = 6; // bytes of the password reply (0..6)
    bool ackEcho = true; // answer each acknowledge of the PC with one
    bool pace = false; // 9600-baud wire time in both directions
    bool silent = false; // never answer anything
    bool stream = false; // never answer; send data without a pause (at wire speed with pace), as a GPS does
    int garbageAcks = 0; // handshake acknowledges preceded by a garbage byte
    long hangupAfter = -1; // close the line after this many received bytes
    long silentAfter = -1; // stop answering (line kept up) after this many received bytes
    bool garbageBetween = false; // one garbage byte after every reply
    // Identification replies of the radios plugged in one after another; the
    // last one stays for later radios. Empty: the built-in one.
    std::vector<std::string> idents;
    // How an unplug (SIGUSR1) looks from the PC: the radio stops answering
    // while the line stays, or the device node goes away with it.
    bool unplugRemovesNode = false;
    // The faults apply only to this radio (1 = the first plugged in); 0: to every one.
    int faultyRadio = 0;
    // Faults per block address: how many times they fire (-1 = always).
    std::map<int, int> wrongAddress;
    std::map<int, int> shortBlock;
    std::map<int, int> refuseWrite;
    std::map<int, int> dropWrite; // acknowledged, but the memory keeps its bytes
};

// What signals ask of a running radio; set by the handlers, taken by Run.
struct SimRequests
{
    volatile std::sig_atomic_t stop = 0; // SIGTERM, SIGINT, SIGHUP
    volatile std::sig_atomic_t unplug = 0; // SIGUSR1: take the radio off the line
    volatile std::sig_atomic_t plug = 0; // SIGUSR2: plug the next radio in
    volatile std::sig_atomic_t marks = 0; // SIGRTMIN: one more idle mark asked for
};
