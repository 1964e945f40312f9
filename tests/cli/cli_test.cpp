// Runs the real velmar-cli on data files in a temporary folder with its own
// setting.ini and language file.

#include "model/velmar_doc.h"
#include "settings/settings_file.h"
#include "support/cli_runner.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

// Language file written beside setting.ini. Show takes the text in brackets after a value from it,
// as in "voiceAnnunciation: 1 (English)" from [VoiceAnnunciation] 1=English. IDS_OFF is the word
// shown for a zero setting and for an absent tone: the custom.lang test replaces it and show
// prints "(Aus)".
const char* const kLanguage =
    "[String]\nIDS_OFF=Off\nIDS_YES=Yes\nIDS_NO=No\nIDS_WIDE=Wide\nIDS_NARROW=Narrow\nIDS_LOW=Low\nIDS_HIGH=High\n"
    "[MonitorKey]\n0=Monitor\n1=Scan\n[VoiceAnnunciation]\n0=Off\n1=English\n2=Chinese\n"
    "[PttId]\n0=Off\n1=Start\n2=End\n3=Both\n[ScanMode]\n0=Time\n1=Carrier\n";

// Eleven tabs. A channel row has twelve columns (number, rxFreq, rxTone, txFreq, txTone and seven
// option columns), so an empty channel prints as its number followed by eleven empty columns.
const char* const kEmptyRow = "\t\t\t\t\t\t\t\t\t\t\t";

using Result = CliRun;

// Each test gets a fresh TempDir holding setting.ini and english.lang. The dig path inside it
// names no file until a test calls New.
class CliTest : public ::testing::Test {
protected:
    // The settings name language=english, so english.lang must be written into the same folder for
    // show to find its texts.
    void SetUp() override
    {
        WriteSettings("english");
        TempDir::WriteFile(dir.file("english.lang"), kLanguage);
        dig = dir.file("radio.dig");
    }

    // The [ModelInfo] catalogue has two entries. Entry 0 (data0, 400-520MHz) is the default model,
    // and its hex digits reappear as the model id bytes of a new file. Its band is what the
    // band-edge cases clamp to: 600 becomes 520 and 300 becomes 400.
    void WriteSettings(const std::string& language)
    {
        TempDir::WriteFile(dir.file("setting.ini"),
            "[setup]\nlanguage=" + language
                + "\nchannel=16\n[ModelInfo]\ndata0=00400052\nFreq0=400-520MHz\ndata1=60134017\nFreq1=136-174MHz\n");
    }

    // Runs velmar-cli with --settings pointing at the temporary setting.ini
    // (unless settings is false) and the given arguments; env holds NAME=value
    // settings for its environment.
    Result Run(const std::vector<std::string>& args, bool settings = true, const std::string& env = {})
    {
        // With settings false, no --settings is passed and the program has to find setting.ini on
        // its own, e.g. through VELMAR_HOME given in env.
        CliOptions options;
        if (settings)
            options.settings = dir.file("setting.ini");
        // Only one NAME=value entry can be passed this way.
        if (!env.empty())
            options.env.push_back(env);
        return RunVelmarCli(args, options);
    }

    // Creates or overwrites dig with "new", plus any extra arguments such as --model. The
    // ASSERT_EQ inside this void helper only leaves New on failure; the calling test carries on.
    void New(const std::vector<std::string>& extra = {})
    {
        std::vector<std::string> args = {"new", "-o", dig};
        args.insert(args.end(), extra.begin(), extra.end());
        const Result result = Run(args);
        ASSERT_EQ(result.code, 0) << result.err;
    }

    // The show output's line for a channel, or for a setting ("name: ...").
    std::string ShowLine(const std::string& start)
    {
        // Runs show again on every call, so the line reflects the file as it is on disk now, not a
        // cached result.
        const Result result = Run({"show", dig});
        EXPECT_EQ(result.code, 0) << result.err;
        std::istringstream lines(result.out);
        // Returns the first matching line. The prefix must therefore be exact enough not to hit an
        // earlier line.
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with(start))
                return line;
        // On a miss this returns a text naming the prefix, so EXPECT_EQ fails with a readable
        // value rather than an empty string.
        return "(no line " + start + ")";
    }

    // The tab after the number keeps channel 1 from matching the rows of channels 10 to 16.
    std::string ChannelLine(int channel) { return ShowLine(std::to_string(channel) + "\t"); }

    // Removed when the fixture is destroyed, together with every file the test made in it.
    TempDir dir;
    std::string dig;
};

TEST_F(CliTest, NewWritesTheStartUpDocument)
{
    New();
    const std::string bytes = TempDir::ReadFile(dig);
    // A new file is 4144 bytes. The tests read the radio image starting at byte 48, after a header
    // whose first 30 bytes are the text below.
    ASSERT_EQ(bytes.size(), 4144u);
    EXPECT_EQ(bytes.substr(0, 30), "Tavro Radio Program data v1.03");
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[48 + RadioImage::kSettingFlags]), 0x86);
    // Channel n's 16-byte record starts at 48 + 16 * n and its flag byte is byte 12 of it. Every
    // one of the 16 channels of a new file holds the same flag value.
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ(static_cast<std::uint8_t>(bytes[48 + 16 * n + 12]), 0xEB) << n;
    // The four id bytes are the hex digits of data0=00400052 read as bytes 00 40 00 52.
    EXPECT_EQ(bytes.substr(48 + RadioImage::kModelId, 4), std::string("\x00\x40\x00\x52", 4));
}

TEST_F(CliTest, NewForAnotherCatalogueEntry)
{
    // --model 1 selects data1/Freq1. Show echoes the entry's Freq text and prints the band edges
    // with five decimals.
    New({"--model", "1"});
    EXPECT_EQ(TempDir::ReadFile(dig).substr(48 + RadioImage::kModelId, 4), "\x60\x13\x40\x17");
    EXPECT_EQ(ShowLine("model:"), "model: 1 (136-174MHz)");
    EXPECT_EQ(ShowLine("band:"), "band: 136.00000 - 174.00000");
}

TEST_F(CliTest, ShowPrintsSettingsThenOneLinePerChannel)
{
    New();
    const Result result = Run({"show", dig});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.out.find("squelchLevel: 3\n"), std::string::npos);
    // The number in brackets is the value show derives from the stored step. Both cases here fit
    // 30 times the step: 6 gives 180, and 10 gives 300 below.
    EXPECT_NE(result.out.find("txTimeout: 6 (180)\n"), std::string::npos);
    EXPECT_NE(result.out.find("voiceAnnunciation: 1 (English)\n"), std::string::npos);
    EXPECT_NE(result.out.find("priorityChannel: 0 (Off)\n"), std::string::npos);
    std::string table;
    for (int n = 1; n <= 16; ++n)
        table += std::to_string(n) + kEmptyRow + "\n";
    // The channel table comes last, after one blank line. All 16 rows of a new file are empty.
    EXPECT_TRUE(result.out.ends_with("\n\n" + table)) << result.out;
}

struct SetCase {
    const char* name;
    std::vector<std::string> args;
    // A line containing a tab is a channel row; any other line is a setting line "name: value".
    std::string line; // the line of the channel or setting afterwards
};

TEST_F(CliTest, SetAppliesFieldsInOrderThroughTheTableRules)
{
    // Fields are applied left to right within one call. Later fields see what earlier ones stored:
    // an rx frequency alone fills the tx frequency, an rx tone is copied to an unset tx tone, and
    // an empty rxFreq clears the whole channel. A comma works as the decimal point. Out-of-band
    // values clamp to the edge (600 becomes 520), and a tone of 300 becomes 254.1.
    const SetCase cases[] = {
        { "receive frequency fills the channel", { "--channel", "1", "rxFreq=439.119" },
            "1\t439.11875\tOff\t439.11875\tOff\tYes\tWide\tHigh\tNo\tNo\tNo\tNo" },
        { "tones are parsed as the table hands them over",
            { "--channel", "2", "rxFreq=439,125", "rxTone=300", "txTone=d754i" },
            "2\t439.12500\t254.1\t439.12500\tD754I\tYes\tWide\tHigh\tNo\tNo\tNo\tNo" },
        { "off in any letter case", { "--channel", "11", "rxFreq=440", "rxTone=88.5", "rxTone=OFF" },
            "11\t440.00000\tOff\t440.00000\tOff\tYes\tWide\tHigh\tNo\tNo\tNo\tNo" },
        { "same tone follows", { "--channel", "3", "rxFreq=440", "rxTone=88.5" },
            "3\t440.00000\t88.5\t440.00000\t88.5\tYes\tWide\tHigh\tNo\tNo\tNo\tNo" },
        { "band edge and split", { "--channel", "4", "rxFreq=600", "txFreq=300" },
            "4\t520.00000\tOff\t400.00000\tOff\tYes\tWide\tHigh\tNo\tNo\tNo\tNo" },
        { "options",
            { "--channel", "5", "rxFreq=450", "option5=1", "narrowBand=1", "highPower=0", "option11=0" },
            "5\t450.00000\tOff\t450.00000\tOff\tNo\tNarrow\tLow\tNo\tNo\tNo\tYes" },
        { "empty transmit frequency", { "--channel", "6", "rxFreq=450", "txTone=67", "txFreq=" },
            "6\t450.00000\tOff\t\t\tYes\tWide\tHigh\tNo\tNo\tNo\tNo" },
        { "empty receive frequency clears the channel",
            { "--channel", "7", "rxFreq=450", "option5=1", "rxFreq=" }, std::string("7") + kEmptyRow },
        { "two channels in one call", { "--channel", "8", "rxFreq=430", "--channel", "9", "rxFreq=431" },
            "9\t431.00000\tOff\t431.00000\tOff\tYes\tWide\tHigh\tNo\tNo\tNo\tNo" },
        { "setting", { "squelchLevel=7" }, "squelchLevel: 7" },
        { "off value", { "voxLevel=0" }, "voxLevel: 0 (Off)" },
        { "largest value", { "txTimeout=10" }, "txTimeout: 10 (300)" },
        { "two-bit field", { "pttId=3" }, "pttId: 3 (Both)" },
        { "side key beyond the language list", { "sideKey2Long=15" }, "sideKey2Long: 15" },
        { "priority", { "--channel", "10", "rxFreq=430", "priorityChannel=10" }, "priorityChannel: 10 (10)" },
        { "codes", { "txStartCode=12ab" }, "txStartCode: 12AB" },
        { "password keeps case", { "readPassword=aB1" }, "readPassword: aB1" },
        { "empty code", { "txStartCode=12", "txStartCode=" }, "txStartCode: " },
    };
    // New runs at the start of every case, so each case starts from a fresh file and cases do not
    // affect one another.
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.name);
        New();
        std::vector<std::string> args = {"set", dig};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result result = Run(args);
        ASSERT_EQ(result.code, 0) << result.err;
        const std::string& line = c.line;
        const bool channelLine = line.find('\t') != std::string::npos;
        // std::stoi reads only the leading digits of a channel row, so "9\t431..." gives 9. A
        // setting line is looked up by its text up to and including the colon.
        EXPECT_EQ(channelLine ? ChannelLine(std::stoi(line)) : ShowLine(line.substr(0, line.find(':') + 1)), line);
        // Setting fields never changes the file's size.
        EXPECT_EQ(TempDir::ReadFile(dig).size(), 4144u);
    }
}

// Each option field is one bit of the channel's flag byte (byte 12 of its
// record in the image): with all others clear, the file holds that bit alone
// (and the reserved bit 1 as it was) and show names only that field's column.
TEST_F(CliTest, EachOptionFieldSetsItsOwnFlagBit)
{
    // Bit positions of each option field in the flag byte. The order here is also the order of the
    // seven option columns in show.
    const struct {
        const char* field;
        int bit;
    } cases[] = {{"option5", 4}, {"narrowBand", 2}, {"highPower", 3}, {"option8", 0}, {"option9", 5},
        {"option10", 6}, {"option11", 7}};
    // Show names a clear bit by these words and a set bit by the ones below. For most fields the
    // set bit reads "No".
    const char* const clear[] = {"Yes", "Wide", "Low", "Yes", "Yes", "Yes", "Yes"};
    const char* const set[] = {"No", "Narrow", "High", "No", "No", "No", "No"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].field);
        New();
        std::vector<std::string> args = {"set", dig, "--channel", "3", "rxFreq=440"};
        // Every field is first set to 0 and then the one under test to 1. Because fields apply in
        // order, the last assignment wins.
        for (const auto& c : cases)
            args.push_back(std::string(c.field) + "=0");
        args.push_back(std::string(cases[i].field) + "=1");
        const Result result = Run(args);
        ASSERT_EQ(result.code, 0) << result.err;
        // For example, highPower has bit 3, so the byte must be 0x02 | 0x08 = 0x0A. Bit 1 stays as
        // New left it.
        EXPECT_EQ(static_cast<std::uint8_t>(TempDir::ReadFile(dig)[48 + 16 * 3 + 12]), 0x02 | 1 << cases[i].bit);
        std::string line = "3\t440.00000\tOff\t440.00000\tOff";
        for (std::size_t column = 0; column < std::size(cases); ++column)
            line += std::string("\t") + (column == i ? set : clear)[column];
        EXPECT_EQ(ChannelLine(3), line);
    }
}

TEST_F(CliTest, PriorityFollowsAClearedChannel)
{
    New();
    ASSERT_EQ(Run({"set", dig, "--channel", "4", "rxFreq=430", "priorityChannel=4"}).code, 0);
    // Clearing the priority channel's frequency resets the priority to 0, shown with the off text.
    ASSERT_EQ(Run({"set", dig, "--channel", "4", "rxFreq="}).code, 0);
    EXPECT_EQ(ShowLine("priorityChannel:"), "priorityChannel: 0 (Off)");
}

struct ErrorCase {
    const char* name;
    std::vector<std::string> args;
    // Expected exit code. Every case here expects 2, the code for refused arguments; file problems
    // in later tests give 1.
    int code;
};

TEST_F(CliTest, RefusedArgumentsLeaveTheFileUntouched)
{
    New();
    // The snapshot is taken after a valid set, so each refusal must also leave a changed,
    // non-fresh file alone.
    ASSERT_EQ(Run({"set", dig, "--channel", "1", "rxFreq=430"}).code, 0);
    const std::string before = TempDir::ReadFile(dig);
    const ErrorCase cases[] = {
        { "unknown field", { "set", dig, "colour=red" }, 2 },
        { "bad number", { "set", dig, "squelchLevel=x" }, 2 },
        { "signed number", { "set", dig, "squelchLevel=-1" }, 2 },
        { "above the field's range", { "set", dig, "squelchLevel=10" }, 2 },
        { "voice above 2", { "set", dig, "voiceAnnunciation=3" }, 2 },
        { "channel above 16", { "set", dig, "--channel", "17", "rxFreq=430" }, 2 },
        { "channel 0", { "set", dig, "--channel", "0", "rxFreq=430" }, 2 },
        { "channel without number", { "set", dig, "--channel" }, 2 },
        { "channel field without channel", { "set", dig, "rxFreq=430" }, 2 },
        { "option not 0 or 1", { "set", dig, "--channel", "1", "option5=2" }, 2 },
        { "transmit of an empty channel", { "set", dig, "--channel", "2", "txFreq=430" }, 2 },
        { "option of an empty channel", { "set", dig, "--channel", "2", "highPower=0" }, 2 },
        { "priority on an empty channel", { "set", dig, "priorityChannel=2" }, 2 },
        { "bad code character", { "set", dig, "txEndCode=12E" }, 2 },
        { "password too long", { "set", dig, "readPassword=1234567" }, 2 },
        { "not FIELD=VALUE", { "set", dig, "squelchLevel" }, 2 },
        { "nothing to set", { "set", dig }, 2 },
        { "only a channel", { "set", dig, "--channel", "1" }, 2 },
        { "tone of an empty channel", { "set", dig, "--channel", "2", "rxTone=88.5" }, 2 },
        // Texts the table's editors never let through.
        { "frequency of letters", { "set", dig, "--channel", "1", "rxFreq=abc" }, 2 },
        { "frequency with a letter after it", { "set", dig, "--channel", "1", "rxFreq=439,125x" }, 2 },
        { "frequency with two points", { "set", dig, "--channel", "1", "txFreq=439.1.2" }, 2 },
        { "frequency with a sign", { "set", dig, "--channel", "1", "rxFreq=-439" }, 2 },
        { "frequency of four digits", { "set", dig, "--channel", "1", "rxFreq=4391.25" }, 2 },
        { "tone with a blank", { "set", dig, "--channel", "1", "rxTone=8 8.5" }, 2 },
        { "tone of a word", { "set", dig, "--channel", "1", "rxTone=none" }, 2 },
        { "DCS code with a non-octal digit", { "set", dig, "--channel", "1", "txTone=D089N" }, 2 },
        { "DCS code with another letter", { "set", dig, "--channel", "1", "txTone=D023X" }, 2 },
        { "DCS code too short", { "set", dig, "--channel", "1", "txTone=D23N" }, 2 },
        { "option as a word", { "set", dig, "--channel", "1", "option5=yes" }, 2 },
        { "a late error undoes earlier fields",
            { "set", dig, "squelchLevel=1", "--channel", "1", "rxFreq=", "beep=2" }, 2 },
        { "unknown command", { "frobnicate", dig }, 2 },
        { "model without entry", { "new", "--model", "5", "-o", dig }, 2 },
        { "model out of range", { "new", "--model", "16", "-o", dig }, 2 },
        { "new without output", { "new" }, 2 },
        { "show with two files", { "show", dig, dig }, 2 },
    };
    // Every refusal must exit with its code, print exactly one error line starting "velmar-cli: ",
    // and leave dig byte for byte as before. This includes the case where an error comes after
    // fields that had already been applied in order.
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Result result = Run(c.args);
        EXPECT_EQ(result.code, c.code);
        EXPECT_TRUE(result.err.starts_with("velmar-cli: ")) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_EQ(TempDir::ReadFile(dig), before);
    }
}

// A value the rules store otherwise is reported, one line each, as the CSV
// import reports it; an exact value says nothing.
TEST_F(CliTest, SetReportsEveryValueStoredOtherThanGiven)
{
    New();
    // Reports come in argument order, one line per value stored differently. Clamping is reported
    // as "is above/below the band", and a raster correction is marked "(channel raster)".
    const Result result = Run({ "set", dig, "--channel", "6", "rxFreq=600", "rxTone=300", "--channel", "7",
        "rxFreq=439.119", "txFreq=300", "rxTone=d023n" });
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out,
        "channel 6: rxFreq 600 is above the band, stored as 520.00000\n"
        "channel 6: rxTone 300 stored as 254.1\n"
        "channel 7: rxFreq 439.119 stored as 439.11875 (channel raster)\n"
        "channel 7: txFreq 300 is below the band, stored as 400.00000\n");
    // The clamped rx frequency and tone were also copied to the transmit side.
    EXPECT_EQ(ChannelLine(6), "6\t520.00000\t254.1\t520.00000\t254.1\tYes\tWide\tHigh\tNo\tNo\tNo\tNo");
    const Result exact = Run({ "set", dig, "--channel", "8", "rxFreq=439.125", "rxTone=88.5" });
    ASSERT_EQ(exact.code, 0) << exact.err;
    // Values stored exactly as given produce no output at all.
    EXPECT_EQ(exact.out, "");
}

// The catalogue ends at its first missing entry: one past a gap is out of range.
TEST_F(CliTest, NewRefusesACatalogueEntryPastAGap)
{
    // There is no data1, so entry 2 lies beyond the end of the catalogue even though data2 is
    // present.
    TempDir::WriteFile(dir.file("setting.ini"),
        "[setup]\nlanguage=english\nchannel=16\n[ModelInfo]\ndata0=00400052\ndata2=60134017\n");
    const Result result = Run({ "new", "--model", "2", "-o", dig });
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.err, "velmar-cli: the settings file has no catalogue entry 2\n");
    // The refused new must not create the output file.
    EXPECT_FALSE(std::ifstream(dig).good());
}

// A table written under the Chinese interface reads back under the English
// one: the off text of every language file beside the program counts.
TEST_F(CliTest, ImportTakesTheOffTextOfEveryLanguage)
{
    // This only exists beside the program's folder; setting.ini still selects english. Its 关 is
    // nevertheless accepted as an off tone on import.
    TempDir::WriteFile(dir.file("chinese.lang"), "[String]\nIDS_OFF=关\n");
    TempDir::WriteFile(dir.file("table.csv"),
        "channel,rxFreq,rxTone,txFreq,txTone\n1,439.125,关,439.125,OFF\n2,440,88.5,440,oFf\n");
    New();
    const Result result = Run({ "import", dir.file("table.csv"), dig });
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(ChannelLine(1), "1\t439.12500\tOff\t439.12500\tOff\tYes\tWide\tHigh\tNo\tNo\tNo\tNo");
    // The table's explicit "oFf" for txTone wins over copying the rx tone 88.5.
    EXPECT_EQ(ChannelLine(2), "2\t440.00000\t88.5\t440.00000\tOff\tYes\tWide\tHigh\tNo\tNo\tNo\tNo");
}

// An output that is the command's own input file, however spelled, is
// refused before anything is written.
TEST_F(CliTest, OutputOverTheInputIsRefused)
{
    New();
    const std::string before = TempDir::ReadFile(dig);
    // A relative link target resolves inside the temporary folder, so link.dig points at
    // radio.dig.
    std::filesystem::create_symlink("radio.dig", dir.file("link.dig"));
    const std::vector<std::string> cases[] = {
        { "print", dig, "-o", dig },
        { "print", dig, "-o", dir.path() + "/./radio.dig" },
        { "export", dig, "-o", dig },
        { "export", dig, "-o", dir.file("link.dig") },
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + " -o " + args[3]);
        const Result result = Run(args);
        // Exit code 1, not 2. The message repeats the output path exactly as given, whether a link
        // or a "/./" spelling.
        EXPECT_EQ(result.code, 1);
        EXPECT_EQ(
            result.err, "velmar-cli: " + args[3] + " is the input file itself; choose another output file\n");
        EXPECT_EQ(TempDir::ReadFile(dig), before);
    }
}

// What is no regular file is neither read nor replaced, and the answer comes
// at once: a FIFO without a writer would hang a reader for ever.
TEST_F(CliTest, SpecialFilesAreRefusedAtOnce)
{
    New();
    const std::string fifo = dir.file("fifo.dig");
    // This FIFO has no writer. A command that opened it for reading would block, so the test
    // depends on the type check coming first.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::filesystem::create_directory(dir.file("folder.dig"));
    const struct
    {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        { { "show", fifo }, "is not a regular file" },
        { { "show", "/dev/zero" }, "is not a regular file" },
        { { "show", dir.file("folder.dig") }, "is a folder" },
        { { "set", "/dev/null", "beep=1" }, "is not a regular file" },
        { { "new", "-o", "/dev/null" }, "is not a regular file" },
        { { "new", "-o", fifo }, "is not a regular file" },
        { { "export", dig, "-o", "/dev/null" }, "is not a regular file" },
        { { "read", "-o", fifo }, "is not a regular file" },
        { { "import", fifo, dig }, "is not a regular file" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const Result result = Run(c.args);
        EXPECT_EQ(result.code, 1);
        // The message part depends on the kind of file: a folder gets "is a folder", anything else
        // "is not a regular file".
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    // Value-initialised, so no field holds garbage before stat fills it.
    struct stat st
    {
    };
    // /dev/null and the FIFO must still be what they were: refused commands did not replace them
    // with regular files.
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A dangling symbolic link as the output creates the file it names; the link stays.
TEST_F(CliTest, NewThroughADanglingLinkCreatesItsTarget)
{
    // The link target made.dig does not exist yet.
    std::filesystem::create_symlink("made.dig", dir.file("link.dig"));
    ASSERT_EQ(Run({ "new", "-o", dir.file("link.dig") }).code, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.dig")));
    // The file was created under the link's target name with the full new-file size.
    EXPECT_EQ(TempDir::ReadFile(dir.file("made.dig")).size(), 4144u);
}

TEST_F(CliTest, UnreadableAndForeignFilesFail)
{
    // A file of the right size but without the expected header must be refused.
    TempDir::WriteFile(dir.file("foreign.dig"), std::string(4144, 'x'));
    const std::string foreign = TempDir::ReadFile(dir.file("foreign.dig"));
    const std::vector<std::string> cases[] = {
        {"show", dir.file("missing.dig")},
        {"set", dir.file("missing.dig"), "beep=1"},
        {"show", dir.file("foreign.dig")},
        {"set", dir.file("foreign.dig"), "beep=1"},
        {"new", "-o", dir.file("no-such-folder/new.dig")},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[1]);
        const Result result = Run(args);
        EXPECT_EQ(result.code, 1);
        EXPECT_TRUE(result.err.starts_with("velmar-cli: ")) << result.err;
    }
    // Failed commands leave the foreign file unchanged and create no missing.dig.
    EXPECT_EQ(TempDir::ReadFile(dir.file("foreign.dig")), foreign);
    EXPECT_FALSE(std::ifstream(dir.file("missing.dig")).good());
}

TEST_F(CliTest, MissingSettingsFileFails)
{
    TempDir other;
    // VELMAR_HOME points at an empty folder and no --settings is passed, so no setting.ini can be
    // found. The failure exits 1 and names the file.
    const Result result = Run({ "new", "-o", dig }, false, "VELMAR_HOME=" + other.path());
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find("setting.ini"), std::string::npos);
}

TEST_F(CliTest, DefaultSettingsAndLanguageFromTheProgramFolder)
{
    // VELMAR_HOME stands in for the program's folder; [setup] language picks the file.
    WriteSettings("custom");
    // Only IDS_OFF is defined, which is all the priorityChannel line below needs.
    TempDir::WriteFile(dir.file("custom.lang"), "[String]\nIDS_OFF=Aus\n");
    const std::string env = "VELMAR_HOME=" + dir.path();
    // Both runs find setting.ini through VELMAR_HOME alone. That file in turn names custom.lang.
    ASSERT_EQ(Run({"new", "-o", dig}, false, env).code, 0);
    const Result result = Run({"show", dig}, false, env);
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.out.find("priorityChannel: 0 (Aus)\n"), std::string::npos) << result.out;
}

TEST_F(CliTest, HelpListsCommandsAndExitCodes)
{
    const Result result = Run({"--help"});
    EXPECT_EQ(result.code, 0);
    for (const char* text : {"new [--model N] -o FILE.dig", "show FILE.dig", "set FILE.dig", "--version", "Exit codes"})
        EXPECT_NE(result.out.find(text), std::string::npos) << text;
    // No arguments at all counts as a usage error, exit 2.
    EXPECT_EQ(Run({}).code, 2);
    const Result version = Run({"--version"});
    EXPECT_EQ(version.code, 0);
    // rfind with position 0 checks whether the output starts with "velmar-cli ".
    EXPECT_EQ(version.out.rfind("velmar-cli ", 0), 0U) << version.out;
}

TEST_F(CliTest, FileWrittenByTheCliLoadsInTheDocument)
{
    New();
    ASSERT_EQ(Run({"set", dig, "--channel", "16", "rxFreq=462.5625", "rxTone=d754i"}).code, 0);
    // The settings and language paths are set before the document opens the file.
    SetSettingsFile(dir.file("setting.ini"));
    SetLanguageFile(dir.file("english.lang"));
    CVelmarDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(dig));
    EXPECT_EQ(doc.GetLastLoadResult(), CVelmarDoc::LoadResult::Ok);
    // The CLI stored 462.5625 exactly, and the document prints it with five decimals. The tone
    // given as d754i reads back in upper case.
    EXPECT_EQ(doc.GetFreqText(16, false), "462.56250");
    EXPECT_EQ(doc.GetToneText(16, false), "D754I");
}

} // namespace
