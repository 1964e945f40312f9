/*
 * Implements a scrolling grid widget on QAbstractScrollArea. Each cell is an owned CellEntry,
 * stored in one vector per row, and row heights and column widths sit in parallel vectors. The
 * fixed rows and columns are the first ones, counted from the top left. Every geometry query
 * builds a fresh GridLayout from those sizes, the fixed counts, the scroll bar values and the
 * viewport size. Selection lives both in each cell's CELL_SELECTED bit and in m_selectedCells, and
 * SetCellState keeps the two in step. Focus moves are reported to the owner through the Notify
 * signal, and focus, text and shape changes are reported to CGridAccessible.
 */
#include "grid/grid_ctrl.h"

#include "grid/grid_accessible.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleHints>

#include <algorithm>
#include <climits>
#include <new>

CGridCtrl::CGridCtrl(int rows, int columns, int fixedRows, int fixedColumns, QWidget* parent)
    : QAbstractScrollArea(parent)
{
    // Every grid calls Install, and by its declaration it installs only once per process, so later
    // grids add nothing.
    CGridAccessible::Install();
    ReadSystemColors();
    m_textColor = m_sysColors[0];
    m_textBackColor = m_sysColors[1];
    m_backColor = m_sysColors[3];
    m_fixedTextColor = m_sysColors[0];
    m_fixedBackColor = m_sysColors[2];
    m_gridLineColor = m_sysColors[3];
    // -1 stands for a page per notch; see ReadWheelLines.
    m_wheelLines = ReadWheelLines();
    m_logFont = font();

    // PaintGrid covers every pixel, so the viewport is never erased first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);

    // Scroll bar actions go to OnScrollBarAction tagged with their orientation; with this as the
    // context object, Qt drops the connection when the grid is destroyed.
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
        [this](int action) { OnScrollBarAction(Qt::Horizontal, action); });
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
        [this](int action) { OnScrollBarAction(Qt::Vertical, action); });
    connect(QGuiApplication::styleHints(), &QStyleHints::wheelScrollLinesChanged, this,
        [this](int) { m_wheelLines = ReadWheelLines(); });

    // The font is applied before the shape so the first rows and columns already
    // get the font's default sizes.
    ApplyFont(font());
    // Rows and columns are set before the fixed counts because SetFixedRows and SetFixedColumns
    // grow the grid when needed: rows 1 with fixedRows 2 ends with 2 rows.
    SetRows(rows);
    SetColumns(columns);
    SetFixedRows(fixedRows);
    SetFixedColumns(fixedColumns);
    // Does nothing unless redrawing is allowed.
    UpdateScrollBars();
}

CGridCtrl::~CGridCtrl()
{
    // The owner may be half destroyed already: no notifications from here on.
    blockSignals(true);
    // Emptying the sets and zeroing the counts makes IsValid reject every position, so anything
    // still reaching the grid during destruction finds no cells; clearing m_cellRows frees the
    // cells.
    m_selectedCells.clear();
    m_previousSelection.clear();
    m_focusCell = {};
    m_cellRows.clear();
    m_rowHeights.clear();
    m_columnWidths.clear();
    m_rows = m_columns = m_fixedRows = m_fixedColumns = 0;
}

CellEntry* CGridCtrl::Cell(int row, int col)
{
    // Every cell setter and getter goes through Cell, so a position outside the grid yields false,
    // 0, -1 or nullptr rather than an out-of-range index.
    if (!IsValid(CellPos { row, col }))
        return nullptr;
    return m_cellRows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].get();
}

const CellEntry* CGridCtrl::Cell(int row, int col) const
{
    if (!IsValid(CellPos { row, col }))
        return nullptr;
    return m_cellRows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].get();
}

bool CGridCtrl::IsValid(CellPos cell) const
{
    // {-1, -1} is the no-cell position that focus uses.
    return cell.row >= 0 && cell.row < m_rows && cell.col >= 0 && cell.col < m_columns;
}

GridLayout CGridCtrl::Layout() const
{
    // Nothing is cached, so each query reflects the current scroll positions and viewport size, at
    // the cost of a new layout per call.
    return GridLayout(m_rowHeights, m_columnWidths, m_fixedRows, m_fixedColumns,
        horizontalScrollBar()->value(), verticalScrollBar()->value(), viewport()->width(),
        viewport()->height());
}

int CGridCtrl::ControlId() const
{
    // An unset property converts to 0.
    return property("controlId").toInt();
}

// ---- shape ---------------------------------------------------------------

bool CGridCtrl::SetRows(int rows)
{
    if (rows < 0)
        return false;
    // An unchanged count returns true with no notification or repaint.
    if (rows == m_rows)
        return true;
    if (rows < m_fixedRows)
        m_fixedRows = rows;
    // Focus is cleared while the cell still exists, so the leaving notification can read its item.
    if (m_focusCell.row >= rows)
        SetFocusPos(-1, -1);

    if (rows < m_rows) {
        // DiscardCell clears the state, which also takes the cell out of m_selectedCells before
        // its position stops existing.
        for (int row = rows; row < m_rows; ++row)
            for (int col = 0; col < m_columns; ++col)
                DiscardCell(*Cell(row, col), row, col);
        m_cellRows.resize(static_cast<std::size_t>(rows));
        m_rowHeights.resize(static_cast<std::size_t>(rows));
        m_rows = rows;
    } else {
        m_cellRows.reserve(static_cast<std::size_t>(rows));
        m_rowHeights.reserve(static_cast<std::size_t>(rows));
        // One row at a time, so an allocation failure leaves every stored row
        // complete and the counts true; each new row copies formats from the
        // row stored just before it.
        for (int row = m_rows; row < rows; ++row) {
            CellRow cells;
            cells.reserve(static_cast<std::size_t>(m_columns));
            for (int col = 0; col < m_columns; ++col)
                cells.push_back(NewCell(row, col));
            m_rowHeights.push_back(static_cast<unsigned>(m_defaultRowHeight));
            m_cellRows.push_back(std::move(cells));
            // The count grows after each complete row, so it always matches the stored rows.
            m_rows = row + 1;
        }
    }
    // The accessibility table is told about the new shape before the repaint is requested.
    CGridAccessible::NotifyShape(this);
    if (m_redrawAllowed)
        viewport()->update();
    return true;
}

bool CGridCtrl::SetColumns(int columns)
{
    if (columns < 0)
        return false;
    if (columns == m_columns)
        return true;
    if (columns < m_fixedColumns)
        m_fixedColumns = columns;
    if (m_focusCell.col >= columns)
        SetFocusPos(-1, -1);

    if (columns < m_columns) {
        for (int row = 0; row < m_rows; ++row)
            for (int col = columns; col < m_columns; ++col)
                DiscardCell(*Cell(row, col), row, col);
        for (CellRow& cells : m_cellRows)
            cells.resize(static_cast<std::size_t>(columns));
        m_columnWidths.resize(static_cast<std::size_t>(columns));
        m_columns = columns;
    } else {
        // Everything that can fail happens before the first change; the commit
        // below only moves pointers into reserved space.
        std::vector<CellRow> added(static_cast<std::size_t>(m_rows));
        for (int row = 0; row < m_rows; ++row) {
            CellRow& cells = added[static_cast<std::size_t>(row)];
            // Here col is never below m_columns, so NewCell copies no format and new columns keep
            // CellEntry's default.
            cells.reserve(static_cast<std::size_t>(columns - m_columns));
            for (int col = m_columns; col < columns; ++col)
                cells.push_back(NewCell(row, col));
        }
        // With capacity reserved first, the moves and the resize below cannot allocate, so the
        // commit cannot fail halfway.
        m_columnWidths.reserve(static_cast<std::size_t>(columns));
        for (CellRow& cells : m_cellRows)
            cells.reserve(static_cast<std::size_t>(columns));
        for (int row = 0; row < m_rows; ++row)
            for (auto& cell : added[static_cast<std::size_t>(row)])
                m_cellRows[static_cast<std::size_t>(row)].push_back(std::move(cell));
        // Only the new columns get the default width; existing widths stay.
        m_columnWidths.resize(static_cast<std::size_t>(columns), static_cast<unsigned>(m_defaultColumnWidth));
        m_columns = columns;
    }
    CGridAccessible::NotifyShape(this);
    if (m_redrawAllowed)
        viewport()->update();
    return true;
}

bool CGridCtrl::SetFixedRows(int fixedRows)
{
    if (fixedRows < 0)
        return false;
    if (fixedRows > m_rows && !SetRows(fixedRows))
        return false;
    // When no cell has focus the row is -1, so the call is made but returns at once because the
    // position does not change.
    if (m_focusCell.row < fixedRows)
        SetFocusPos(-1, -1);
    m_fixedRows = fixedRows;
    CGridAccessible::NotifyShape(this);
    if (m_redrawAllowed)
        viewport()->update();
    return true;
}

bool CGridCtrl::SetFixedColumns(int fixedColumns)
{
    if (fixedColumns < 0)
        return false;
    if (fixedColumns > m_columns && !SetColumns(fixedColumns))
        return false;
    if (m_focusCell.col < fixedColumns)
        SetFocusPos(-1, -1);
    m_fixedColumns = fixedColumns;
    CGridAccessible::NotifyShape(this);
    if (m_redrawAllowed)
        viewport()->update();
    return true;
}

bool CGridCtrl::SetRowSize(int row, int height)
{
    if (row < 0 || row >= m_rows || height < 0)
        return false;
    // Stores the size only: there is no repaint and no scroll bar update here.
    m_rowHeights[static_cast<std::size_t>(row)] = static_cast<unsigned>(height);
    return true;
}

bool CGridCtrl::SetColumnSize(int col, int width)
{
    if (col < 0 || col >= m_columns || width < 0)
        return false;
    m_columnWidths[static_cast<std::size_t>(col)] = static_cast<unsigned>(width);
    return true;
}

int CGridCtrl::RowSize(int row) const
{
    if (row < 0 || row >= m_rows)
        return -1;
    // Out-of-range rows give -1, which no stored height can produce.
    return static_cast<int>(std::min<unsigned>(m_rowHeights[static_cast<std::size_t>(row)], INT_MAX));
}

int CGridCtrl::ColumnSize(int col) const
{
    if (col < 0 || col >= m_columns)
        return -1;
    return static_cast<int>(std::min<unsigned>(m_columnWidths[static_cast<std::size_t>(col)], INT_MAX));
}

// Each of these builds a full layout for a single value.
int CGridCtrl::FixedRowsHeight() const { return Layout().FixedRowsHeight(); }
int CGridCtrl::FixedColumnsWidth() const { return Layout().FixedColumnsWidth(); }
int CGridCtrl::TotalHeight() const { return Layout().TotalHeight(); }
int CGridCtrl::TotalWidth() const { return Layout().TotalWidth(); }

// ---- cells ---------------------------------------------------------------

std::unique_ptr<CellEntry> CGridCtrl::NewCell(int row, int col)
{
    auto cell = std::make_unique<CellEntry>();
    // Only cells with row and column both above 0, in a column that already exists, inherit a
    // format.
    if (row > 0 && col > 0 && col < m_columns)
        cell->format = CellFormat(row - 1, col);
    cell->font = m_logFont;
    return cell;
}

void CGridCtrl::DiscardCell(CellEntry& cell, int row, int col)
{
    // State 0 drops every flag, CELL_SELECTED included, which keeps m_selectedCells in step.
    SetCellState(row, col, 0);
    cell.text.clear();
}

bool CGridCtrl::SetCellText(int row, int col, const QString& text)
{
    CellEntry* cell = Cell(row, col);
    if (!cell)
        return false;
    // Unchanged text returns true without telling the accessibility layer; neither path repaints
    // the cell.
    if (cell->text == text)
        return true;
    cell->text = text;
    CGridAccessible::NotifyCellText(this, row, col);
    return true;
}

QString CGridCtrl::CellText(int row, int col) const
{
    const CellEntry* cell = Cell(row, col);
    return cell ? cell->text : QString();
}

bool CGridCtrl::SetCellState(int row, int col, unsigned state)
{
    CellEntry* cell = Cell(row, col);
    if (!cell)
        return false;
    const CellPos pos { row, col };
    // Only the selected bit touches m_selectedCells: setting CELL_SELECTED on (2,3) inserts {2,3},
    // clearing it erases it, and the other bits are only stored.
    const bool was = (cell->state & CELL_SELECTED) != 0;
    const bool will = (state & CELL_SELECTED) != 0;
    if (was && !will)
        m_selectedCells.erase(pos);
    else if (!was && will)
        m_selectedCells.insert(pos);
    cell->state = state;
    return true;
}

unsigned CGridCtrl::CellState(int row, int col) const
{
    const CellEntry* cell = Cell(row, col);
    return cell ? cell->state : 0;
}

bool CGridCtrl::SetCellFormat(int row, int col, unsigned format)
{
    CellEntry* cell = Cell(row, col);
    if (!cell)
        return false;
    cell->format = format;
    return true;
}

unsigned CGridCtrl::CellFormat(int row, int col) const
{
    const CellEntry* cell = Cell(row, col);
    return cell ? cell->format : 0;
}

bool CGridCtrl::SetCellTextColor(int row, int col, COLORREF color)
{
    CellEntry* cell = Cell(row, col);
    if (!cell)
        return false;
    cell->textColor = color;
    return true;
}

COLORREF CGridCtrl::CellTextColor(int row, int col) const
{
    const CellEntry* cell = Cell(row, col);
    return cell ? cell->textColor : 0;
}

bool CGridCtrl::SetCellBackColor(int row, int col, COLORREF color)
{
    CellEntry* cell = Cell(row, col);
    if (!cell)
        return false;
    cell->backColor = color;
    return true;
}

COLORREF CGridCtrl::CellBackColor(int row, int col) const
{
    const CellEntry* cell = Cell(row, col);
    return cell ? cell->backColor : 0;
}

bool CGridCtrl::SetCellFont(int row, int col, const QFont& font)
{
    CellEntry* cell = Cell(row, col);
    if (!cell)
        return false;
    cell->font = font;
    return true;
}

const QFont* CGridCtrl::CellFont(int row, int col) const
{
    const CellEntry* cell = Cell(row, col);
    // The pointer refers to the cell's own font and dangles once the cell is removed by a
    // shrinking SetRows or SetColumns.
    return cell ? &cell->font : nullptr;
}

bool CGridCtrl::SetCellParam(int row, int col, std::intptr_t param)
{
    CellEntry* cell = Cell(row, col);
    if (!cell)
        return false;
    cell->param = param;
    return true;
}

std::intptr_t CGridCtrl::CellParam(int row, int col) const
{
    const CellEntry* cell = Cell(row, col);
    return cell ? cell->param : 0;
}

bool CGridCtrl::SetCellImage(int row, int col, int image)
{
    CellEntry* cell = Cell(row, col);
    if (!cell)
        return false;
    cell->image = image;
    return true;
}

int CGridCtrl::CellImage(int row, int col) const
{
    const CellEntry* cell = Cell(row, col);
    // -1 is what a missing cell reports as its image.
    return cell ? cell->image : -1;
}

bool CGridCtrl::SetCellItem(const CellItem& item)
{
    CellEntry* cell = Cell(item.row, item.col);
    if (!cell)
        return false;
    // Compared before the assignment, so the accessibility notice fires only for a real text
    // change and only after every masked field is written.
    const bool textChanged = (item.mask & ITEM_TEXT) && cell->text != item.text;
    if (item.mask & ITEM_TEXT)
        cell->text = item.text;
    if (item.mask & ITEM_IMAGE)
        cell->image = item.image;
    if (item.mask & ITEM_PARAM)
        cell->param = item.param;
    if (item.mask & ITEM_STATE)
        cell->state = item.state;  // deliberately leaves m_selectedCells alone
    if (item.mask & ITEM_BKCOLOR)
        cell->backColor = item.backColor;
    if (item.mask & ITEM_TEXTCOLOR)
        cell->textColor = item.textColor;
    if (item.mask & ITEM_FORMAT)
        cell->format = item.format;
    if (item.mask & ITEM_FONT)
        cell->font = item.font;
    if (textChanged)
        CGridAccessible::NotifyCellText(this, item.row, item.col);
    return true;
}

bool CGridCtrl::GetCellItem(CellItem& item) const
{
    const CellEntry* cell = Cell(item.row, item.col);
    if (!cell)
        return false;
    // Only the fields named in item.mask are written; the others keep whatever the caller put
    // there.
    if (item.mask & ITEM_TEXT)
        item.text = CellText(item.row, item.col);
    if (item.mask & ITEM_IMAGE)
        item.image = cell->image;
    if (item.mask & ITEM_PARAM)
        item.param = cell->param;
    if (item.mask & ITEM_STATE)
        item.state = cell->state;
    if (item.mask & ITEM_BKCOLOR)
        item.backColor = cell->backColor;
    if (item.mask & ITEM_TEXTCOLOR)
        item.textColor = cell->textColor;
    if (item.mask & ITEM_FORMAT)
        item.format = cell->format;
    if (item.mask & ITEM_FONT)
        item.font = cell->font;
    return true;
}

// ---- painting control, focus, selection ------------------------------------

void CGridCtrl::SetRedrawing(bool allow, bool resetScrollBars)
{
    // Re-enabling schedules one full repaint.
    if (allow && !m_redrawAllowed)
        viewport()->update();
    m_redrawAllowed = allow;
    // Runs after the flag is stored, so with allow false this call does nothing.
    if (resetScrollBars)
        UpdateScrollBars();
}

bool CGridCtrl::InvalidateCell(int row, int col)
{
    QRect rect;
    // False when redrawing is off, the cell is off screen, or it has no rectangle.
    if (!m_redrawAllowed || !IsCellShown(row, col) || !CellRect(row, col, rect))
        return false;
    viewport()->update(rect);
    return true;
}

bool CGridCtrl::InvalidateRow(int row)
{
    bool all = true;
    // InvalidateCell comes first in the expression so every column is tried even after one fails;
    // the result is true only if all succeeded, and also with 0 columns.
    for (int col = 0; col < m_columns; ++col)
        all = InvalidateCell(row, col) && all;
    return all;
}

void CGridCtrl::InvalidateFixedOfColumn(int col)
{
    // Repaints the header cells above a column so they can show that column's focus state.
    for (int row = 0; row < m_fixedRows; ++row)
        InvalidateCell(row, col);
}

void CGridCtrl::InvalidateFixedOfRow(int row)
{
    for (int col = 0; col < m_fixedColumns; ++col)
        InvalidateCell(row, col);
}

CellPos CGridCtrl::SetFocusPos(int row, int col)
{
    const CellPos next { row, col };
    if (next == m_focusCell)
        return m_focusCell;
    const CellPos previous = m_focusCell;
    // The new position is stored before any notification, so handlers already see it.
    m_focusCell = next;

    if (IsValid(previous)) {
        NotifyParent(previous.row, previous.col, GRIDN_FOCUSLEAVING);
        // The owner may have reshaped the grid while handling the notification.
        if (IsValid(previous)) {
            SetCellState(previous.row, previous.col, CellState(previous.row, previous.col) & ~CELL_FOCUSED);
            InvalidateCell(previous.row, previous.col);
            if (previous.col != col)
                InvalidateFixedOfColumn(previous.col);
            if (previous.row != row)
                InvalidateFixedOfRow(previous.row);
        }
    }
    if (IsValid(next) && m_focusCell == next) {
        SetCellState(row, col, CellState(row, col) | CELL_FOCUSED);
        InvalidateCell(row, col);
        if (previous.col != col)
            InvalidateFixedOfColumn(col);
        if (previous.row != row)
            InvalidateFixedOfRow(row);
        NotifyParent(row, col, GRIDN_FOCUSENTERED);
    }
    // The accessibility hook runs on every real change, even when no valid cell got the focus.
    CGridAccessible::NotifyFocus(this);
    return previous;
}

void CGridCtrl::ClearSelectionAndFocus()
{
    // An all -1 range is not valid, so this only clears the selection and restores
    // m_previousSelection.
    SelectRange(-1, -1, -1, -1, false);
    SetFocusPos(-1, -1);
}

CellSpan CGridCtrl::SelectionSpan() const
{
    if (m_selectedCells.empty())
        return {};
    // Bounding box of the selected cells: {(2,3),(5,1)} gives rows 2..5 and columns 1..3; an empty
    // selection gives a default span.
    CellSpan span { INT_MAX, INT_MAX, -1, -1 };
    for (const CellPos p : m_selectedCells) {
        span.minRow = std::min(span.minRow, p.row);
        span.minCol = std::min(span.minCol, p.col);
        span.maxRow = std::max(span.maxRow, p.row);
        span.maxCol = std::max(span.maxCol, p.col);
    }
    return span;
}

void CGridCtrl::SelectCells(CellPos anchor, CellPos focus)
{
    if (!IsValid(anchor) || !IsValid(focus))
        return;
    // Clearing the previous selection makes the new rectangle replace everything; the anchor is
    // kept in m_selectionStart.
    m_previousSelection.clear();
    m_selectionStart = anchor;
    SelectRange(std::min(anchor.row, focus.row), std::min(anchor.col, focus.col),
        std::max(anchor.row, focus.row), std::max(anchor.col, focus.col), false);
    SetFocusPos(focus.row, focus.col);
}

void CGridCtrl::RedrawCell(CellPos cell, bool paintNow)
{
    // paintNow uses InvalidateCell's exact rectangle; otherwise the rectangle is widened by one
    // pixel right and below.
    if (paintNow) {
        InvalidateCell(cell.row, cell.col);
        return;
    }
    QRect rect;
    if (m_redrawAllowed && IsCellShown(cell.row, cell.col) && CellRect(cell.row, cell.col, rect))
        viewport()->update(rect.adjusted(0, 0, 1, 1));
}

void CGridCtrl::SelectRange(int minRow, int minCol, int maxRow, int maxCol, bool paintNow)
{
    if (!m_selectionEnabled)
        return;
    const CellSpan range { minRow, minCol, maxRow, maxCol };
    // When the range is not valid for the grid, inRange is false for every cell and the third pass
    // is skipped.
    const bool rangeValid = range.IsValidIn(m_rows, m_columns);
    const auto inRange = [&](CellPos p) {
        return rangeValid && p.row >= minRow && p.row <= maxRow && p.col >= minCol && p.col <= maxCol;
    };

    // Copies: SetCellState changes the sets while they are walked.
    const std::set<CellPos> selected = m_selectedCells;
    // First pass: clear every selected cell, repainting only those outside the new range.
    for (const CellPos p : selected) {
        if (!IsValid(p))
            continue;
        SetCellState(p.row, p.col, CellState(p.row, p.col) & ~CELL_SELECTED);
        if (!inRange(p))
            RedrawCell(p, paintNow);
    }
    const std::set<CellPos> previous = m_previousSelection;
    // Second pass: set the cells of m_previousSelection again.
    for (const CellPos p : previous) {
        if (!IsValid(p))
            continue;
        SetCellState(p.row, p.col, CellState(p.row, p.col) | CELL_SELECTED);
        RedrawCell(p, paintNow);
    }
    if (!rangeValid)
        return;
    // Third pass: cells the second pass restored are skipped; in-range cells cleared by the first
    // pass are set back and repainted here.
    for (int row = minRow; row <= maxRow; ++row)
        for (int col = minCol; col <= maxCol; ++col) {
            if (CellState(row, col) & CELL_SELECTED)
                continue;
            SetCellState(row, col, CellState(row, col) | CELL_SELECTED);
            RedrawCell({ row, col }, paintNow);
        }
}

void CGridCtrl::SetResizeAllowed(bool rows, bool columns)
{
    m_rowResizeAllowed = rows;
    m_columnResizeAllowed = columns;
}

bool CGridCtrl::CanEditCell(int row, int col) const
{
    // A missing cell has state 0 and so counts as not read-only; only the editing switch then
    // decides.
    return m_editingEnabled && !(CellState(row, col) & CELL_READONLY);
}

// ---- layout queries ------------------------------------------------------

CellPos CGridCtrl::TopLeftScrollCell() const { return Layout().TopLeftScrollCell(); }

bool CGridCtrl::CellOrigin(int row, int col, QPoint& origin) const
{
    GridLayout::Point p;
    if (!Layout().CellOrigin(row, col, p))
        return false;
    origin = QPoint(p.x, p.y);
    return true;
}

bool CGridCtrl::CellRect(int row, int col, QRect& rect) const
{
    GridLayout::Rect r;
    if (!Layout().CellRect(row, col, r))
        return false;
    // QRect's two-point form makes right and bottom the last pixels inside the cell.
    rect = QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom));
    return true;
}

CellPos CGridCtrl::CellAtPoint(QPoint point, bool allowFixed) const
{
    return Layout().CellAtPoint({ point.x(), point.y() }, allowFixed);
}

CellSpan CGridCtrl::VisibleScrollSpan(QRect* bounds) const
{
    GridLayout::Rect b;
    const CellSpan span = Layout().VisibleScrollSpan(&b);
    // The bounds start at 0,0 and run to the layout's right and bottom; its left and top are not
    // used.
    if (bounds)
        *bounds = QRect(0, 0, b.right, b.bottom);
    return span;
}

CellSpan CGridCtrl::WholeVisibleScrollSpan() const { return Layout().WholeVisibleScrollSpan(); }

bool CGridCtrl::IsCellShown(int row, int col) const { return Layout().IsCellShown(row, col); }

void CGridCtrl::UpdateScrollBars()
{
    if (!m_redrawAllowed)
        return;
    const GridLayout::ScrollRanges ranges = Layout().ComputeScrollRanges();
    // When the layout marks the ranges as not to be applied, bars and stored maxima stay as they
    // were.
    if (!ranges.apply)
        return;
    m_vScrollMax = ranges.vMax;
    m_hScrollMax = ranges.hMax;
    // The stored maxima count the last pixel of the table; the bar itself stops
    // where the last pixel reaches the edge of the page.
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    h->setPageStep(ranges.hPage);
    v->setPageStep(ranges.vPage);
    h->setRange(0, std::max(0, ranges.hMax - ranges.hPage + 1));
    // With vMax 999 and a 200-pixel page the bar runs 0..800, and at 800 pixels 800..999 fill the
    // page.
    v->setRange(0, std::max(0, ranges.vMax - ranges.vPage + 1));
}

int CGridCtrl::ScrollMax(Qt::Orientation orientation) const
{
    return orientation == Qt::Horizontal ? m_hScrollMax : m_vScrollMax;
}

long CGridCtrl::NotifyParent(int row, int col, int code)
{
    GridNotify notify;
    notify.hdr = { this, ControlId(), code };
    notify.item.row = row;
    notify.item.col = col;
    notify.item.mask = ITEM_ALL;
    // The item carries every field of the cell; for a position outside the grid GetCellItem fails
    // and the item keeps its defaults.
    GetCellItem(notify.item);
    QRect rect;
    // m_lastNotifyRect keeps viewport coordinates, while the notification gets the same rectangle
    // in global coordinates, or a null one when the cell has no rectangle.
    m_lastNotifyRect = CellRect(row, col, rect) ? rect : QRect();
    notify.cellRect = m_lastNotifyRect.isNull()
        ? QRect()
        : m_lastNotifyRect.translated(viewport()->mapToGlobal(QPoint(0, 0)));
    Q_EMIT Notify(&notify);
    // Whatever a handler stored in result goes back to the caller.
    return notify.result;
}

void CGridCtrl::SetContextMenu(QMenu* menu)
{
    // Only the pointer is stored.
    m_contextMenu = menu;
}

// ---- font and system settings ----------------------------------------------

void CGridCtrl::ApplyFont(const QFont& font)
{
    m_logFont = font;
    // Every cell takes the new font, including cells given their own with SetCellFont.
    for (CellRow& cells : m_cellRows)
        for (auto& cell : cells)
            cell->font = font;
    const QFontMetrics metrics(font, viewport());
    m_margin = metrics.horizontalAdvance(QLatin1Char(' '));
    m_defaultRowHeight = metrics.height() + std::max(0, metrics.leading()) + 2 * m_margin;
    // A 4-pixel space, 16-pixel line height with no leading and 7-pixel average char give rows
    // 16+0+8=24 and columns 2*(4+42)=92; only rows and columns added later get these defaults.
    m_defaultColumnWidth = 2 * (m_margin + 6 * metrics.averageCharWidth());
    viewport()->update();
}

void CGridCtrl::ReadSystemColors()
{
    const QPalette& pal = palette();
    // Index order: 0 window text, 1 base, 2 button, 3 dark; the constructor and FollowSystemColors
    // both rely on it.
    m_sysColors = { pal.color(QPalette::Active, QPalette::WindowText),
        pal.color(QPalette::Active, QPalette::Base), pal.color(QPalette::Active, QPalette::Button),
        pal.color(QPalette::Active, QPalette::Dark) };
}

void CGridCtrl::FollowSystemColors()
{
    const std::array<QColor, 4> old = m_sysColors;
    ReadSystemColors();
    // Only colours still following the system change; an owner's choice stays.
    const auto follow = [](QColor& member, const QColor& was, const QColor& now) {
        // A colour still equal to the old system value moves to the new one; any other value
        // counts as the owner's choice.
        if (member == was)
            member = now;
    };
    follow(m_textColor, old[0], m_sysColors[0]);
    follow(m_textBackColor, old[1], m_sysColors[1]);
    follow(m_backColor, old[3], m_sysColors[3]);
    follow(m_fixedTextColor, old[0], m_sysColors[0]);
    follow(m_fixedBackColor, old[2], m_sysColors[2]);
    viewport()->update();
}

int CGridCtrl::ReadWheelLines()
{
    // A negative setting, or the largest value a setting can hold, asks for a
    // page per notch.
    const int lines = QApplication::wheelScrollLines();
    // Otherwise the setting is passed through unchanged, 0 included.
    return lines < 0 || lines == INT_MAX ? -1 : lines;
}

void CGridCtrl::changeEvent(QEvent* event)
{
    // The base class handles the event first; the grid then reapplies the font, or follows the new
    // palette and rereads the wheel setting.
    QAbstractScrollArea::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
        ApplyFont(font());
        break;
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
        FollowSystemColors();
        m_wheelLines = ReadWheelLines();
        break;
    default:
        break;
    }
}
