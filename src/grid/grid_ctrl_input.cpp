// Input of CGridCtrl: whole-cell scrolling, mouse, keys, wheel and the pop-up
// menu. Handlers stay small; the geometry lives in GridLayout.

#include "grid/grid_ctrl.h"

#include "grid/grid_accessible.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <climits>

namespace {

// Marks scrolls the grid carries out itself, which repaint exactly what they uncover.
class OwnScroll {
public:
    // Saves the flag's earlier value and sets it; the destructor puts back that saved value rather
    // than false, so a guard made while another is alive leaves the outer one in force.
    explicit OwnScroll(bool& flag)
        : m_flag(flag)
        , m_was(flag)
    {
        m_flag = true;
    }
    ~OwnScroll() { m_flag = m_was; }
    // Copying is deleted because each copy would restore the same referenced flag again when it is
    // destroyed.
    OwnScroll(const OwnScroll&) = delete;
    OwnScroll& operator=(const OwnScroll&) = delete;

private:
    bool& m_flag;
    bool m_was;
};

}

// ---- scrolling -------------------------------------------------------------

void CGridCtrl::OnHScroll(int code) { ScrollAxis(Qt::Horizontal, code); }
void CGridCtrl::OnVScroll(int code) { ScrollAxis(Qt::Vertical, code); }

// QAbstractScrollArea calls this whenever a scroll bar value changes. The dx/dy shift is ignored
// because cells are painted from the scroll position. A change made outside ScrollAxis (such as
// the setValue calls in keyPressEvent) repaints the whole viewport. Inside ScrollAxis, the
// OwnScroll guard suppresses this, since ScrollAxis shifts and invalidates the pixels itself.
void CGridCtrl::scrollContentsBy(int, int)
{
    if (!m_ownScroll)
        viewport()->update();
}

// Honours SetRedrawing: while redrawing is off, nothing is queued for repaint.
void CGridCtrl::InvalidateClient(const QRect& rect)
{
    if (m_redrawAllowed)
        viewport()->update(rect);
}

// Moves one axis by whole cells for line steps and by pixels for pages and the thumb; the bar
// value is a pixel offset. Everything is read before the bar changes. Example: the first scrolled
// column has index 5 and column 4 is 80 px wide; SB_LINEUP moves the bar back 80, shifts the
// scrolled part 80 px right, and repaints the 80 px strip just past the fixed columns.
void CGridCtrl::ScrollAxis(Qt::Orientation orientation, int code)
{
    // Scrolling takes the keyboard focus, so the keys go on acting on this grid.
    if (!hasFocus())
        setFocus();
    const bool horizontal = orientation == Qt::Horizontal;
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    const int p = bar->value();
    const CellPos topLeft = TopLeftScrollCell();
    const QRect client = viewport()->rect();
    const int first = horizontal ? topLeft.col : topLeft.row;
    const int fixedCount = horizontal ? m_fixedColumns : m_fixedRows;
    const int fixedSize = horizontal ? FixedColumnsWidth() : FixedRowsHeight();
    const int extent = horizontal ? client.width() : client.height();
    const int maxPos = horizontal ? m_hScrollMax : m_vScrollMax;
    const auto size = [&](int i) { return horizontal ? ColumnSize(i) : RowSize(i); };
    // The scrolled part of the client: everything past the fixed cells.
    const QRect scrolled = horizontal
        ? QRect(QPoint(fixedSize, client.top()), client.bottomRight())
        : QRect(QPoint(client.left(), fixedSize), client.bottomRight());
    // Held for the whole switch so that the setValue calls below reach scrollContentsBy with
    // m_ownScroll set and do not repaint everything.
    const OwnScroll own(m_ownScroll);

    switch (code) {
    case SB_LINEUP:
        // The step is the size of the cell just before the first scrolled one. There is none when
        // the first visible scrolled cell is already the first cell past the fixed ones.
        if (p > 0 && first > fixedCount) {
            const int step = size(first - 1);
            bar->setValue(std::max(0, p - step));
            if (m_redrawAllowed) {
                // Only the area past the fixed headers is shifted, so headers stay in place.
                viewport()->scroll(horizontal ? step : 0, horizontal ? 0 : step, scrolled);
                InvalidateClient(horizontal ? QRect(fixedSize, client.top(), step, client.height())
                                            : QRect(client.left(), fixedSize, client.width(), step));
            }
        }
        break;
    case SB_LINEDOWN:
        // The step is the size of the first visible scrolled cell, which goes out of view.
        if (p < maxPos && first < (horizontal ? m_columns : m_rows)) {
            const int step = size(first);
            // The sum is formed in long long and capped at INT_MAX so a huge cell size cannot
            // overflow int; the bar then clamps to its own maximum.
            bar->setValue(static_cast<int>(std::min<long long>(INT_MAX, static_cast<long long>(p) + step)));
            // If the bar was already at its limit, its value did not change, and no pixels are
            // shifted.
            if (bar->value() == p)
                break;
            if (m_redrawAllowed) {
                viewport()->scroll(horizontal ? -step : 0, horizontal ? 0 : -step, scrolled);
                // Repaints the strip uncovered at the far right or bottom edge, as wide as the
                // step.
                InvalidateClient(horizontal
                        ? QRect(client.right() + 1 - step, client.top(), step, client.height())
                        : QRect(client.left(), client.bottom() + 1 - step, client.width(), step));
            }
        }
        break;
    case SB_PAGEUP:
        if (p > 0) {
            // A page is the client extent minus the fixed part. Example: height 400 with 30 px of
            // fixed rows moves 370 px. The whole scrolled area is then repainted rather than
            // shifted.
            bar->setValue(std::max(0, p - (extent - fixedSize)));
            InvalidateClient(scrolled);
        }
        break;
    case SB_PAGEDOWN:
        if (p < maxPos) {
            bar->setValue(std::min(maxPos, p + (extent - fixedSize)));
            InvalidateClient(scrolled);
        }
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // Adopts the slider's own position for thumb drags; the distance need not be whole cells.
        bar->setValue(bar->sliderPosition());
        InvalidateClient(scrolled);
        break;
    case SB_TOP:
        if (p > 0) {
            bar->setValue(0);
            // Top and bottom repaint the entire client, headers included.
            InvalidateClient(client);
        }
        break;
    case SB_BOTTOM:
        if (p < maxPos) {
            bar->setValue(maxPos);
            InvalidateClient(client);
        }
        break;
    default:
        break;
    }
}

// Translates a QAbstractSlider action into the grid's scroll codes and runs it through ScrollAxis.
// Any other action is ignored.
void CGridCtrl::OnScrollBarAction(Qt::Orientation orientation, int action)
{
    int code = -1;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    default: return;
    }
    QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    // The bar has already moved its slider by its own steps; put it back so the
    // whole-cell rules alone decide where it goes.
    if (code != SB_THUMBTRACK)
        bar->setSliderPosition(bar->value());
    // ScrollAxis reads bar->value() as its starting position, so it sees the value restored just
    // above.
    ScrollAxis(orientation, code);
}

// Queued, so each step runs later from the event loop, one after another. Each step starts from
// the position the previous one left.
void CGridCtrl::PostScroll(Qt::Orientation orientation, int code)
{
    QMetaObject::invokeMethod(
        this, [this, orientation, code] { ScrollAxis(orientation, code); }, Qt::QueuedConnection);
}

// Scrolls one line per cell that the target lies outside the visible scrolled span. Example:
// visible columns 2..6 and target column 9 give three SB_LINEDOWN steps. A difference of zero or
// less runs no step.
void CGridCtrl::BringIntoView(int row, int col)
{
    if (!IsValid(CellPos { row, col }))
        return;
    const CellSpan shown = VisibleScrollSpan();
    for (int i = 0; i < col - shown.maxCol; ++i)
        OnHScroll(SB_LINEDOWN);
    for (int i = 0; i < shown.minCol - col; ++i)
        OnHScroll(SB_LINEUP);
    for (int i = 0; i < row - shown.maxRow; ++i)
        OnVScroll(SB_LINEDOWN);
    for (int i = 0; i < shown.minRow - row; ++i)
        OnVScroll(SB_LINEUP);
    QRect rect;
    // After the line steps, a cell still cut off at the right or bottom edge gets one more step
    // down or right.
    if (CellRect(row, col, rect)) {
        if (rect.right() > viewport()->width())
            OnHScroll(SB_LINEDOWN);
        if (rect.bottom() > viewport()->height())
            OnVScroll(SB_LINEDOWN);
    }
}

// The scroll maxima depend on the client size, so they are recomputed after the base class has
// handled the resize. The grid also takes the focus.
void CGridCtrl::resizeEvent(QResizeEvent* event)
{
    setFocus();
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

// ---- mouse -----------------------------------------------------------------

void CGridCtrl::SelectingStep(CellPos cell)
{
    // With selection disabled, every selecting mode leaves the selection unchanged.
    if (!m_selectionEnabled)
        return;
    const CellPos a = m_selectionStart;
    switch (m_mouseMode) {
    case MODE_SELECT_ALL:
        // Covers every data cell but never the fixed header rows or columns.
        SelectRange(m_fixedRows, m_fixedColumns, m_rows - 1, m_columns - 1, false);
        break;
    case MODE_SELECT_COLUMNS:
        if (IsValid(cell) && cell.col >= m_fixedColumns)
            SelectRange(m_fixedRows, std::min(a.col, cell.col), m_rows - 1, std::max(a.col, cell.col), false);
        break;
    case MODE_SELECT_ROWS:
        if (IsValid(cell) && cell.row >= m_fixedRows)
            SelectRange(std::min(a.row, cell.row), m_fixedColumns, std::max(a.row, cell.row), m_columns - 1, false);
        break;
    case MODE_SELECT_CELLS:
        if (IsValid(cell) && cell.row >= m_fixedRows && cell.col >= m_fixedColumns)
            SelectRange(std::min(a.row, cell.row), std::min(a.col, cell.col), std::max(a.row, cell.row),
                std::max(a.col, cell.col), false);
        break;
    default:
        break;
    }
}

void CGridCtrl::OnColumnHeaderClick(CellPos cell)
{
    if (!IsValid(cell))
        return;
    // A click in the fixed rows that also lies in a fixed column is the corner, which selects
    // everything.
    m_mouseMode = cell.col < m_fixedColumns ? MODE_SELECT_ALL : MODE_SELECT_COLUMNS;
    SelectingStep(cell);
}

void CGridCtrl::OnRowHeaderClick(CellPos cell)
{
    if (!IsValid(cell))
        return;
    m_mouseMode = cell.row < m_fixedRows ? MODE_SELECT_ALL : MODE_SELECT_ROWS;
    SelectingStep(cell);
}

// Brings the cell into view first. Then, if the cell is editable and shown, it asks the owner
// synchronously with GRIDN_BEGINEDIT and returns the owner's answer. Otherwise it returns 0.
long CGridCtrl::StartEdit(int row, int col)
{
    BringIntoView(row, col);
    QRect rect;
    if (IsValid(CellPos { row, col }) && CanEditCell(row, col) && IsCellShown(row, col)
        && CellRect(row, col, rect)) {
        // The two notices bracket the synchronous notification, so whatever the owner does while
        // handling it falls between them.
        CGridAccessible::BeginEditNotice(this, row, col);
        const long result = NotifyParent(row, col, GRIDN_BEGINEDIT);
        CGridAccessible::EndEditNotice();
        return result;
    }
    return 0;
}

void CGridCtrl::InvertBand(const QRect& band)
{
    // The tracking band is drawn inverted over the grid by PaintGrid; only one
    // band exists, so showing a new one removes the old.
    if (!m_trackBand.isNull())
        viewport()->update(m_trackBand);
    m_trackBand = band;
    if (!m_trackBand.isNull())
        viewport()->update(m_trackBand);
}

void CGridCtrl::HoverMove(QPoint point)
{
    // Only the pointer position matters here. It decides whether the pointer sits on a header
    // divider; mousePressEvent then turns MODE_OVER_* into a sizing mode.
    if (!viewport()->rect().contains(point))
        return;
    const int fixedHeight = FixedRowsHeight();
    const int fixedWidth = FixedColumnsWidth();
    // The cursor is reset only when the mode actually changes.
    const auto setIdle = [this] {
        if (m_mouseMode != MODE_IDLE)
            viewport()->setCursor(Qt::ArrowCursor);
        m_mouseMode = MODE_IDLE;
    };
    // The header rows are checked first, so in the top-left corner column dividers win over row
    // dividers.
    if (point.y() < fixedHeight && m_columnResizeAllowed) {
        const CellPos cell = CellAtPoint(point, true);
        QPoint origin;
        // Past the last cell there is no origin. The mode and m_lastPoint then stay as they were.
        if (!CellOrigin(cell.row, cell.col, origin))
            return;
        // Counts as a divider within m_resizeCaptureRange of either edge; column 0 has no divider
        // on its left. Example: range 3, origin x 100, width 64: x 100..103 or 161..163 qualify.
        const bool overEdge = (point.x() - origin.x() <= m_resizeCaptureRange && cell.col != 0)
            || (origin.x() + ColumnSize(cell.col) - point.x() <= m_resizeCaptureRange);
        if (overEdge) {
            if (m_mouseMode != MODE_OVER_COLUMN_EDGE)
                viewport()->setCursor(Qt::SizeHorCursor);
            m_mouseMode = MODE_OVER_COLUMN_EDGE;
        } else {
            setIdle();
        }
    } else if (point.x() < fixedWidth && m_rowResizeAllowed) {
        const CellPos cell = CellAtPoint(point, true);
        QPoint origin;
        if (!CellOrigin(cell.row, cell.col, origin))
            return;
        const bool overEdge = (point.y() - origin.y() <= m_resizeCaptureRange && cell.row != 0)
            || (origin.y() + RowSize(cell.row) - point.y() <= m_resizeCaptureRange);
        if (overEdge) {
            if (m_mouseMode != MODE_OVER_ROW_EDGE)
                viewport()->setCursor(Qt::SizeVerCursor);
            m_mouseMode = MODE_OVER_ROW_EDGE;
        } else {
            setIdle();
        }
    } else {
        setIdle();
    }
    m_lastPoint = point;
}

void CGridCtrl::DragMove(QPoint point)
{
    const QRect client = viewport()->rect();
    // Nothing happens outside the client, or when the press missed every cell.
    if (!client.contains(point) || !IsValid(m_downCell))
        return;
    switch (m_mouseMode) {
    case MODE_SELECT_COLUMNS:
    case MODE_SELECT_ROWS:
    case MODE_SELECT_CELLS: {
        const CellPos cell = CellAtPoint(point, true);
        if (!IsValid(cell))
            return;
        SelectingStep(cell);
        // Dragging over headers extends the selection, but the focus follows only data cells.
        if (cell.row >= m_fixedRows && cell.col >= m_fixedColumns)
            SetFocusPos(cell.row, cell.col);
        break;
    }
    case MODE_SIZING_ROW:
        // The pointer stays below the sized row's top, as if confined there.
        point.setY(std::max(point.y(), m_sizingOrigin.y()));
        InvertBand(QRect(client.left(), point.y(), client.width(), 2));
        break;
    case MODE_SIZING_COLUMN:
        point.setX(std::max(point.x(), m_sizingOrigin.x()));
        InvertBand(QRect(point.x(), client.top(), 2, client.height()));
        break;
    default:
        break;
    }
    m_lastPoint = point;
}

void CGridCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // The pop-up acts on what the pointer is over: a data cell outside the
        // selection becomes the selection and the focus cell.
        const CellPos cell = CellAtPoint(event->position().toPoint(), false);
        setFocus(Qt::MouseFocusReason);
        // A cell already in the selection keeps the selection as it is, so the menu acts on the
        // whole block.
        if (IsValid(cell) && m_selectionEnabled && !m_selectedCells.count(cell))
            SelectCells(cell, cell);
        event->accept();
        return;
    }
    // Other buttons are swallowed without any effect.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const QPoint point = event->position().toPoint();
    const QRect client = viewport()->rect();
    m_downPoint = point;
    m_downCell = CellAtPoint(point, true);
    // A press outside every cell leaves m_downCell invalid, so the release posts no GridCommand.
    if (!IsValid(m_downCell))
        return;
    // Shift anchors the selection at the current focus cell, so the block stretches from there.
    m_selectionStart = (event->modifiers() & Qt::ShiftModifier) ? m_focusCell : m_downCell;
    setFocus(Qt::MouseFocusReason);
    // Pressing the focus cell again enters no selecting mode. The release then sees the mode
    // HoverMove left (normally idle) and starts an edit.
    if (m_downCell == m_focusCell) {
        // A plain click on the focus cell inside a selected block selects that cell alone.
        if (!(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) && m_selectionEnabled
            && m_selectedCells.size() > 1)
            SelectCells(m_downCell, m_downCell);
        return;
    }

    // The focus is cleared and then set again. Header cells clamp to the first data row or column.
    // Example: with one fixed row, a press on (0,5) focuses (1,5).
    SetFocusPos(-1, -1);
    SetFocusPos(std::max(m_downCell.row, m_fixedRows), std::max(m_downCell.col, m_fixedColumns));

    if (m_mouseMode == MODE_OVER_COLUMN_EDGE) {
        m_mouseMode = MODE_SIZING_COLUMN;
        QPoint origin;
        if (!CellOrigin(0, m_downCell.col, origin))
            return;
        InvertBand(QRect(point.x(), client.top(), 2, client.height()));
        // A press within range of the column's left edge grabs the divider of the column to its
        // left. Example: origin x 100 and press at x 102 in column 3 sizes column 2.
        if (point.x() - origin.x() <= m_resizeCaptureRange) {
            m_downCell.col -= 1;
            if (!CellOrigin(0, m_downCell.col, origin))
                return;
        }
        // Both DragMove and the release confine the pointer to this origin.
        m_sizingOrigin = origin;
    } else if (m_mouseMode == MODE_OVER_ROW_EDGE) {
        m_mouseMode = MODE_SIZING_ROW;
        QPoint origin;
        if (!CellOrigin(m_downCell.row, m_downCell.col, origin))
            return;
        InvertBand(QRect(client.left(), point.y(), client.width(), 2));
        // Same rule for rows: near the top edge, the row above is the one sized.
        if (point.y() - origin.y() <= m_resizeCaptureRange) {
            m_downCell.row -= 1;
            if (!CellOrigin(m_downCell.row, 0, origin))
                return;
        }
        m_sizingOrigin = origin;
    } else {
        // Only Ctrl keeps a copy of the current selection; otherwise the copy is empty.
        m_previousSelection.clear();
        if (event->modifiers() & Qt::ControlModifier)
            m_previousSelection = m_selectedCells;
        // Header rows are tested before header columns, so the corner goes to OnColumnHeaderClick.
        if (m_downCell.row < m_fixedRows) {
            OnColumnHeaderClick(m_downCell);
        } else if (m_downCell.col < m_fixedColumns) {
            OnRowHeaderClick(m_downCell);
        } else {
            m_mouseMode = MODE_SELECT_CELLS;
            SelectingStep(m_downCell);
        }
    }
    m_lastPoint = point;
}

void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click does nothing; its release asks for
    // an edit again like any other release.
    event->accept();
}

void CGridCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // A move with the left button held drags; any other move only updates the divider hover state.
    if (event->buttons() & Qt::LeftButton)
        DragMove(point);
    else
        HoverMove(point);
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        // The menu appears only when something is selected and a menu is set. A destroyed menu
        // reads as null through the QPointer.
        if (SelectionSpan().IsValidIn(m_rows, m_columns) && m_contextMenu)
            m_contextMenu->popup(viewport()->mapToGlobal(point));
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;

    switch (m_mouseMode) {
    case MODE_IDLE:
    case MODE_SELECT_CELLS: {
        // A drag or Shift+click that selected a block ends without an edit, so
        // the block can be copied; a click on one cell edits it.
        const CellSpan span = SelectionSpan();
        if (span.minRow == span.maxRow && span.minCol == span.maxCol)
        StartEdit(m_focusCell.row, m_focusCell.col);
        break;
    }
    case MODE_SIZING_COLUMN:
    case MODE_SIZING_ROW: {
        InvertBand(QRect());
        const bool column = m_mouseMode == MODE_SIZING_COLUMN;
        QPoint origin;
        // Releasing at the press point changes nothing. The new size is the confined pointer
        // position minus the origin of the sized column or row. Example: origin x 100 released at
        // x 180 gives width 80; a release left of the origin gives 0.
        if (point != m_downPoint && CellOrigin(m_downCell.row, m_downCell.col, origin)) {
            // Confined like the tracking band: never above or left of the origin.
            if (column)
                SetColumnSize(m_downCell.col, std::max(point.x(), m_sizingOrigin.x()) - origin.x());
            else
                SetRowSize(m_downCell.row, std::max(point.y(), m_sizingOrigin.y()) - origin.y());
            UpdateScrollBars();
            viewport()->update();
        }
        break;
    }
    default:
        break;
    }
    // Every left release ends the mouse action and restores the arrow cursor, whatever the mode
    // was.
    m_mouseMode = MODE_IDLE;
    viewport()->setCursor(Qt::ArrowCursor);

    // Queued, so the owner handles the command after this release has been fully processed.
    // ControlId() is read now, at the time of the release.
    if (IsValid(m_downCell)) {
        const int id = ControlId();
        QMetaObject::invokeMethod(
            this, [this, id] { Q_EMIT GridCommand(id); }, Qt::QueuedConnection);
    }
}

void CGridCtrl::contextMenuEvent(QContextMenuEvent* event)
{
    // The Menu key opens the pop-up at the focus cell, as a right click there
    // would; the mouse's own menu comes with its release.
    QRect rect;
    // Mouse-triggered menus are left to mouseReleaseEvent; only the keyboard reason opens one
    // here.
    if (event->reason() == QContextMenuEvent::Keyboard && m_contextMenu
        && SelectionSpan().IsValidIn(m_rows, m_columns) && CellRect(m_focusCell.row, m_focusCell.col, rect))
        m_contextMenu->popup(viewport()->mapToGlobal(rect.center()));
    event->accept();
}

// ---- keys and wheel ----------------------------------------------------------

bool CGridCtrl::event(QEvent* event)
{
    // Tab and Backtab are caught here because the base event handling would otherwise use them to
    // move focus before keyPressEvent ever ran.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        // The grid keeps Tab for moving between cells instead of leaving the grid.
        if (tab && m_tabHandled && !(key->modifiers() & Qt::ControlModifier)) {
            keyPressEvent(key);
            // Also where it cannot move (the last cell, the first one
            // backwards): a key left unaccepted would travel on to the form,
            // whose focus chain would take the keyboard away from the grid.
            key->accept();
            return true;
        }
        // With Ctrl held the grid does not want Tab: it moves the keyboard
        // focus to the next or previous control, so the grid is no trap.
        if (tab && (key->modifiers() & Qt::ControlModifier)) {
            // Ctrl+Shift+Tab can arrive either as Backtab or as Tab with Shift.
            const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            focusNextPrevChild(!back);
            return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        // Reached with the keyboard and no focus cell yet: start at the first
        // data cell, or the arrow keys would have nothing to move.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Only a keyboard arrival sets the focus cell, and only when at least one data cell
        // exists.
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            && !IsValid(m_focusCell) && m_fixedRows < m_rows && m_fixedColumns < m_columns)
            SetFocusPos(m_fixedRows, m_fixedColumns);
        // Announced after Qt's own focus event for the grid as a whole.
        QMetaObject::invokeMethod(
            this, [grid = QPointer<CGridCtrl>(this)] { CGridAccessible::NotifyFocus(grid); },
            Qt::QueuedConnection);
    }
    // The focus event and all unhandled events go on to the base class.
    return QAbstractScrollArea::event(event);
}

void CGridCtrl::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    // Enter asks for an edit of the focus cell before any movement check. It moves nothing, so it
    // reaches the default branch below.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        StartEdit(m_focusCell.row, m_focusCell.col);
    // Without a focus cell the key stays unaccepted and goes to the parent.
    if (!IsValid(m_focusCell)) {
        event->ignore();
        return;
    }

    const bool backTab = key == Qt::Key_Backtab || (key == Qt::Key_Tab && shift);
    const bool tab = key == Qt::Key_Tab && !backTab;
    CellPos next = m_focusCell;
    bool wrapped = false;
    if (tab) {
        // Tab walks right and wraps to the first data column of the next row. Example: five
        // columns with one fixed, (3,4) goes to (4,1). At the last cell the key is ignored.
        if (next.col < m_columns - 1) {
            ++next.col;
        } else if (next.row < m_rows - 1) {
            ++next.row;
            next.col = m_fixedColumns;
            wrapped = true;
        } else {
            event->ignore();
            return;
        }
    } else if (backTab) {
        // Backtab mirrors Tab, wrapping to the last column of the row above.
        if (next.col > m_fixedColumns) {
            --next.col;
        } else if (next.row > m_fixedRows) {
            --next.row;
            next.col = m_columns - 1;
            wrapped = true;
        } else {
            event->ignore();
            return;
        }
    } else {
        switch (key) {
        case Qt::Key_PageUp: {
            const int before = TopLeftScrollCell().row;
            OnVScroll(SB_PAGEUP);
            const int moved = TopLeftScrollCell().row - before;
            // The focus moves by as many rows as the top row moved. Example: top row 20 becomes 8
            // and focus 25 becomes 13. If the view did not move, the focus jumps to the first data
            // row.
            next.row = moved != 0 ? std::max(m_fixedRows, next.row + moved) : m_fixedRows;
            break;
        }
        case Qt::Key_PageDown: {
            const int before = TopLeftScrollCell().row;
            OnVScroll(SB_PAGEDOWN);
            const int moved = TopLeftScrollCell().row - before;
            // Same rule downward: if the view did not move, the focus goes to the last row.
            next.row = moved != 0 ? std::min(m_rows - 1, next.row + moved) : m_rows - 1;
            break;
        }
        // Home and End move only vertically; the focus column is kept.
        case Qt::Key_Home:
            OnVScroll(SB_TOP);
            next.row = m_fixedRows;
            break;
        case Qt::Key_End:
            OnVScroll(SB_BOTTOM);
            next.row = m_rows - 1;
            break;
        case Qt::Key_Left:
            if (next.col > m_fixedColumns)
                --next.col;
            break;
        case Qt::Key_Right:
            if (next.col < m_columns - 1)
                ++next.col;
            break;
        case Qt::Key_Up:
            if (next.row > m_fixedRows)
                --next.row;
            break;
        case Qt::Key_Down:
            if (next.row < m_rows - 1)
                ++next.row;
            break;
        default:
            event->ignore();
            return;
        }
    }

    // At an edge the focus does not change, and nothing else happens.
    if (next == m_focusCell)
        return;
    // The keyboard selects only while no mouse action is under way. It enters MODE_SELECT_CELLS
    // just long enough for SelectingStep. Without Shift, or with Tab, the anchor moves too, so
    // only one cell is selected. Shift plus an arrow keeps the anchor, so the block grows.
    if (m_mouseMode == MODE_IDLE) {
        m_previousSelection.clear();
        m_mouseMode = MODE_SELECT_CELLS;
        if (!shift || tab || backTab)
            m_selectionStart = next;
        SelectingStep(next);
        m_mouseMode = MODE_IDLE;
    }
    SetFocusPos(next.row, next.col);
    if (IsCellShown(next.row, next.col))
        return;

    // After BringIntoView, one more line step in the direction of travel shows the neighbouring
    // cell as well. A wrap scrolls a row and jumps the horizontal bar to an end; that setValue
    // runs outside OwnScroll, so scrollContentsBy repaints everything.
    BringIntoView(next.row, next.col);
    if (tab && !wrapped) {
        OnHScroll(SB_LINEDOWN);
    } else if (tab) {
        OnVScroll(SB_LINEDOWN);
        horizontalScrollBar()->setValue(0);
    } else if (backTab && !wrapped) {
        OnHScroll(SB_LINEUP);
    } else if (backTab) {
        OnVScroll(SB_LINEUP);
        horizontalScrollBar()->setValue(m_hScrollMax);
    } else if (key == Qt::Key_Left) {
        OnHScroll(SB_LINEUP);
    } else if (key == Qt::Key_Right) {
        OnHScroll(SB_LINEDOWN);
    } else if (key == Qt::Key_Up) {
        OnVScroll(SB_LINEUP);
    } else if (key == Qt::Key_Down) {
        OnVScroll(SB_LINEDOWN);
    }
    viewport()->update();
}

void CGridCtrl::wheelEvent(QWheelEvent* event)
{
    // A standard notch is 120. Example: delta 240 with three lines per notch posts six line steps.
    // A positive delta scrolls up. Remainders from integer division are dropped, so small deltas
    // can post nothing.
    const long long delta = event->angleDelta().y();
    const bool pages = m_wheelLines == -1;
    long long notches = pages ? delta / 120 : delta * m_wheelLines / 120;
    // More steps than rows cannot scroll further; a huge setting must not flood
    // the event queue.
    const long long cap = std::max(1, m_rows);
    // Capped at the row count, and at least 1.
    notches = std::clamp(notches, -cap, cap);
    const int up = pages ? SB_PAGEUP : SB_LINEUP;
    const int down = pages ? SB_PAGEDOWN : SB_LINEDOWN;
    for (long long i = 0; i < notches; ++i)
        PostScroll(Qt::Vertical, up);
    for (long long i = 0; i < -notches; ++i)
        PostScroll(Qt::Vertical, down);
    event->accept();
}
