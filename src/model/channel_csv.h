#pragma once
// The channel table as CSV text: export writes the table's column titles and
// cell texts (in English); import applies a file through the table's own
// commit rules on a scratch copy, all or nothing, listing every value it had
// to change. The row application is shared with the clipboard
// (channel_tools.h) and the interchange layout (channel_interchange.h), whose
// header import recognises. Format: docs/csv.md.
// Qt-free; user-interface thread (it reads the language file's texts).

#include "model/channel_edit.h"
#include "model/radio_image.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

class CVelmarDoc;

// The field names of the columns, in table order: the header files written
// before the titles carry, still read, and the names messages use.
extern const char* const kChannelCsvColumns[kChannelColumnCount];
// The table's column titles in English: the header the export writes.
extern const char* const kChannelCsvTitles[kChannelColumnCount];

// A problem that rejects a whole file.
enum class ChannelCsvError {
    None,
    Empty, // no header row
    UnclosedQuote, // a quoted field runs to the end of the file
    TextAfterQuote, // characters between a closing quote and the separator
    UnknownColumn, // arg1: the header name
    DuplicateColumn, // arg1: the header name
    NoChannelColumn,
    FieldCount, // arg1: fields in the row, arg2: fields in the header
    BadChannel, // arg1: the text, arg2: the highest channel
    DuplicateChannel, // arg1: channel, arg2: the line it appeared on first
    BadFrequency, // arg1: column, arg2: the text
    BadTone, // arg1: column, arg2: the text
    BadOption, // arg1: column, arg2: the text
    ValueOnEmptyChannel, // arg1: column; the row leaves the channel without rxFreq
    ToneWithoutTxFreq, // txTone given while txFreq is empty
    BadInterchangeValue, // arg1: the interchange column, arg2: the text
    TxBelowZero, // interchange: Frequency minus Offset is below 0
};

// A value stored other than given, or a row left out.
enum class ChannelCsvChange {
    Snapped, // frequency moved to the channel raster (or below 10 Hz dropped)
    ClampedHigh, // frequency above the band, the upper band edge stored
    ClampedLow, // frequency below the band, the lower band edge stored
    ToneAdjusted, // CTCSS tone outside 67.0-254.1 Hz or with digits below 0.1 Hz
    PriorityCleared, // the channel of the priority channel was cleared or removed: now none
    ModeNotStored, // interchange row of a mode this radio lacks (given: the mode); not imported
    LocationNotInTable, // interchange row outside the table (given: the location); not imported
    FrequencyNotStored, // interchange row at 1000 MHz or above (given: the MHz); not imported
    ColumnsDropped, // interchange columns with no place in this radio (given: their names)
};

struct ChannelCsvAdjustment
{
    int line = 0; // 0 for a value given outside a file (the clipboard, a table command, velmar-cli set)
    int channel = 0; // 0 for a whole row or file
    ChannelCsvChange change = ChannelCsvChange::Snapped;
    std::string column;
    std::string given;
    std::string stored;
};

struct ChannelCsvImport
{
    ChannelCsvError error = ChannelCsvError::None;
    int errorLine = 0; // 0 when the error is not in a file: errorChannel names the channel
    int errorChannel = 0;
    std::string arg1;
    std::string arg2;
    std::vector<ChannelCsvAdjustment> adjustments;
    // The document's image with the file applied (valid when error is None).
    RadioImage image;
    // Channels the file names, in file order.
    std::vector<int> channels;
    bool ok() const { return error == ChannelCsvError::None; }
    // Records the problem that rejects the file; returns false.
    bool Fail(ChannelCsvError problem, int line, std::string first = {}, std::string second = {});
};

// Header row and one row per channel 1..rows (rows clamped to 0-16), comma
// separated, CR LF line ends, no byte-order mark.
std::string ExportChannelsCsv(const CVelmarDoc& doc, int rows);

// Parses text and applies it to a copy of doc's image; doc is not touched.
// Channels 1..rows may appear, each at most once. A header in the
// interchange layout reads the file as that layout.
ChannelCsvImport PrepareChannelsCsvImport(const CVelmarDoc& doc, const std::string& text, int rows);

// One channel's cells as table texts; cells[c] is table column c (1-11, [0]
// unused), nullopt for a cell that keeps its stored value.
struct ChannelCellRow
{
    int line = 0; // where the row came from; 0 outside a file
    int channel = 0;
    std::array<std::optional<std::string>, kChannelColumnCount> cells;
};

// Applies rows in order to a copy of doc through the table's commit rules, as
// the import does with the rows of a file (receive frequency first, then the
// transmit frequency, the tones and the options; a cell equal to what the
// table shows changes nothing). Each channel at most once. Accepted texts:
// docs/csv.md.
ChannelCsvImport PrepareChannelRows(const CVelmarDoc& doc, const std::vector<ChannelCellRow>& rows);

// One frequency or tone (table column 1-4) of channel put into doc by the
// import's rules, for a value given outside a file (velmar-cli set): a text
// the table's editors could never produce is refused (BadFrequency, BadTone,
// ToneWithoutTxFreq) with doc untouched; each value stored other than given
// is added to adjustments with line 0.
ChannelCsvError ApplyChannelCell(CVelmarDoc& doc, int channel, int column, const std::string& text,
    std::vector<ChannelCsvAdjustment>& adjustments);

// Puts a successful import into doc: the image is replaced and the document
// marked modified (one undo step) when anything changed. Returns whether
// anything changed.
bool ApplyChannelsCsvImport(CVelmarDoc& doc, const ChannelCsvImport& import);

// The image stored as one undo step when it differs; returns whether it did.
bool StoreChannelImage(CVelmarDoc& doc, const RadioImage& image);

// One-line texts. localized: from the language file ("IDS_CSV_..." keys) for
// the GUI; otherwise the built-in English of the command line. An adjustment
// of line 0 is described by its channel alone.
std::string DescribeChannelsCsvError(const ChannelCsvImport& import, bool localized);
std::string DescribeChannelsCsvAdjustment(const ChannelCsvAdjustment& adjustment, bool localized);
