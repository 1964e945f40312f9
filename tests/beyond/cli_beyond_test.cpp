// velmar-cli export, import, diff and verify, run as a program; verify reads
// the virtual radio.

#include "radio/radio_fixture.h"
#include "support/cli_runner.h"

namespace {

using CliResult = CliRun;

class CliBeyondTest : public RadioFixture
{
protected:
    // Creates a.dig and gives it two channels. It also sets squelchLevel=7, a setting outside the
    // channel table, so after a channel import exactly one difference is left.
    void SetUp() override
    {
        // The radio tests' settings, plus the channel rows and a language file.
        WriteSettings({ { "channel", "16" }, { "language", "english" } });
        // The off text is supplied as "Off", so outputs do not depend on built-in fallbacks.
        TempDir::WriteFile(dir.file("english.lang"), "[String]\nIDS_OFF=Off\n");
        ASSERT_EQ(Cli({ "new", "-o", a }).code, 0);
        ASSERT_EQ(Cli({ "set", a, "--channel", "1", "rxFreq=439.125", "rxTone=88.5", "--channel", "2",
                          "rxFreq=440", "txFreq=445.5", "txTone=D023N", "highPower=0", "squelchLevel=7" })
                      .code,
            0);
    }

    // Runs velmar-cli with the fixture's settings file. Tests check its exit code and captured
    // output.
    CliResult Cli(const std::vector<std::string>& args) { return RunVelmarCli(args, { .settings = ini }); }

    std::string a = dir.file("a.dig");
    std::string b = dir.file("b.dig");
    std::string csv = dir.file("channels.csv");
};

// diff exits with 1 when files differ, 0 when equal, and 2 for a missing argument or unreadable
// file.
TEST_F(CliBeyondTest, ExportImportRoundTripAndDiff)
{
    ASSERT_EQ(Cli({ "export", a, "-o", csv }).code, 0);
    ASSERT_EQ(Cli({ "new", "-o", b }).code, 0);
    const CliResult differ = Cli({ "diff", a, b });
    EXPECT_EQ(differ.code, 1);
    // b is a new file, so its channel 2 transmit tone is shown after its name with whatever b
    // holds.
    EXPECT_NE(differ.out.find("channel 2 transmit tone: " + a + " D023N, " + b + " "), std::string::npos)
        << differ.out;
    EXPECT_NE(differ.out.find("squelchLevel: " + a + " 7, " + b + " 3"), std::string::npos) << differ.out;

    const CliResult imported = Cli({ "import", csv, b });
    ASSERT_EQ(imported.code, 0) << imported.err;
    const CliResult after = Cli({ "diff", a, b });
    EXPECT_EQ(after.code, 1);
    // The CSV carries only channels, so after the import only squelchLevel still differs.
    EXPECT_EQ(after.out, "squelchLevel: " + a + " 7, " + b + " 3\n") << "only the setting is left";

    EXPECT_EQ(Cli({ "diff", a, a }).code, 0);
    EXPECT_EQ(Cli({ "diff", a }).code, 2);
    EXPECT_EQ(Cli({ "diff", a, dir.file("missing.dig") }).code, 2);
}

TEST_F(CliBeyondTest, ImportPrintsAdjustmentsDryRunSavesNothingAndABadFileChangesNothing)
{
    const std::string before = TempDir::ReadFile(a);
    // Semicolon separator with a decimal comma. 439,12375 is snapped to the raster and 600 is
    // clamped to the band top.
    TempDir::WriteFile(csv, "channel;rxFreq\r\n3;439,12375\r\n4;600\r\n");
    // A dry run prints the adjustments and whether the file would change, then leaves it byte for
    // byte as before.
    const CliResult dry = Cli({ "import", csv, a, "--dry-run" });
    EXPECT_EQ(dry.code, 0) << dry.err;
    EXPECT_EQ(dry.out,
        "line 2, channel 3: rxFreq 439,12375 stored as 439.12500 (channel raster)\n"
        "line 3, channel 4: rxFreq 600 is above the band, stored as 520.00000\n"
        "dry run: "
            + a + " would change; nothing was saved\n");
    EXPECT_EQ(TempDir::ReadFile(a), before);

    TempDir::WriteFile(csv, "channel,rxFreq\n3,439.125\n4,high\n");
    const CliResult bad = Cli({ "import", csv, a });
    // Row 3 (the second data row) is bad, so nothing is imported, although row 2 is valid. The
    // error names the CSV path and line, and a.dig is unchanged.
    EXPECT_EQ(bad.code, 1);
    EXPECT_EQ(bad.err,
        "velmar-cli: " + csv
            + " line 3: rxFreq \"high\" is not a frequency in MHz such as 145.50000; nothing was imported\n");
    EXPECT_EQ(TempDir::ReadFile(a), before);

    // Exit 2 for a missing argument: import without a target, and export without -o.
    EXPECT_EQ(Cli({ "import", csv }).code, 2);
    EXPECT_EQ(Cli({ "export", a }).code, 2);
}

// The receive frequencies of channels 1-3 as show prints them.
std::string FirstThree(const std::string& show)
{
    // Finds "\n1\t", "\n2\t" and "\n3\t" in show's output and takes the text after that
    // three-character marker up to the next tab. It gives "?" for a row that is absent. Only works
    // for single-digit channel numbers.
    std::string rows;
    for (const char* channel : { "\n1\t", "\n2\t", "\n3\t" }) {
        const std::size_t at = show.find(channel);
        rows += at == std::string::npos ? std::string("?") : show.substr(at + 3, show.find('\t', at + 3) - at - 3);
        rows += ' ';
    }
    return rows;
}

TEST_F(CliBeyondTest, TheInterchangeLayoutSortAndMove)
{
    ASSERT_EQ(Cli({ "export", a, "-o", csv, "--format", "interchange" }).code, 0);
    EXPECT_EQ(TempDir::ReadFile(csv).rfind("Location,Name,Frequency,Duplex,Offset,Tone,", 0), 0u);
    ASSERT_EQ(Cli({ "new", "-o", b }).code, 0);
    const CliResult imported = Cli({ "import", csv, b });
    ASSERT_EQ(imported.code, 0) << imported.err;
    // Only channels 1 and 2 hold data, so two rows are imported. As with the table format, only
    // squelchLevel is left differing.
    EXPECT_EQ(imported.out, "imported 2 channel row(s) into " + b + "\n");
    EXPECT_EQ(Cli({ "diff", a, b }).out, "squelchLevel: " + a + " 7, " + b + " 3\n");
    const CliResult format = Cli({ "export", a, "-o", csv, "--format", "chirp" });
    EXPECT_EQ(format.code, 2);
    EXPECT_EQ(format.err, "velmar-cli: --format takes table or interchange, not \"chirp\"\n");

    const std::string before = TempDir::ReadFile(a);
    // sort saves nothing when the order would not change.
    EXPECT_EQ(Cli({ "sort", a }).out, a + " is already in that order; not saved\n");
    EXPECT_EQ(TempDir::ReadFile(a), before);
    // Channel 3 gets 430, below the others, and becomes the priority channel.
    ASSERT_EQ(Cli({ "set", a, "--channel", "3", "rxFreq=430", "priorityChannel=3" }).code, 0);
    EXPECT_EQ(Cli({ "sort", a }).out, "sorted the channels of " + a + " by receive frequency\n");
    CliResult show = Cli({ "show", a });
    EXPECT_EQ(FirstThree(show.out), "430.00000 439.12500 440.00000 ");
    // Sorting moves channel 3 to the first place, and the priority channel follows it to 1.
    EXPECT_NE(show.out.find("priorityChannel: 1"), std::string::npos) << show.out;

    // Moving channel 1 to 3 shifts channels 2 and 3 up one place; the priority channel follows
    // from 1 to 3.
    EXPECT_EQ(Cli({ "move", a, "1", "3" }).out, "moved channel 1 to 3 in " + a + "\n");
    show = Cli({ "show", a });
    EXPECT_EQ(FirstThree(show.out), "439.12500 440.00000 430.00000 ");
    EXPECT_NE(show.out.find("priorityChannel: 3"), std::string::npos) << show.out;
    const CliResult outside = Cli({ "move", a, "0", "3" });
    EXPECT_EQ(outside.code, 2);
    EXPECT_EQ(outside.err, "velmar-cli: move takes channel numbers from 1 to 16, not \"0\"\n");
    EXPECT_EQ(Cli({ "move", a, "2" }).code, 2);
}

TEST_F(CliBeyondTest, VerifyNamesTheFieldsOfABlockAlteredInTheRadio)
{
    // The radio holds the file except for one block: channel 2's first eight
    // bytes (its two frequencies).
    std::string altered = TempDir::ReadFile(a);
    // 48 + 0x20 addresses channel 2's record in the data file. One byte of each frequency is
    // changed.
    altered[48 + 0x20 + 1] = 0x55; // receive frequency 440.00000 -> 440.05500
    altered[48 + 0x20 + 6] = 0x60; // transmit frequency 445.50000 -> 446.00000
    TempDir::WriteFile(b, altered);
    // The virtual radio answers reads from b's contents.
    StartRadio({ "--memory", b });
    WriteSettings({ { "channel", "16" }, { "language", "english" } });

    const CliResult differs = Cli({ "verify", a });
    // verify exits with 9 when the radio differs, listing each field with the file's value first.
    EXPECT_EQ(differs.code, 9) << differs.err;
    EXPECT_EQ(differs.out,
        "channel 2 receive frequency: file 440.00000, radio 440.05500\n"
        "channel 2 transmit frequency: file 445.50000, radio 446.00000\n"
        "the radio differs from "
            + a + " in 2 field(s)\n");
    // No frame of this kind may be sent by verify.
    EXPECT_TRUE(PcFramesStartingWith(0x57).empty()) << "verify never writes to the radio";

    // b is exactly what the radio holds, so verify exits with 0.
    const CliResult same = Cli({ "verify", b });
    EXPECT_EQ(same.code, 0) << same.err;
    EXPECT_EQ(same.out, "the radio holds " + b + "\n");
}

// A block the radio answers three times with a wrong address is not read: it
// still holds the file's bytes in the copy, so it must never count as equal.
TEST_F(CliBeyondTest, VerifyNeverCountsAnUnreadBlockAsEqual)
{
    std::string altered = TempDir::ReadFile(a);
    // b differs from a only in squelchLevel.
    altered[48 + 0x3C1] = 0x02; // squelchLevel 7 -> 2
    TempDir::WriteFile(b, altered);
    // The radio is started on a or b, with reads of some blocks answered at a wrong address. Exit
    // 10 means everything read matched but some blocks were unread. Exit 9 means a read field
    // differs, and unread blocks are still listed.
    const struct
    {
        const char* memory;
        std::vector<std::string> faults;
        int code;
        std::string out;
    } cases[] = {
        // Channel 2's frequencies are not read; the rest is the file.
        { "a", { "--wrong-address", "0x20" }, 10,
            "not compared, 1 block(s) could not be read: channel 2\n"
            "the radio matches "
                + a + " in what could be read, but 1 block(s) could not be read\n" },
        // Elsewhere the radio differs: that is the answer, with what was not read.
        { "b", { "--wrong-address", "0x20", "--wrong-address", "0x3D0" }, 9,
            "squelchLevel: file 7, radio 2\n"
            "not compared, 2 block(s) could not be read: channel 2, bytes 0x3D0-0x3D7\n"
            "the radio differs from "
                + a + " in 1 field(s)\n" },
    };
    for (const auto& c : cases) {
        // The case's first letter picks which data file the radio holds.
        std::vector<std::string> args { "--memory", c.memory[0] == 'a' ? a : b };
        args.insert(args.end(), c.faults.begin(), c.faults.end());
        StartRadio(args);
        WriteSettings({ { "channel", "16" }, { "language", "english" } });
        const CliResult r = Cli({ "verify", a });
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_EQ(r.out, c.out);
        // Stops this radio before the next case starts one with other faults.
        radio.reset();
    }
}

TEST_F(CliBeyondTest, VerifyWithoutARadioSaysSo)
{
    // Settings without a radio to answer. verify must fail with exit 3 and say on stderr that no
    // radio answered.
    WriteSettings({ { "channel", "16" } }, {});
    const CliResult r = Cli({ "verify", a });
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.err.find("no radio answered on COM1"), std::string::npos) << r.err;
}

} // namespace
