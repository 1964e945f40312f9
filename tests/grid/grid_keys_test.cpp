// Keys, scrolling and the wheel: focus moves with their edges, Tab wrap with
// scrolling, Page Down at the end, whole-cell scroll steps.

#include "grid_fixture.h"

#include <QLineEdit>

#include <climits>

namespace {

// One key case: the focused cell before, the key with its modifiers, and the cell expected after.
struct KeyCase {
    const char* name;
    CellPos start;
    int key;
    Qt::KeyboardModifiers mods;
    CellPos expected;
};

void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << c.name;
}

class GridKeys : public GridTest, public ::testing::WithParamInterface<KeyCase> {};

// The default grid has 16 rows and 11 columns, as the edge cases in the table show.
TEST_P(GridKeys, MoveFocus)
{
    const KeyCase& c = GetParam();
    grid->SetFocusPos(c.start.row, c.start.col);
    // Notes from placing the start cell are cleared, so only the key's notes are checked.
    recorder->notes.clear();

    Key(c.key, c.mods);

    EXPECT_EQ(grid->FocusPos(), c.expected);
    // A key that leaves the focus in place sends no notes; a move ends with an Entered note for
    // the new cell.
    if (c.expected == c.start) {
        EXPECT_TRUE(recorder->notes.empty());
    } else {
        ASSERT_FALSE(recorder->notes.empty());
        EXPECT_EQ(recorder->notes.back(), Entered(c.expected.row, c.expected.col));
    }
}

// Edge keys stay put, Tab and Shift+Tab wrap between rows but not past the first or last cell,
// Home and End go to the first and last row in the same column, and Page keys reach the ends when
// there is nothing to scroll.
INSTANTIATE_TEST_SUITE_P(Table, GridKeys,
    ::testing::Values(KeyCase { "down", { 3, 3 }, Qt::Key_Down, {}, { 4, 3 } },
        KeyCase { "down_last_row", { 16, 3 }, Qt::Key_Down, {}, { 16, 3 } },
        KeyCase { "up_first_row", { 1, 3 }, Qt::Key_Up, {}, { 1, 3 } },
        KeyCase { "left_first_column", { 3, 1 }, Qt::Key_Left, {}, { 3, 1 } },
        KeyCase { "right_last_column", { 3, 11 }, Qt::Key_Right, {}, { 3, 11 } },
        KeyCase { "tab", { 3, 5 }, Qt::Key_Tab, {}, { 3, 6 } },
        KeyCase { "tab_wraps", { 3, 11 }, Qt::Key_Tab, {}, { 4, 1 } },
        KeyCase { "tab_last_cell", { 16, 11 }, Qt::Key_Tab, {}, { 16, 11 } },
        KeyCase { "backtab", { 3, 5 }, Qt::Key_Backtab, Qt::ShiftModifier, { 3, 4 } },
        KeyCase { "shift_tab_wraps", { 4, 1 }, Qt::Key_Tab, Qt::ShiftModifier, { 3, 11 } },
        KeyCase { "shift_tab_first_cell", { 1, 1 }, Qt::Key_Backtab, Qt::ShiftModifier, { 1, 1 } },
        KeyCase { "home", { 9, 4 }, Qt::Key_Home, {}, { 1, 4 } },
        KeyCase { "end", { 2, 4 }, Qt::Key_End, {}, { 16, 4 } },
        KeyCase { "page_down_cannot_scroll", { 2, 4 }, Qt::Key_PageDown, {}, { 16, 4 } },
        KeyCase { "page_up_cannot_scroll", { 9, 4 }, Qt::Key_PageUp, {}, { 1, 4 } },
        KeyCase { "letter", { 3, 3 }, Qt::Key_A, {}, { 3, 3 } }),
    [](const auto& info) { return std::string(info.param.name); });

// With no focus cell Return sends nothing; with one, Enter sends exactly one BeginEdit note for
// that cell.
TEST_F(GridTest, EnterAsksForEditOfFocusCellOnly)
{
    Key(Qt::Key_Return);
    EXPECT_TRUE(recorder->notes.empty()) << "no focus cell, nothing to edit";

    grid->SetFocusPos(6, 7);
    recorder->notes.clear();
    Key(Qt::Key_Enter);
    const std::vector<Note> expected { BeginEdit(6, 7) };
    EXPECT_EQ(recorder->notes, expected);
}

// A client area that shows only part of the table: columns scroll sideways,
// rows scroll down.
class SmallGridTest : public GridTest {
protected:
    // A 400 by 150 client: narrower than the 823-pixel table and shorter than its 16 rows of 21
    // pixels.
    void SetUp() override { Make(400, 150); }
    int HPos() const { return grid->horizontalScrollBar()->value(); }
    int VPos() const { return grid->verticalScrollBar()->value(); }
};

TEST_F(SmallGridTest, ScrollRangesFollowTableAndClient)
{
    // Each page is the client size less the part that does not scroll: 28 pixels of heading height
    // and 40 pixels of width.
    const int vPage = 150 - 28;
    const int hPage = 400 - 40;
    // With these numbers the vertical maximum is 336 - 122 = 214 and the horizontal one is 783 -
    // 360 = 423; ScrollMax reports the last pixel of the rows, 335.
    EXPECT_EQ(grid->ScrollMax(Qt::Vertical), 16 * 21 - 1);
    EXPECT_EQ(grid->verticalScrollBar()->maximum(), 16 * 21 - vPage);
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), (823 - 40) - hPage);

    // A 900 by 400 client holds all 336 pixels of rows, so nothing scrolls vertically.
    Make(900, 400);
    EXPECT_EQ(grid->ScrollMax(Qt::Vertical), 0) << "all rows fit";
    EXPECT_EQ(grid->verticalScrollBar()->maximum(), 0);
}

TEST_F(SmallGridTest, LineStepsMoveByWholeCells)
{
    // The first column step goes to 80, where column 2 starts, and the next to 150, so the first
    // two columns are 80 and 70 pixels wide.
    grid->OnHScroll(CGridCtrl::SB_LINEDOWN);
    EXPECT_EQ(HPos(), 80);
    EXPECT_EQ(grid->TopLeftScrollCell().col, 2);
    grid->OnHScroll(CGridCtrl::SB_LINEDOWN);
    EXPECT_EQ(HPos(), 150);
    grid->OnHScroll(CGridCtrl::SB_LINEUP);
    EXPECT_EQ(HPos(), 80);

    // SB_BOTTOM reaches the scroll bar's maximum; a line step from there does not go past it.
    grid->OnVScroll(CGridCtrl::SB_BOTTOM);
    const int bottom = VPos();
    EXPECT_EQ(bottom, grid->verticalScrollBar()->maximum());
    grid->OnVScroll(CGridCtrl::SB_LINEDOWN);
    EXPECT_EQ(VPos(), bottom) << "no further than the end";
    const CellSpan whole = grid->WholeVisibleScrollSpan();
    EXPECT_EQ(whole.maxRow, 16) << "the last row is wholly shown at the end";

    grid->OnVScroll(CGridCtrl::SB_TOP);
    EXPECT_EQ(VPos(), 0);
    // SB_ENDSCROLL leaves the position where it is.
    grid->OnVScroll(CGridCtrl::SB_ENDSCROLL);
    EXPECT_EQ(VPos(), 0);
}

TEST_F(SmallGridTest, ScrollBarArrowsStepByCells)
{
    // A single step is one row, 21 pixels, down, or one column, 80 pixels, sideways.
    grid->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(VPos(), 21);
    grid->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(HPos(), 80);
    grid->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(HPos(), 0);

    // A page step adds the 122-pixel page to the 21 already scrolled, giving 143.
    grid->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(VPos(), 21 + (150 - 28)) << "a page is the client height below the heading";
    // Dragging is not snapped: at 50 pixels row 3, which starts at 42, is cut, so the first whole
    // row is row 4, starting at 63.
    grid->verticalScrollBar()->setSliderPosition(50);
    EXPECT_EQ(VPos(), 50) << "the thumb goes where it is dragged";
    EXPECT_EQ(grid->TopLeftScrollCell().row, 4) << "and the display starts at the next whole row";
    grid->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(VPos(), 0);
}

TEST_F(SmallGridTest, TabWrapScrollsDownAndBackToTheLeft)
{
    // Column 11 lies past the right edge, so the first Tab has to scroll it in; the wrap to row 4
    // then scrolls back to the left edge.
    grid->SetFocusPos(3, 10);
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid->FocusPos(), (CellPos { 3, 11 }));
    ASSERT_GT(HPos(), 0) << "the last column was brought into view";
    EXPECT_TRUE(grid->IsCellShown(3, 11));

    Key(Qt::Key_Tab);
    EXPECT_EQ(grid->FocusPos(), (CellPos { 4, 1 }));
    EXPECT_EQ(HPos(), 0);
    EXPECT_TRUE(grid->IsCellShown(4, 1));
}

TEST_F(SmallGridTest, TabWrapBelowTheLastShownRowScrollsDown)
{
    // The wrap from row 6 to row 7 is expected to scroll both ways: back to the left and down.
    grid->SetFocusPos(6, 10);
    Key(Qt::Key_Tab);
    ASSERT_EQ(grid->FocusPos(), (CellPos { 6, 11 }));
    ASSERT_GT(HPos(), 0);
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid->FocusPos(), (CellPos { 7, 1 }));
    EXPECT_EQ(HPos(), 0);
    EXPECT_GT(VPos(), 0);
    EXPECT_TRUE(grid->IsCellShown(7, 1));
}

TEST_F(SmallGridTest, ShiftTabWrapScrollsToTheRightEnd)
{
    grid->SetFocusPos(4, 1);
    // Wrapping back from row 4, column 1 brings the far right column into view on row 3.
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->FocusPos(), (CellPos { 3, 11 }));
    EXPECT_TRUE(grid->IsCellShown(3, 11));
}

TEST_F(SmallGridTest, PageDownMovesByScrolledRowsThenToLastRow)
{
    // The first Page Down moves the focus by as many rows as the display scrolled, so the top row
    // moves from 1 by the same amount.
    grid->SetFocusPos(2, 2);
    Key(Qt::Key_PageDown);
    const int firstJump = grid->FocusPos().row - 2;
    EXPECT_GT(firstJump, 0);
    EXPECT_EQ(grid->TopLeftScrollCell().row, 1 + firstJump);

    // Bounded at ten presses so a focus that never reaches row 16 cannot hang the test.
    for (int i = 0; i < 10 && grid->FocusPos().row != 16; ++i)
        Key(Qt::Key_PageDown);
    EXPECT_EQ(grid->FocusPos().row, 16);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(grid->FocusPos().row, 16) << "at the end the focus stays on the last row";
}

TEST_F(SmallGridTest, DownPastTheBottomScrollsTheRowIn)
{
    grid->SetFocusPos(5, 1);
    // The span before any move; Down is pressed until the focus is one row past its last row.
    const CellSpan before = grid->VisibleScrollSpan();
    for (int i = 5; i < before.maxRow + 1; ++i)
        Key(Qt::Key_Down);
    EXPECT_EQ(grid->FocusPos().row, before.maxRow + 1);
    EXPECT_TRUE(grid->IsCellShown(before.maxRow + 1, 1));
    EXPECT_GT(VPos(), 0);
}

TEST_F(SmallGridTest, WheelScrollsLinesPerNotchAfterEventsRun)
{
    // Starting at the bottom leaves room for the first notch to scroll up.
    grid->OnVScroll(CGridCtrl::SB_BOTTOM);
    const int top = grid->TopLeftScrollCell().row;
    // Three lines per notch is what the grid read from the wheel setting in this environment.
    ASSERT_EQ(grid->m_wheelLines, 3);

    QWheelEvent away(QPointF(50, 50), grid->viewport()->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, 120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // A positive delta scrolls up; the rows only move once the posted scrolls run in Drain, three
    // rows for one notch.
    QApplication::sendEvent(grid->viewport(), &away);
    EXPECT_EQ(grid->TopLeftScrollCell().row, top) << "the wheel posts its scrolls";
    Drain();
    EXPECT_EQ(grid->TopLeftScrollCell().row, top - 3);

    QWheelEvent toward(QPointF(50, 50), grid->viewport()->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, -120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // One notch back down returns to the starting top row.
    QApplication::sendEvent(grid->viewport(), &toward);
    Drain();
    EXPECT_EQ(grid->TopLeftScrollCell().row, top);
}

TEST_F(SmallGridTest, WheelScrollsPagesWhenSetToPageAtATime)
{
    // The global setting is saved and put back by the local struct's destructor, which also runs
    // when an assertion ends the test early.
    const int saved = QApplication::wheelScrollLines();
    // With the setting at INT_MAX, the grid built by Make keeps -1 and scrolls a page per notch.
    QApplication::setWheelScrollLines(INT_MAX);
    struct Restore {
        int lines;
        ~Restore() { QApplication::setWheelScrollLines(lines); }
    } restore { saved };
    // The grid is rebuilt so it reads the new setting.
    Make(400, 150);
    ASSERT_EQ(grid->m_wheelLines, -1);

    QWheelEvent toward(QPointF(50, 50), grid->viewport()->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, -120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &toward);
    Drain();
    // Expected page: 150 - 28 = 122 pixels from the top.
    EXPECT_EQ(VPos(), 150 - 28) << "one page down";
}

TEST_F(SmallGridTest, HugeWheelSettingDoesNotFloodTheQueue)
{
    // A billion lines for each of fifty notches; the test expects Drain to finish and the view to
    // rest at the bottom.
    grid->m_wheelLines = 1'000'000'000;
    QWheelEvent toward(QPointF(50, 50), grid->viewport()->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, -120 * 50),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &toward);
    Drain();
    EXPECT_EQ(VPos(), grid->verticalScrollBar()->maximum());
}

}

// In a form the grid keeps Tab where it cannot move: a key it left unaccepted
// would travel to the form, whose focus chain would move on to the next
// control. Ctrl+Tab is the way out.
TEST(GridInForm, TabAtTheEdgesStaysAndCtrlTabLeaves)
{
    // Each case gives the start cell, the key and whether the grid keeps the focus.
    const struct {
        const char* name;
        CellPos start;
        int key;
        Qt::KeyboardModifiers mods;
        bool stays;
    } cases[] = {
        { "tab_last_cell", { 16, 11 }, Qt::Key_Tab, {}, true },
        { "shift_tab_first_cell", { 1, 1 }, Qt::Key_Backtab, Qt::ShiftModifier, true },
        { "ctrl_tab", { 5, 5 }, Qt::Key_Tab, Qt::ControlModifier, false },
    };
    for (const auto& c : cases) {
        // A fresh form per case: a line edit before and after the grid in the tab chain, so a Tab
        // that escaped would land on the after field.
        QWidget form;
        auto* before = new QLineEdit(&form);
        auto* grid = new ProbeGrid(0, 0, 0, 0, &form);
        auto* after = new QLineEdit(&form);
        QWidget::setTabOrder(before, grid);
        QWidget::setTabOrder(grid, after);
        grid->setGeometry(0, 30, 900, 400);
        after->move(0, 440);
        ShapeLikeChannelTable(*grid);
        form.show();
        form.activateWindow();
        // Keyboard focus only works in the active window, so the case stops here if the form never
        // gets there.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form)) << c.name;
        grid->setFocus();
        grid->SetFocusPos(c.start.row, c.start.col);

        // The key goes to the grid; in all three cases its focused cell must not move.
        QTest::keyClick(grid, static_cast<Qt::Key>(c.key), c.mods);

        EXPECT_EQ(form.focusWidget() == grid, c.stays) << c.name;
        EXPECT_EQ(grid->FocusPos(), c.start) << c.name;
    }
}
