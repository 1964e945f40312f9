// The channel table and its in-place editors as a screen reader reads them:
// the table's shape, headers and cell texts against what the grid shows, the
// focus cell after real key presses, read-only cells, the events that tell a
// reader about moves, new texts and a new shape, and the editors' names.

#include "editor/editor_fixture.h"
#include "grid/grid_accessible.h"
#include "grid/grid_ctrl.h"
#include "settings/lang_string.h"
#include "settings/settings_file.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest/QTest>

namespace {

// Each test runs the base class's SetUp and then Start, in that order, so the grid, its cells and
// the view exist before a test body runs.
class ChannelTableA11y : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        Start();
    }

    // Both helpers ask Qt for the grid's accessible interface on each call instead of keeping a
    // pointer, so a test that changes the grid's shape reads the interface as it is at that
    // moment.
    QAccessibleInterface* Table() const { return QAccessible::queryAccessibleInterface(Grid()); }
    QAccessibleTableInterface* TableIface() const { return Table()->tableInterface(); }

    // Keyboard entry into the grid, as Tab from the control before it does.
    void TabIntoGrid()
    {
        // Focus is moved away first because setFocus on a widget that already has focus brings no
        // focus change. processEvents lets the focus events arrive before hasFocus is checked.
        FocusElsewhere();
        Grid()->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(Grid()->hasFocus());
    }

    // (row, column) of the focused child in grid coordinates, or (-1, -1).
    CellPos FocusedCell() const
    {
        // The accessible table counts data cells only, so its indices are shifted by the fixed
        // rows and columns: with one of each, accessible (0, 0) becomes grid (1, 1). The default
        // CellPos comes back when there is no focus child or the focus child is no table cell, as
        // before the grid is entered.
        QAccessibleInterface* focus = Table()->focusChild();
        if (!focus || !focus->tableCellInterface())
            return {};
        return { focus->tableCellInterface()->rowIndex() + Grid()->FixedRows(),
            focus->tableCellInterface()->columnIndex() + Grid()->FixedColumns() };
    }
};

// The header row and column are no rows or columns of the accessible table, but they are still
// children. So 17 grid rows and 12 grid columns give a 16 by 11 table and 204 children.
TEST_F(ChannelTableA11y, TableShapeHeadersAndTextsEqualTheGrid)
{
    QAccessibleInterface* table = Table();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->role(), QAccessible::Table);
    EXPECT_EQ(table->text(QAccessible::Name), QStringLiteral("Channel table"));
    QAccessibleTableInterface* t = TableIface();
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->rowCount(), Grid()->Rows() - 1);
    ASSERT_EQ(t->columnCount(), Grid()->Columns() - 1);
    EXPECT_EQ(t->rowCount(), 16);
    EXPECT_EQ(t->columnCount(), 11);
    EXPECT_EQ(table->childCount(), Grid()->Rows() * Grid()->Columns());

    // Data cell (r, c) is grid cell (r + 1, c + 1). Its one column header carries the grid's row-0
    // text and its one row header the row number, so cell (0, 0) has row header "1".
    for (int r = 0; r < t->rowCount(); ++r) {
        for (int c = 0; c < t->columnCount(); ++c) {
            QAccessibleInterface* cell = t->cellAt(r, c);
            ASSERT_NE(cell, nullptr) << r << "," << c;
            EXPECT_EQ(cell->role(), QAccessible::Cell);
            EXPECT_EQ(cell->text(QAccessible::Name), Cell(r + 1, c + 1)) << r << "," << c;
            QAccessibleTableCellInterface* ci = cell->tableCellInterface();
            ASSERT_NE(ci, nullptr);
            EXPECT_EQ(ci->rowIndex(), r);
            EXPECT_EQ(ci->columnIndex(), c);
            const QList<QAccessibleInterface*> columnHeaders = ci->columnHeaderCells();
            ASSERT_EQ(columnHeaders.size(), 1);
            EXPECT_EQ(columnHeaders.front()->role(), QAccessible::ColumnHeader);
            EXPECT_EQ(columnHeaders.front()->text(QAccessible::Name), Cell(0, c + 1));
            const QList<QAccessibleInterface*> rowHeaders = ci->rowHeaderCells();
            ASSERT_EQ(rowHeaders.size(), 1);
            EXPECT_EQ(rowHeaders.front()->role(), QAccessible::RowHeader);
            EXPECT_EQ(rowHeaders.front()->text(QAccessible::Name), QString::number(r + 1));
            // The child list and the table coordinates name the same object.
            EXPECT_EQ(table->child(table->indexOfChild(cell)), cell);
            EXPECT_EQ(cell->parent(), table);
        }
    }
    // One past the last row or column gives nullptr, not a wrapped or clamped cell.
    EXPECT_EQ(t->cellAt(t->rowCount(), 0), nullptr);
    EXPECT_EQ(t->cellAt(0, t->columnCount()), nullptr);
    EXPECT_EQ(t->columnDescription(0), Cell(0, 1));
    EXPECT_EQ(t->cellAt(0, 0)->text(QAccessible::Name), QStringLiteral("446.00625"));
}

TEST_F(ChannelTableA11y, ReadOnlyCellsAreNotEditable)
{
    struct Case
    {
        int row, col;
        bool editable;
    };
    // Channel 3 is empty: only its receive frequency opens an editor.
    const Case cases[] = { { 1, 1, true }, { 1, 4, true }, { 3, 1, true }, { 3, 2, false }, { 3, 7, false } };
    // The cases are in grid coordinates, so the accessible lookup subtracts one from each.
    // editable and readOnly must be exact opposites and agree with the grid's own ReadOnly for
    // that cell.
    for (const Case& c : cases) {
        ASSERT_EQ(ReadOnly(c.row, c.col), !c.editable);
        const QAccessible::State state = TableIface()->cellAt(c.row - 1, c.col - 1)->state();
        EXPECT_EQ(state.editable, c.editable) << c.row << "," << c.col;
        EXPECT_EQ(state.readOnly, !c.editable) << c.row << "," << c.col;
    }
    // Child 0 of the full child list, which includes the header cells, reports read-only.
    EXPECT_TRUE(Table()->child(0)->state().readOnly);
}

TEST_F(ChannelTableA11y, FocusCellFollowsTheKeys)
{
    EXPECT_EQ(FocusedCell(), CellPos {});
    TabIntoGrid();
    // Entered from the keyboard, the grid starts at the first data cell.
    EXPECT_EQ(FocusedCell(), (CellPos { 1, 1 }));
    // From (1, 1), two Down presses and one Right reach grid cell (3, 2). The grid's focus
    // position and the accessible focus child must agree, and cell (1, 1) must drop its focused
    // state.
    QTest::keyClick(Grid(), Qt::Key_Down);
    QTest::keyClick(Grid(), Qt::Key_Down);
    QTest::keyClick(Grid(), Qt::Key_Right);
    EXPECT_EQ(Grid()->FocusPos(), (CellPos { 3, 2 }));
    EXPECT_EQ(FocusedCell(), (CellPos { 3, 2 }));
    QAccessibleInterface* focus = Table()->focusChild();
    EXPECT_TRUE(focus->state().focused);
    EXPECT_FALSE(TableIface()->cellAt(0, 0)->state().focused);
    // End keeps the column and jumps to grid row 16, the last of the 16 data rows.
    QTest::keyClick(Grid(), Qt::Key_End);
    EXPECT_EQ(FocusedCell(), (CellPos { 16, 2 }));
}

TEST_F(ChannelTableA11y, CtrlTabLeavesTheGridBothWays)
{
    TabIntoGrid();
    // Plain Tab stays in the grid and moves from (1, 1) to (1, 2). Only with Ctrl held do Tab and
    // Shift+Tab hand the focus on, which is why the grid is entered again before the backward
    // case.
    QTest::keyClick(Grid(), Qt::Key_Tab);
    EXPECT_TRUE(Grid()->hasFocus()) << "plain Tab moves between cells";
    EXPECT_EQ(Grid()->FocusPos(), (CellPos { 1, 2 }));
    QTest::keyClick(Grid(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_FALSE(Grid()->hasFocus());
    TabIntoGrid();
    QTest::keyClick(Grid(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(Grid()->hasFocus());
}

TEST_F(ChannelTableA11y, ShapeAndTextChangesAreSeenAtOnce)
{
    // The cast checks that Qt returns the grid's own accessible class and not a generic widget
    // interface.
    auto* table = dynamic_cast<CGridAccessible*>(Table());
    ASSERT_NE(table, nullptr);
    // Accessible cell (4, 2) is grid cell (5, 3). The new text is read through the interface
    // fetched before the change.
    QAccessibleInterface* cell = TableIface()->cellAt(4, 2);
    Grid()->SetCellText(5, 3, QStringLiteral("451.00000"));
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("451.00000"));

    const int rows = Grid()->Rows();
    // Accessible row rows - 2 is the last data row. With 17 grid rows that is row 15; after
    // SetRows(16) the table has 15 rows, cellAt(15, 0) is nullptr, and the interface fetched
    // earlier can still be asked and answers invalid.
    QAccessibleInterface* last = TableIface()->cellAt(rows - 2, 0);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->isValid());
    ASSERT_TRUE(Grid()->SetRows(rows - 1));
    EXPECT_EQ(TableIface()->rowCount(), rows - 2);
    EXPECT_EQ(Table()->childCount(), (rows - 1) * Grid()->Columns());
    EXPECT_EQ(TableIface()->cellAt(rows - 2, 0), nullptr);
    EXPECT_FALSE(last->isValid()) << "a cell of a row that went away reports itself invalid";
}

TEST_F(ChannelTableA11y, FrequencyEditorAnnouncesItsCellAndGivesTheFocusBack)
{
    TabIntoGrid();
    // Return on the first data cell opens the line edit with ID 1017 and focuses it. Its name
    // joins the column header and the channel number, and its value is the cell's current text.
    QTest::keyClick(Grid(), Qt::Key_Return);
    auto* editor = Control<QLineEdit>(1017);
    ASSERT_TRUE(editor->isVisible());
    ASSERT_TRUE(editor->hasFocus());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(editor);
    EXPECT_EQ(iface->text(QAccessible::Name), Cell(0, 1) + QStringLiteral(", channel 1"));
    EXPECT_EQ(iface->text(QAccessible::Value), QStringLiteral("446.00625"));

    // The cell does not keep the typed text: after Return it reads 446.00500, the committed value
    // as the grid shows it. The focus is back on the same grid cell.
    QTest::keyClicks(editor, QStringLiteral("446.0031"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(Grid()->hasFocus());
    EXPECT_EQ(FocusedCell(), (CellPos { 1, 1 }));
    EXPECT_EQ(Table()->focusChild()->text(QAccessible::Name), QStringLiteral("446.00500"));
}

TEST_F(ChannelTableA11y, EditorNameFollowsTheLanguage)
{
    // OnUpdate after loading the language file rewrites the header texts. The assertion ties the
    // first column header to LoadChText(1), so the name checks below use the new language's
    // header.
    SetLanguageFile(std::string(VELMAR_RESOURCE_DIR) + "/chinese.lang");
    view->OnUpdate(nullptr, 0);
    ASSERT_EQ(Cell(0, 1), QString::fromStdString(LoadChText(1)));
    TabIntoGrid();
    QTest::keyClick(Grid(), Qt::Key_Return);
    auto* editor = Control<QLineEdit>(1017);
    ASSERT_TRUE(editor->hasFocus());
    // The separator and the word before the channel number also come from the loaded language, as
    // does the table's own name.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(editor)->text(QAccessible::Name),
        Cell(0, 1) + QStringLiteral("\uFF0C\u4FE1\u9053 1"));
    EXPECT_EQ(Table()->text(QAccessible::Name), QStringLiteral("\u4FE1\u9053\u8868"));
    QTest::keyClick(editor, Qt::Key_Escape);
}

TEST_F(ChannelTableA11y, ListEditorsAreNamedAfterTheirCell)
{
    struct Case
    {
        int col;
        int editorId;
    };
    // Column 2 opens the list editor with ID 1019 and column 6 the one with ID 1018. Each must
    // name itself after its header and channel 2, give the same text as its description and the
    // cell's text as its value.
    const Case cases[] = { { 2, 1019 }, { 6, 1018 } };
    for (const Case& c : cases) {
        TabIntoGrid();
        // The grid is entered afresh on each pass and moved to row 2 of the case's column before
        // Return opens the editor.
        Grid()->SetFocusPos(2, c.col);
        QTest::keyClick(Grid(), Qt::Key_Return);
        auto* editor = Control<QComboBox>(c.editorId);
        ASSERT_TRUE(editor->hasFocus()) << c.col;
        const QString expected = Cell(0, c.col) + QStringLiteral(", channel 2");
        EXPECT_EQ(editor->accessibleName(), expected);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(editor)->text(QAccessible::Description), expected);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(editor)->text(QAccessible::Value), Cell(2, c.col));
        // Escape closes the list without committing and hands the focus back to the cell the
        // editor opened from.
        QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_TRUE(Grid()->hasFocus());
        EXPECT_EQ(FocusedCell(), (CellPos { 2, c.col }));
    }
}

} // namespace
