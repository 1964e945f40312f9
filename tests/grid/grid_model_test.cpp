// The grid's model: shape changes with their focus and format rules, cell
// attributes and their fallbacks, selection bookkeeping and the font rules.

#include "grid_fixture.h"

#include "grid/grid_accessible.h"

namespace {

// A grid that is not shown: the model alone.
class GridModel : public ::testing::Test {
protected:
    GridModel()
        : grid(4, 5, 1, 1)
        , recorder(grid)
    {
    }
    ProbeGrid grid;
    // Declared after grid so that it is built after it: members initialise in declaration order,
    // and the Recorder is constructed from the grid.
    Recorder recorder;
};

// The notes are cleared after SetFocusPos because moving the focus records an Entered note of its
// own. The test then checks that resizing to the current count of 4 returns true, keeps the focus
// and the custom row size, and records no note.
TEST_F(GridModel, SetRowsWithSameCountChangesNothing)
{
    grid.SetFocusPos(2, 3);
    recorder.notes.clear();
    grid.SetRowSize(2, 33);
    EXPECT_TRUE(grid.SetRows(4));
    EXPECT_EQ(grid.FocusPos(), (CellPos { 2, 3 }));
    EXPECT_EQ(grid.RowSize(2), 33);
    EXPECT_TRUE(recorder.notes.empty());
}

// Shrinking to 3 rows removes row 3, which held the focus. A single Leaving note goes out for that
// cell, the focus becomes the empty CellPos, and reading the removed row gives an empty text.
TEST_F(GridModel, ShrinkingBelowFocusRowLeavesNoFocus)
{
    grid.SetFocusPos(3, 2);
    recorder.notes.clear();
    EXPECT_TRUE(grid.SetRows(3));
    const std::vector<Note> expected { Leaving(3, 2) };
    EXPECT_EQ(recorder.notes, expected);
    EXPECT_EQ(grid.FocusPos(), (CellPos {}));
    EXPECT_EQ(grid.CellText(3, 2), QString());
}

// SelectRange(1, 1, 3, 4) covers rows 1 to 3 and columns 1 to 4, so 3 × 4 = 12 cells. SetRows(2)
// keeps only rows 0 and 1, leaving row 1 × 4 columns = 4. SetColumns(3) keeps columns 0 to 2,
// leaving (1,1) and (1,2) = 2.
TEST_F(GridModel, ShrinkingRemovesSelectedCellsFromSelection)
{
    grid.SelectRange(1, 1, 3, 4, false);
    EXPECT_EQ(grid.SelectedCells().size(), 12u);
    grid.SetRows(2);
    EXPECT_EQ(grid.SelectedCells().size(), 4u);
    grid.SetColumns(3);
    EXPECT_EQ(grid.SelectedCells().size(), 2u);
}

// Raising the fixed row count clears the focus. A fixed column count of 7 on a 5-column grid grows
// the grid to 7 columns. Shrinking the grid to 2 rows pulls the fixed row count down to 2 with it.
TEST_F(GridModel, FixedCountsClearFocusAndGrowTheGrid)
{
    grid.SetFocusPos(2, 2);
    EXPECT_TRUE(grid.SetFixedRows(3));
    EXPECT_EQ(grid.FocusPos(), (CellPos {}));
    EXPECT_TRUE(grid.SetFixedColumns(7));
    EXPECT_EQ(grid.Columns(), 7);
    EXPECT_EQ(grid.FixedColumns(), 7);
    EXPECT_TRUE(grid.SetRows(2));
    EXPECT_EQ(grid.FixedRows(), 2) << "fixed rows shrink with the grid";
}

// Each setter returns false for a negative count, and the counts of 4, 5 and 1 from the fixture
// stay as they were.
TEST_F(GridModel, NegativeCountsAreRefused)
{
    EXPECT_FALSE(grid.SetRows(-1));
    EXPECT_FALSE(grid.SetColumns(-3));
    EXPECT_FALSE(grid.SetFixedRows(-1));
    EXPECT_FALSE(grid.SetFixedColumns(-1));
    EXPECT_EQ(grid.Rows(), 4);
    EXPECT_EQ(grid.Columns(), 5);
    EXPECT_EQ(grid.FixedRows(), 1);
}

// Rows 4 and 5 are added under row 3, so the formats set on row 3 are the ones that can be copied
// down.
TEST_F(GridModel, NewRowsCopyFormatFromCellAbove)
{
    grid.SetCellFormat(3, 2, 0x25);
    grid.SetCellFormat(3, 0, 0x25);
    grid.SetRows(6);
    EXPECT_EQ(grid.CellFormat(4, 2), 0x25u);
    EXPECT_EQ(grid.CellFormat(5, 2), 0x25u) << "second new row copies the first new row";
    EXPECT_EQ(grid.CellFormat(4, 0), 0u) << "column 0 never copies";
    // Cell (3,1) never received a format, so its new neighbour below also reads 0.
    EXPECT_EQ(grid.CellFormat(4, 1), 0u);

    // Added columns take no format from the column to their left: every row reads 0 in columns 5
    // and 6.
    grid.SetColumns(7);
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(grid.CellFormat(r, 5), 0u);
        EXPECT_EQ(grid.CellFormat(r, 6), 0u);
    }
}

// Row 4 is new. Its cells get image -1, CLR_DEFAULT for both colours, param 0, state 0 and the
// grid's m_logFont, and the row gets m_defaultRowHeight.
TEST_F(GridModel, NewCellsStartWithDefaults)
{
    grid.SetRows(5);
    EXPECT_EQ(grid.CellImage(4, 1), -1);
    EXPECT_EQ(grid.CellBackColor(4, 1), CLR_DEFAULT);
    EXPECT_EQ(grid.CellTextColor(4, 1), CLR_DEFAULT);
    EXPECT_EQ(grid.CellParam(4, 1), 0);
    EXPECT_EQ(grid.CellState(4, 1), 0u);
    ASSERT_NE(grid.CellFont(4, 1), nullptr);
    EXPECT_EQ(*grid.CellFont(4, 1), grid.m_logFont);
    EXPECT_EQ(grid.RowSize(4), grid.m_defaultRowHeight);
}

// Row 4 and column 5 are each one past the last index of the 4 × 5 grid. Negatives and the far row
// 96 are also tried. Every setter returns false. Each getter returns its fallback: 0 for both
// colours here, not CLR_DEFAULT; nullptr for the font; -1 for the image. The item calls fail as
// well.
TEST_F(GridModel, OutsideTheGridSettersRefuseAndGettersFallBack)
{
    for (const CellPos p : { CellPos { 4, 0 }, CellPos { 0, 5 }, CellPos { -1, 0 }, CellPos { 0, -1 }, CellPos { 96, 1 } }) {
        EXPECT_FALSE(grid.SetCellText(p.row, p.col, QStringLiteral("x")));
        EXPECT_FALSE(grid.SetCellState(p.row, p.col, 1));
        EXPECT_FALSE(grid.SetCellFormat(p.row, p.col, 1));
        EXPECT_FALSE(grid.SetCellTextColor(p.row, p.col, 1));
        EXPECT_FALSE(grid.SetCellBackColor(p.row, p.col, 1));
        EXPECT_FALSE(grid.SetCellFont(p.row, p.col, QFont()));
        EXPECT_FALSE(grid.SetCellParam(p.row, p.col, 1));
        EXPECT_FALSE(grid.SetCellImage(p.row, p.col, 1));
        EXPECT_EQ(grid.CellText(p.row, p.col), QString());
        EXPECT_EQ(grid.CellState(p.row, p.col), 0u);
        EXPECT_EQ(grid.CellFormat(p.row, p.col), 0u);
        EXPECT_EQ(grid.CellTextColor(p.row, p.col), 0u);
        EXPECT_EQ(grid.CellBackColor(p.row, p.col), 0u);
        EXPECT_EQ(grid.CellFont(p.row, p.col), nullptr);
        EXPECT_EQ(grid.CellParam(p.row, p.col), 0);
        EXPECT_EQ(grid.CellImage(p.row, p.col), -1);
        CellItem item;
        item.row = p.row;
        item.col = p.col;
        item.mask = ITEM_ALL;
        EXPECT_FALSE(grid.SetCellItem(item));
        EXPECT_FALSE(grid.GetCellItem(item));
    }
}

// One SetRowSize call: the row index, the size asked for, and whether the call must return true.
struct SizeCase {
    int index;
    int size;
    bool accepted;
};

TEST_F(GridModel, RowAndColumnSizes)
{
    // A size of 0 is accepted. A size of -1, row index 4 (past the last row) and row index -1 are
    // refused.
    const SizeCase cases[] = { { 1, 0, true }, { 1, 25, true }, { 1, -1, false }, { 4, 20, false }, { -1, 20, false } };
    for (const SizeCase& c : cases) {
        EXPECT_EQ(grid.SetRowSize(c.index, c.size), c.accepted) << c.index << " " << c.size;
        if (c.accepted) {
            EXPECT_EQ(grid.RowSize(c.index), c.size);
        }
    }
    // Size getters return -1 for an index outside the grid.
    EXPECT_EQ(grid.RowSize(4), -1);
    EXPECT_FALSE(grid.SetColumnSize(5, 10));
    EXPECT_EQ(grid.ColumnSize(5), -1);
    // Column 0 gets width 40 and columns 1 to 4 get 10, 20, 30 and 40. FixedColumnsWidth therefore
    // counts column 0 alone (40), and TotalWidth is 40 + 100 = 140.
    grid.SetColumnSize(0, 40);
    for (int c = 1; c < 5; ++c)
        grid.SetColumnSize(c, 10 * c);
    EXPECT_EQ(grid.FixedColumnsWidth(), 40);
    EXPECT_EQ(grid.TotalWidth(), 40 + 100);
}

TEST_F(GridModel, CellItemRoundTripAndSelectionBookkeeping)
{
    CellItem in;
    in.row = 2;
    in.col = 3;
    in.mask = ITEM_TEXT | ITEM_FORMAT | ITEM_STATE | ITEM_PARAM | ITEM_BKCOLOR;
    in.text = QStringLiteral("145.50000");
    in.format = 0x25;
    in.state = CELL_SELECTED | 0x40;
    in.param = 99;
    in.backColor = MakeColorRef(1, 2, 3);
    // Because ITEM_IMAGE is absent from the mask, reading back below still gives the default image
    // -1.
    in.image = 5;  // not in the mask
    ASSERT_TRUE(grid.SetCellItem(in));
    // A CELL_SELECTED bit written through SetCellItem lands in the cell state but is not added to
    // SelectedCells.
    EXPECT_TRUE(grid.SelectedCells().empty()) << "SetCellItem stores the bit only";

    CellItem out;
    out.row = 2;
    out.col = 3;
    out.mask = ITEM_ALL;
    ASSERT_TRUE(grid.GetCellItem(out));
    EXPECT_EQ(out.text, in.text);
    EXPECT_EQ(out.format, 0x25u);
    EXPECT_EQ(out.state, CELL_SELECTED | 0x40u);
    EXPECT_EQ(out.param, 99);
    EXPECT_EQ(out.backColor, MakeColorRef(1, 2, 3));
    EXPECT_EQ(out.image, -1);

    // SetCellState does keep the set in step: setting CELL_SELECTED adds (1,1), and replacing the
    // state with CELL_READONLY removes it.
    grid.SetCellState(1, 1, CELL_SELECTED);
    EXPECT_EQ(grid.SelectedCells().count(CellPos { 1, 1 }), 1u);
    grid.SetCellState(1, 1, CELL_READONLY);
    EXPECT_TRUE(grid.SelectedCells().empty());
}

TEST_F(GridModel, SelectRangeReplacesSelection)
{
    grid.SelectRange(1, 1, 2, 2, false);
    EXPECT_EQ(grid.SelectedCells().size(), 4u);
    // Each SelectRange call clears the earlier selection, so (1,1) loses its CELL_SELECTED bit.
    grid.SelectRange(3, 4, 3, 4, true);
    EXPECT_EQ(grid.SelectedCells(), (std::set<CellPos> { { 3, 4 } }));
    EXPECT_FALSE(grid.CellState(1, 1) & CELL_SELECTED);
    // Here the first row, 3, is greater than the last row, 2, so no cell qualifies and only the
    // clearing takes effect.
    grid.SelectRange(3, 4, 2, 4, false);  // reversed: clears only
    EXPECT_TRUE(grid.SelectedCells().empty());
}

TEST_F(GridModel, SelectionOffLeavesSelectionButClearsFocus)
{
    grid.SelectRange(1, 1, 2, 2, false);
    grid.SetFocusPos(2, 2);
    // With selection off, the second SelectRange changes nothing and the 4 cells from the first
    // call stay selected.
    grid.m_selectionEnabled = false;
    grid.SelectRange(1, 1, 3, 3, false);
    EXPECT_EQ(grid.SelectedCells().size(), 4u);
    // ClearSelectionAndFocus, with selection off, still drops the focus but keeps the selected
    // cells.
    grid.ClearSelectionAndFocus();
    EXPECT_EQ(grid.SelectedCells().size(), 4u);
    EXPECT_EQ(grid.FocusPos(), (CellPos {}));
}

TEST_F(GridModel, FocusMovesStateBitAndNotifiesOnce)
{
    // SetFocusPos returns the previous focus: first the empty CellPos, then (1,1).
    EXPECT_EQ(grid.SetFocusPos(1, 1), (CellPos {}));
    EXPECT_EQ(grid.SetFocusPos(2, 3), (CellPos { 1, 1 }));
    // Asking for the cell that already has the focus returns that cell and records nothing, so the
    // three expected notes come from the first two calls only.
    EXPECT_EQ(grid.SetFocusPos(2, 3), (CellPos { 2, 3 })) << "same cell: returned, nothing sent";
    const std::vector<Note> expected { Entered(1, 1), Leaving(1, 1), Entered(2, 3) };
    EXPECT_EQ(recorder.notes, expected);
    // The Leaving note's state still carries CELL_FOCUSED, because the bit is moved only after the
    // owner has been told.
    EXPECT_EQ(recorder.notes[1].state & CELL_FOCUSED, CELL_FOCUSED) << "old cell still focused when told";
    EXPECT_FALSE(grid.CellState(1, 1) & CELL_FOCUSED);
    EXPECT_TRUE(grid.CellState(2, 3) & CELL_FOCUSED);
}

TEST_F(GridModel, CellTextBeyondLastRowIsEmpty)
{
    grid.SetCellText(3, 1, QStringLiteral("x"));
    EXPECT_EQ(grid.CellText(3, 1), QStringLiteral("x"));
    // Rows 4 to 96 lie past the last row and read as empty, never as stale text.
    for (int r = 4; r <= 96; ++r)
        EXPECT_TRUE(grid.CellText(r, 1).isEmpty());
}

TEST_F(GridModel, EditingPermission)
{
    EXPECT_TRUE(grid.CanEditCell(2, 2));
    grid.SetCellState(2, 2, CELL_READONLY);
    EXPECT_FALSE(grid.CanEditCell(2, 2));
}

// The explicit sizes set here are the ones that must survive the font change, and the bold cell
// font is the one that must be replaced.
TEST_F(GridModel, FontReplacesCellFontsAndDefaultsButKeepsSizes)
{
    grid.SetRowSize(2, 40);
    grid.SetColumnSize(3, 55);
    QFont custom = grid.font();
    custom.setBold(true);
    grid.SetCellFont(1, 1, custom);
    const int oldDefaultHeight = grid.m_defaultRowHeight;

    QFont big = grid.font();
    big.setPixelSize(40);
    // setFont replaces every cell font with the new font, including the one set on (1,1). It also
    // recomputes the margin and the default sizes from that font.
    grid.setFont(big);

    EXPECT_EQ(grid.m_logFont, big);
    EXPECT_EQ(*grid.CellFont(1, 1), big);
    EXPECT_EQ(*grid.CellFont(3, 4), big);
    const QFontMetrics metrics(big);
    EXPECT_EQ(grid.m_margin, metrics.horizontalAdvance(QLatin1Char(' ')));
    // The default column width is twice the margin plus six average characters of the new font.
    EXPECT_EQ(grid.m_defaultColumnWidth, 2 * (grid.m_margin + 6 * metrics.averageCharWidth()));
    EXPECT_GT(grid.m_defaultRowHeight, oldDefaultHeight);
    EXPECT_EQ(grid.RowSize(2), 40);
    EXPECT_EQ(grid.ColumnSize(3), 55);
    // A row added after the font change takes the new default height, while rows 2 and 3 keep
    // their explicit sizes.
    grid.SetRows(5);
    EXPECT_EQ(grid.RowSize(4), grid.m_defaultRowHeight);
}

TEST_F(GridModel, PaletteChangeFollowsOnlyColoursTakenFromIt)
{
    const QColor oldLines = grid.m_gridLineColor;
    // m_backColor is set directly, not taken from the palette, so setPalette must leave it alone.
    grid.m_backColor = Qt::darkGreen;  // an owner's choice
    QPalette pal = grid.palette();
    pal.setColor(QPalette::Base, QColor(250, 240, 200));
    pal.setColor(QPalette::Dark, QColor(10, 20, 30));
    grid.setPalette(pal);
    EXPECT_EQ(grid.m_textBackColor, QColor(250, 240, 200));
    EXPECT_EQ(grid.m_backColor, QColor(Qt::darkGreen));
    // The grid line colour is unchanged even though QPalette::Dark changed. The text background
    // follows the new Base colour.
    EXPECT_EQ(grid.m_gridLineColor, oldLines);
}

// A 300 × 120 frameless grid with 40 rows shows row 1 but not row 39, so invalidating row 39
// returns false. After SetRedrawing(false, false), even the visible row 1 returns false.
TEST(GridShown, InvalidateRowOffScreenFails)
{
    ProbeGrid grid(40, 3, 1, 1);
    grid.setFrameShape(QFrame::NoFrame);
    grid.resize(300, 120);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    EXPECT_TRUE(grid.InvalidateRow(1));
    EXPECT_FALSE(grid.InvalidateRow(39));
    grid.SetRedrawing(false, false);
    EXPECT_FALSE(grid.InvalidateRow(1));
}

TEST_F(GridModel, EditorNamesUseThePatternTheOwnerGives)
{
    // The grid knows no language: the owner's pattern, or plain "column, row".
    grid.SetCellText(0, 2, QStringLiteral("Tone"));
    grid.SetCellText(3, 0, QStringLiteral("3"));
    // Each pattern uses %1 for the column header text ("Tone" from cell (0,2)) and %2 for the row
    // header text ("3" from cell (3,0)). An empty pattern, or one lacking %2, gives the plain
    // "Tone, 3".
    const struct
    {
        QString pattern;
        QString name;
    } cases[] = {
        { QString(), QStringLiteral("Tone, 3") },
        { QStringLiteral("%1, channel %2"), QStringLiteral("Tone, channel 3") },
        { QStringLiteral("channel %2: %1"), QStringLiteral("channel 3: Tone") },
        { QStringLiteral("%1 only"), QStringLiteral("Tone, 3") },
    };
    for (const auto& c : cases) {
        grid.SetCellNamePattern(c.pattern);
        EXPECT_EQ(CGridAccessible::CellEditorName(&grid, 3, 2), c.name) << c.pattern.toStdString();
    }
}

}
