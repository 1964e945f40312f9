/*
 * Block operations on the channel table: copying cells as tab-separated text, pasting and clearing
 * blocks, and inserting, deleting, moving and sorting channels. Paste and clear build
 * ChannelCellRow lists and hand them to PrepareChannelRows, so they share the row preparation that
 * imports use. Insert, delete, move and sort build an order of old channel numbers for rows
 * 1..rows and pass it to Reorder. Reorder copies whole records into a scratch document and returns
 * the new image plus where each old channel went. Every operation takes the document as const;
 * results carry the new image or import for the caller to apply.
 */
#include "model/channel_tools.h"

#include "model/channel_edit.h"
#include "model/csv_text.h"
#include "model/velmar_doc.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string_view>

namespace {

std::uint8_t* Record(RadioImage& image, int channel)
{
    // Channel n's record starts n times kChannelSize bytes into the image.
    return &image.bytes[RadioImage::kChannelSize * static_cast<std::size_t>(channel)];
}

const std::uint8_t* Record(const RadioImage& image, int channel)
{
    return &image.bytes[RadioImage::kChannelSize * static_cast<std::size_t>(channel)];
}

// The channels 1..rows laid out anew: source[k - 1] is the channel that lands
// on row k, 0 for a new empty channel. Records move whole, reserved bytes
// included; a new channel is cleared by the table's own rule; the priority
// channel follows its channel and becomes none when its channel is gone.
ChannelReorder Reorder(const CVelmarDoc& doc, const std::vector<int>& source)
{
    ChannelReorder out;
    CVelmarDoc scratch;
    // The scratch document starts as a full copy, so bytes outside rows 1..rows stay as they were.
    scratch.Image() = doc.Image();
    const int rows = static_cast<int>(source.size());
    for (int k = 1; k <= rows; ++k) {
        const int from = source[static_cast<std::size_t>(k - 1)];
        if (from > 0) {
            // Copies from doc rather than from scratch, so earlier writes into scratch never feed
            // later copies.
            std::memcpy(Record(scratch.Image(), k), Record(doc.Image(), from), RadioImage::kChannelSize);
            out.newRow[static_cast<std::size_t>(from)] = k;
        } else {
            // The record is filled with 0xFF first, and then the column-1 empty commit writes the
            // table's defaults for a cleared channel over it.
            std::memset(Record(scratch.Image(), k), 0xFF, RadioImage::kChannelSize);
            CommitFrequency(scratch, k, 1, {});
        }
    }
    // The clearing above may have touched the priority byte: it follows the
    // document's own.
    scratch.Image().bytes[RadioImage::kPriorityChannel] = doc.Image().bytes[RadioImage::kPriorityChannel];
    // A priority channel outside 1..rows is left as it is. Inside that range it moves with its
    // channel, and when newRow holds 0 for it, priority becomes 0 and a PriorityCleared note is
    // added.
    const int priority = doc.GetPriorityChannel();
    if (priority >= 1 && priority <= rows) {
        const int moved = out.newRow[static_cast<std::size_t>(priority)];
        scratch.SetPriorityChannel(moved);
        if (moved == 0)
            out.adjustments.push_back({ 0, priority, ChannelCsvChange::PriorityCleared, {}, {}, {} });
    }
    out.image = scratch.Image();
    return out;
}

std::vector<int> Identity(int rows)
{
    // Clamps on its own account; for example, rows 3 gives {1, 2, 3}.
    std::vector<int> order(static_cast<std::size_t>(std::clamp(rows, 0, RadioImage::kChannelCount)));
    std::iota(order.begin(), order.end(), 1);
    return order;
}

int Rows(int rows)
{
    return std::clamp(rows, 0, RadioImage::kChannelCount);
}

// A cell longer than this is no value of the table; what is kept of it names it in a message.
constexpr std::size_t kMaxCellLength = 64;

// Tab-separated text: the cells of its first keepLines lines (a quoted cell
// loses its quotes), and how many lines and cells per line it holds in all.
struct TextBlock
{
    std::vector<std::vector<std::string>> lines;
    int lineCount = 0;
    int widest = 0;
};

TextBlock SplitBlock(const std::string& text, int keepLines)
{
    TextBlock block;
    std::size_t start = 0;
    // Lines are split on LF with one trailing CR removed. A text ending in a newline yields no
    // extra empty line, because the loop stops at the text's end, while an empty text yields no
    // lines at all.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Every line is counted, but cells are kept only for the first keepLines lines.
        const bool keep = block.lineCount++ < keepLines;
        std::vector<std::string> cells;
        int count = 0;
        std::size_t from = 0;
        for (;;) {
            const std::size_t tab = line.find('\t', from);
            // Each tab adds a cell, so a line with n tabs counts n + 1 cells and an empty line
            // counts one.
            ++count;
            if (keep) {
                std::string cell = TrimBlanks(
                    std::string(line.substr(from, tab == std::string_view::npos ? line.npos : tab - from)));
                if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') {
                    std::string unquoted;
                    for (std::size_t i = 1; i + 1 < cell.size(); ++i) {
                        unquoted += cell[i];
                        // A doubled quote inside a quoted cell becomes one, so the cell "a""b" in
                        // quotes becomes a"b.
                        if (cell[i] == '"' && cell[i + 1] == '"')
                            ++i;
                    }
                    cell = unquoted;
                }
                if (cell.size() > kMaxCellLength)
                    cell = cell.substr(0, kMaxCellLength) + "...";
                cells.push_back(std::move(cell));
            }
            if (tab == std::string_view::npos)
                break;
            from = tab + 1;
        }
        block.widest = std::max(block.widest, count);
        if (keep)
            block.lines.push_back(std::move(cells));
        start = end + 1;
    }
    return block;
}

} // namespace

std::string CopyChannelCells(const CVelmarDoc& doc, const ChannelBlock& block)
{
    std::string text;
    const int lastRow = std::min(block.lastRow, RadioImage::kChannelCount);
    const int lastColumn = std::min(block.lastColumn, kChannelColumnCount - 1);
    // Rows are limited to kChannelCount and columns to 1..11. Cells are tab-separated, each row
    // ends in LF, and the texts are exactly what ChannelCellText shows.
    for (int row = std::max(block.firstRow, 1); row <= lastRow; ++row) {
        for (int column = std::max(block.firstColumn, 1); column <= lastColumn; ++column)
            text.append(column > std::max(block.firstColumn, 1) ? "\t" : "")
                .append(ChannelCellText(doc, row, column));
        text += '\n';
    }
    return text;
}

ChannelPaste PrepareChannelsPaste(
    const CVelmarDoc& doc, const std::string& text, int row, int column, int rows)
{
    ChannelPaste paste;
    rows = Rows(rows);
    // Only the lines that can fit are read cell by cell; the rest are counted.
    const TextBlock block = SplitBlock(text, RadioImage::kChannelCount);
    const auto& lines = block.lines;
    paste.blockRows = block.lineCount;
    paste.blockColumns = block.widest;
    // A start outside the table fits nothing, so every line and column counts as left out and
    // filled is not set.
    const bool inside = row >= 1 && row <= rows && column >= 1 && column < kChannelColumnCount;
    // For example, pasting 5 lines at row 14 of 16 rows fits 3 of them and leaves 2 out.
    const int fitRows = inside ? std::min(paste.blockRows, rows - row + 1) : 0;
    const int fitColumns = inside ? std::min(paste.blockColumns, kChannelColumnCount - column) : 0;
    paste.rowsLeftOut = paste.blockRows - fitRows;
    paste.columnsLeftOut = paste.blockColumns - fitColumns;
    if (fitRows > 0 && fitColumns > 0)
        paste.filled = { row, column, row + fitRows - 1, column + fitColumns - 1 };

    std::vector<ChannelCellRow> cellRows;
    for (int i = 0; i < fitRows; ++i) {
        const auto& line = lines[static_cast<std::size_t>(i)];
        ChannelCellRow cellRow;
        cellRow.channel = row + i;
        // A short line leaves its remaining cells unset, and cells past the fitting width are
        // ignored.
        for (int j = 0; j < fitColumns && j < static_cast<int>(line.size()); ++j)
            cellRow.cells[static_cast<std::size_t>(column + j)] = line[static_cast<std::size_t>(j)];
        cellRows.push_back(cellRow);
    }
    paste.import = PrepareChannelRows(doc, cellRows);
    return paste;
}

ChannelCsvImport PrepareChannelsClear(const CVelmarDoc& doc, const ChannelBlock& block)
{
    std::vector<ChannelCellRow> cellRows;
    for (int row = std::max(block.firstRow, 1); row <= std::min(block.lastRow, RadioImage::kChannelCount);
         ++row) {
        ChannelCellRow cellRow;
        cellRow.channel = row;
        for (int column = std::max(block.firstColumn, 1);
             column <= std::min(block.lastColumn, kChannelColumnCount - 1); ++column)
            cellRow.cells[static_cast<std::size_t>(column)] = std::string();
        cellRows.push_back(cellRow);
    }
    return PrepareChannelRows(doc, cellRows);
}

ChannelReorder InsertChannel(const CVelmarDoc& doc, int at, int rows)
{
    // Identity is built from the unclamped rows, which it clamps itself.
    std::vector<int> order = Identity(rows);
    rows = Rows(rows);
    if (at < 1 || at > rows)
        return Reorder(doc, order);
    // Inserts a 0 at the insert point and drops the last entry: with 4 rows, inserting at 2 gives
    // {1, 0, 2, 3}.
    order.insert(order.begin() + (at - 1), 0);
    order.pop_back();
    ChannelReorder out = Reorder(doc, order);
    // pushedOff names the last row when it held a channel, since that channel is no longer in the
    // order.
    if (!doc.IsRxEmpty(rows))
        out.pushedOff = rows;
    return out;
}

ChannelReorder DeleteChannels(const CVelmarDoc& doc, int first, int last, int rows)
{
    std::vector<int> order = Identity(rows);
    rows = Rows(rows);
    if (first < 1 || last < first || last > rows)
        return Reorder(doc, order);
    // Deleting 2-3 of 5 rows gives {1, 4, 5, 0, 0}, and the trailing zeros become empty channels.
    order.erase(order.begin() + (first - 1), order.begin() + last);
    order.resize(static_cast<std::size_t>(rows), 0);
    return Reorder(doc, order);
}

ChannelReorder MoveChannels(const CVelmarDoc& doc, int first, int last, int to, int rows)
{
    std::vector<int> order = Identity(rows);
    rows = Rows(rows);
    const int length = last - first + 1;
    // to is the first row of the block after the move; for example, moving 1-2 to 3 with 4 rows
    // gives {3, 4, 1, 2}.
    if (first < 1 || last < first || last > rows || to < 1 || to + length - 1 > rows)
        return Reorder(doc, order);
    const std::vector<int> block(order.begin() + (first - 1), order.begin() + last);
    order.erase(order.begin() + (first - 1), order.begin() + last);
    order.insert(order.begin() + (to - 1), block.begin(), block.end());
    return Reorder(doc, order);
}

ChannelReorder SortChannelsByRxFrequency(const CVelmarDoc& doc, int rows)
{
    std::vector<int> order = Identity(rows);
    // Packed BCD compares as the number it holds from its top byte down.
    const auto key = [&](int channel) {
        // Empty channels sort after all used ones, and the stable sort keeps channels with equal
        // keys in their current order.
        if (doc.IsRxEmpty(channel))
            return std::array<int, 5> { 1, 0, 0, 0, 0 };
        const std::uint8_t* rx = Record(doc.Image(), channel) + RadioImage::kRxFreq;
        // The bytes are read from index 3 down to 0, so the highest byte is compared first.
        return std::array<int, 5> { 0, rx[3], rx[2], rx[1], rx[0] };
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
    return Reorder(doc, order);
}
