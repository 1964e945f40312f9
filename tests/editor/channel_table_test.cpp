// The channel table on the real form: shape and texts from the image, and the
// edits users make with clicks and keys, each checked in the image, in the
// cells and in the document's modified flag.

#include "editor/editor_fixture.h"
#include "editor/freq_cell_edit.h"
#include "editor/option_cell_combo.h"
#include "editor/tone_cell_combo.h"
#include "grid/grid_ctrl.h"
#include "model/velmar_doc.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QtTest/QTest>

#include <algorithm>
#include <cstdint>

namespace {

// Fixture that opens the form on the sample image before each test; PriorityEntries reads back
// every item of the priority channel list, control 1046, in its order.
class ChannelTable : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        Start();
    }
    QStringList PriorityEntries() const
    {
        auto* list = Control<QComboBox>(1046);
        QStringList entries;
        for (int i = 0; i < list->count(); ++i)
            entries.append(list->itemText(i));
        return entries;
    }
};

TEST_F(ChannelTable, ShapeTitlesAndRowsComeFromSettingsLanguageAndImage)
{
    CGridCtrl* grid = Grid();
    // The 17 rows are the fixed title row plus 16 channels, and the 12 columns are the fixed
    // number column plus the 11 channel fields checked as columns 1 to 11 below.
    EXPECT_EQ(grid->Rows(), 17);
    EXPECT_EQ(grid->Columns(), 12);
    EXPECT_EQ(grid->FixedRows(), 1);
    EXPECT_EQ(grid->FixedColumns(), 1);
    // Expected width of each column from 0 to 11, in the grid's size units; the title row is
    // taller than a channel row.
    const int widths[12] = {40, 80, 70, 80, 70, 70, 60, 70, 70, 73, 70, 70};
    for (int c = 0; c < 12; ++c)
        EXPECT_EQ(grid->ColumnSize(c), widths[c]) << c;
    EXPECT_EQ(grid->RowSize(0), 28);
    EXPECT_EQ(grid->RowSize(16), 21);
    EXPECT_TRUE(grid->m_selectionEnabled) << "blocks are selected for the clipboard";
    EXPECT_EQ(Cell(0, 1), QStringLiteral("RX Frequency"));
    EXPECT_EQ(grid->CellFormat(0, 1), 0x15u);
    EXPECT_EQ(grid->CellFormat(0, 5), 0x25u);
    // The fixed column shows each channel's number, here the last row's.
    EXPECT_EQ(Cell(16, 0), QStringLiteral("16"));

    // Channel 2: duplex, a DCS receive tone, options as the new document set them.
    EXPECT_EQ(Cell(2, 1), QStringLiteral("440.00000"));
    EXPECT_EQ(Cell(2, 2), QStringLiteral("D023N"));
    EXPECT_EQ(Cell(2, 3), QStringLiteral("445.00000"));
    EXPECT_EQ(Cell(2, 4), QStringLiteral("Off"));
    EXPECT_EQ(grid->CellFormat(2, 1), 0x25u);
    for (int c = 1; c <= 11; ++c) {
        // Every field of a filled channel is editable and drawn in the default colour; the empty
        // channel below is the contrast.
        EXPECT_FALSE(ReadOnly(2, c)) << c;
        EXPECT_EQ(grid->CellTextColor(2, c), CLR_DEFAULT) << c;
    }
    // Channel 3 is empty: blank, and only the receive frequency can be edited.
    EXPECT_FALSE(ReadOnly(3, 1));
    for (int c = 2; c <= 11; ++c) {
        EXPECT_TRUE(Cell(3, c).isEmpty()) << c;
        EXPECT_TRUE(ReadOnly(3, c)) << c;
        EXPECT_NE(grid->CellTextColor(3, c), CLR_DEFAULT) << c;
    }
    // Loading the image and filling the table must not mark the document as changed.
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ChannelTable, ReadOnlyCellOpensNoEditor)
{
    // Column 2 is the receive tone and column 6 an option; on empty channel 3 both are read-only,
    // so neither the tone list 1019 nor the option list 1018 appears.
    ClickCell(3, 2);
    EXPECT_FALSE(Control<CToneCellCombo>(1019)->isVisible());
    ClickCell(3, 6);
    EXPECT_FALSE(Control<COptionCellCombo>(1018)->isVisible());
}

// One frequency edit: text typed into the cell at row and col, committed with key, then the
// receive and transmit texts expected in the document and in columns 1 and 3, and whether the
// document counts as changed.
struct FreqCase {
    const char* name;
    int row;
    int col;
    const char* typed;
    int key;
    const char* rx;
    const char* tx;
    bool modified;
};

// Lets the test framework print a case by its name instead of its raw bytes.
void PrintTo(const FreqCase& c, std::ostream* out)
{
    *out << c.name;
}

class FrequencyEntry : public ChannelTable, public ::testing::WithParamInterface<FreqCase> {};

// After any commit or cancel the editor is hidden, the grid no longer counts an editor as active
// and the keyboard focus is back on the grid.
TEST_P(FrequencyEntry, StoresTheCommittedValueAndShowsIt)
{
    const FreqCase& c = GetParam();
    EnterFrequency(c.row, c.col, QString::fromLatin1(c.typed), c.key);
    EXPECT_EQ(doc->GetFreqText(c.row, true), c.rx);
    EXPECT_EQ(doc->GetFreqText(c.row, false), c.tx);
    EXPECT_EQ(Cell(c.row, 1), QString::fromLatin1(c.rx));
    EXPECT_EQ(Cell(c.row, 3), QString::fromLatin1(c.tx));
    EXPECT_EQ(doc->IsModified(), c.modified);
    EXPECT_FALSE(Control<CFreqCellEdit>(1017)->isVisible());
    EXPECT_FALSE(Grid()->m_cellEditorActive);
    EXPECT_TRUE(Grid()->hasFocus());
}

// The stored values show the band edges: 600 becomes 520.00000 and 100 typed as channel 5's
// transmit becomes 400.00000 while its receive stays 450.00000; 446.0031 is stored as 446.00500;
// an empty channel's first receive value is copied to transmit; retyping the same text or pressing
// Escape leaves the document unchanged.
const FreqCase kFreqCases[] = {
    {"EmptyChannelGetsSimplexPair", 3, 1, "446.5", Qt::Key_Return, "446.50000", "446.50000", true},
    {"AboveBandStoresUpperEdge", 5, 1, "600", Qt::Key_Return, "520.00000", "520.00000", true},
    {"BelowBandStoresLowerEdge", 5, 3, "100", Qt::Key_Return, "450.00000", "400.00000", true},
    {"BandEdgeKeptAsTyped", 5, 1, "520", Qt::Key_Return, "520.00000", "520.00000", true},
    {"OffRasterSnapped", 3, 1, "446.0031", Qt::Key_Return, "446.00500", "446.00500", true},
    {"DuplexReceiveLeavesTransmit", 2, 1, "441", Qt::Key_Return, "441.00000", "445.00000", true},
    {"TransmitOnlyLeavesReceive", 1, 3, "447", Qt::Key_Return, "446.00625", "447.00000", true},
    {"SameTextIsNoChange", 2, 1, "440.00000", Qt::Key_Enter, "440.00000", "445.00000", false},
    {"EscapeRestoresTheCell", 2, 1, "441", Qt::Key_Escape, "440.00000", "445.00000", false},
};

// Names each instance after its case, so a failure reads as
// Cases/FrequencyEntry.StoresTheCommittedValueAndShowsIt/EmptyChannelGetsSimplexPair and the like.
INSTANTIATE_TEST_SUITE_P(Cases, FrequencyEntry, ::testing::ValuesIn(kFreqCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChannelTable, NewChannelRowTurnsEditableAndJoinsPriorityList)
{
    // Channel 3 has no receive frequency yet, so the priority list does not offer it.
    EXPECT_FALSE(PriorityEntries().contains(QStringLiteral("3")));
    EnterFrequency(3, 1, QStringLiteral("446.5"), Qt::Key_Return);
    EXPECT_EQ(Cell(3, 2), QStringLiteral("Off"));
    EXPECT_EQ(Cell(3, 4), QStringLiteral("Off"));
    for (int c = 2; c <= 11; ++c) {
        EXPECT_FALSE(ReadOnly(3, c)) << c;
        EXPECT_EQ(Grid()->CellTextColor(3, c), CLR_DEFAULT) << c;
    }
    // The list holds Off, then only the channels that have a receive frequency: 3 joins between 2
    // and 5, and 4 stays out because it is still empty.
    EXPECT_EQ(PriorityEntries(), (QStringList {QStringLiteral("Off"), QStringLiteral("1"),
                                     QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5")}));
    // The stored priority channel keeps its entry selected.
    EXPECT_EQ(Control<QComboBox>(1046)->currentText(), QStringLiteral("2"));
}

TEST_F(ChannelTable, ClearingReceiveFrequencyEmptiesTheWholeChannel)
{
    // Moves channel 2's options and transmit tone away from their fresh values and unmarks the
    // document, so the checks below prove that the clear alone resets every field and raises the
    // flag.
    doc->SetNarrowBand(2, 1);
    doc->SetHighPower(2, 0);
    doc->SetOption5(2, 1);
    doc->SetOption8(2, 0);
    doc->SetOption11(2, 0);
    doc->SetToneText(2, false, "D754I");
    doc->SetModifiedFlag(false);

    EnterFrequency(2, 1, QString(), Qt::Key_Return);

    EXPECT_TRUE(doc->IsRxEmpty(2));
    EXPECT_TRUE(doc->IsTxEmpty(2));
    // 0xFFFF is the code stored for Off, as the capitals test further down also shows.
    EXPECT_EQ(doc->GetToneCode(2, true), 0xFFFF);
    EXPECT_EQ(doc->GetToneCode(2, false), 0xFFFF);
    // Every option returns to the value a fresh channel holds, including options 9 and 10, which
    // were not touched beforehand.
    EXPECT_EQ(doc->GetOption8(2), 1);
    EXPECT_EQ(doc->GetNarrowBand(2), 0);
    EXPECT_EQ(doc->GetHighPower(2), 1);
    EXPECT_EQ(doc->GetOption5(2), 0);
    EXPECT_EQ(doc->GetOption9(2), 1);
    EXPECT_EQ(doc->GetOption10(2), 1);
    EXPECT_EQ(doc->GetOption11(2), 1);
    // Channel 2 was the priority channel; emptying it sets the priority to 0, which the list shows
    // as Off at index 0.
    EXPECT_EQ(doc->GetPriorityChannel(), 0);
    EXPECT_TRUE(doc->IsModified());

    for (int c = 1; c <= 11; ++c)
        EXPECT_TRUE(Cell(2, c).isEmpty()) << c;
    EXPECT_FALSE(ReadOnly(2, 1));
    for (int c = 2; c <= 11; ++c) {
        EXPECT_TRUE(ReadOnly(2, c)) << c;
        EXPECT_NE(Grid()->CellTextColor(2, c), CLR_DEFAULT) << c;
    }
    // Channel 2 leaves the priority list once it has no receive frequency.
    EXPECT_EQ(PriorityEntries(), (QStringList {QStringLiteral("Off"), QStringLiteral("1"), QStringLiteral("5")}));
    EXPECT_EQ(Control<QComboBox>(1046)->currentIndex(), 0);
}

TEST_F(ChannelTable, ClearingTransmitFrequencyTurnsTransmitToneOff)
{
    // Clearing only the transmit frequency keeps the receive side, receive tone included, but
    // stores Off as the transmit tone and makes its cell read-only.
    EnterFrequency(1, 3, QString(), Qt::Key_Return);
    EXPECT_EQ(doc->GetFreqText(1, true), "446.00625");
    EXPECT_TRUE(doc->IsTxEmpty(1));
    EXPECT_EQ(doc->GetToneText(1, true), "67.0");
    EXPECT_EQ(doc->GetToneCode(1, false), 0xFFFF);
    EXPECT_TRUE(Cell(1, 3).isEmpty());
    EXPECT_TRUE(Cell(1, 4).isEmpty());
    EXPECT_TRUE(ReadOnly(1, 4));
    EXPECT_FALSE(ReadOnly(1, 3));
    EXPECT_TRUE(doc->IsModified());
    // The transmit tone cannot be edited until there is a transmit frequency.
    ClickCell(1, 4);
    EXPECT_FALSE(Control<CToneCellCombo>(1019)->isVisible());
}

// One tone edit on column 2: the row, the key that closes the list after one step down, the
// receive and transmit tone texts expected afterwards and the expected modified flag.
struct ToneCase {
    const char* name;
    int row;
    int key;
    const char* rx;
    const char* tx;
    bool modified;
};

void PrintTo(const ToneCase& c, std::ostream* out)
{
    *out << c.name;
}

class ToneEntry : public ChannelTable, public ::testing::WithParamInterface<ToneCase> {};

// The list is moved one entry down with the arrow key, then closed with key.
TEST_P(ToneEntry, StoresTheChosenToneOnLeaving)
{
    const ToneCase& c = GetParam();
    ClickCell(c.row, 2);
    auto* tones = Control<CToneCellCombo>(1019);
    ASSERT_TRUE(tones->isVisible());
    ASSERT_TRUE(tones->hasFocus());
    // The list shows its entries in capitals, so the cell's text is compared in upper case.
    EXPECT_EQ(tones->currentText(), Cell(c.row, 2).toUpper());
    // One step down moves, for example, channel 1 from 67.0 to 69.3 and channel 2 from D023N to
    // D025N.
    QTest::keyClick(tones, Qt::Key_Down);
    QTest::keyClick(tones, static_cast<Qt::Key>(c.key));
    EXPECT_EQ(doc->GetToneText(c.row, true), c.rx);
    EXPECT_EQ(doc->GetToneText(c.row, false), c.tx);
    EXPECT_EQ(Cell(c.row, 2), QString::fromLatin1(c.rx));
    EXPECT_EQ(Cell(c.row, 4), QString::fromLatin1(c.tx));
    EXPECT_EQ(doc->IsModified(), c.modified);
    EXPECT_FALSE(tones->isVisible());
    EXPECT_TRUE(Grid()->hasFocus());
}

// Channel 1's transmit tone equals its receive tone, so the new receive tone carries it along;
// channel 2's transmit tone is Off, unlike its receive tone, so it stays Off.
const ToneCase kToneCases[] = {
    {"EqualTonesFollow", 1, Qt::Key_Return, "69.3", "69.3", true},
    {"DifferentTonesStayApart", 2, Qt::Key_Return, "D025N", "Off", true},
    {"EscapeKeepsTheStoredTone", 1, Qt::Key_Escape, "67.0", "67.0", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, ToneEntry, ::testing::ValuesIn(kToneCases),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChannelTable, ToneInCapitalsCountsAsUnchanged)
{
    // The list shows "OFF" where the cell shows "Off".
    ClickCell(5, 2);
    auto* tones = Control<CToneCellCombo>(1019);
    EXPECT_EQ(tones->currentText(), QStringLiteral("OFF"));
    QTest::keyClick(tones, Qt::Key_Return);
    EXPECT_EQ(doc->GetToneCode(5, true), 0xFFFF);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ChannelTable, DroppedToneListEndsTheEditWithEnterOrEscape)
{
    auto* tones = Control<CToneCellCombo>(1019);
    // Waits up to 2000 ms for the popup list to become visible, since it opens asynchronously.
    const auto dropped = [tones] { return QTest::qWaitFor([tones] { return tones->view()->isVisible(); }, 2000); };

    ClickCell(1, 2);
    tones->showPopup();
    ASSERT_TRUE(dropped());
    // With the list dropped, the keys go to the popup view rather than to the combo box itself.
    QTest::keyClick(tones->view(), Qt::Key_Down);
    QTest::keyClick(tones->view(), Qt::Key_Escape);
    EXPECT_FALSE(tones->isVisible());
    EXPECT_TRUE(Grid()->hasFocus());
    EXPECT_EQ(doc->GetToneText(1, true), "67.0");
    EXPECT_FALSE(doc->IsModified());

    ClickCell(1, 2);
    tones->showPopup();
    ASSERT_TRUE(dropped());
    QTest::keyClick(tones->view(), Qt::Key_Down);
    QTest::keyClick(tones->view(), Qt::Key_Return);
    EXPECT_FALSE(tones->view()->isVisible());
    EXPECT_FALSE(tones->isVisible());
    EXPECT_TRUE(Grid()->hasFocus());
    EXPECT_EQ(doc->GetToneText(1, true), "69.3");
    EXPECT_EQ(doc->GetToneText(1, false), "69.3");
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(ChannelTable, StoredToneOutsideTheListIsLeftAsItIs)
{
    // 88.6 Hz can come from a radio or a file, but the list does not hold it.
    doc->Image().bytes[16 * 5 + 8] = 0x86;
    doc->Image().bytes[16 * 5 + 9] = 0x08;
    doc->UpdateAllViews(nullptr);
    EXPECT_EQ(Cell(5, 2), QStringLiteral("88.6"));
    ClickCell(5, 2);
    auto* tones = Control<CToneCellCombo>(1019);
    // No entry matches, so nothing is current; Return then stores nothing, and the code and the
    // modified flag stay as they were.
    EXPECT_EQ(tones->currentIndex(), -1);
    QTest::keyClick(tones, Qt::Key_Return);
    EXPECT_EQ(doc->GetToneCode(5, true), 0x0886);
    EXPECT_EQ(Cell(5, 2), QStringLiteral("88.6"));
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ChannelTable, OptionChangeIsStoredAtOnceAndEscapeKeepsIt)
{
    // Unlike the tone list, which stores on leaving, the option list stores each change as soon as
    // it is chosen, so a later Escape cannot undo it.
    ClickCell(1, 6);
    auto* options = Control<COptionCellCombo>(1018);
    ASSERT_TRUE(options->isVisible());
    EXPECT_EQ(options->count(), 2);
    EXPECT_EQ(options->currentText(), QStringLiteral("Wide"));
    EXPECT_FALSE(doc->IsModified());

    QTest::keyClick(options, Qt::Key_Down);
    EXPECT_EQ(doc->GetNarrowBand(1), 1);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(Cell(1, 6), QStringLiteral("Narrow"));
    EXPECT_TRUE(options->isVisible());

    QTest::keyClick(options, Qt::Key_Escape);
    EXPECT_FALSE(options->isVisible());
    EXPECT_TRUE(Grid()->hasFocus());
    EXPECT_EQ(doc->GetNarrowBand(1), 1);
    EXPECT_EQ(Cell(1, 6), QStringLiteral("Narrow"));
}

// Each option column shows and edits its own bit of the channel's flag byte
// (byte 12 of the record): with that bit alone set, only its column shows the
// set entry, and choosing the other entry there clears that bit alone.
TEST_F(ChannelTable, EachOptionColumnShowsAndEditsItsOwnFlagBit)
{
    const struct {
        int column;
        int bit;
        const char* setText;
        const char* clearText;
    } cases[] = {{5, 4, "No", "Yes"}, {6, 2, "Narrow", "Wide"}, {7, 3, "High", "Low"}, {8, 0, "No", "Yes"},
        {9, 5, "No", "Yes"}, {10, 6, "No", "Yes"}, {11, 7, "No", "Yes"}};
    // A reference into byte 12 of channel 1's record, so each case writes the flags straight into
    // the image and reads back what the edit left there.
    std::uint8_t& flags = doc->Image().bytes[16 * 1 + 12];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        // For example, column 6 sets bit 2, giving 0x04, so column 6 shows Narrow and every other
        // option column shows its clear text.
        flags = static_cast<std::uint8_t>(1u << c.bit);
        doc->UpdateAllViews(nullptr);
        for (const auto& other : cases)
            EXPECT_EQ(Cell(1, other.column), QString::fromLatin1(other.column == c.column ? c.setText : other.clearText))
                << other.column;

        ClickCell(1, c.column);
        auto* options = Control<COptionCellCombo>(1018);
        ASSERT_TRUE(options->isVisible());
        EXPECT_EQ(options->currentText(), QString::fromLatin1(c.setText));
        // Each list has two entries, so Up moves to the other one and Return commits it, which
        // must clear the single set bit and leave 0x00.
        QTest::keyClick(options, Qt::Key_Up);
        QTest::keyClick(options, Qt::Key_Return);
        EXPECT_EQ(flags, 0x00);
        EXPECT_EQ(Cell(1, c.column), QString::fromLatin1(c.clearText));
    }
}

TEST_F(ChannelTable, OptionOpenedAndLeftUnchangedIsNoEdit)
{
    // The list opens on the stored entry; Return without moving must not count as an edit.
    ClickCell(1, 7);
    auto* options = Control<COptionCellCombo>(1018);
    EXPECT_EQ(options->currentText(), QStringLiteral("High"));
    QTest::keyClick(options, Qt::Key_Return);
    EXPECT_FALSE(options->isVisible());
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ChannelTable, ClickingAnotherCellCommitsTheOpenEditor)
{
    // The typed 442 is committed by the click on another cell, not by a key.
    ClickCell(2, 1);
    QTest::keyClicks(Control<CFreqCellEdit>(1017), QStringLiteral("442"));
    ClickCell(1, 1);
    EXPECT_EQ(doc->GetFreqText(2, true), "442.00000");
    EXPECT_EQ(Cell(2, 1), QStringLiteral("442.00000"));
    // The click opened the editor on the new cell.
    EXPECT_TRUE(Control<CFreqCellEdit>(1017)->isVisible());
    EXPECT_EQ(Control<CFreqCellEdit>(1017)->text(), QStringLiteral("446.00625"));
    EXPECT_EQ(view->m_editRow, 1);
}

TEST_F(ChannelTable, VisitingAnOffRasterValueLeavesItAsRead)
{
    // 446.00312 MHz, as a radio or a file may hold it: off the raster.
    const std::uint8_t bcd[4] = {0x12, 0x03, 0x60, 0x44};
    std::copy(std::begin(bcd), std::end(bcd), &doc->Image().bytes[16 * 5]);
    doc->UpdateAllViews(nullptr);
    ASSERT_EQ(Cell(5, 1), QStringLiteral("446.00312"));
    // Visiting the off-raster value and leaving it with either key must keep the four bytes
    // exactly and the document unchanged, because nothing was typed.
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
        ClickCell(5, 1);
        QTest::keyClick(Control<CFreqCellEdit>(1017), static_cast<Qt::Key>(key));
        EXPECT_TRUE(std::equal(std::begin(bcd), std::end(bcd), &doc->Image().bytes[16 * 5])) << key;
        EXPECT_FALSE(doc->IsModified()) << key;
    }
    // Typing a value stores it on the raster.
    EnterFrequency(5, 1, QStringLiteral("446.00312"), Qt::Key_Tab);
    EnterFrequency(5, 1, QStringLiteral("446.0031"), Qt::Key_Return);
    EXPECT_EQ(doc->GetFreqText(5, true), "446.00500");
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(ChannelTable, KeyboardAloneMovesToACellAndEditsIt)
{
    // Escape closes the editor the click opened, so the following keys reach the grid: Down moves
    // from row 2 to row 3 and Return opens the editor there.
    ClickCell(2, 1);
    auto* editor = Control<CFreqCellEdit>(1017);
    QTest::keyClick(editor, Qt::Key_Escape);
    ASSERT_TRUE(Grid()->hasFocus());
    QTest::keyClick(Grid(), Qt::Key_Down);
    QTest::keyClick(Grid(), Qt::Key_Return);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(view->m_editRow, 3);
    QTest::keyClicks(editor, QStringLiteral("447.5"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(doc->GetFreqText(3, true), "447.50000");
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(Grid()->hasFocus());
}

TEST_F(ChannelTable, DocumentUpdateClosesAnOpenEditorWithoutStoringIt)
{
    // UpdateAllViews with an editor open drops the typed 442 instead of committing it.
    ClickCell(2, 1);
    QTest::keyClicks(Control<CFreqCellEdit>(1017), QStringLiteral("442"));
    doc->UpdateAllViews(nullptr);
    EXPECT_FALSE(Control<CFreqCellEdit>(1017)->isVisible());
    EXPECT_EQ(doc->GetFreqText(2, true), "440.00000");
    EXPECT_FALSE(doc->IsModified());
}

// value is the channel-count setting as text; rows is the expected row count, the title row
// included.
struct CountCase {
    const char* name;
    const char* value;
    int rows;
};

void PrintTo(const CountCase& c, std::ostream* out)
{
    *out << c.name;
}

class ChannelCount : public EditorFixture, public ::testing::WithParamInterface<CountCase> {};

TEST_P(ChannelCount, RowsFollowTheSettingWithinTheImage)
{
    // Opens the form with settings holding this case's count instead of the default.
    Start(EditorSettings(GetParam().value));
    EXPECT_EQ(Grid()->Rows(), GetParam().rows);
    EXPECT_EQ(Grid()->Columns(), 12);
}

// The image holds 16 channels, so any count above 16 gives 17 rows; zero, negative, non-numeric
// and empty counts give only the title row.
const CountCase kCountCases[] = {
    {"Usual", "16", 17},
    {"Fewer", "8", 9},
    {"AboveTheImageLimited", "40", 17},
    {"HugeLimited", "99999999999999999", 17},
    {"Zero", "0", 1},
    {"Negative", "-3", 1},
    {"NotANumber", "abc", 1},
    {"Empty", "", 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, ChannelCount, ::testing::ValuesIn(kCountCases),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
