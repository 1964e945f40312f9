#include "model/channel_csv.h"

#include "model/channel_interchange.h"
#include "model/csv_text.h"
#include "model/tone_code.h"
#include "model/velmar_doc.h"
#include "settings/lang_string.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <map>

const char* const kChannelCsvColumns[kChannelColumnCount] = { "channel", "rxFreq", "rxTone", "txFreq",
    "txTone", "option5", "narrowBand", "highPower", "option8", "option9", "option10", "option11" };

const char* const kChannelCsvTitles[kChannelColumnCount]
    = { "CH", "RX Frequency", "RX CTCSS/DCS", "TX Frequency", "TX CTCSS/DCS", "Scan Add", "Bandwidth",
          "Power", "Busy Lock", "Scrambler", "Compander", "VOX" };

namespace {

// What the English language file shows for the tone "off" and the option keys.
constexpr const char* kEnglishOff = "Off";

const char* EnglishText(const char* key)
{
    static const std::map<std::string, const char*> kTexts = { { "IDS_YES", "Yes" }, { "IDS_NO", "No" },
        { "IDS_WIDE", "Wide" }, { "IDS_NARROW", "Narrow" }, { "IDS_LOW", "Low" }, { "IDS_HIGH", "High" } };
    const auto it = kTexts.find(key);
    return it == kTexts.end() ? "" : it->second;
}

// The text handed to the table's commit: the decimal comma as a point.
std::string WithPoint(std::string text)
{
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

// Empty, "off", or the off text of any language file beside the program, in
// any letter case: a table written under one interface language reads back
// under another.
bool IsOffText(const std::string& text)
{
    if (text.empty() || EqualIgnoringCase(text, "off"))
        return true;
    const std::vector<std::string> offTexts = OffTextsOfAllLanguages();
    return std::any_of(offTexts.begin(), offTexts.end(),
        [&](const std::string& off) { return EqualIgnoringCase(text, off); });
}

bool IsDcsText(const std::string& text)
{
    if (text.size() != 5 || (text[0] != 'D' && text[0] != 'd'))
        return false;
    for (std::size_t i = 1; i <= 3; ++i)
        if (text[i] < '0' || text[i] > '7')
            return false;
    const char last = static_cast<char>(std::toupper(static_cast<unsigned char>(text[4])));
    return last == 'N' || last == 'I';
}

// How a tone text compares: "off", a canonical CTCSS number, or the DCS code
// in capitals; nullopt for a text that is none of them.
std::optional<std::string> ToneKey(const std::string& text)
{
    // Numbers and codes first: the off texts take a look at every language file.
    if (!text.empty() && text[0] >= '0' && text[0] <= '9')
        return CanonicalDecimal(text, 3);
    if (IsOffText(text))
        return std::string("off");
    if (IsDcsText(text)) {
        std::string upper = text;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return upper;
    }
    return std::nullopt;
}

// The bit an option cell gives: 0 or 1 (the stored bit), or the text the
// column shows for a bit, in English or in any language file's words.
std::optional<int> OptionBit(int column, const std::string& cell)
{
    if (cell == "0" || cell == "1")
        return cell == "1" ? 1 : 0;
    for (int value = 0; value <= 1; ++value) {
        const char* key = OptionTextKey(column, value);
        std::vector<std::string> texts = StringOfAllLanguages(key);
        texts.emplace_back(EnglishText(key));
        if (std::any_of(texts.begin(), texts.end(),
                [&](const std::string& text) { return text != "Not Found" && EqualIgnoringCase(cell, text); }))
            return value;
    }
    return std::nullopt;
}

// One pass, so a %n inside an argument (a cell's own text) stays as it is.
std::string Substitute(const std::string& pattern, const std::vector<std::string>& args)
{
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1'
            && pattern[i + 1] < static_cast<char>('1' + args.size())) {
            out += args[static_cast<std::size_t>(pattern[i + 1] - '1')];
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::string Text(const char* key, const char* english, bool localized)
{
    return localized ? LoadLangString(key) : std::string(english);
}

// Applies rows one after the other to a scratch copy of a document.
class RowApplier
{
public:
    RowApplier(const CVelmarDoc& source, ChannelCsvImport& result)
        : m_result(result)
    {
        m_doc.Image() = source.Image();
        m_doc.Header() = source.Header();
        m_doc.UpdateBandLimits();
    }

    const RadioImage& Image() const { return m_doc.Image(); }

    bool Apply(const ChannelCellRow& row)
    {
        if (!CVelmarDoc::IsValidChannel(row.channel))
            return Fail(ChannelCsvError::BadChannel, row, std::to_string(row.channel),
                std::to_string(RadioImage::kChannelCount));
        if (const auto it = m_seen.find(row.channel); it != m_seen.end())
            return Fail(ChannelCsvError::DuplicateChannel, row, std::to_string(row.channel),
                std::to_string(it->second));
        m_seen[row.channel] = row.line;
        m_result.channels.push_back(row.channel);
        // Frequencies first, so the simplex follow runs before the row's own
        // transmit frequency, and a cleared or new channel is settled before
        // its other cells.
        if (!ApplyFrequency(row, 1))
            return false;
        if (m_doc.IsRxEmpty(row.channel)) {
            for (int column = 2; column < kChannelColumnCount; ++column) {
                const auto& cell = row.cells[static_cast<std::size_t>(column)];
                if (cell && !cell->empty())
                    return Fail(ChannelCsvError::ValueOnEmptyChannel, row, kChannelCsvColumns[column]);
            }
            return true;
        }
        if (!ApplyFrequency(row, 3) || !ApplyTone(row, 2) || !ApplyTone(row, 4))
            return false;
        for (int column = 5; column < kChannelColumnCount; ++column)
            if (!ApplyOption(row, column))
                return false;
        return true;
    }

private:
    bool Fail(ChannelCsvError error, const ChannelCellRow& row, std::string arg1 = {}, std::string arg2 = {})
    {
        m_result.errorChannel = row.line == 0 ? row.channel : 0;
        return m_result.Fail(error, row.line, std::move(arg1), std::move(arg2));
    }

    void Note(
        const ChannelCellRow& row, ChannelCsvChange change, int column, std::string given, std::string stored)
    {
        m_result.adjustments.push_back({ row.line, row.channel, change, kChannelCsvColumns[column],
            std::move(given), std::move(stored) });
    }

    bool ApplyFrequency(const ChannelCellRow& row, int column)
    {
        const auto& cell = row.cells[static_cast<std::size_t>(column)];
        const int channel = row.channel;
        const bool receive = column == 1;
        // A value equal to the stored one keeps the stored bytes, even off the raster.
        const std::string shown = m_doc.GetFreqText(channel, receive);
        if (!cell || *cell == shown)
            return true;
        if (cell->empty()) {
            if (receive && m_doc.IsRxEmpty(channel))
                return true;
            const ChannelEditResult edit = CommitFrequency(m_doc, channel, column, {});
            if (edit.priorityReset)
                Note(row, ChannelCsvChange::PriorityCleared, column, {}, {});
            return true;
        }
        const std::optional<std::string> given = CanonicalDecimal(*cell, 3);
        if (!given)
            return Fail(ChannelCsvError::BadFrequency, row, kChannelCsvColumns[column], *cell);
        if (given == CanonicalDecimal(shown, 3))
            return true;
        const std::string text = WithPoint(*cell);
        const int side = m_doc.CheckBand(text);
        CommitFrequency(m_doc, channel, column, text);
        const std::string stored = m_doc.GetFreqText(channel, receive);
        if (CanonicalDecimal(stored, 3) != given) {
            const ChannelCsvChange change = side > 0 ? ChannelCsvChange::ClampedHigh
                : side < 0                           ? ChannelCsvChange::ClampedLow
                                                     : ChannelCsvChange::Snapped;
            Note(row, change, column, *cell, stored);
        }
        return true;
    }

    bool ApplyTone(const ChannelCellRow& row, int column)
    {
        const auto& cell = row.cells[static_cast<std::size_t>(column)];
        const int channel = row.channel;
        const bool receive = column == 2;
        if (!cell || EqualIgnoringCase(*cell, m_doc.GetToneText(channel, receive)))
            return true;
        // The table shows no transmit tone without a transmit frequency.
        if (!receive && m_doc.IsTxEmpty(channel)) {
            if (cell->empty())
                return true;
            if (!IsOffText(*cell))
                return Fail(ChannelCsvError::ToneWithoutTxFreq, row);
        }
        const std::optional<std::string> given = ToneKey(*cell);
        if (!given)
            return Fail(ChannelCsvError::BadTone, row, kChannelCsvColumns[column], *cell);
        if (given == ToneKey(m_doc.GetToneText(channel, receive)))
            return true;
        CommitTone(m_doc, channel, column, *given == "off" ? std::string() : WithPoint(*cell));
        const std::string stored = m_doc.GetToneText(channel, receive);
        if (ToneKey(stored) != given)
            Note(row, ChannelCsvChange::ToneAdjusted, column, *cell, stored);
        return true;
    }

    bool ApplyOption(const ChannelCellRow& row, int column)
    {
        const auto& cell = row.cells[static_cast<std::size_t>(column)];
        if (!cell || cell->empty())
            return true;
        const std::optional<int> value = OptionBit(column, *cell);
        if (!value)
            return Fail(ChannelCsvError::BadOption, row, kChannelCsvColumns[column], *cell);
        if (GetChannelOption(m_doc, row.channel, column) != *value)
            SetChannelOption(m_doc, row.channel, column, *value);
        return true;
    }

    CVelmarDoc m_doc;
    ChannelCsvImport& m_result;
    std::map<int, int> m_seen; // channel -> the line it came from
};

// The table column a header name stands for: the field name, the English
// title or the title in the interface language, in any letter case; -1 for
// none.
int HeaderColumn(const std::string& name)
{
    for (int column = 0; column < kChannelColumnCount; ++column) {
        const std::string title = LoadChText(column);
        if (EqualIgnoringCase(name, kChannelCsvColumns[column])
            || EqualIgnoringCase(name, kChannelCsvTitles[column])
            || (!title.empty() && EqualIgnoringCase(name, title)))
            return column;
    }
    return -1;
}

// The file in the table's own layout: a header naming the columns, then one
// row per channel.
void ImportTableLayout(
    const CVelmarDoc& doc, const std::vector<CsvRecord>& records, int rows, ChannelCsvImport& result)
{
    const CsvRecord& header = records.front();
    // Table column of each field of the header, -1 for an ignored field.
    std::vector<int> columns(header.fields.size(), -1);
    for (std::size_t f = 0; f < header.fields.size(); ++f) {
        const std::string& name = header.fields[f];
        if (name.empty())
            continue; // a trailing separator or an unnamed spreadsheet column
        const int column = HeaderColumn(name);
        if (column < 0) {
            result.Fail(ChannelCsvError::UnknownColumn, header.line, name);
            return;
        }
        if (std::find(columns.begin(), columns.end(), column) != columns.end()) {
            result.Fail(ChannelCsvError::DuplicateColumn, header.line, name);
            return;
        }
        columns[f] = column;
    }
    const auto channelField = std::find(columns.begin(), columns.end(), 0);
    if (channelField == columns.end()) {
        result.Fail(ChannelCsvError::NoChannelColumn, header.line);
        return;
    }

    RowApplier applier(doc, result);
    for (std::size_t r = 1; r < records.size(); ++r) {
        const CsvRecord& record = records[r];
        if (record.fields.size() != columns.size()) {
            result.Fail(ChannelCsvError::FieldCount, record.line, std::to_string(record.fields.size()),
                std::to_string(columns.size()));
            return;
        }
        const std::string& channelText
            = record.fields[static_cast<std::size_t>(channelField - columns.begin())];
        const std::optional<std::string> number = CanonicalDecimal(channelText, 2);
        ChannelCellRow row;
        row.line = record.line;
        if (number && channelText.find_first_of(".,") == std::string::npos)
            row.channel = std::stoi(*number);
        if (row.channel < 1 || row.channel > rows) {
            result.Fail(ChannelCsvError::BadChannel, record.line, channelText, std::to_string(rows));
            return;
        }
        for (std::size_t f = 0; f < columns.size(); ++f)
            if (columns[f] > 0)
                row.cells[static_cast<std::size_t>(columns[f])] = record.fields[f];
        if (!applier.Apply(row))
            return;
    }
    result.image = applier.Image();
}

// The cell as the export writes it: the table's text in English.
std::string EnglishCellText(const CVelmarDoc& doc, int channel, int column)
{
    if (doc.IsRxEmpty(channel))
        return {};
    switch (column) {
    case 2:
        return FormatToneText(doc.GetToneCode(channel, true), kEnglishOff);
    case 4:
        return doc.IsTxEmpty(channel) ? std::string()
                                      : FormatToneText(doc.GetToneCode(channel, false), kEnglishOff);
    default:
        if (column >= 5)
            return EnglishText(OptionTextKey(column, GetChannelOption(doc, channel, column)));
        return ChannelCellText(doc, channel, column);
    }
}

} // namespace

bool ChannelCsvImport::Fail(ChannelCsvError problem, int line, std::string first, std::string second)
{
    error = problem;
    errorLine = line;
    arg1 = std::move(first);
    arg2 = std::move(second);
    return false;
}

std::string ExportChannelsCsv(const CVelmarDoc& doc, int rows)
{
    rows = std::clamp(rows, 0, RadioImage::kChannelCount);
    std::string text;
    for (int column = 0; column < kChannelColumnCount; ++column)
        text.append(column ? "," : "").append(kChannelCsvTitles[column]);
    text += "\r\n";
    for (int channel = 1; channel <= rows; ++channel) {
        text += std::to_string(channel);
        for (int column = 1; column < kChannelColumnCount; ++column)
            text.append(",").append(CsvField(EnglishCellText(doc, channel, column)));
        text += "\r\n";
    }
    return text;
}

ChannelCsvImport PrepareChannelsCsvImport(const CVelmarDoc& doc, const std::string& text, int rows)
{
    ChannelCsvImport result;
    result.image = doc.Image();
    std::vector<CsvRecord> records;
    int errorLine = 0;
    switch (ParseCsvRecords(text, records, errorLine)) {
    case CsvParseError::UnclosedQuote:
        result.Fail(ChannelCsvError::UnclosedQuote, errorLine);
        break;
    case CsvParseError::TextAfterQuote:
        result.Fail(ChannelCsvError::TextAfterQuote, errorLine);
        break;
    case CsvParseError::None:
        rows = std::clamp(rows, 0, RadioImage::kChannelCount);
        if (records.empty())
            result.Fail(ChannelCsvError::Empty, 1);
        else if (IsInterchangeHeader(records.front().fields))
            ImportInterchangeLayout(doc, records, rows, result);
        else
            ImportTableLayout(doc, records, rows, result);
        break;
    }
    if (!result.ok()) {
        result.adjustments.clear();
        result.image = doc.Image();
    }
    return result;
}

ChannelCsvImport PrepareChannelRows(const CVelmarDoc& doc, const std::vector<ChannelCellRow>& rows)
{
    ChannelCsvImport result;
    RowApplier applier(doc, result);
    const bool ok = std::all_of(
        rows.begin(), rows.end(), [&](const ChannelCellRow& row) { return applier.Apply(row); });
    result.image = ok ? applier.Image() : doc.Image();
    if (!ok)
        result.adjustments.clear();
    return result;
}

ChannelCsvError ApplyChannelCell(CVelmarDoc& doc, int channel, int column, const std::string& text,
    std::vector<ChannelCsvAdjustment>& adjustments)
{
    if (!CVelmarDoc::IsValidChannel(channel) || column < 1 || column > 4)
        return ChannelCsvError::None;
    std::vector<ChannelCellRow> rows(1);
    rows[0].channel = channel;
    rows[0].cells[static_cast<std::size_t>(column)] = text;
    const ChannelCsvImport applied = PrepareChannelRows(doc, rows);
    if (applied.ok()) {
        doc.Image() = applied.image;
        adjustments.insert(adjustments.end(), applied.adjustments.begin(), applied.adjustments.end());
    }
    return applied.error;
}

bool StoreChannelImage(CVelmarDoc& doc, const RadioImage& image)
{
    if (image.bytes == doc.Image().bytes)
        return false;
    doc.Image() = image;
    doc.SetModifiedFlag(true);
    return true;
}

bool ApplyChannelsCsvImport(CVelmarDoc& doc, const ChannelCsvImport& import)
{
    return import.ok() && StoreChannelImage(doc, import.image);
}

namespace {

// What an interchange column takes, for the message that refuses a value.
std::string InterchangeExpectation(const std::string& column, bool localized)
{
    static const struct
    {
        const char* column;
        const char* key;
        const char* english;
    } kExpectations[] = {
        { "Location", "IDS_CSV_EXPECT_LOCATION", "a memory number" },
        { "Frequency", "IDS_CSV_EXPECT_FREQUENCY", "a frequency in MHz such as 146.520000" },
        { "Offset", "IDS_CSV_EXPECT_FREQUENCY", "a frequency in MHz such as 146.520000" },
        { "Duplex", "IDS_CSV_EXPECT_DUPLEX", "empty, +, -, split or off" },
        { "Tone", "IDS_CSV_EXPECT_TONE_MODE", "empty, Tone, TSQL, DTCS or Cross" },
        { "CrossMode", "IDS_CSV_EXPECT_CROSS_MODE", "a cross mode such as Tone->DTCS" },
        { "rToneFreq", "IDS_CSV_EXPECT_CTCSS", "a CTCSS tone such as 88.5" },
        { "cToneFreq", "IDS_CSV_EXPECT_CTCSS", "a CTCSS tone such as 88.5" },
        { "DtcsCode", "IDS_CSV_EXPECT_DCS", "a DCS code of three octal digits such as 023" },
        { "RxDtcsCode", "IDS_CSV_EXPECT_DCS", "a DCS code of three octal digits such as 023" },
        { "DtcsPolarity", "IDS_CSV_EXPECT_POLARITY", "two letters N or R such as NR" },
        { "Skip", "IDS_CSV_EXPECT_SKIP", "empty, S or P" },
        { "Power", "IDS_CSV_EXPECT_POWER", "a level in watts such as 5.0W, or High, Mid or Low" },
    };
    for (const auto& e : kExpectations)
        if (column == e.column)
            return Text(e.key, e.english, localized);
    return {};
}

} // namespace

std::string DescribeChannelsCsvError(const ChannelCsvImport& import, bool localized)
{
    std::string reason;
    std::vector<std::string> args = { import.arg1, import.arg2 };
    switch (import.error) {
    case ChannelCsvError::None:
        return {};
    case ChannelCsvError::Empty:
        reason = Text("IDS_CSV_ERR_EMPTY", "the file has no header row", localized);
        break;
    case ChannelCsvError::UnclosedQuote:
        reason = Text("IDS_CSV_ERR_QUOTE", "a quoted field is not closed", localized);
        break;
    case ChannelCsvError::TextAfterQuote:
        reason = Text("IDS_CSV_ERR_AFTER_QUOTE", "text follows a closing quote", localized);
        break;
    case ChannelCsvError::UnknownColumn:
        reason = Text("IDS_CSV_ERR_COLUMN", "unknown column \"%1\"", localized);
        break;
    case ChannelCsvError::DuplicateColumn:
        reason = Text("IDS_CSV_ERR_TWICE", "the column \"%1\" appears twice", localized);
        break;
    case ChannelCsvError::NoChannelColumn:
        reason = Text(
            "IDS_CSV_ERR_NO_CHANNEL", "the header has no channel column (\"CH\" or \"channel\")", localized);
        break;
    case ChannelCsvError::FieldCount:
        reason = Text("IDS_CSV_ERR_FIELDS", "%1 fields, but the header has %2", localized);
        break;
    case ChannelCsvError::BadChannel:
        reason = Text("IDS_CSV_ERR_CHANNEL", "\"%1\" is not a channel number from 1 to %2", localized);
        break;
    case ChannelCsvError::DuplicateChannel:
        reason = Text("IDS_CSV_ERR_DUP_CHANNEL", "channel %1 already appears on line %2", localized);
        break;
    case ChannelCsvError::BadFrequency:
        reason = Text("IDS_CSV_ERR_FREQ", "%1 \"%2\" is not a frequency in MHz such as 145.50000", localized);
        break;
    case ChannelCsvError::BadTone:
        reason = Text("IDS_CSV_ERR_TONE",
            "%1 \"%2\" is not a tone: the off text, a CTCSS tone such as 88.5 or a DCS code such as D023N",
            localized);
        break;
    case ChannelCsvError::BadOption: {
        reason = Text(
            "IDS_CSV_ERR_OPTION", "%1 takes %3 or %4 (or the stored bit, 0 or 1), not \"%2\"", localized);
        const auto* name = std::find_if(std::begin(kChannelCsvColumns), std::end(kChannelCsvColumns),
            [&](const char* column) { return import.arg1 == column; });
        const int column = static_cast<int>(name - std::begin(kChannelCsvColumns));
        for (int value = 0; value <= 1; ++value) {
            const char* key = OptionTextKey(column, value);
            args.push_back(localized ? LoadLangString(key) : std::string(EnglishText(key)));
        }
        break;
    }
    case ChannelCsvError::ValueOnEmptyChannel:
        reason = Text("IDS_CSV_ERR_EMPTY_CHANNEL", "%1 must be empty: the channel has no rxFreq", localized);
        break;
    case ChannelCsvError::ToneWithoutTxFreq:
        reason = Text("IDS_CSV_ERR_TX_TONE", "txTone must be empty or off while txFreq is empty", localized);
        break;
    case ChannelCsvError::BadInterchangeValue:
        reason = Text("IDS_CSV_ERR_VALUE", "%1 \"%2\" is not %3", localized);
        args.push_back(InterchangeExpectation(import.arg1, localized));
        break;
    case ChannelCsvError::TxBelowZero:
        reason = Text("IDS_CSV_ERR_TX_BELOW_ZERO", "Frequency minus Offset is below 0 MHz", localized);
        break;
    }
    reason = Substitute(reason, args);
    if (import.errorLine == 0)
        return Substitute(Text("IDS_CSV_ADJ_CHANNEL", "channel %1: %2", localized),
            { std::to_string(import.errorChannel), reason });
    return Substitute(
        Text("IDS_CSV_LINE", "line %1: %2", localized), { std::to_string(import.errorLine), reason });
}

std::string DescribeChannelsCsvAdjustment(const ChannelCsvAdjustment& adjustment, bool localized)
{
    std::string what;
    switch (adjustment.change) {
    case ChannelCsvChange::Snapped:
        what = Text("IDS_CSV_ADJ_SNAPPED", "%1 %2 stored as %3 (channel raster)", localized);
        break;
    case ChannelCsvChange::ClampedHigh:
        what = Text("IDS_CSV_ADJ_HIGH", "%1 %2 is above the band, stored as %3", localized);
        break;
    case ChannelCsvChange::ClampedLow:
        what = Text("IDS_CSV_ADJ_LOW", "%1 %2 is below the band, stored as %3", localized);
        break;
    case ChannelCsvChange::ToneAdjusted:
        what = Text("IDS_CSV_ADJ_TONE", "%1 %2 stored as %3", localized);
        break;
    case ChannelCsvChange::PriorityCleared:
        what = Text("IDS_CSV_ADJ_PRIORITY", "the priority channel is now none", localized);
        break;
    case ChannelCsvChange::ModeNotStored:
        what = Text(
            "IDS_CSV_ADJ_MODE", "mode %2 cannot be stored in this radio; the row is not imported", localized);
        break;
    case ChannelCsvChange::LocationNotInTable:
        what = Text("IDS_CSV_ADJ_LOCATION", "Location %2 is no channel of the table; the row is not imported",
            localized);
        break;
    case ChannelCsvChange::FrequencyNotStored:
        what = Text("IDS_CSV_ADJ_BEYOND",
            "%2 MHz lies beyond what this radio can hold; the row is not imported", localized);
        break;
    case ChannelCsvChange::ColumnsDropped:
        what = Text("IDS_CSV_ADJ_DROPPED", "%2 dropped: this radio has no place for them", localized);
        break;
    }
    what = Substitute(what, { adjustment.column, adjustment.given, adjustment.stored });
    const std::string line = std::to_string(adjustment.line);
    const std::string channel = std::to_string(adjustment.channel);
    if (adjustment.line > 0 && adjustment.channel > 0)
        return Substitute(
            Text("IDS_CSV_ADJ_LINE", "line %1, channel %2: %3", localized), { line, channel, what });
    if (adjustment.line > 0)
        return Substitute(Text("IDS_CSV_LINE", "line %1: %2", localized), { line, what });
    if (adjustment.channel > 0)
        return Substitute(Text("IDS_CSV_ADJ_CHANNEL", "channel %1: %2", localized), { channel, what });
    return what;
}
