/*
 * Converts the channel table to and from CSV text. Export writes a header of the fixed column
 * names, then one row per channel built from ChannelCellText and GetChannelOption. Import first
 * splits the text into records with ParseCsv, which strips a byte-order mark, detects the
 * separator and handles quotes. An Importer then maps header fields to table columns and applies
 * each row to a private CVelmarDoc copied from the source, through CommitFrequency, CommitTone and
 * SetChannelOption, noting each value stored other than given. The first error stops the run, and
 * PrepareChannelsCsvImport then restores the document's image and drops the notes, so
 * ApplyChannelsCsvImport only ever installs a complete result.
 */
#include "model/channel_csv.h"

#include "model/channel_edit.h"
#include "model/velmar_doc.h"
#include "shell/lang_string.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <optional>

// The index of each name is the table column number used by every function below: 0 the channel, 1
// and 3 the receive and transmit frequencies, 2 and 4 their tones, 5 onward the 0/1 options.
const char* const kChannelCsvColumns[12] = { "channel", "rxFreq", "rxTone", "txFreq", "txTone", "option5",
    "narrowBand", "highPower", "option8", "option9", "option10", "option11" };

namespace {

// A cell longer than this is no value of the table.
constexpr std::size_t kMaxCellLength = 32;

// One parsed CSV row with the fields already unquoted and trimmed.
struct CsvRecord
{
    // The line on which the record starts, counting line breaks inside quoted fields, so messages
    // point at the right line.
    int line = 0;
    std::vector<std::string> fields;
};

struct ParseError
{
    ChannelCsvError error;
    int line;
};

// Only spaces and tabs count as blanks; an all-blank text becomes empty.
std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string Lower(std::string text)
{
    // The cast to unsigned char keeps bytes above 127 out of tolower's undefined negative range.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    return Lower(a) == Lower(b);
}

// The separator is the first comma or semicolon of the header line outside quotes.
char DetectSeparator(const std::string& text, std::size_t from)
{
    bool quoted = false;
    // A quote toggles the quoted state, so a comma or semicolon inside a quoted header name is not
    // taken as the separator.
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == ',' || c == ';'))
            return c;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
    }
    return ',';
}

// RFC 4180 records with either line end; fields are trimmed of blanks outside
// quotes. Records whose fields are all empty (blank lines) are dropped.
std::optional<ParseError> ParseCsv(const std::string& text, std::vector<CsvRecord>& records)
{
    std::size_t i = 0;
    // The UTF-8 byte-order mark is skipped, so it does not become part of the first header name.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        i = 3;
    // Detected once from the header and used for every record, so a file cannot mix separators.
    const char separator = DetectSeparator(text, i);
    const std::size_t n = text.size();
    int line = 1;
    while (i < n) {
        CsvRecord record;
        record.line = line;
        bool endOfRecord = false;
        while (!endOfRecord) {
            // Blanks before an opening quote are skipped, so a field written as a blank and then a
            // quoted text still counts as quoted.
            while (i < n && (text[i] == ' ' || text[i] == '\t'))
                ++i;
            std::string field;
            if (i < n && text[i] == '"') {
                ++i;
                for (;;) {
                    // Reaching the end inside quotes reports the line where the record began, not
                    // where the text ran out.
                    if (i >= n)
                        return ParseError { ChannelCsvError::UnclosedQuote, record.line };
                    const char c = text[i];
                    if (c == '"') {
                        // A doubled quote inside a quoted field stands for one literal quote.
                        if (i + 1 < n && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    // A line break inside quotes is kept in the field and counted: an LF, or a CR
                    // not followed by an LF, so CR LF counts once at its LF.
                    if (c == '\n' || (c == '\r' && (i + 1 >= n || text[i + 1] != '\n')))
                        ++line;
                    field += c;
                    ++i;
                }
                while (i < n && (text[i] == ' ' || text[i] == '\t'))
                    ++i;
                // After a closing quote only blanks may come before the separator or the line end;
                // for example "a"b fails here.
                if (i < n && text[i] != separator && text[i] != '\r' && text[i] != '\n')
                    return ParseError { ChannelCsvError::TextAfterQuote, line };
            } else {
                const std::size_t start = i;
                // An unquoted field runs to the separator or the line end, and any quote inside it
                // is kept as a literal character.
                while (i < n && text[i] != separator && text[i] != '\r' && text[i] != '\n')
                    ++i;
                field = Trim(text.substr(start, i - start));
            }
            record.fields.push_back(field);
            // A separator means another field of the same record follows, so a trailing separator
            // yields a final empty field.
            if (i < n && text[i] == separator) {
                ++i;
                continue;
            }
            // CR LF, a lone LF or a lone CR each end the record.
            if (i < n && text[i] == '\r')
                ++i;
            if (i < n && text[i] == '\n')
                ++i;
            ++line;
            endOfRecord = true;
        }
        // A line holding only separators, such as ",,,", is dropped like an empty one; its line
        // was still counted, so later line numbers stay right.
        const bool blank = std::all_of(
            record.fields.begin(), record.fields.end(), [](const std::string& f) { return f.empty(); });
        if (!blank)
            records.push_back(std::move(record));
    }
    return std::nullopt;
}

// A decimal text as integer and fraction digits without the leading and
// trailing zeros that do not change its value; a decimal comma counts as the
// point. nullopt when it is not digits with at most one point, or has more
// than maxWhole digits before the point.
std::optional<std::string> CanonicalDecimal(const std::string& text, std::size_t maxWhole)
{
    if (text.empty() || text.size() > kMaxCellLength)
        return std::nullopt;
    std::string whole;
    std::string fraction;
    bool point = false;
    for (char c : text) {
        if (c == '.' || c == ',') {
            if (point)
                return std::nullopt;
            point = true;
        } else if (c >= '0' && c <= '9') {
            (point ? fraction : whole) += c;
        } else {
            return std::nullopt;
        }
    }
    if (whole.empty() && fraction.empty())
        return std::nullopt;
    // The min keeps an all-zero whole part such as "000" from asking erase for npos. For example,
    // "0145,500" becomes whole "145" and fraction "5", giving "145.5".
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    // The digit count is taken after leading zeros are stripped, so "007" passes a limit of 2.
    if (whole.size() > maxWhole)
        return std::nullopt;
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    // A text without fraction digits still gets the point, so "145", "145.0" and "145,00" all give
    // "145." and compare equal.
    return (whole.empty() ? "0" : whole) + "." + fraction;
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
    // Text handed to the document's commits always uses a point, whichever decimal mark the file
    // used.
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
        // Upper-casing lets "d023n" and "D023N" compare equal.
        std::string upper = text;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return upper;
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
    // Localized texts come from the language file by key; otherwise the English literal is used.
    return localized ? LoadLangString(key) : std::string(english);
}

void Note(std::vector<ChannelCsvAdjustment>& adjustments, int line, int channel, ChannelCsvChange change,
    int column, std::string given, std::string stored)
{
    // The column is stored by its header name, so the descriptions can print it directly.
    adjustments.push_back(
        { line, channel, change, kChannelCsvColumns[column], std::move(given), std::move(stored) });
}

ChannelCsvError ApplyFrequencyCell(CVelmarDoc& doc, int line, int channel, int column,
    const std::string& cell, std::vector<ChannelCsvAdjustment>& adjustments)
{
    // Column 1 is the receive frequency; the only other column routed here is 3, the transmit
    // frequency.
    const bool receive = column == 1;
    // An unchanged text keeps the stored bytes, even off the raster.
    if (cell == doc.GetFreqText(channel, receive))
        return ChannelCsvError::None;
    if (cell.empty()) {
        // Clearing an already empty receive frequency changes nothing, so no commit runs.
        if (receive && doc.IsRxEmpty(channel))
            return ChannelCsvError::None;
        // An empty text clears the frequency; clearing can also reset the priority channel, which
        // is reported as an adjustment.
        const ChannelEditResult edit = CommitFrequency(doc, channel, column, {});
        if (edit.priorityReset)
            Note(adjustments, line, channel, ChannelCsvChange::PriorityCleared, column, {}, {});
        return ChannelCsvError::None;
    }
    // The format is checked before anything is committed, with at most three whole MHz digits, so
    // a refused cell leaves the document untouched.
    const std::optional<std::string> given = CanonicalDecimal(cell, 3);
    if (!given)
        return ChannelCsvError::BadFrequency;
    const std::string text = WithPoint(cell);
    // Read before the commit; the sign of the result picks the kind of adjustment at 270, positive
    // meaning above the band and negative below it.
    const int side = doc.CheckBand(text);
    CommitFrequency(doc, channel, column, text);
    const std::string stored = doc.GetFreqText(channel, receive);
    // Canonical forms are compared, so "145.5" stored as "145.50000" is no adjustment, while a
    // stored value that differs is reported as clamped or, inside the band, snapped to the raster.
    if (CanonicalDecimal(stored, 3) != given) {
        const ChannelCsvChange change = side > 0 ? ChannelCsvChange::ClampedHigh
            : side < 0                           ? ChannelCsvChange::ClampedLow
                                                 : ChannelCsvChange::Snapped;
        Note(adjustments, line, channel, change, column, cell, stored);
    }
    return ChannelCsvError::None;
}

ChannelCsvError ApplyToneCell(CVelmarDoc& doc, int line, int channel, int column, const std::string& cell,
    std::vector<ChannelCsvAdjustment>& adjustments)
{
    // Column 2 is the receive tone; the only other column routed here is 4, the transmit tone.
    const bool receive = column == 2;
    // The shown tone text matching the cell in any case means nothing to do.
    if (EqualIgnoringCase(cell, doc.GetToneText(channel, receive)))
        return ChannelCsvError::None;
    // The table shows no transmit tone without a transmit frequency.
    if (!receive && doc.IsTxEmpty(channel)) {
        // With no transmit frequency, an empty cell is accepted silently; an off text goes on to
        // the commit below, and any other tone is refused.
        if (cell.empty())
            return ChannelCsvError::None;
        if (!IsOffText(cell))
            return ChannelCsvError::ToneWithoutTxFreq;
    }
    const std::optional<std::string> given = ToneKey(cell);
    if (!given)
        return ChannelCsvError::BadTone;
    // An equal canonical value, such as "88.50" against a stored "88.5", keeps the stored text
    // without committing.
    if (given == ToneKey(doc.GetToneText(channel, receive)))
        return ChannelCsvError::None;
    // Off is committed as an empty text; any other tone is committed with a point as its decimal
    // mark.
    CommitTone(doc, channel, column, *given == "off" ? std::string() : WithPoint(cell));
    const std::string stored = doc.GetToneText(channel, receive);
    // A stored tone whose canonical form differs from the given one, for example a tone moved into
    // the supported range, is reported.
    if (ToneKey(stored) != given)
        Note(adjustments, line, channel, ChannelCsvChange::ToneAdjusted, column, cell, stored);
    return ChannelCsvError::None;
}

ChannelCsvError ApplyCell(CVelmarDoc& doc, int line, int channel, int column, const std::string& cell,
    std::vector<ChannelCsvAdjustment>& adjustments)
{
    // Only columns 1 to 4 reach this function: the callers check the range or pass fixed columns.
    if (column == 1 || column == 3)
        return ApplyFrequencyCell(doc, line, channel, column, cell, adjustments);
    return ApplyToneCell(doc, line, channel, column, cell, adjustments);
}

// Applies parsed records to a scratch document and writes the outcome into the caller's
// ChannelCsvImport, which must outlive the importer.
class Importer
{
public:
    Importer(const CVelmarDoc& source, int rows, ChannelCsvImport& result)
        : m_rows(rows)
        , m_result(result)
    {
        // Image and header are copied, so the source document stays untouched while the scratch
        // copy takes every commit.
        m_doc.Image() = source.Image();
        m_doc.Header() = source.Header();
        // Recomputed after the header is copied, before any commit or CheckBand uses the band
        // limits.
        m_doc.UpdateBandLimits();
    }

    void Run(const std::vector<CsvRecord>& records)
    {
        if (records.empty()) {
            Fail(ChannelCsvError::Empty, 1);
            return;
        }
        if (!ReadHeader(records.front()))
            return;
        std::map<int, int> seen;
        for (std::size_t r = 1; r < records.size(); ++r) {
            const CsvRecord& record = records[r];
            // Every row needs as many fields as the header, including fields the header ignores.
            if (record.fields.size() != m_header.size()) {
                Fail(ChannelCsvError::FieldCount, record.line, std::to_string(record.fields.size()),
                    std::to_string(m_header.size()));
                return;
            }
            const std::string& channelText = record.fields[static_cast<std::size_t>(m_channelField)];
            // A channel must be digits with no point and at most two digits after leading zeros:
            // "07" gives 7, while "7.0" and "7," are refused.
            const std::optional<std::string> number = CanonicalDecimal(channelText, 2);
            int channel = 0;
            if (number && channelText.find_first_of(".,") == std::string::npos)
                channel = std::stoi(*number);
            // With rows at 0, every row fails here.
            if (channel < 1 || channel > m_rows) {
                Fail(ChannelCsvError::BadChannel, record.line, channelText, std::to_string(m_rows));
                return;
            }
            // The map remembers each channel's first line, for the duplicate message.
            if (const auto it = seen.find(channel); it != seen.end()) {
                Fail(ChannelCsvError::DuplicateChannel, record.line, std::to_string(channel),
                    std::to_string(it->second));
                return;
            }
            seen[channel] = record.line;
            m_result.channels.push_back(channel);
            if (!ApplyRow(record, channel))
                return;
        }
        // The image is copied back only after every row succeeded; on failure the result keeps the
        // image set by the caller.
        m_result.image = m_doc.Image();
    }

private:
    // Always returns false, so callers can write return Fail(...) to fail and stop in one step.
    bool Fail(ChannelCsvError error, int line, std::string arg1 = {}, std::string arg2 = {})
    {
        m_result.error = error;
        m_result.errorLine = line;
        m_result.arg1 = std::move(arg1);
        m_result.arg2 = std::move(arg2);
        return false;
    }

    bool ReadHeader(const CsvRecord& header)
    {
        // A field stays -1 when its name is empty; a known name is matched in any letter case.
        m_header.assign(header.fields.size(), -1);
        for (std::size_t f = 0; f < header.fields.size(); ++f) {
            const std::string& name = header.fields[f];
            if (name.empty())
                continue; // a trailing separator or an unnamed spreadsheet column
            const auto* known = std::find_if(std::begin(kChannelCsvColumns), std::end(kChannelCsvColumns),
                [&](const char* column) { return EqualIgnoringCase(name, column); });
            if (known == std::end(kChannelCsvColumns))
                return Fail(ChannelCsvError::UnknownColumn, header.line, name);
            const int column = static_cast<int>(known - std::begin(kChannelCsvColumns));
            // A column already assigned to an earlier field means the name appears twice, even in
            // a different case.
            if (std::find(m_header.begin(), m_header.end(), column) != m_header.end())
                return Fail(ChannelCsvError::DuplicateColumn, header.line, name);
            m_header[f] = column;
        }
        // Column index 0 is the channel, the only column the header must have.
        const auto channel = std::find(m_header.begin(), m_header.end(), 0);
        if (channel == m_header.end())
            return Fail(ChannelCsvError::NoChannelColumn, header.line);
        m_channelField = static_cast<int>(channel - m_header.begin());
        return true;
    }

    // The cell of table column c in this record, nullopt when the file has no
    // such column.
    std::optional<std::string> Cell(const CsvRecord& record, int column) const
    {
        // Linear search over the header mapping; the header has at most one field per column, so
        // the first match is the only one.
        for (std::size_t f = 0; f < m_header.size(); ++f)
            if (m_header[f] == column)
                return record.fields[f];
        return std::nullopt;
    }

    // A frequency or tone column; a column the file does not have stays.
    bool ApplyColumn(const CsvRecord& record, int channel, int column)
    {
        const std::optional<std::string> cell = Cell(record, column);
        if (!cell)
            return true;
        const ChannelCsvError error
            = ApplyCell(m_doc, record.line, channel, column, *cell, m_result.adjustments);
        if (error == ChannelCsvError::None)
            return true;
        // This error's message has no arguments.
        if (error == ChannelCsvError::ToneWithoutTxFreq)
            return Fail(error, record.line);
        return Fail(error, record.line, kChannelCsvColumns[column], *cell);
    }

    bool ApplyOption(const CsvRecord& record, int channel, int column)
    {
        const std::optional<std::string> cell = Cell(record, column);
        // An empty option cell, or a missing column, leaves the option as stored.
        if (!cell || cell->empty())
            return true;
        // Only exactly "0" or "1"; the parser has already trimmed surrounding blanks.
        if (*cell != "0" && *cell != "1")
            return Fail(ChannelCsvError::BadOption, record.line, kChannelCsvColumns[column], *cell);
        const int value = *cell == "1" ? 1 : 0;
        // The setter runs only on a real change.
        if (GetChannelOption(m_doc, channel, column) != value)
            SetChannelOption(m_doc, channel, column, value);
        return true;
    }

    bool ApplyRow(const CsvRecord& record, int channel)
    {
        // Frequencies first, so the simplex follow runs before the file's own
        // transmit frequency, and a cleared or new channel is settled before
        // its other cells.
        if (!ApplyColumn(record, channel, 1))
            return false;
        // A cleared channel, or one the file leaves without a receive frequency, takes no other
        // value: any non-empty cell in the other columns fails the file, and nothing else of the
        // row is applied.
        if (m_doc.IsRxEmpty(channel)) {
            for (int column = 2; column < kChannelColumnCount; ++column) {
                const std::optional<std::string> cell = Cell(record, column);
                if (cell && !cell->empty())
                    return Fail(
                        ChannelCsvError::ValueOnEmptyChannel, record.line, kChannelCsvColumns[column]);
            }
            return true;
        }
        // The transmit frequency goes before both tones, so the transmit tone is checked against
        // the file's transmit frequency rather than the old one.
        if (!ApplyColumn(record, channel, 3) || !ApplyColumn(record, channel, 2)
            || !ApplyColumn(record, channel, 4))
            return false;
        for (int column = 5; column < kChannelColumnCount; ++column)
            if (!ApplyOption(record, channel, column))
                return false;
        return true;
    }

    // The scratch document every row is applied to.
    CVelmarDoc m_doc;
    int m_rows;
    ChannelCsvImport& m_result;
    // Table column of each field of the header, -1 for an ignored field.
    std::vector<int> m_header;
    // The field position of the channel column, set by ReadHeader.
    int m_channelField = 0;
};

} // namespace

std::string CsvField(const std::string& value)
{
    // Quoting is needed for a comma, semicolon, quote, CR or LF, or a leading or trailing space
    // (not a tab); for example a"b is written as "a""b".
    const bool quote = value.find_first_of(",;\"\r\n") != std::string::npos
        || (!value.empty() && (value.front() == ' ' || value.back() == ' '));
    if (!quote)
        return value;
    std::string quoted = "\"";
    for (char c : value)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string ExportChannelsCsv(const CVelmarDoc& doc, int rows)
{
    // The row count is clamped to the radio's channel count.
    rows = std::clamp(rows, 0, RadioImage::kChannelCount);
    std::string text;
    for (int column = 0; column < kChannelColumnCount; ++column)
        text += std::string(column ? "," : "") + kChannelCsvColumns[column];
    text += "\r\n";
    for (int channel = 1; channel <= rows; ++channel) {
        text += std::to_string(channel);
        // An empty channel writes its number followed by empty cells, which the importer reads
        // back as an empty channel.
        const bool empty = doc.IsRxEmpty(channel);
        for (int column = 1; column < kChannelColumnCount; ++column) {
            std::string value;
            if (!empty)
                value = column >= 5 ? std::to_string(GetChannelOption(doc, channel, column))
                                    : ChannelCellText(doc, channel, column);
            text.append(",").append(CsvField(value));
        }
        text += "\r\n";
    }
    return text;
}

ChannelCsvError ApplyChannelCell(CVelmarDoc& doc, int channel, int column, const std::string& text,
    std::vector<ChannelCsvAdjustment>& adjustments)
{
    // An invalid channel or a column outside 1 to 4 returns None without changing anything.
    if (!CVelmarDoc::IsValidChannel(channel) || column < 1 || column > 4)
        return ChannelCsvError::None;
    return ApplyCell(doc, 0, channel, column, text, adjustments);
}

ChannelCsvImport PrepareChannelsCsvImport(const CVelmarDoc& doc, const std::string& text, int rows)
{
    ChannelCsvImport result;
    // Set first, so a result that fails during parsing still carries the document's own image.
    result.image = doc.Image();
    std::vector<CsvRecord> records;
    if (const auto error = ParseCsv(text, records)) {
        result.error = error->error;
        result.errorLine = error->line;
        return result;
    }
    // The row count is clamped as in export.
    Importer importer(doc, std::clamp(rows, 0, RadioImage::kChannelCount), result);
    importer.Run(records);
    // On any failure, the partial image and the adjustments collected before the error are
    // discarded.
    if (!result.ok()) {
        result.adjustments.clear();
        result.image = doc.Image();
    }
    return result;
}

bool ApplyChannelsCsvImport(CVelmarDoc& doc, const ChannelCsvImport& import)
{
    // A failed import or one that changes no byte leaves the document untouched and not marked
    // modified.
    if (!import.ok() || import.image.bytes == doc.Image().bytes)
        return false;
    doc.Image() = import.image;
    doc.SetModifiedFlag(true);
    return true;
}

std::string DescribeChannelsCsvError(const ChannelCsvImport& import, bool localized)
{
    std::string reason;
    // arg1 and arg2 fill %1 and %2 of the reason; which ones a case uses is given by the error's
    // enum comment.
    const std::vector<std::string> args = { import.arg1, import.arg2 };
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
        reason = Text("IDS_CSV_ERR_NO_CHANNEL", "the header has no \"channel\" column", localized);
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
    case ChannelCsvError::BadOption:
        reason = Text("IDS_CSV_ERR_OPTION", "%1 takes 0 or 1, not \"%2\"", localized);
        break;
    case ChannelCsvError::ValueOnEmptyChannel:
        reason = Text("IDS_CSV_ERR_EMPTY_CHANNEL", "%1 must be empty: the channel has no rxFreq", localized);
        break;
    case ChannelCsvError::ToneWithoutTxFreq:
        reason = Text("IDS_CSV_ERR_TX_TONE", "txTone must be empty or off while txFreq is empty", localized);
        break;
    }
    // The reason is completed first and then inserted whole as %2, so a cell text holding "%1" is
    // not expanded a second time.
    return Substitute(Text("IDS_CSV_LINE", "line %1: %2", localized),
        { std::to_string(import.errorLine), Substitute(reason, args) });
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
    }
    // Column, given and stored fill %1, %2 and %3; the priority text uses none of them.
    what = Substitute(what, { adjustment.column, adjustment.given, adjustment.stored });
    if (adjustment.line == 0)
        return Substitute(Text("IDS_CSV_ADJ_CHANNEL", "channel %1: %2", localized),
            { std::to_string(adjustment.channel), what });
    return Substitute(Text("IDS_CSV_ADJ_LINE", "line %1, channel %2: %3", localized),
        { std::to_string(adjustment.line), std::to_string(adjustment.channel), what });
}
