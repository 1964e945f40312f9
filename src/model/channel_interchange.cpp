/*
 * Converts between the document's channels and a common comma-separated channel-list layout.
 * Import builds a case-insensitive name-to-index map from the header (RowReader) and scans the
 * whole file once for the lowest location and the highest wattage. It then runs each record
 * through Converter, which yields the table's cell texts, a skip note or a refusal. Accepted rows
 * go through PrepareChannelRows; refusals, skip notes and dropped column names are merged into the
 * result afterwards. Export walks the channels in use and derives Duplex, Offset and the tone
 * columns from the stored frequencies and tone codes.
 */
#include "model/channel_interchange.h"

#include "model/tone_code.h"
#include "model/velmar_doc.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

// The first ten names are what IsInterchangeHeader matches. All 21 form the export header, and
// each exported row carries one field per name.
const char* const kInterchangeColumns[21] = { "Location", "Name", "Frequency", "Duplex", "Offset", "Tone",
    "rToneFreq", "cToneFreq", "DtcsCode", "DtcsPolarity", "RxDtcsCode", "CrossMode", "Mode", "TStep", "Skip",
    "Power", "Comment", "URCALL", "RPT1CALL", "RPT2CALL", "DVCODE" };

namespace {

constexpr std::int64_t kHzPerMHz = 1000000;
// Up to this difference the transmit frequency is written as an offset.
constexpr std::int64_t kMaxOffsetHz = 70 * kHzPerMHz;
// The image holds three digits of MHz.
constexpr std::int64_t kStorableLimitHz = 1000 * kHzPerMHz;
// Columns a row may carry that this radio has no place for.
const char* const kDroppedColumns[] = { "Name", "Comment", "URCALL", "RPT1CALL", "RPT2CALL", "DVCODE" };
// Columns read (or knowingly ignored, as the tuning step: the radio keeps its own raster).
const char* const kReadColumns[] = { "Location", "Frequency", "Duplex", "Offset", "Tone", "rToneFreq",
    "cToneFreq", "DtcsCode", "DtcsPolarity", "RxDtcsCode", "CrossMode", "Mode", "TStep", "Skip", "Power" };

// A decimal MHz text in Hz; digits below 1 Hz are dropped. nullopt when it is
// not a decimal number.
std::optional<std::int64_t> ParseMHz(const std::string& text)
{
    const std::optional<std::string> canonical = CanonicalDecimal(text, 6);
    if (!canonical)
        return std::nullopt;
    const std::size_t point = canonical->find('.');
    std::string fraction = canonical->substr(point + 1);
    fraction.resize(6, '0');
    // For a canonical "145.5", the fraction "5" pads to "500000", giving 145 * 1000000 + 500000 =
    // 145500000 Hz.
    return std::stoll(canonical->substr(0, point)) * kHzPerMHz + std::stoll(fraction);
}

std::string FormatMHz(std::int64_t hz)
{
    char text[32];
    // Always writes six fraction digits: 145500000 Hz becomes "145.500000".
    std::snprintf(text, sizeof text, "%lld.%06lld", static_cast<long long>(hz / kHzPerMHz),
        static_cast<long long>(hz % kHzPerMHz));
    return text;
}

// A refused value: the column and its text.
struct BadValue
{
    std::string column;
    std::string text;
};

// One row read: the table cells, or why it is left out, or what is wrong.
struct ConvertedRow
{
    ChannelCellRow row;
    std::optional<ChannelCsvAdjustment> skipped;
    std::optional<BadValue> bad;
    // Convert returns as soon as it sets bad, skipped or txBelowZero, so at most one outcome is
    // set. A row with none of them is accepted.
    bool txBelowZero = false;
};

class RowReader
{
public:
    // Header names are lowercased so lookups ignore case. A repeated name keeps its first index,
    // since emplace does not overwrite.
    RowReader(const std::vector<std::string>& header)
    {
        for (std::size_t f = 0; f < header.size(); ++f)
            m_fields.emplace(LowerAscii(header[f]), f);
    }

    // The field of a column, empty when the file has no such column.
    std::string Field(const CsvRecord& record, const std::string& column) const
    {
        const auto it = m_fields.find(LowerAscii(column));
        // Indexes the record by header position, so the record must have as many fields as the
        // header; the import checks the field count before converting.
        return it == m_fields.end() ? std::string() : record.fields[it->second];
    }

    bool Has(const std::string& column) const { return m_fields.count(LowerAscii(column)) != 0; }

private:
    std::map<std::string, std::size_t> m_fields;
};

// A power level: watts, or a level's name; nullopt when it is neither.
struct PowerLevel
{
    bool named = false;
    bool high = false; // named: High
    double watts = 0;
};

std::optional<PowerLevel> ParsePower(const std::string& text)
{
    // Named levels are tried first, and "mid" and "medium" count as low. Otherwise one trailing
    // "w" is stripped and trimmed, so "5 W" becomes "5". A text containing a comma is refused even
    // if it is a canonical decimal.
    const std::string lower = LowerAscii(text);
    if (lower == "high")
        return PowerLevel { true, true, 0 };
    if (lower == "low" || lower == "mid" || lower == "medium")
        return PowerLevel { true, false, 0 };
    std::string number = lower;
    if (!number.empty() && number.back() == 'w')
        number = TrimBlanks(number.substr(0, number.size() - 1));
    const std::optional<std::string> canonical = CanonicalDecimal(number, 6);
    if (!canonical || number.find(',') != std::string::npos)
        return std::nullopt;
    return PowerLevel { false, false, std::strtod(canonical->c_str(), nullptr) };
}

class Converter
{
public:
    // locationShift is 1 when the file's locations start at 0, so location 0 lands on channel 1.
    Converter(const RowReader& reader, int locationShift, double highestWatts, int rows)
        : m_reader(reader)
        , m_shift(locationShift)
        , m_highestWatts(highestWatts)
        , m_rows(rows)
    {
    }

    ConvertedRow Convert(const CsvRecord& record) const
    {
        // Checks run in a fixed order and stop at the first problem, so a row with both a bad
        // location and a bad frequency reports only Location.
        ConvertedRow out;
        out.row.line = record.line;
        const std::string location = Field(record, "Location");
        const std::optional<int> memory = LocationNumber(location);
        if (!memory)
            return Bad(out, "Location", location);
        out.row.channel = *memory + m_shift;
        // A location outside channels 1..rows is skipped with a note rather than refused, for
        // example location 20 when the table shows 16 rows.
        if (out.row.channel < 1 || out.row.channel > m_rows)
            return Skip(out, ChannelCsvChange::LocationNotInTable, location);

        const std::string mode = Field(record, "Mode");
        const std::string lowerMode = LowerAscii(mode);
        // An empty mode is accepted and leaves cell 6 unset. Any mode other than FM or NFM skips
        // the row.
        if (!mode.empty() && lowerMode != "fm" && lowerMode != "nfm")
            return Skip(out, ChannelCsvChange::ModeNotStored, mode);

        const std::string frequency = Field(record, "Frequency");
        const std::optional<std::int64_t> rx = ParseMHz(frequency);
        if (!rx)
            return Bad(out, "Frequency", frequency);
        if (*rx >= kStorableLimitHz)
            return Skip(out, ChannelCsvChange::FrequencyNotStored, frequency);

        std::optional<std::string> tx;
        const std::string duplex = LowerAscii(Field(record, "Duplex"));
        const std::string offsetText = Field(record, "Offset");
        // With no duplex, the transmit cell gets exactly the file's receive text.
        if (duplex.empty()) {
            tx = frequency;
        } else if (duplex == "off") {
            // "off" leaves the transmit cell empty, which also blanks the transmit tone below.
            tx = std::string();
        } else if (duplex == "+" || duplex == "-" || duplex == "split") {
            const std::optional<std::int64_t> offset = ParseMHz(offsetText);
            if (!offset)
                return Bad(out, "Offset", offsetText);
            // For example, 145.600000 with "-" and offset 0.600000 gives 145000000 Hz. With
            // "split", the offset is the transmit frequency itself.
            const std::int64_t hz = duplex == "+" ? *rx + *offset : duplex == "-" ? *rx - *offset : *offset;
            if (hz < 0) {
                out.txBelowZero = true;
                // Returns with only txBelowZero set, and the import refuses the file on it.
                return out;
            }
            if (hz >= kStorableLimitHz)
                return Skip(out, ChannelCsvChange::FrequencyNotStored, FormatMHz(hz));
            // Split keeps the file's own offset text; + and - write the computed frequency with
            // six decimals.
            tx = duplex == "split" ? offsetText : FormatMHz(hz);
        } else {
            return Bad(out, "Duplex", Field(record, "Duplex"));
        }

        std::string txTone;
        std::string rxTone;
        // Both tones stay empty when Tone is blank. When Tones fails, it has already set out.bad.
        if (!Tones(record, txTone, rxTone, out))
            return out;

        auto& cells = out.row.cells;
        // The cells use the table's columns: 1 receive frequency, 2 receive tone, 3 transmit
        // frequency, 4 transmit tone, 5 from Skip, 6 from Mode, 7 from Power.
        cells[1] = frequency;
        cells[3] = *tx;
        cells[2] = rxTone;
        // The table shows no transmit tone without a transmit frequency.
        cells[4] = tx->empty() ? std::string() : txTone;
        if (!mode.empty())
            cells[6] = lowerMode == "nfm" ? "1" : "0";

        const std::string skip = LowerAscii(Field(record, "Skip"));
        // "S" writes 1, an empty value or "P" writes 0, and anything else refuses the row.
        if (skip == "s")
            cells[5] = "1";
        else if (skip.empty() || skip == "p")
            cells[5] = "0";
        else
            return Bad(out, "Skip", Field(record, "Skip"));

        const std::string power = Field(record, "Power");
        if (!power.empty()) {
            const std::optional<PowerLevel> level = ParsePower(power);
            if (!level)
                return Bad(out, "Power", power);
            // A named level decides directly. A wattage is compared with the file's highest
            // wattage, so in a file with 5 W and 1 W rows only the 5 W rows become high.
            const bool high = level->named ? level->high : level->watts >= m_highestWatts;
            cells[7] = high ? "1" : "0";
        }
        return out;
    }

private:
    std::string Field(const CsvRecord& record, const char* column) const
    {
        return m_reader.Field(record, column);
    }

    static ConvertedRow& Bad(ConvertedRow& out, std::string column, std::string text)
    {
        out.bad = BadValue { std::move(column), std::move(text) };
        return out;
    }

    static ConvertedRow& Skip(ConvertedRow& out, ChannelCsvChange change, std::string given)
    {
        // A skip note carries the row's line, the change and the given text; its other fields stay
        // 0 or empty.
        out.skipped = ChannelCsvAdjustment { out.row.line, 0, change, {}, std::move(given), {} };
        return out;
    }

    static std::optional<int> LocationNumber(const std::string& text)
    {
        // Allows at most six decimal digits, so atoi cannot overflow. Signs, blanks and an empty
        // text are refused.
        if (text.empty() || text.size() > 6
            || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        return std::atoi(text.c_str());
    }

    // A CTCSS tone as the table writes it.
    bool Ctcss(const CsvRecord& record, const char* column, std::string& tone, ConvertedRow& out) const
    {
        const std::string text = Field(record, column);
        // The text must start with a digit and pass CanonicalDecimal; it is then kept exactly as
        // the file wrote it.
        if (!text.empty() && text[0] >= '0' && text[0] <= '9' && CanonicalDecimal(text, 3)) {
            tone = text;
            return true;
        }
        Bad(out, column, text);
        return false;
    }

    // A DCS code with the polarity letter at index side (0 transmit, 1 receive).
    bool Dcs(
        const CsvRecord& record, const char* column, int side, std::string& tone, ConvertedRow& out) const
    {
        const std::string code = Field(record, column);
        // Only one to three octal digits are accepted.
        const bool octal = !code.empty() && code.size() <= 3
            && std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '7'; });
        if (!octal) {
            Bad(out, column, code);
            return false;
        }
        const std::string polarity = Field(record, "DtcsPolarity");
        const auto letter = [](char c) { return c == 'N' || c == 'n' || c == 'R' || c == 'r'; };
        // DtcsPolarity must be exactly two letters, each N or R in either case, with the transmit
        // side first.
        if (polarity.size() != 2 || !letter(polarity[0]) || !letter(polarity[1])) {
            Bad(out, "DtcsPolarity", polarity);
            return false;
        }
        const char p = polarity[static_cast<std::size_t>(side)];
        // The code is padded to three digits and prefixed with D, and polarity R gives the suffix
        // I, N gives N. For example, code "23" with polarity "NR" on side 1 gives "D023I".
        tone = "D" + std::string(3 - code.size(), '0') + code + (p == 'R' || p == 'r' ? "I" : "N");
        return true;
    }

    bool Tones(const CsvRecord& record, std::string& tx, std::string& rx, ConvertedRow& out) const
    {
        const std::string mode = Field(record, "Tone");
        const std::string lower = LowerAscii(mode);
        if (lower.empty())
            return true;
        if (lower == "tone")
            return Ctcss(record, "rToneFreq", tx, out);
        if (lower == "tsql") {
            // TSQL reads cToneFreq once and uses it for both sides.
            if (!Ctcss(record, "cToneFreq", rx, out))
                return false;
            tx = rx;
            return true;
        }
        if (lower == "dtcs")
            return Dcs(record, "DtcsCode", 0, tx, out) && Dcs(record, "DtcsCode", 1, rx, out);
        if (lower != "cross") {
            Bad(out, "Tone", mode);
            return false;
        }
        const std::string cross = Field(record, "CrossMode");
        const std::size_t arrow = cross.find("->");
        // Without "->", both kinds become "?", which fails the check below. An empty side is
        // allowed and leaves that tone empty, as in "->DTCS".
        const std::string txKind = arrow == std::string::npos ? "?" : LowerAscii(cross.substr(0, arrow));
        const std::string rxKind = arrow == std::string::npos ? "?" : LowerAscii(cross.substr(arrow + 2));
        const auto known
            = [](const std::string& kind) { return kind.empty() || kind == "tone" || kind == "dtcs"; };
        if (!known(txKind) || !known(rxKind)) {
            Bad(out, "CrossMode", cross);
            return false;
        }
        if (txKind == "tone" && !Ctcss(record, "rToneFreq", tx, out))
            return false;
        if (txKind == "dtcs" && !Dcs(record, "DtcsCode", 0, tx, out))
            return false;
        if (rxKind == "tone" && !Ctcss(record, "cToneFreq", rx, out))
            return false;
        if (rxKind == "dtcs" && !Dcs(record, "RxDtcsCode", 1, rx, out))
            return false;
        return true;
    }

    // Held by reference, so the RowReader must outlive the Converter.
    const RowReader& m_reader;
    int m_shift;
    double m_highestWatts;
    int m_rows;
};

// Both tones of a channel in the layout's terms.
struct ToneColumns
{
    // These defaults fill the columns that the chosen tone mode does not use.
    std::string mode, rTone = "88.5", cTone = "88.5", dtcs = "023", polarity = "NN", rxDtcs = "023",
                      cross = "Tone->Tone";
};

ToneColumns ExportTones(ToneCode tx, ToneCode rx)
{
    // kind is 0 when the top byte is 0xFF, 2 when bit 15 is set, and 1 otherwise. Below, kind 1
    // fills the CTCSS columns and kind 2 the DCS columns.
    const auto kind = [](ToneCode code) { return (code >> 8) == 0xFF ? 0 : (code & 0x8000) ? 2 : 1; };
    const auto text = [](ToneCode code) { return FormatToneText(code, {}); };
    const auto code = [&](ToneCode c) { return text(c).substr(1, 3); };
    // A top byte of 0xC0 or above is written as polarity R.
    const auto polarity = [](ToneCode c) { return (c >> 8) >= 0xC0 ? 'R' : 'N'; };
    ToneColumns out;
    const int t = kind(tx);
    const int r = kind(rx);
    if (t == 2)
        out.dtcs = code(tx);
    if (r == 2)
        out.rxDtcs = code(rx);
    // Each side's letter defaults to N when that side has no kind-2 tone.
    out.polarity = std::string(1, t == 2 ? polarity(tx) : 'N') + (r == 2 ? polarity(rx) : 'N');
    if (t == 1)
        out.rTone = text(tx);
    if (r == 1)
        out.cTone = text(rx);
    // When both tones are absent, the mode stays empty and the default columns are written.
    if (t == 0 && r == 0)
        return out;
    if (t == 1 && r == 0) {
        out.mode = "Tone";
    } else if (t == 1 && r == 1 && tx == rx) {
        out.mode = "TSQL";
    } else if (t == 2 && r == 2 && code(tx) == code(rx)) {
        out.mode = "DTCS";
        out.rxDtcs = out.dtcs;
    } else {
        static const char* const kSide[] = { "", "Tone", "DTCS" };
        out.mode = "Cross";
        out.cross = std::string(kSide[t]) + "->" + kSide[r];
    }
    return out;
}

std::int64_t FrequencyHz(const CVelmarDoc& doc, int channel, bool receive)
{
    const std::optional<std::int64_t> hz = ParseMHz(doc.GetFreqText(channel, receive));
    // A stored text that does not parse counts as 0 Hz.
    return hz.value_or(0);
}

} // namespace

bool IsInterchangeHeader(const std::vector<std::string>& header)
{
    // Needs at least ten names; columns after the tenth are not checked here.
    if (header.size() < 10)
        return false;
    for (std::size_t i = 0; i < 10; ++i)
        if (!EqualIgnoringCase(header[i], kInterchangeColumns[i]))
            return false;
    return true;
}

void ImportInterchangeLayout(
    const CVelmarDoc& doc, const std::vector<CsvRecord>& records, int rows, ChannelCsvImport& result)
{
    const CsvRecord& header = records.front();
    // Names are compared pairwise, ignoring case. Empty names may repeat, but any other repeat
    // fails the import with the name where it repeats.
    for (std::size_t f = 0; f < header.fields.size(); ++f)
        for (std::size_t g = 0; g < f; ++g)
            if (!header.fields[f].empty() && EqualIgnoringCase(header.fields[f], header.fields[g])) {
                result.Fail(ChannelCsvError::DuplicateColumn, header.line, header.fields[f]);
                return;
            }
    const RowReader reader(header.fields);

    // Two looks at the whole file first: where its locations start, and the
    // highest power level it names in watts.
    int lowestLocation = -1;
    double highestWatts = 0;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const CsvRecord& record = records[r];
        // Rows with the wrong field count are left out of this scan; the loop below refuses them
        // in line order.
        if (record.fields.size() != header.fields.size())
            continue; // refused below, in line order
        const std::string location = reader.Field(record, "Location");
        if (!location.empty()
            && std::all_of(location.begin(), location.end(), [](char c) { return c >= '0' && c <= '9'; })
            && location.size() <= 6) {
            const int number = std::atoi(location.c_str());
            lowestLocation = lowestLocation < 0 ? number : std::min(lowestLocation, number);
        }
        // Named levels do not count, so highestWatts stays 0 when no row gives watts.
        if (const auto level = ParsePower(reader.Field(record, "Power")); level && !level->named)
            highestWatts = std::max(highestWatts, level->watts);
    }
    // The shift is 1 only when the lowest location is 0. Otherwise locations are used directly as
    // channel numbers.
    const Converter converter(reader, lowestLocation == 0 ? 1 : 0, highestWatts, rows);

    std::vector<ChannelCellRow> cellRows;
    std::vector<ChannelCsvAdjustment> notes;
    std::vector<std::string> dropped;
    ChannelCsvImport refusal;
    // Stops at the first refused row, so rows after it are never converted.
    for (std::size_t r = 1; r < records.size() && refusal.ok(); ++r) {
        const CsvRecord& record = records[r];
        if (record.fields.size() != header.fields.size()) {
            refusal.Fail(ChannelCsvError::FieldCount, record.line, std::to_string(record.fields.size()),
                std::to_string(header.fields.size()));
            break;
        }
        ConvertedRow converted = converter.Convert(record);
        if (converted.bad) {
            refusal.Fail(ChannelCsvError::BadInterchangeValue, record.line, converted.bad->column,
                converted.bad->text);
        } else if (converted.txBelowZero) {
            refusal.Fail(ChannelCsvError::TxBelowZero, record.line);
        } else if (converted.skipped) {
            // Skipped rows become notes only and are not applied.
            notes.push_back(*converted.skipped);
        } else {
            cellRows.push_back(converted.row);
            // Only accepted rows add to the dropped list. Each name is added once, in header
            // order, and only when its field holds a value.
            for (std::size_t f = 0; f < header.fields.size(); ++f) {
                const std::string& name = header.fields[f];
                const bool read = std::any_of(std::begin(kReadColumns), std::end(kReadColumns),
                    [&](const char* column) { return EqualIgnoringCase(name, column); });
                if (!read && !record.fields[f].empty()
                    && std::find(dropped.begin(), dropped.end(), name) == dropped.end())
                    dropped.push_back(name);
            }
        }
    }

    // The rows before a refused one are applied first: their own faults come
    // earlier in the file.
    ChannelCsvImport applied = PrepareChannelRows(doc, cellRows);
    // A failure among the rows already accepted wins over the refusal, because it comes from an
    // earlier line.
    if (!applied.ok()) {
        result = applied;
        return;
    }
    if (!refusal.ok()) {
        result = refusal;
        return;
    }
    // Skip notes are merged in and stable-sorted by line, so notes on the same line keep their
    // order.
    result = applied;
    result.adjustments.insert(result.adjustments.end(), notes.begin(), notes.end());
    std::stable_sort(result.adjustments.begin(), result.adjustments.end(),
        [](const ChannelCsvAdjustment& a, const ChannelCsvAdjustment& b) { return a.line < b.line; });
    if (!dropped.empty()) {
        // Named in the order of the layout's own columns, then any others.
        std::string names;
        // rank is the index in kDroppedColumns, or its length when the name is absent: Comment,
        // Name, Foo sorts to Name, Comment, Foo.
        std::stable_sort(dropped.begin(), dropped.end(), [](const std::string& a, const std::string& b) {
            const auto rank = [](const std::string& name) {
                const auto* at = std::find_if(std::begin(kDroppedColumns), std::end(kDroppedColumns),
                    [&](const char* column) { return EqualIgnoringCase(name, column); });
                return at - std::begin(kDroppedColumns);
            };
            return rank(a) < rank(b);
        });
        for (const std::string& name : dropped)
            names.append(names.empty() ? "" : ", ").append(name);
        // Appended after the sort, so this note always comes last.
        result.adjustments.push_back({ 0, 0, ChannelCsvChange::ColumnsDropped, {}, names, {} });
    }
}

std::string ExportChannelsInterchange(const CVelmarDoc& doc, int rows)
{
    rows = std::clamp(rows, 0, RadioImage::kChannelCount);
    std::string text;
    for (const char* column : kInterchangeColumns)
        text.append(text.empty() ? "" : ",").append(column);
    text += "\r\n";
    for (int channel = 1; channel <= rows; ++channel) {
        // Empty channels are left out, and Location is the channel number itself.
        if (doc.IsRxEmpty(channel))
            continue;
        const std::int64_t rx = FrequencyHz(doc, channel, true);
        std::string duplex;
        std::int64_t offset = 0;
        // For example, receive 145.600 and transmit 145.000 give "-" with 0.600000. A simplex
        // channel keeps an empty duplex and offset 0.000000.
        if (doc.IsTxEmpty(channel)) {
            duplex = "off";
        } else if (!doc.IsSimplex(channel)) {
            const std::int64_t tx = FrequencyHz(doc, channel, false);
            if (std::llabs(tx - rx) <= kMaxOffsetHz) {
                duplex = tx > rx ? "+" : "-";
                offset = std::llabs(tx - rx);
            } else {
                duplex = "split";
                offset = tx;
            }
        }
        // An empty transmit side exports no transmit tone, matching the table's blank column 4.
        const ToneCode txTone = doc.IsTxEmpty(channel) ? kToneOff : doc.GetToneCode(channel, false);
        const ToneColumns tones = ExportTones(txTone, doc.GetToneCode(channel, true));
        // TStep is "5.00" when the receive frequency is a multiple of 5000 Hz and "6.25"
        // otherwise. Skip is "S" from option 5, and Power comes from the high-power bit.
        const std::string fields[] = { std::to_string(channel), "", FormatMHz(rx), duplex, FormatMHz(offset),
            tones.mode, tones.rTone, tones.cTone, tones.dtcs, tones.polarity, tones.rxDtcs, tones.cross,
            doc.GetNarrowBand(channel) ? "NFM" : "FM", rx % 5000 == 0 ? "5.00" : "6.25",
            doc.GetOption5(channel) ? "S" : "", doc.GetHighPower(channel) ? "High" : "Low", "", "", "", "",
            "" };
        std::string line;
        for (const std::string& field : fields)
            line.append(&field == fields ? "" : ",").append(CsvField(field));
        text += line + "\r\n";
    }
    return text;
}
