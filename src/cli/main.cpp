// velmar-cli: the scriptable front end over the Qt-free core.

#include "cli/cli_command.h"
#include "cli/cli_support.h"
#include "cli/cli_text.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

// Uppercases ASCII letters only, so "read" gives "READ" and forms the key IDS_CLI_SUMMARY_READ.
std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The help in blocks of a few lines each, so every block fits the 1000 bytes a
// language file entry is read into, in Chinese too.
void PrintUsage(std::ostream& out)
{
    // Each registered command prints its usage line, then its summary looked up by language key
    // with the built-in English as the fallback.
    out << CliText("IDS_CLI_HELP_USAGE", "Usage: velmar-cli [--settings FILE] COMMAND [ARGS]\n\nCommands:")
        << '\n';
    for (const CliCommand& command : CliCommands())
        out << "  " << command.usage << "\n      "
            << CliText("IDS_CLI_SUMMARY_" + Upper(command.name), command.summary) << '\n';
    // Blocks that continue a section are joined with "\n  " because their own first line carries
    // no indent, as in IDS_CLI_HELP_FLEET_2.
    out << '\n'
        << CliText("IDS_CLI_HELP_OPTIONS",
               "Options:\n"
               "  --settings FILE  the setting.ini to use (model catalogue, channel rows, language);\n"
               "                   default: setting.ini beside the program or in VELMAR_HOME.\n"
               "                   The language file is taken from the same folder.\n"
               "  --help           this text\n"
               "  --version        the version number")
        << "\n\n"
        << CliText("IDS_CLI_HELP_CHANNEL_FIELDS",
               "Set fields (several may be given; they are applied in order):\n"
               "  channel fields, after --channel N (1-16); the value goes through the channel\n"
               "  table's rules (band edge, raster, simplex and same-tone follow; empty clears),\n"
               "  and each value stored otherwise is listed on a line of its own:\n"
               "    rxFreq txFreq     MHz, digits with at most one point or comma, e.g. 439.125\n"
               "    rxTone txTone     off, a CTCSS tone such as 88.5, a DCS code such as D023N or D023I\n"
               "    option5 narrowBand highPower option8 option9 option10 option11   0 or 1\n"
               "  a cell the table shows read-only is refused: every field but rxFreq of an\n"
               "  empty channel, and txTone while txFreq is empty")
        << "\n  "
        << CliText("IDS_CLI_HELP_SETTING_FIELDS",
               "settings (stored value or list index):\n"
               "    squelchLevel 0-9, txTimeout 0-10, voxLevel 0-9, voxDelay 0-6,\n"
               "    sideKey1 sideKey2 sideKey1Long sideKey2Long 0-15, voiceAnnunciation 0-2,\n"
               "    pttId 0-3, scanMode 0-1, beep 0-1, batterySave 0-1,\n"
               "    priorityChannel 0 (none) or a non-empty channel 1-16,\n"
               "    txStartCode txEndCode up to 15 of 0-9 A-D, readPassword up to 6 letters and digits")
        << "\n\n"
        << CliText("IDS_CLI_HELP_FLEET",
               "Fleet writing (write):\n"
               "  --ports N,N...|all  write the radios on these COM ports at once, without a port search\n"
               "                      (all: every mapped or detected port that can be opened)\n"
               "  --each              one radio after another on each port (the configured one without\n"
               "                      --ports): wait for a radio, write it, wait until it is taken off\n"
               "  --count N           with --each: end after N radios written (else Ctrl+C ends)")
        << "\n  "
        << CliText("IDS_CLI_HELP_FLEET_2",
               "--verify            read every radio back and compare it with the file\n"
               "  --ptt-id-from CODE  the first radio gets the PTT-ID start code CODE, the next CODE+1\n"
               "                      (trailing digits counted up: 0099, 0100, ...)\n"
               "  --log FILE.csv      append a line per radio: time, port, device, radio, identification,\n"
               "                      ptt_id, result, seconds\n"
               "  The exit code is 0 when every radio was written, else that of the worst outcome\n"
               "  in this order: 7, 8, 9, 6, 10, 1, 4, 11, 3, 2.")
        << "\n\n"
        << CliText("IDS_CLI_HELP_EXIT_CODES",
               "Exit codes:\n"
               "  0  success\n"
               "  1  a file could not be read or written, or is not a radio data file\n"
               "  2  usage error: unknown command, option or field, or a value out of range\n"
               "  3  no radio: the port cannot be opened or nothing answered (read, write, verify)\n"
               "  4  the radio's identification was incomplete (read, write, verify)")
        << "\n  "
        << CliText("IDS_CLI_HELP_EXIT_CODES_2",
               "5  the radio's read password differs (read, verify)\n"
               "  6  reading failed part way (read, verify, write --verify)\n"
               "  7  writing failed part way (write)\n"
               "  8  cancelled with Ctrl+C (read, write, verify)\n"
               "  9  the radio differs from the data file (verify, write --verify)\n"
               "  10 blocks could not be read, the rest matches (verify, write --verify)\n"
               "  11 the port keeps sending data: another device on it? (read, write, verify)")
        << '\n'
        << CliText("IDS_CLI_HELP_FOOTER",
               "diff gives 0 when the files are equal, 1 when they differ, 2 on any trouble.\n"
               "A failed command leaves its data file untouched.")
        << '\n';
}

} // namespace

int main(int argc, char** argv)
{
    // Global options are picked out anywhere on the line, so "velmar-cli read --help" prints the
    // help instead of passing --help to read.
    std::vector<std::string> args;
    std::string settings;
    bool help = false;
    bool version = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--version") {
            version = true;
        } else if (arg == "--settings") {
            // This message is produced before the language is selected below.
            if (i + 1 >= argc) {
                CliError(std::cerr, CliText("IDS_CLI_SETTINGS_NEEDS_FILE", "--settings needs a file name"));
                return kExitUsage;
            }
            // When --settings is given more than once, the last one wins.
            settings = argv[++i];
        } else {
            args.push_back(arg);
        }
    }
    // The language follows the settings file, so from here on every message is
    // in the user's language.
    SetCliSettingsPath(settings);
    SelectCliLanguage();
    // With both --help and --version, the help wins.
    if (version && !help) {
        std::cout << "velmar-cli " VELMAR_VERSION "\n";
        return kExitOk;
    }
    if (help) {
        PrintUsage(std::cout);
        return kExitOk;
    }
    // Without a command the help goes to stderr and the exit code is the usage error.
    if (args.empty()) {
        PrintUsage(std::cerr);
        return kExitUsage;
    }
    // The first remaining word names the command; all other words go to it.
    const CliCommand* command = FindCliCommand(args.front());
    if (!command) {
        CliError(std::cerr,
            CliText("IDS_CLI_UNKNOWN_COMMAND", "unknown command \"%s\" (see --help)", { args.front() }));
        return kExitUsage;
    }
    // The command's arguments exclude its own name, so args[0] in a command is its first argument.
    CliContext context { { args.begin() + 1, args.end() }, std::cout, std::cerr };
    // The command's return value is the process exit code.
    return command->run(context);
}
