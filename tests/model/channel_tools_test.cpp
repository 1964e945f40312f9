// Insert, delete, move and sort of whole channels with the priority channel
// following, and blocks of cells through tab-separated text.

#include "model/channel_tools.h"
#include "model/model_env.h"
#include "model/velmar_doc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The operations are given rows 1..8. Channel 9, set up in SetUp, lies beyond them and must never
// move.
constexpr int kRows = 8;

class ChannelToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The new document gives every test the same starting bytes before the channels below are
        // set.
        ASSERT_TRUE(doc.OnNewDocument());
        // Channel n's receive frequency in MHz, 0 for an empty channel; 9 lies
        // beyond the rows the operations are given.
        const int rx[] = { 441, 445, 443, 0, 442, 441, 0, 448, 449 };
        for (int n = 1; n <= 9; ++n)
            if (rx[n - 1])
                CommitFrequency(doc, n, 1, std::to_string(rx[n - 1]));
        // Tells the two channels on 441 MHz apart, and a reserved byte that must travel.
        CommitTone(doc, 6, 2, "88.5");
        // Byte 13 of channel 5's record (the record starts at 16 * 5). The reorder test follows
        // this value to see that the whole record moves, not only its known fields.
        doc.Image().bytes[16 * 5 + 13] = 0x42;
        // Clearing the modified flag and starting a new history makes this setup state the undo
        // baseline: one undo returns here unmodified, with nothing left to undo.
        doc.SetModifiedFlag(false);
        doc.StartNewHistory();
    }

    // "441 445 443 - ..." for rows 1..9: MHz, "t" when a receive tone is set.
    static std::string Table(const RadioImage& image)
    {
        CVelmarDoc view;
        view.Image() = image;
        std::string text;
        for (int n = 1; n <= 9; ++n) {
            // The first three characters of the receive frequency text are the MHz digits, for
            // example "441" from 441.00000.
            std::string cell = view.IsRxEmpty(n) ? "-" : view.GetFreqText(n, true).substr(0, 3);
            // A tone code of 0xFFFF means no tone. Only the receive tone is shown, which is enough
            // to tell channel 6 apart from channel 1.
            if (!view.IsRxEmpty(n) && view.GetToneCode(n, true) != 0xFFFF)
                cell += "t";
            text += (n > 1 ? " " : "") + cell;
        }
        return text;
    }

    ModelEnv env;
    CVelmarDoc doc;
};

// One reorder with the priority channel before and after it (0 means none), the expected table for
// rows 1..9, and pushedOff: the channel lost past the last row, or 0.
struct ReorderCase
{
    const char* name;
    ChannelReorder (*run)(const CVelmarDoc&);
    int priorityBefore;
    const char* table;
    int priorityAfter;
    int pushedOff;
};

// Insert at 3 of 8 rows: rows 3..7 shift to 4..8, 448 drops off (pushedOff 8) and priority 3 moves
// to 4. Sort with priority 2 (445) ends it on row 5, keeps 441 before 441t in their original order
// and puts empty rows last. Moving 7..8 to 8 would run past row 8, so nothing changes.
const ReorderCase kReorders[] = {
    { "insert pushes the last channel in use off",
        [](const CVelmarDoc& d) { return InsertChannel(d, 3, kRows); }, 3, "441 445 - 443 - 442 441t - 449",
        4, 8 },
    { "insert with an empty last row loses nothing",
        [](const CVelmarDoc& d) { return InsertChannel(d, 7, 7); }, 3, "441 445 443 - 442 441t - 448 449", 3,
        0 },
    { "insert pushes the priority channel off",
        [](const CVelmarDoc& d) { return InsertChannel(d, 1, kRows); }, 8, "- 441 445 443 - 442 441t - 449",
        0, 8 },
    { "delete one", [](const CVelmarDoc& d) { return DeleteChannels(d, 2, 2, kRows); }, 3,
        "441 443 - 442 441t - 448 - 449", 2, 0 },
    { "delete the priority channel", [](const CVelmarDoc& d) { return DeleteChannels(d, 2, 3, kRows); }, 3,
        "441 - 442 441t - 448 - - 449", 0, 0 },
    { "move one up", [](const CVelmarDoc& d) { return MoveChannels(d, 3, 3, 2, kRows); }, 3,
        "441 443 445 - 442 441t - 448 449", 2, 0 },
    { "move a block down", [](const CVelmarDoc& d) { return MoveChannels(d, 2, 3, 3, kRows); }, 3,
        "441 - 445 443 442 441t - 448 449", 4, 0 },
    { "move a block to the top", [](const CVelmarDoc& d) { return MoveChannels(d, 5, 6, 1, kRows); }, 3,
        "442 441t 441 445 443 - - 448 449", 5, 0 },
    { "a move beyond the last row changes nothing",
        [](const CVelmarDoc& d) { return MoveChannels(d, 7, 8, 8, kRows); }, 3,
        "441 445 443 - 442 441t - 448 449", 3, 0 },
    { "sort: empty last, equal frequencies in their order",
        [](const CVelmarDoc& d) { return SortChannelsByRxFrequency(d, kRows); }, 2,
        "441 441t 442 443 445 448 - - 449", 5, 0 },
    { "a priority beyond the rows stays",
        [](const CVelmarDoc& d) { return SortChannelsByRxFrequency(d, kRows); }, 9,
        "441 441t 442 443 445 448 - - 449", 9, 0 },
};

class ChannelReorderTest : public ChannelToolsTest, public ::testing::WithParamInterface<ReorderCase>
{
};

// Each case runs on a copy. doc must stay unchanged while the result carries the new image,
// priority channel, pushedOff and notes.
TEST_P(ChannelReorderTest, MovesWholeRecordsAndThePriorityChannelFollows)
{
    const ReorderCase& c = GetParam();
    doc.SetPriorityChannel(c.priorityBefore);
    const RadioImage before = doc.Image();
    const ChannelReorder result = c.run(doc);
    EXPECT_EQ(doc.Image().bytes, before.bytes) << "only a copy changes";
    EXPECT_EQ(Table(result.image), c.table);
    CVelmarDoc after;
    after.Image() = result.image;
    EXPECT_EQ(after.GetPriorityChannel(), c.priorityAfter);
    EXPECT_EQ(result.pushedOff, c.pushedOff);
    // An adjustment is expected exactly when a priority channel that was set ends up as none.
    const bool cleared = c.priorityBefore != 0 && c.priorityAfter == 0;
    ASSERT_EQ(result.adjustments.size(), cleared ? 1u : 0u);
    if (cleared) {
        EXPECT_EQ(DescribeChannelsCsvAdjustment(result.adjustments[0], false),
            "channel " + std::to_string(c.priorityBefore) + ": the priority channel is now none");
    }
    // Channel 5's reserved byte went where channel 5 went.
    const int row5 = result.newRow[5];
    if (row5 != 0) {
        EXPECT_EQ(result.image.bytes[16 * static_cast<std::size_t>(row5) + 13], 0x42);
    }
    // Nothing outside the rows' records and the priority byte moved.
    for (std::size_t i = 0; i < RadioImage::kSize; ++i) {
        // Bytes before channel 1, past row 8's record (from 0x10 + 16 * 8 on) and outside the
        // priority byte must not move, which also protects channel 9.
        if ((i < 0x10 || i >= 0x10 + 16 * kRows) && i != RadioImage::kPriorityChannel) {
            ASSERT_EQ(result.image.bytes[i], before.bytes[i]) << "byte " << i;
        }
    }
}

// Test names use only letters, digits and underscores, so every other character of the case name
// becomes an underscore.
INSTANTIATE_TEST_SUITE_P(Cases, ChannelReorderTest, ::testing::ValuesIn(kReorders),
    [](const ::testing::TestParamInfo<ReorderCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST_F(ChannelToolsTest, ANewEmptyChannelIsACleanOneAndTheActionIsOneUndoStep)
{
    CVelmarDoc fresh;
    ASSERT_TRUE(fresh.OnNewDocument());
    const RadioImage before = doc.Image();
    const ChannelReorder inserted = InsertChannel(doc, 2, kRows);
    // Bytes 32..47 are channel 2's record. The inserted row must equal a new document's channel 2
    // byte for byte.
    EXPECT_EQ(std::memcmp(&inserted.image.bytes[32], &fresh.Image().bytes[32], 16), 0)
        << "frequencies and tones none, option defaults, reserved bytes as after a reset";

    // StoreChannelImage returns true when it changes the document. Storing the same image again
    // returns false and makes no change.
    ASSERT_TRUE(StoreChannelImage(doc, inserted.image));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(StoreChannelImage(doc, inserted.image)) << "the same image again is no change";
    // The insert is one undo step. Undoing it restores the setup bytes and the unmodified state,
    // and leaves nothing more to undo.
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.Image().bytes, before.bytes);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.CanUndo());
}

// ---- blocks of cells -------------------------------------------------------

TEST_F(ChannelToolsTest, ACopiedBlockPastesBackToTheSameCells)
{
    CommitFrequency(doc, 2, 3, "440.5");
    CommitTone(doc, 3, 4, "D754I");
    SetChannelOption(doc, 3, 7, 0);
    // The range is first row 2, first column 1, last row 4, last column 11. Each row becomes 11
    // tab-separated cell texts, and the empty channel 4 becomes 10 tabs and nothing else.
    const std::string text = CopyChannelCells(doc, { 2, 1, 4, 11 });
    EXPECT_EQ(text,
        "445.00000\tOff\t440.50000\tOff\tYes\tWide\tHigh\tNo\tNo\tNo\tNo\n"
        "443.00000\tOff\t443.00000\tD754I\tYes\tWide\tLow\tNo\tNo\tNo\tNo\n"
        "\t\t\t\t\t\t\t\t\t\t\n");

    // Pasted over other channels they become the same channels, the empty one included.
    const ChannelPaste paste = PrepareChannelsPaste(doc, text, 6, 1, kRows);
    ASSERT_TRUE(paste.import.ok()) << DescribeChannelsCsvError(paste.import, false);
    EXPECT_TRUE(paste.import.adjustments.empty());
    EXPECT_EQ(paste.rowsLeftOut + paste.columnsLeftOut, 0);
    EXPECT_EQ(paste.filled.firstRow, 6);
    EXPECT_EQ(paste.filled.lastRow, 8);
    EXPECT_EQ(paste.filled.lastColumn, 11);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(
            std::memcmp(&paste.import.image.bytes[16 * (6 + i)], &doc.Image().bytes[16 * (2 + i)], 16), 0)
            << "row " << 6 + i;
}

// One paste: the text, the cell it starts at, the expected texts of up to three rows from there,
// and how many rows and columns fell outside the table.
struct PasteCase
{
    const char* name;
    const char* text;
    int row;
    int column;
    const char* rowsAfter; // rows row..row+2 (up to 8) as "|"-joined cell texts, "/" between rows
    int rowsLeftOut;
    int columnsLeftOut;
};

// Quotes and blanks around cells are trimmed and CR LF is taken as a line end. A receive frequency
// pasted over simplex channels 1 and 2 carries their transmit frequency with it. A short line
// keeps the cells it lacks. The last case starts at row 8, column 10, so only columns 10..11 of
// row 8 fit: 2 rows and 1 column are left out.
const PasteCase kPastes[] = {
    { "spreadsheet text: CR LF, quotes, blanks", "\"439.125\"\t 88.5 \r\n446.00625\tD023N\r\n", 1, 1,
        "439.12500|88.5|439.12500|88.5|Yes|Wide|High|No|No|No|No/"
        "446.00625|D023N|446.00625|D023N|Yes|Wide|High|No|No|No|No/"
        "443.00000|Off|443.00000|Off|Yes|Wide|High|No|No|No|No",
        0, 0 },
    { "a short line keeps the cells it lacks", "440\t88.5\n441\n", 1, 3,
        "441.00000|Off|440.00000|88.5|Yes|Wide|High|No|No|No|No/"
        "445.00000|Off|441.00000|Off|Yes|Wide|High|No|No|No|No/"
        "443.00000|Off|443.00000|Off|Yes|Wide|High|No|No|No|No",
        0, 0 },
    { "options by their texts or bits; an empty one keeps", "No\tNarrow\t\t1\n", 2, 5,
        "445.00000|Off|445.00000|Off|No|Narrow|High|No|No|No|No/"
        "443.00000|Off|443.00000|Off|Yes|Wide|High|No|No|No|No/"
        "||||||||||",
        0, 0 },
    { "an empty receive frequency clears the channel", "\n", 3, 1,
        "||||||||||/"
        "||||||||||/"
        "442.00000|Off|442.00000|Off|Yes|Wide|High|No|No|No|No",
        0, 0 },
    { "stops at the right and bottom edges", "No\tYes\tNo\nYes\tYes\tYes\nNo\tNo\tNo\n", 8, 10,
        "448.00000|Off|448.00000|Off|Yes|Wide|High|No|No|No|Yes", 2, 1 },
};

class ChannelPasteTest : public ChannelToolsTest, public ::testing::WithParamInterface<PasteCase>
{
};

TEST_P(ChannelPasteTest, FillsRightAndDownThroughTheTableRules)
{
    const PasteCase& c = GetParam();
    const ChannelPaste paste = PrepareChannelsPaste(doc, c.text, c.row, c.column, kRows);
    ASSERT_TRUE(paste.import.ok()) << DescribeChannelsCsvError(paste.import, false);
    CVelmarDoc after;
    after.Image() = paste.import.image;
    std::string rows;
    // Rows are read back from the start row to two rows later, capped at row 8. Cells are joined
    // by "|" and rows by "/".
    for (int r = c.row; r <= std::min(c.row + 2, kRows); ++r) {
        for (int column = 1; column < kChannelColumnCount; ++column)
            rows += (column > 1 ? "|" : "") + ChannelCellText(after, r, column);
        rows += r < std::min(c.row + 2, kRows) ? "/" : "";
    }
    EXPECT_EQ(rows, c.rowsAfter);
    EXPECT_EQ(paste.rowsLeftOut, c.rowsLeftOut);
    EXPECT_EQ(paste.columnsLeftOut, c.columnsLeftOut);
}

// Cases are named by index, since their names contain characters gtest does not allow in test
// names.
INSTANTIATE_TEST_SUITE_P(Cases, ChannelPasteTest, ::testing::ValuesIn(kPastes),
    [](const ::testing::TestParamInfo<PasteCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(ChannelToolsTest, PasteNamesTheChannelOfEveryAdjustmentAndRefusesAWrongCellWhole)
{
    // A paste's notes name the channel instead of a line. 600 is clamped to the band top of 520,
    // and tone 300 to 254.1. Empty channel 4 takes 439.119, snapped to the 439.11875 raster.
    const ChannelPaste adjusted = PrepareChannelsPaste(doc, "600\t300\n439.119\n", 3, 1, kRows);
    ASSERT_TRUE(adjusted.import.ok());
    std::vector<std::string> lines;
    for (const ChannelCsvAdjustment& a : adjusted.import.adjustments)
        lines.push_back(DescribeChannelsCsvAdjustment(a, false));
    EXPECT_EQ(lines,
        (std::vector<std::string> { "channel 3: rxFreq 600 is above the band, stored as 520.00000",
            "channel 3: rxTone 300 stored as 254.1",
            "channel 4: rxFreq 439.119 stored as 439.11875 (channel raster)" }));

    // One bad cell on row 2 rejects the whole paste, so even the valid row 1 is not applied.
    const ChannelPaste refused = PrepareChannelsPaste(doc, "440\tOff\n441\tloud\n", 1, 1, kRows);
    EXPECT_FALSE(refused.import.ok());
    EXPECT_EQ(DescribeChannelsCsvError(refused.import, false),
        "channel 2: rxTone \"loud\" is not a tone: the off text, a CTCSS tone such as 88.5 or a DCS code "
        "such as "
        "D023N");
    EXPECT_EQ(refused.import.image.bytes, doc.Image().bytes);

    // A long text is counted, not kept: the cells beyond the table, and a
    // cell far longer than any value, cost nothing and name only its start.
    std::string big(100000 * 4, '\n');
    for (std::size_t i = 0; i < big.size(); i += 4)
        big.replace(i, 3, "440");
    const ChannelPaste counted = PrepareChannelsPaste(doc, big, 1, 1, kRows);
    // Every line is counted, but only rows 1..8 can be filled, so 100000 - 8 rows are left out.
    EXPECT_EQ(counted.blockRows, 100000);
    EXPECT_EQ(counted.rowsLeftOut, 100000 - kRows);
    const ChannelPaste longCell
        = PrepareChannelsPaste(doc, "441\t" + std::string(5000, '7') + "\n", 1, 1, kRows);
    // The error quotes only the first 64 characters of the 5000-character cell, followed by "...".
    EXPECT_EQ(DescribeChannelsCsvError(longCell.import, false),
        "channel 1: rxTone \"" + std::string(64, '7')
            + "...\" is not a tone: the off text, a CTCSS tone such as 88.5 or a DCS code such as D023N");

    // Channel 4 is empty, so a receive tone pasted into column 2 is refused instead of creating a
    // channel.
    const ChannelPaste onEmpty = PrepareChannelsPaste(doc, "88.5\n", 4, 2, kRows);
    EXPECT_EQ(DescribeChannelsCsvError(onEmpty.import, false),
        "channel 4: rxTone must be empty: the channel has no rxFreq");
}

TEST_F(ChannelToolsTest, ClearingCellsEmptiesFrequenciesAndTonesButKeepsOptions)
{
    CommitTone(doc, 2, 2, "88.5");
    SetChannelOption(doc, 2, 6, 1);
    doc.SetPriorityChannel(1);
    // The transmit tone and two options of channel 2: the tone goes off, the options stay.
    const ChannelCsvImport tones = PrepareChannelsClear(doc, { 2, 4, 2, 6 });
    ASSERT_TRUE(tones.ok());
    CVelmarDoc after;
    after.Image() = tones.image;
    EXPECT_EQ(after.GetToneText(2, true), "88.5");
    EXPECT_EQ(after.GetToneCode(2, false), 0xFFFF);
    EXPECT_EQ(after.GetNarrowBand(2), 1);
    EXPECT_EQ(after.GetFreqText(2, false), "445.00000");

    // Whole rows: the channels are cleared and the priority channel with them.
    const ChannelCsvImport rows = PrepareChannelsClear(doc, { 1, 1, 2, 11 });
    ASSERT_TRUE(rows.ok());
    after.Image() = rows.image;
    EXPECT_TRUE(after.IsRxEmpty(1));
    EXPECT_TRUE(after.IsRxEmpty(2));
    EXPECT_EQ(after.GetPriorityChannel(), 0);
    ASSERT_EQ(rows.adjustments.size(), 1u);
    EXPECT_EQ(DescribeChannelsCsvAdjustment(rows.adjustments[0], false),
        "channel 1: the priority channel is now none");
}

} // namespace
