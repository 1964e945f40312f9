#pragma once
// Whole-channel and block operations of the channel table: the cells of a
// block as tab-separated text (what the clipboard and spreadsheets exchange)
// and back through the table's commit rules, and inserting, deleting, moving
// and sorting channels with the priority channel following its channel.
// Each prepares the new image on a copy; the caller stores it with
// StoreChannelImage (channel_csv.h), one undo step. Qt-free; user-interface
// thread (cell texts come from the language file).

#include "model/channel_csv.h"
#include "model/radio_image.h"

#include <array>
#include <string>
#include <vector>

class CVelmarDoc;

// Cells of the table: rows are channels 1..N, columns 1-11, both inclusive.
struct ChannelBlock
{
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;
};

// The cells as the table shows them, a tab between cells and a line feed
// after each row. Cells outside 1-16 / 1-11 are left out.
std::string CopyChannelCells(const CVelmarDoc& doc, const ChannelBlock& block);

// A block of text put into the table at (row, column), filling right and
// down within rows 1..rows and columns 1-11.
struct ChannelPaste
{
    ChannelCsvImport import; // errors name their channel (errorLine 0)
    int blockRows = 0; // lines of the text
    int blockColumns = 0; // cells of its longest line
    int rowsLeftOut = 0; // lines below the table's last row
    int columnsLeftOut = 0; // cells right of the last column
    ChannelBlock filled; // the cells the text reaches (empty text: none)
};

// Lines end with LF or CR LF (a last line end is optional); cells are
// separated by tabs, blanks around them ignored, a cell in double quotes taken
// without them ("" for a quote). Each cell goes through the table's rules as
// a CSV import's would (docs/csv.md); an empty cell empties the cell (an
// empty RX frequency clears the channel; an empty option keeps its value), a
// line shorter than others leaves the cells it lacks as they are.
ChannelPaste PrepareChannelsPaste(
    const CVelmarDoc& doc, const std::string& text, int row, int column, int rows);

// Empties the cells of a block as pasting empty cells would (Cut).
ChannelCsvImport PrepareChannelsClear(const CVelmarDoc& doc, const ChannelBlock& block);

// A new order of the channels 1..rows.
struct ChannelReorder
{
    RadioImage image;
    // The priority channel became none (its channel was removed).
    std::vector<ChannelCsvAdjustment> adjustments;
    // Insert: the channel in use that falls off the end (0 when none does).
    int pushedOff = 0;
    // Where channel n (index n, 1-16) went; 0 when it was removed.
    std::array<int, RadioImage::kChannelCount + 1> newRow {};
};

// An empty channel at row at (1..rows); the channels from there on move down
// one and the last one falls off the end.
ChannelReorder InsertChannel(const CVelmarDoc& doc, int at, int rows);
// Channels first..last removed; the ones after them move up and empty
// channels fill the end.
ChannelReorder DeleteChannels(const CVelmarDoc& doc, int first, int last, int rows);
// Channels first..last moved as a block so that first lands at row to; the
// channels in between shift the other way. Nothing changes when the block
// would leave 1..rows.
ChannelReorder MoveChannels(const CVelmarDoc& doc, int first, int last, int to, int rows);
// Channels 1..rows by receive frequency, empty channels last; channels of
// equal frequency keep their order.
ChannelReorder SortChannelsByRxFrequency(const CVelmarDoc& doc, int rows);
