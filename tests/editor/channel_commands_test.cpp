// The channel table's commands on the real view: blocks through the
// clipboard (copy, cut, paste with its questions and refusals), the routing
// of Paste between a text field, an open cell editor and the table, and
// moved rows taking the selection along. The window-level keys and menus are
// tried through the display server (tests/e2e/scenarios_channels.py).

#include "editor/editor_fixture.h"

#include "editor/freq_cell_edit.h"
#include "editor/ptt_id_code_edit.h"
#include "grid/grid_ctrl.h"

#include <QApplication>
#include <QClipboard>
#include <QtTest/QTest>

namespace {

class ChannelCommands : public EditorFixture
{
protected:
    void SetUp() override
    {
        Start();
        // The sample was stored without marking: it is where undo stops.
        doc->StartNewHistory();
    }

    void SelectRows(int first, int last)
    {
        ClickCell(first, 0);
        QRect rect;
        ASSERT_TRUE(Grid()->CellRect(last, 0, rect));
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::ShiftModifier, rect.center());
        ASSERT_TRUE(Grid()->hasFocus());
    }

    static void SetClipboard(const char* text)
    {
        QApplication::clipboard()->setText(QString::fromUtf8(text));
    }
    static std::string Clipboard() { return QApplication::clipboard()->text().toStdString(); }

    std::string Row(int row) const
    {
        std::string text;
        for (int c = 1; c <= 11; ++c)
            text += (c > 1 ? "|" : "") + Cell(row, c).toStdString();
        return text;
    }
};

const char* const kChannel1 = "446.00625|67.0|446.00625|67.0|Yes|Wide|High|No|No|No|No";
const char* const kChannel2 = "440.00000|D023N|445.00000|Off|Yes|Wide|High|No|No|No|No";

TEST_F(ChannelCommands, CopiedRowsPasteFromTheFocusCellAsOneUndoStep)
{
    SelectRows(1, 2);
    view->OnEditCopy();
    EXPECT_EQ(Clipboard(),
        "446.00625\t67.0\t446.00625\t67.0\tYes\tWide\tHigh\tNo\tNo\tNo\tNo\n"
        "440.00000\tD023N\t445.00000\tOff\tYes\tWide\tHigh\tNo\tNo\tNo\tNo\n");

    ClickCell(8, 0);
    view->OnEditPaste();
    EXPECT_TRUE(boxes.empty()) << "nothing to ask";
    EXPECT_EQ(Row(8), kChannel1);
    EXPECT_EQ(Row(9), kChannel2);
    EXPECT_EQ(Grid()->SelectionSpan().maxRow, 9) << "the pasted block is selected";
    ASSERT_TRUE(doc->Undo());
    EXPECT_TRUE(doc->IsRxEmpty(8));
    EXPECT_TRUE(doc->IsRxEmpty(9));
    EXPECT_FALSE(doc->CanUndo());
}

TEST_F(ChannelCommands, APasteThatDoesNotFitSaysHowMuchAndAsksFirst)
{
    SetClipboard("441\t\t\t\t\t\t\t\t\t\t\tx\ty\n442\n443\n");
    ClickCell(15, 0);
    const RadioImage before = doc->Image();
    answers = { IDCANCEL };
    view->OnEditPaste();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(
                  "The clipboard holds 3 rows of up to 13 cells. From this cell on, 1 of its rows and "
                  "2 of its columns do not fit"),
        std::string::npos)
        << boxes[0].text;
    EXPECT_EQ(doc->Image().bytes, before.bytes);

    view->OnEditPaste();
    EXPECT_EQ(Cell(15, 1).toStdString(), "441.00000");
    EXPECT_EQ(Cell(16, 1).toStdString(), "442.00000");
}

TEST_F(ChannelCommands, AWrongCellRefusesThePasteWithItsChannelAndReason)
{
    SetClipboard("441\tloud\n");
    ClickCell(3, 0);
    const RadioImage before = doc->Image();
    view->OnEditPaste();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
        "Nothing was pasted. The clipboard holds an error:\nchannel 3: rxTone \"loud\" is not a tone: the "
        "off text, a "
        "CTCSS tone such as 88.5 or a DCS code such as D023N");
    EXPECT_EQ(doc->Image().bytes, before.bytes);
}

TEST_F(ChannelCommands, CutCopiesThenEmptiesAndNamesThePriorityChannelItClears)
{
    SelectRows(2, 2);
    answers = { IDOK };
    view->OnEditCut();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("channel 2: the priority channel is now none"), std::string::npos)
        << boxes[0].text;
    EXPECT_EQ(Clipboard(), "440.00000\tD023N\t445.00000\tOff\tYes\tWide\tHigh\tNo\tNo\tNo\tNo\n");
    EXPECT_TRUE(doc->IsRxEmpty(2));
    EXPECT_EQ(doc->GetPriorityChannel(), 0);
}

TEST_F(ChannelCommands, PasteGoesToAFocusedFieldToAnOpenEditorOrWithABlockToTheTable)
{
    // Edit → Paste with a settings field focused pastes into the field; the table stays.
    auto* code = Control<CPttIdCodeEdit>(1040);
    code->setFocus(Qt::OtherFocusReason);
    SetClipboard("12AB");
    const RadioImage before = doc->Image();
    view->OnEditPaste();
    EXPECT_EQ(code->text().toStdString(), "12AB");
    view->OnChannelMoveDown();
    EXPECT_EQ(doc->Image().bytes, before.bytes);

    // One value: the paste key does nothing in a cell editor, as ever.
    ClickCell(3, 1);
    auto* editor = Control<CFreqCellEdit>(1017);
    ASSERT_TRUE(editor->hasFocus());
    SetClipboard("441.5");
    QTest::keyClick(editor, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(editor->text().toStdString(), "");
    QTest::keyClick(editor, Qt::Key_Escape);

    // A block pasted there goes into the table from that cell; the edit ends unchanged.
    ClickCell(3, 1);
    SetClipboard("441\n442\n");
    QTest::keyClick(editor, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(Cell(3, 1).toStdString(), "441.00000");
    EXPECT_EQ(Cell(4, 1).toStdString(), "442.00000");
}

TEST_F(ChannelCommands, MovedRowsTakeTheSelectionAndThePriorityChannelAlong)
{
    SelectRows(1, 2);
    view->OnChannelMoveDown();
    EXPECT_EQ(Row(2), kChannel1);
    EXPECT_EQ(Row(3), kChannel2);
    EXPECT_EQ(doc->GetPriorityChannel(), 3);
    const CellSpan span = Grid()->SelectionSpan();
    EXPECT_EQ(span.minRow, 2);
    EXPECT_EQ(span.maxRow, 3);
    EXPECT_EQ(Grid()->FocusPos().row, 3) << "the focus went with the row it was on";

    view->OnChannelMoveUp();
    view->OnChannelMoveUp();
    EXPECT_EQ(Row(1), kChannel1) << "the top row ends the move";
    EXPECT_EQ(Grid()->SelectionSpan().minRow, 1);
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(Row(2), kChannel1) << "each move is its own step";
}

} // namespace
