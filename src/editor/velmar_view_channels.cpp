// CVelmarView: the channel table's commands. Cut, Copy and Paste move cell
// texts through the clipboard as tab-separated lines (what spreadsheets
// exchange); Insert, Delete, Move and Sort work on whole channels. Each goes
// through the table's commit rules on a copy (model/channel_tools.h), asks
// first when a value would be stored other than given or a channel lost, and
// is stored as one undo step. UI thread only.

#include "editor/edit_commands.h"
#include "editor/freq_cell_edit.h"
#include "editor/option_cell_combo.h"
#include "editor/tone_cell_combo.h"
#include "editor/velmar_view.h"
#include "framework/message_box.h"
#include "grid/grid_ctrl.h"
#include "model/channel_tools.h"
#include "model/velmar_doc.h"
#include "settings/lang_string.h"
#include "templates/command_ids.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

#include <algorithm>
#include <string>

namespace {

// Replaces the first "%1", then the first "%2", and so on, with the values in order. Each mark is
// replaced at most once, and a value whose mark is missing is dropped. Example: "rows %1 of %2"
// with {"3","16"} gives "rows 3 of 16".
std::string WithValues(std::string text, std::initializer_list<std::string> values)
{
    int n = 1;
    for (const std::string& value : values) {
        std::string mark(1, '%');
        mark += std::to_string(n++);
        if (const auto at = text.find(mark); at != std::string::npos)
            text.replace(at, mark.size(), value);
    }
    return text;
}

// A block of more than one cell: what the table pastes rather than a field.
bool ClipboardHoldsBlock()
{
    const QString text = QGuiApplication::clipboard()->text();
    // A tab means more than one column, and a newline that survives trimming means more than one
    // line. A single cell copied with a trailing newline therefore still counts as field text.
    return text.contains(QLatin1Char('\t')) || text.trimmed().contains(QLatin1Char('\n'));
}

} // namespace

// An invalid selection span falls back to the focus cell as a one-cell span. Only the start of the
// span is checked against the channel rows; the end is clipped. Example: a selection of rows 3-20
// with 16 channels gives rows 3-16.
std::optional<ChannelBlock> CVelmarView::SelectedBlock() const
{
    if (!m_grid)
        return std::nullopt;
    const int rows = ChannelCount();
    CellSpan span = m_grid->SelectionSpan();
    if (!span.IsValidIn(m_grid->Rows(), m_grid->Columns())) {
        const CellPos focus = m_grid->FocusPos();
        span = { focus.row, focus.col, focus.row, focus.col };
    }
    if (span.minRow < 1 || span.minCol < 1 || span.minRow > rows)
        return std::nullopt;
    return ChannelBlock { span.minRow, span.minCol, std::min(span.maxRow, rows),
        std::min(span.maxCol, kChannelColumnCount - 1) };
}

QLineEdit* CVelmarView::FocusedField() const
{
    // qobject_cast gives nullptr when nothing has the focus or the focus is not a line edit, and
    // the clipboard commands then turn to the table.
    return qobject_cast<QLineEdit*>(QApplication::focusWidget());
}

bool CVelmarView::TableHasFocus() const
{
    const QWidget* focus = QApplication::focusWidget();
    // The three cell editors count as the table, so a command given while a cell is open still
    // works on the table.
    return focus && (focus == m_grid || focus == m_freqEdit || focus == m_toneList || focus == m_optionList);
}

void CVelmarView::EndOpenEdit()
{
    // An editor stores what it holds when it loses the focus; the table
    // command then starts from the stored value.
    if (QWidget* focus = QApplication::focusWidget(); focus && focus != m_grid)
        focus->clearFocus();
}

bool CVelmarView::AskToStore(const std::string& notice, const std::vector<ChannelCsvAdjustment>& adjustments)
{
    if (notice.empty() && adjustments.empty())
        return true;
    std::string question = notice;
    if (!adjustments.empty())
        question.append(question.empty() ? "" : "\n\n")
            .append(LoadLangString("IDS_TABLE_ADJUSTED"))
            .append("\n")
            .append(CEditCommands::AdjustmentLines(adjustments));
    // The confirmation line is always added. Only OK gives true; Cancel or closing the box gives
    // false.
    question.append("\n\n").append(LoadLangString("IDS_TABLE_CONFIRM"));
    return ShowMessageBox(this, question, LoadLangString("IDS_CONFIRM"), MB_OKCANCEL | MB_ICONEXCLAMATION)
        == IDOK;
}

bool CVelmarView::StoreTable(const RadioImage& image)
{
    CVelmarDoc* doc = GetDocument();
    if (!doc || !StoreChannelImage(*doc, image))
        return false;
    // A null sender refreshes every view, this one included, so the grid shows the values as
    // stored.
    doc->UpdateAllViews(nullptr);
    return true;
}

void CVelmarView::ShowNoCell()
{
    ShowMessageBox(
        this, LoadLangString("IDS_TABLE_NO_CELL"), LoadLangString("IDS_PROMPT"), MB_OK | MB_ICONINFORMATION);
}

void CVelmarView::OnEditCopy()
{
    // A focused line edit, the frequency cell editor among them, copies its own selected text
    // rather than cells.
    if (QLineEdit* field = FocusedField()) {
        field->copy();
        return;
    }
    if (!TableHasFocus())
        return;
    const CVelmarDoc* doc = GetDocument();
    const std::optional<ChannelBlock> block = SelectedBlock();
    // Copy changes nothing, so no open edit needs ending. Without a document or cells, the
    // clipboard keeps what it held.
    if (doc && block)
        QGuiApplication::clipboard()->setText(QString::fromStdString(CopyChannelCells(*doc, *block)));
}

void CVelmarView::OnEditCut()
{
    if (QLineEdit* field = FocusedField()) {
        field->cut();
        return;
    }
    if (!TableHasFocus())
        return;
    // Ends an open edit first, so the clear works on committed values; it says nothing when no
    // cells are selected.
    const std::optional<ChannelBlock> block = CommandBlock(false);
    if (!block)
        return;
    const CVelmarDoc& doc = *GetDocument();
    const ChannelCsvImport cleared = PrepareChannelsClear(doc, *block);
    if (cleared.ok() && AskToStore({}, cleared.adjustments)) {
        // The cells are copied from the document before StoreTable replaces its image, so the
        // clipboard gets the texts being cut, and only after the user agrees.
        QGuiApplication::clipboard()->setText(QString::fromStdString(CopyChannelCells(doc, *block)));
        StoreTable(cleared.image);
    }
    // The focus returns to the grid even after Cancel, since ending the edit may have taken it
    // from an editor.
    m_grid->setFocus(Qt::OtherFocusReason);
}

void CVelmarView::OnEditPaste()
{
    QLineEdit* field = FocusedField();
    // A focused field pastes into itself, except that the frequency editor passes a block of cells
    // on to the table.
    if (field && !(field == m_freqEdit && ClipboardHoldsBlock())) {
        field->paste();
        return;
    }
    if (!TableHasFocus())
        return;
    // A block pasted over an open cell editor goes into the table from that
    // cell; the edit ends unchanged, as with Escape.
    if (field == m_freqEdit) {
        // Restoring the saved text before the focus moves means the commit on focus loss stores
        // the value the cell already had.
        m_freqEdit->setText(m_freqEdit->SavedText());
        m_grid->setFocus(Qt::OtherFocusReason);
    }
    EndOpenEdit();
    const CVelmarDoc* doc = GetDocument();
    const CellPos at = m_grid ? m_grid->FocusPos() : CellPos {};
    // The paste starts at the focus cell, which must be in a channel row and a data column.
    if (!doc || at.row < 1 || at.col < 1 || at.row > ChannelCount())
        return;
    const std::string text = QGuiApplication::clipboard()->text().toStdString();
    if (text.empty()) {
        ShowMessageBox(this, LoadLangString("IDS_PASTE_EMPTY"), LoadLangString("IDS_PROMPT"),
            MB_OK | MB_ICONINFORMATION);
        return;
    }
    const ChannelPaste paste = PrepareChannelsPaste(*doc, text, at.row, at.col, ChannelCount());
    if (!paste.import.ok()) {
        ShowMessageBox(this,
            LoadLangString("IDS_PASTE_REJECTED") + "\n" + DescribeChannelsCsvError(paste.import, true),
            LoadLangString("IDS_ERROR"), MB_OK | MB_ICONERROR);
        return;
    }
    std::string notice;
    // Asks about the left-out part only when some rows or columns fell outside; %1-%4 take the
    // block size and the left-out counts.
    if (paste.rowsLeftOut > 0 || paste.columnsLeftOut > 0)
        notice = WithValues(LoadLangString("IDS_PASTE_LEFT_OUT"),
            { std::to_string(paste.blockRows), std::to_string(paste.blockColumns),
                std::to_string(paste.rowsLeftOut), std::to_string(paste.columnsLeftOut) });
    if (!AskToStore(notice, paste.import.adjustments))
        return;
    StoreTable(paste.import.image);
    // A firstRow of 0 means no cell was filled, so the selection stays. Otherwise the filled block
    // is selected, anchored at its last cell with the focus at the paste start.
    if (paste.filled.firstRow > 0)
        m_grid->SelectCells({ paste.filled.lastRow, paste.filled.lastColumn }, at);
    m_grid->setFocus(Qt::OtherFocusReason);
}

std::optional<ChannelBlock> CVelmarView::CommandBlock(bool sayWhenNone)
{
    EndOpenEdit();
    std::optional<ChannelBlock> block = GetDocument() ? SelectedBlock() : std::nullopt;
    if (!block && sayWhenNone)
        ShowNoCell();
    return block;
}

void CVelmarView::StoreReorder(const std::string& notice, const ChannelReorder& order)
{
    // On Cancel the image stays as it was; the grid gets the focus back either way.
    if (AskToStore(notice, order.adjustments))
        StoreTable(order.image);
    m_grid->setFocus(Qt::OtherFocusReason);
}

void CVelmarView::OnChannelInsert()
{
    const std::optional<ChannelBlock> block = CommandBlock(true);
    if (!block)
        return;
    const CVelmarDoc& doc = *GetDocument();
    // Inserts at the first selected row. A nonzero pushedOff is the number of the channel pushed
    // off the end, and the notice names it together with its frequency text read from the document
    // before the insert.
    const ChannelReorder order = InsertChannel(doc, block->firstRow, ChannelCount());
    std::string notice;
    if (order.pushedOff > 0)
        notice = WithValues(LoadLangString("IDS_INSERT_PUSHES_OFF"),
            { std::to_string(block->firstRow), std::to_string(order.pushedOff),
                doc.GetFreqText(order.pushedOff, true) });
    StoreReorder(notice, order);
}

void CVelmarView::OnChannelDelete()
{
    // Deleting asks no notice of its own; only adjustments from the commit rules are put to the
    // user.
    if (const std::optional<ChannelBlock> block = CommandBlock(true))
        StoreReorder({}, DeleteChannels(*GetDocument(), block->firstRow, block->lastRow, ChannelCount()));
}

void CVelmarView::MoveSelectedChannels(int step)
{
    // Keys that reach the window from a settings field leave the table alone.
    if (!TableHasFocus())
        return;
    const std::optional<ChannelBlock> block = CommandBlock(false);
    if (!block)
        return;
    const ChannelReorder order = MoveChannels(
        *GetDocument(), block->firstRow, block->lastRow, block->firstRow + step, ChannelCount());
    // When the image stays the same, the selection is left where it was.
    if (StoreTable(order.image)) {
        // The selection and the focus go with the channels.
        const CellPos focus = m_grid->FocusPos();
        const bool focusAtTop = focus.row == block->firstRow;
        const bool focusAtLeft = focus.col == block->firstColumn;
        // The anchor is the block corner opposite the focus, moved by step, so the selection keeps
        // its shape. Example: rows 3-5, columns 2-4, focus at (3,2), step +1 gives anchor (6,4)
        // and focus (4,2).
        const CellPos anchor { (focusAtTop ? block->lastRow : block->firstRow) + step,
            focusAtLeft ? block->lastColumn : block->firstColumn };
        m_grid->SelectCells(anchor, { focus.row + step, focus.col });
    }
    m_grid->setFocus(Qt::OtherFocusReason);
}

void CVelmarView::OnChannelMoveUp()
{
    MoveSelectedChannels(-1);
}

void CVelmarView::OnChannelMoveDown()
{
    MoveSelectedChannels(1);
}

void CVelmarView::OnChannelSort()
{
    // Sort works on every channel, so it needs no selection; it only ends an open edit and stores
    // without asking.
    EndOpenEdit();
    if (const CVelmarDoc* doc = GetDocument())
        StoreTable(SortChannelsByRxFrequency(*doc, ChannelCount()).image);
    if (m_grid)
        m_grid->setFocus(Qt::OtherFocusReason);
}

// Returning true stops the editor from pasting the block as text itself, after OnEditPaste has put
// it into the table.
bool CVelmarView::eventFilter(QObject* watched, QEvent* event)
{
    // A block of cells pasted into an open frequency editor goes to the table.
    if (watched == m_freqEdit && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste) && ClipboardHoldsBlock()) {
        OnEditPaste();
        return true;
    }
    return CView::eventFilter(watched, event);
}
