// Mouse on the grid: focus moves, begin-edit on release, header clicks,
// read-only cells, the posted command, selection drags, divider drags and the
// pop-up menu.

#include "grid_fixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>

namespace {

// The click moves the focus, which sends Leaving and then Entered, and asks for an edit on
// release. Drain then delivers the posted command, which arrives last with code 0 and carries the
// controlId property value 1016.
TEST_F(GridTest, ClickOnDataCellMovesFocusThenAsksForEditOnRelease)
{
    grid->SetFocusPos(2, 3);
    recorder->notes.clear();
    grid->setProperty("controlId", 1016);

    Click(5, 4);
    Drain();

    const std::vector<Note> expected { Leaving(2, 3), Entered(5, 4), BeginEdit(5, 4), { 0, 1016, -1, {}, 0, {} } };
    EXPECT_EQ(recorder->notes, expected);
    EXPECT_EQ(grid->FocusPos(), (CellPos { 5, 4 }));
}

// The cell already has the focus, so the click sends no Leaving or Entered note. Without a Drain,
// the posted command is not yet among the notes.
TEST_F(GridTest, ClickOnFocusCellOnlyAsksForEdit)
{
    grid->SetFocusPos(5, 4);
    recorder->notes.clear();

    Click(5, 4);

    const std::vector<Note> expected { BeginEdit(5, 4) };
    EXPECT_EQ(recorder->notes, expected);
}

// One header click: the header cell pressed and where the focus must land.
struct HeaderCase {
    const char* name;
    int row, col;      // pressed header cell
    CellPos focus;     // focus afterwards
};

// Lets googletest print a case by its name in failure messages.
void PrintTo(const HeaderCase& c, std::ostream* out)
{
    *out << c.name;
}

class GridHeaderClick : public GridTest, public ::testing::WithParamInterface<HeaderCase> {};

// A click on a header sends exactly three notes: Leaving for (7,2), Entered for the first data
// cell in that column or row, and the command with code 0. A header click never asks for an edit.
TEST_P(GridHeaderClick, MovesFocusIntoDataAreaWithoutEdit)
{
    const HeaderCase& c = GetParam();
    grid->SetFocusPos(7, 2);
    recorder->notes.clear();

    Click(c.row, c.col);
    Drain();

    EXPECT_EQ(grid->FocusPos(), c.focus);
    ASSERT_EQ(recorder->notes.size(), 3u);
    EXPECT_EQ(recorder->notes[0], Leaving(7, 2));
    EXPECT_EQ(recorder->notes[1], Entered(c.focus.row, c.focus.col));
    EXPECT_EQ(recorder->notes[2].code, 0) << "only the command follows, no begin-edit";
}

// Column header (0,4) moves the focus to (1,4), row header (9,0) to (9,1), and the corner to
// (1,1). The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Headers, GridHeaderClick,
    ::testing::Values(HeaderCase { "column", 0, 4, { 1, 4 } }, HeaderCase { "row", 9, 0, { 9, 1 } },
        HeaderCase { "corner", 0, 0, { 1, 1 } }),
    [](const auto& info) { return std::string(info.param.name); });

// A read-only cell still takes the focus, so only Entered is recorded. StartEdit on it returns 0
// without asking the owner.
TEST_F(GridTest, ReadOnlyCellTakesFocusButIsNotEdited)
{
    grid->SetCellState(3, 6, grid->CellState(3, 6) | CELL_READONLY);

    Click(3, 6);

    const std::vector<Note> expected { Entered(3, 6) };
    EXPECT_EQ(recorder->notes, expected);
    EXPECT_EQ(grid->StartEdit(3, 6), 0);
}

TEST_F(GridTest, BeginEditCarriesCellAndScreenRectangle)
{
    grid->SetCellState(3, 2, 0x40);  // an owner bit travels along unchanged
    long answer = 0;
    // The handler answers 7 to the begin-edit request only. StartEdit below must hand that value
    // back unchanged.
    QObject::connect(grid.get(), &CGridCtrl::Notify, grid.get(), [](GridNotify* n) {
        if (n->hdr.code == GRIDN_BEGINEDIT)
            n->result = 7;
    });

    Click(3, 2);

    ASSERT_EQ(recorder->notes.size(), 2u);
    const Note& edit = recorder->notes[1];
    EXPECT_EQ(edit.code, GRIDN_BEGINEDIT);
    EXPECT_EQ(edit.row, 3);
    EXPECT_EQ(edit.col, 2);
    EXPECT_EQ(edit.text, QStringLiteral("3.2"));
    // The state in the note carries the owner bit 0x40 together with CELL_FOCUSED, because the
    // focus moved to (3,2) before the edit was asked for.
    EXPECT_EQ(edit.state, 0x40u | CELL_FOCUSED);
    QRect rect;
    ASSERT_TRUE(grid->CellRect(3, 2, rect));
    EXPECT_EQ(grid->m_lastNotifyRect, rect);
    // m_lastNotifyRect keeps the cell rectangle in viewport coordinates, while the note carries
    // the same rectangle moved to screen coordinates.
    EXPECT_EQ(edit.cellRect, rect.translated(grid->viewport()->mapToGlobal(QPoint(0, 0))));
    answer = grid->StartEdit(3, 2);
    EXPECT_EQ(answer, 7) << "StartEdit returns the owner's answer";
}

// The press at (950, 450) is expected to lie outside every cell, so it sends no notes and leaves
// the focus empty.
TEST_F(GridTest, PressOutsideEveryCellDoesNothing)
{
    Make(1000, 500);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(950, 450));
    Drain();
    EXPECT_TRUE(recorder->notes.empty());
    EXPECT_EQ(grid->FocusPos(), (CellPos {}));
}

// Dragging from (2,2) to (4,3) selects rows 2 to 4 and columns 2 to 3, which is 3 × 2 = 6 cells.
// The focus follows the pointer to (4,3).
TEST_F(GridTest, DragSelectsBlockAndMovesFocus)
{
    grid->m_selectionEnabled = true;
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, Center(2, 2));
    Move(Center(4, 3), Qt::LeftButton);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, Center(4, 3));

    EXPECT_EQ(grid->SelectedCells().size(), 6u);
    EXPECT_TRUE(grid->CellState(3, 3) & CELL_SELECTED);
    EXPECT_FALSE(grid->CellState(5, 3) & CELL_SELECTED);
    EXPECT_EQ(grid->FocusPos(), (CellPos { 4, 3 }));
    EXPECT_EQ(recorder->notes.back(), Entered(4, 3)) << "a block ends without an edit, to be copied";

    // The selection shows in the highlight colour, the focus cell does not.
    const QImage image = Grab();
    const QColor highlight = grid->palette().color(QPalette::Highlight);
    // Inside the cell, selected (2,2) is painted in the palette's highlight colour, while the
    // focus cell (4,3) is painted otherwise even though it lies in the block.
    EXPECT_EQ(QColor(image.pixel(Inner(2, 2))).name(), highlight.name());
    EXPECT_NE(QColor(image.pixel(Inner(4, 3))).name(), highlight.name());
}

// A Shift-click extends from the focus (2,2) to (4,4), giving 3 × 3 = 9 cells with span rows 2 to
// 4 and columns 2 to 4. Only the focus notes are sent.
TEST_F(GridTest, ShiftClickSelectsABlockAndAClickOnItsFocusCellEditsThatCellAlone)
{
    grid->m_selectionEnabled = true;
    Click(2, 2);
    recorder->notes.clear();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, Center(4, 4));
    EXPECT_EQ(grid->SelectedCells().size(), 9u);
    EXPECT_EQ(grid->SelectionSpan().minRow, 2);
    EXPECT_EQ(grid->SelectionSpan().maxCol, 4);
    const std::vector<Note> focusOnly { Leaving(2, 2), Entered(4, 4) };
    EXPECT_EQ(recorder->notes, focusOnly) << "no edit of a block";

    // A plain click on the focus cell shrinks the selection to that one cell and asks for its
    // edit.
    Click(4, 4);
    EXPECT_EQ(grid->SelectedCells().size(), 1u);
    EXPECT_EQ(recorder->notes.back(), BeginEdit(4, 4));
}

TEST_F(GridTest, RightPressOutsideTheSelectionSelectsTheCellUnderThePointer)
{
    grid->m_selectionEnabled = true;
    QMenu menu;
    grid->SetContextMenu(&menu);
    grid->SelectCells({ 2, 2 }, { 3, 3 });
    QTest::mousePress(grid->viewport(), Qt::RightButton, {}, Center(3, 2));
    // (3,2) lies inside the 2 × 2 block from (2,2) to (3,3), so a right press there keeps all 4
    // cells. Releasing the button opens the menu, which is hidden before the next press.
    EXPECT_EQ(grid->SelectedCells().size(), 4u) << "inside the selection it stays";
    QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, Center(3, 2));
    menu.hide();
    // (6,5) lies outside the block, so the right press replaces the selection with that cell and
    // moves the focus there.
    QTest::mousePress(grid->viewport(), Qt::RightButton, {}, Center(6, 5));
    EXPECT_EQ(grid->SelectedCells(), (std::set<CellPos> { { 6, 5 } }));
    EXPECT_EQ(grid->FocusPos(), (CellPos { 6, 5 }));
    QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, Center(6, 5));
    menu.hide();
}

// Clicking the header of column 3 selects that whole column, 16 cells. The Shift-click on column
// 5's header then covers columns 3 to 5, three times as many.
TEST_F(GridTest, ColumnHeaderClickSelectsWholeColumnsWhenSelectionIsOn)
{
    grid->m_selectionEnabled = true;
    Click(0, 3);
    EXPECT_EQ(grid->SelectedCells().size(), 16u);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, Center(0, 5));
    EXPECT_EQ(grid->SelectedCells().size(), 16u * 3u) << "Shift extends from the focus column";
}

// One divider drag: where the pointer goes, the mouse mode and cursor expected while it hovers
// there, and the size that results.
struct DividerCase {
    const char* name;
    int row, col;          // header cell whose far edge is dragged
    QPoint grab;           // offset from the cell's bottom-right corner
    QPoint drag;
    int mode;
    Qt::CursorShape cursor;
    int expected;          // new size of the dragged row or column
};

void PrintTo(const DividerCase& c, std::ostream* out)
{
    *out << c.name;
}

class GridDivider : public GridTest, public ::testing::WithParamInterface<DividerCase> {};

// Hovering over the edge alone must set the mouse mode and cursor. Only then are the press, drag
// and release sent.
TEST_P(GridDivider, DragResizes)
{
    const DividerCase& c = GetParam();
    grid->SetResizeAllowed(true, true);
    QRect rect;
    ASSERT_TRUE(grid->CellRect(c.row, c.col, rect));
    const QPoint edge = rect.bottomRight() + c.grab;
    Move(edge);
    EXPECT_EQ(grid->m_mouseMode, c.mode);
    EXPECT_EQ(grid->viewport()->cursor().shape(), c.cursor);

    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, edge);
    const QPoint to = edge + c.drag;
    Move(to, Qt::LeftButton);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, to);
    Drain();

    // The mode chooses whether the column width or the row height is checked.
    const bool column = c.mode == CGridCtrl::MODE_OVER_COLUMN_EDGE;
    EXPECT_EQ(column ? grid->ColumnSize(c.col) : grid->RowSize(c.row), c.expected);
    EXPECT_EQ(grid->m_mouseMode, CGridCtrl::MODE_IDLE);
    // After the release the mode returns to idle, and the last note is the command with code 0,
    // not a begin-edit.
    EXPECT_EQ(recorder->notes.back().code, 0) << "a divider drag asks for no edit";
}

INSTANTIATE_TEST_SUITE_P(Dividers, GridDivider,
    ::testing::Values(
        DividerCase { "column_wider", 0, 2, { -1, -14 }, { 30, 0 }, CGridCtrl::MODE_OVER_COLUMN_EDGE, Qt::SizeHorCursor, 70 - 2 + 30 },
        DividerCase { "column_narrower", 0, 2, { -1, -14 }, { -40, 0 }, CGridCtrl::MODE_OVER_COLUMN_EDGE, Qt::SizeHorCursor, 70 - 2 - 40 },
        // Dragged left past the column's own left edge: held at the edge, width 0.
        DividerCase { "column_past_origin", 0, 2, { -1, -14 }, { -100, 0 }, CGridCtrl::MODE_OVER_COLUMN_EDGE, Qt::SizeHorCursor, 0 },
        DividerCase { "row_taller", 3, 0, { -20, -1 }, { 0, 15 }, CGridCtrl::MODE_OVER_ROW_EDGE, Qt::SizeVerCursor, 21 - 2 + 15 }),
    [](const auto& info) { return std::string(info.param.name); });

// A Ctrl-click adds (5,5) to the earlier (2,2), while a plain click replaces both with (7,7).
TEST_F(GridTest, CtrlClickKeepsEarlierSelection)
{
    grid->m_selectionEnabled = true;
    Click(2, 2);
    Click(5, 5, Qt::ControlModifier);
    EXPECT_EQ(grid->SelectedCells(), (std::set<CellPos> { { 2, 2 }, { 5, 5 } }));
    Click(7, 7);
    EXPECT_EQ(grid->SelectedCells(), (std::set<CellPos> { { 7, 7 } }));
}

TEST_F(GridTest, RightButtonShowsMenuOnlyOverSelection)
{
    QMenu menu;
    menu.addAction(QStringLiteral("Read"));
    grid->SetContextMenu(&menu);

    // With selection off, a right click shows no menu.
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, Center(2, 2));
    EXPECT_FALSE(menu.isVisible()) << "with selection off there is nothing for the menu to act on";

    grid->m_selectionEnabled = true;
    // With selection on and a block containing (2,2), the same right click opens the menu.
    grid->SelectRange(2, 2, 3, 3, false);
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, Center(2, 2));
    EXPECT_TRUE(menu.isVisible());
    menu.hide();

    // The Menu key opens it over the focus cell.
    grid->SelectCells({ 4, 4 }, { 4, 4 });
    // A keyboard context-menu event carries no useful position, so the grid places the menu by the
    // focus cell.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(grid.get(), &key);
    ASSERT_TRUE(menu.isVisible());
    // The point one pixel right of and below the centre of (4,4), in screen coordinates, must fall
    // inside the menu's geometry.
    EXPECT_TRUE(menu.geometry().contains(grid->viewport()->mapToGlobal(Center(4, 4)) + QPoint(1, 1)));
    menu.hide();
}

}
