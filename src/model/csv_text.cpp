/*
 * Splits CSV text into records of trimmed fields, quotes a value for writing, and reduces decimal
 * cells to one form. ParseCsvRecords picks the separator once with DetectSeparator and then walks
 * the text with a single index. It alternates quoted and unquoted fields and counts lines as it
 * goes, so each record and each error carries the line it starts on. CanonicalDecimal rewrites
 * number texts so that equal values compare equal as strings.
 */
#include "model/csv_text.h"

#include <algorithm>
#include <cctype>

namespace {

// A cell longer than this is no value of a channel table.
constexpr std::size_t kMaxDecimalLength = 32;

// The separator is the first comma or semicolon of the first line outside quotes.
char DetectSeparator(const std::string& text, std::size_t from)
{
    // A quote toggles the quoted state, so the comma in "a,b" is passed over, and a line end
    // inside quotes does not stop the search.
    bool quoted = false;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == ',' || c == ';'))
            return c;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
    }
    // With no comma or semicolon on the first line, or with empty text, the separator falls back
    // to a comma.
    return ',';
}

} // namespace

CsvParseError ParseCsvRecords(const std::string& text, std::vector<CsvRecord>& records, int& errorLine)
{
    std::size_t i = 0;
    // The UTF-8 byte-order mark is skipped before the separator is searched, so it never becomes
    // part of the first field.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        i = 3;
    const char separator = DetectSeparator(text, i);
    const std::size_t n = text.size();
    int line = 1;
    while (i < n) {
        CsvRecord record;
        record.line = line;
        bool endOfRecord = false;
        while (!endOfRecord) {
            while (i < n && (text[i] == ' ' || text[i] == '\t'))
                ++i;
            std::string field;
            if (i < n && text[i] == '"') {
                ++i;
                for (;;) {
                    if (i >= n) {
                        errorLine = record.line;
                        return CsvParseError::UnclosedQuote;
                    }
                    const char c = text[i];
                    if (c == '"') {
                        if (i + 1 < n && text[i + 1] == '"') {
                            field += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    // A line end inside a quoted field stays in the field but still advances line,
                    // counting CR LF once at its LF, so later records report their real line.
                    if (c == '\n' || (c == '\r' && (i + 1 >= n || text[i + 1] != '\n')))
                        ++line;
                    field += c;
                    ++i;
                }
                while (i < n && (text[i] == ' ' || text[i] == '\t'))
                    ++i;
                // After a closing quote only blanks may come before the separator or line end, so
                // "ab"c is refused. The line reported is the current one, which may lie past the
                // record's first line.
                if (i < n && text[i] != separator && text[i] != '\r' && text[i] != '\n') {
                    errorLine = line;
                    return CsvParseError::TextAfterQuote;
                }
            } else {
                const std::size_t start = i;
                while (i < n && text[i] != separator && text[i] != '\r' && text[i] != '\n')
                    ++i;
                field = TrimBlanks(text.substr(start, i - start));
            }
            record.fields.push_back(field);
            if (i < n && text[i] == separator) {
                ++i;
                continue;
            }
            if (i < n && text[i] == '\r')
                ++i;
            if (i < n && text[i] == '\n')
                ++i;
            // line advances even for records later dropped as blank, so the numbers of the records
            // after them stay true to the text.
            ++line;
            endOfRecord = true;
        }
        // A line holding only separators, such as ",,", yields empty fields and is dropped like an
        // empty line, and so is a line holding only "".
        const bool blank = std::all_of(
            record.fields.begin(), record.fields.end(), [](const std::string& f) { return f.empty(); });
        if (!blank)
            records.push_back(std::move(record));
    }
    return CsvParseError::None;
}

std::string CsvField(const std::string& value)
{
    // Only spaces at either end force quotes, not tabs. A quote inside is doubled, so say "hi" is
    // written as "say ""hi""".
    const bool quote = value.find_first_of(",;\"\r\n") != std::string::npos
        || (!value.empty() && (value.front() == ' ' || value.back() == ' '));
    if (!quote)
        return value;
    std::string quoted = "\"";
    for (char c : value)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string LowerAscii(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    // Unequal lengths answer false before either text is lowered.
    return a.size() == b.size() && LowerAscii(a) == LowerAscii(b);
}

std::string TrimBlanks(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::optional<std::string> CanonicalDecimal(const std::string& text, std::size_t maxWhole)
{
    if (text.empty() || text.size() > kMaxDecimalLength)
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
    // A lone point or comma has no digits and is refused.
    if (whole.empty() && fraction.empty())
        return std::nullopt;
    // find_first_not_of gives npos when all digits are zeros, so min erases the whole run: "000.5"
    // leaves whole empty and comes out as "0.5".
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    if (whole.size() > maxWhole)
        return std::nullopt;
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    // The result always holds a point and no trailing fraction zeros: "12.0" gives "12." and ",5"
    // gives "0.5".
    return (whole.empty() ? "0" : whole) + "." + fraction;
}
