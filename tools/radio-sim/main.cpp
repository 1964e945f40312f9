// velmar-radio-sim: a virtual radio on a pseudo-terminal for tests, benchmarks
// and the demo. Prints the terminal's path and serves until SIGTERM or SIGINT;
// SIGUSR1 and SIGUSR2 unplug and plug in radios; SIGRTMIN asks for an idle
// mark in the log.

#include "sim_options.h"
#include "virtual_radio.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The handlers can reach only namespace-scope data, so the requests live here; Run reads and
// clears them.
SimRequests g_requests;

// Only raises a flag and leaves the work to Run's loop; every signal other than the two user
// signals counts as a stop.
void OnSignal(int signal)
{
    if (signal == SIGUSR1)
        g_requests.unplug = 1;
    else if (signal == SIGUSR2)
        g_requests.plug = 1;
    else
        g_requests.stop = 1;
}

void OnMarkRequest(int)
{
    // Counts instead of flagging, so Run sees that marks were asked for by comparing with its own
    // count; several SIGRTMIN before Run looks give one logged mark, numbered by the latest count.
    g_requests.marks = g_requests.marks + 1;
}

const char kUsage[] = R"(usage: velmar-radio-sim [options]
A radio on a pseudo-terminal; prints the terminal's path on standard output.
Every byte of every frame is checked; a malformed frame is logged and not answered.
A missing acknowledge of the PC (after the identification, the password or a block
read) is logged as out of order and ends the session until the next handshake.
SIGRTMIN logs an idle mark once everything the PC had sent by then is handled.
  --link PATH            also make PATH a symlink to the terminal
  --memory FILE.dig      load the memory from a data file (defaults when absent)
  --dump FILE.dig        write the memory there on exit and after each write session
  --log FILE             log every frame in both directions
  --handshake TEXT       answer only handshakes carrying TEXT (default: any)
  --password TEXT        the radio's read password (replaces the memory's)
  --ident-length N       bytes of the identification reply, 0..8 (default 8)
  --password-length N    bytes of the password reply, 0..6 (default 6)
  --no-ack-echo          do not answer the PC's acknowledges
  --pace                 9600-baud wire time for every byte in both directions
  --ident TEXT[,TEXT...] identification replies (8 bytes, zero-padded) of the radios
                         plugged in one after another; the last one stays
radios plugged in one after another on the same path:
  SIGUSR1 unplugs the radio, SIGUSR2 plugs in the next one (fresh memory, the next
  identification); --dump FILE-%d.dig names each radio's dump by its number
  --unplug silent|node   what an unplug looks like: the radio stops answering while the
                         line stays (silent, the default), or the device node goes away
                         and comes back with the next radio (node; needs --link)
  --faulty-radio K       the faults below apply only to the K-th radio plugged in
faults (ADDR accepts 0x..; :COUNT limits how often it fires, default always):
  --silent               never answer
  --stream               never answer; send data without a pause (another device on the port);
                         with --pace at 9600 baud, as a GPS receiver on a real line
  --garbage-acks N       precede the first N handshake acknowledges by a garbage byte
  --wrong-address ADDR[:COUNT]   answer the read of that block with a wrong address
                                 (its high byte off, then its low byte, in turn)
  --short-block ADDR[:COUNT]     answer the read of that block with 6 bytes only
  --refuse-write ADDR[:COUNT]    refuse the write of that block (0x15)
  --drop-write ADDR[:COUNT]      acknowledge the write of that block but keep the old bytes
  --hangup-after N       pull the cable after N bytes received from the PC
  --silent-after N       stop answering (line kept up) after N bytes received from the PC
  --garbage-between      send one garbage byte after every reply
)";

// Base 0 accepts decimal, 0x hexadecimal and leading-zero octal. Empty text, trailing characters
// or overflow (errno ERANGE) fail: "0x3F0" gives 1008, and "12a" fails.
bool ParseInt(const char* text, long& value)
{
    char* end = nullptr;
    // Cleared first, because strtol only sets errno on failure.
    errno = 0;
    value = std::strtol(text, &end, 0);
    return errno == 0 && end != text && *end == '\0';
}

// ADDR without a colon keeps the count at -1, which Fire takes as firing every time; "0x3F0:2"
// stores 1008 with count 2, and a later option for the same address replaces the count.
bool ParseFault(const std::string& text, std::map<int, int>& faults)
{
    const std::size_t colon = text.find(':');
    long address = 0;
    long count = -1;
    // Without a colon substr takes the whole text; the address must lie within the 4096-byte
    // image.
    if (!ParseInt(text.substr(0, colon).c_str(), address) || address < 0 || address > 0xFFF)
        return false;
    // A count of 0 is accepted, and such a fault never fires.
    if (colon != std::string::npos && (!ParseInt(text.substr(colon + 1).c_str(), count) || count < 0))
        return false;
    faults[static_cast<int>(address)] = static_cast<int>(count);
    return true;
}

// Flags take no value; every other option consumes the next argument, and a known option whose
// value fails its check ends in the bad-option message.
bool ParseOptions(int argc, char** argv, SimOptions& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Advancing i makes the outer loop skip the value; false when the option is the last
        // argument.
        auto value = [&](const char*& out) {
            if (i + 1 >= argc)
                return false;
            out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        long n = 0;
        if (arg == "--pace")
            o.pace = true;
        else if (arg == "--silent")
            o.silent = true;
        else if (arg == "--stream")
            o.stream = true;
        else if (arg == "--no-ack-echo")
            o.ackEcho = false;
        else if (arg == "--garbage-between")
            o.garbageBetween = true;
        else if (!value(v)) {
            // Reached for any name, known or not, that is the last argument; an unknown name
            // followed by a word reaches the bad-option branch instead.
            std::fprintf(stderr, "velmar-radio-sim: unknown option or missing value: %s\n", arg.c_str());
            return false;
        } else if (arg == "--link")
            o.link = v;
        else if (arg == "--memory")
            o.memoryFile = v;
        else if (arg == "--dump")
            o.dumpFile = v;
        else if (arg == "--log")
            o.logFile = v;
        else if (arg == "--handshake")
            o.handshake = v;
        else if (arg == "--password")
            o.password = v;
        else if (arg == "--ident") {
            // A later --ident replaces the earlier list rather than adding to it.
            o.idents.clear();
            std::string list = v;
            // Splits on commas and keeps empty pieces, so "A,,B" gives three entries; with no
            // comma left, comma - at makes substr take the rest.
            for (std::size_t at = 0;;) {
                const std::size_t comma = list.find(',', at);
                o.idents.push_back(list.substr(at, comma - at));
                if (comma == std::string::npos)
                    break;
                at = comma + 1;
            }
        } else if (arg == "--unplug" && (std::strcmp(v, "silent") == 0 || std::strcmp(v, "node") == 0))
            o.unplugRemovesNode = std::strcmp(v, "node") == 0;
        else if (arg == "--faulty-radio" && ParseInt(v, n) && n >= 1)
            o.faultyRadio = static_cast<int>(n);
        else if (arg == "--ident-length" && ParseInt(v, n) && n >= 0 && n <= 8)
            o.identLength = static_cast<int>(n);
        else if (arg == "--password-length" && ParseInt(v, n) && n >= 0 && n <= 6)
            o.passwordLength = static_cast<int>(n);
        else if (arg == "--garbage-acks" && ParseInt(v, n) && n >= 0)
            o.garbageAcks = static_cast<int>(n);
        else if (arg == "--hangup-after" && ParseInt(v, n) && n >= 0)
            o.hangupAfter = n;
        else if (arg == "--silent-after" && ParseInt(v, n) && n >= 0)
            o.silentAfter = n;
        else if (arg == "--wrong-address" && ParseFault(v, o.wrongAddress)) {
        } else if (arg == "--short-block" && ParseFault(v, o.shortBlock)) {
        } else if (arg == "--refuse-write" && ParseFault(v, o.refuseWrite)) {
        } else if (arg == "--drop-write" && ParseFault(v, o.dropWrite)) {
        } else {
            // Also reached for a known option whose value fails its range or syntax check, such as
            // --ident-length 9.
            std::fprintf(stderr, "velmar-radio-sim: bad option %s %s\n", arg.c_str(), v);
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // --help is looked for before parsing, so it wins wherever it stands, even after an option
    // that would fail.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    SimOptions options;
    if (!ParseOptions(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        // Usage and setup errors exit with 2, while failures inside Run give 1.
        return 2;
    }
    // A new pseudo-terminal gets a new name, so with node removal the symlink is the only path
    // that stays the same.
    if (options.unplugRemovesNode && options.link.empty()) {
        std::fputs(
            "velmar-radio-sim: --unplug node needs --link: the path the next radio comes back at\n", stderr);
        return 2;
    }

    // Signals stay blocked except while the radio waits in ppoll, so a stop
    // request is never lost between checking the flag and waiting.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGHUP);
    sigaddset(&stopSignals, SIGUSR1);
    sigaddset(&stopSignals, SIGUSR2);
    sigaddset(&stopSignals, SIGRTMIN);
    // Blocked before the handlers are installed, so a signal during setup stays pending until
    // Run's ppoll rather than taking its default action, which for these signals ends the process.
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    struct sigaction action
    {
    };
    // sa_mask and sa_flags stay zero from the value initialisation, so without SA_RESTART a
    // handled signal makes ppoll fail with EINTR.
    action.sa_handler = OnSignal;
    for (const int signal : { SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGUSR2 })
        sigaction(signal, &action, nullptr);
    struct sigaction mark
    {
    };
    mark.sa_handler = OnMarkRequest;
    sigaction(SIGRTMIN, &mark, nullptr);
    // With SIGPIPE ignored, a write to a closed line returns an error that Run can report, rather
    // than ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    VirtualRadio radio(options);
    std::string error;
    // Runs before OpenTerminal, so a bad memory file or log file stops the program before any path
    // is printed.
    if (!radio.LoadMemory(error)) {
        std::fprintf(stderr, "velmar-radio-sim: %s\n", error.c_str());
        return 2;
    }
    const std::string path = radio.OpenTerminal(error);
    if (path.empty()) {
        std::fprintf(stderr, "velmar-radio-sim: %s\n", error.c_str());
        return 2;
    }
    // Printed only once the terminal and its link are set up, so a reader can open the path at
    // once; the flush matters because standard output to a pipe is block-buffered.
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);

    // Run returns 0 after a stop or a hang-up and 1 on a failure; in either case the memory is
    // dumped once more.
    const int result = radio.Run(g_requests);
    radio.Dump();
    return result;
}
