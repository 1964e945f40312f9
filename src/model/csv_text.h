#pragma once
// Reading and writing CSV text as the channel files use it: RFC 4180 records
// with a comma or semicolon separator, and the decimal numbers in their cells.
// Qt-free.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct CsvRecord
{
    int line = 0; // the line the record starts on, from 1
    std::vector<std::string> fields;
};

// Records of text: the separator is the first comma or semicolon of the first
// line outside quotes; either line end; a UTF-8 byte-order mark, blanks
// around unquoted fields and quoted fields with "" for a quote are accepted.
// Records whose fields are all empty (blank lines) are dropped. On a quote
// that is never closed (UnclosedQuote) or text after a closing quote
// (TextAfterQuote), false with the line in errorLine.
enum class CsvParseError { None, UnclosedQuote, TextAfterQuote };
CsvParseError ParseCsvRecords(const std::string& text, std::vector<CsvRecord>& records, int& errorLine);

// A field written for a comma separator: quoted when it holds a separator, a
// quote, a line end or blanks at either end.
std::string CsvField(const std::string& value);

// Letter case only (ASCII).
std::string LowerAscii(std::string text);
bool EqualIgnoringCase(const std::string& a, const std::string& b);
std::string TrimBlanks(const std::string& text);

// A decimal text as whole and fraction digits without the zeros that do not
// change its value ("0440.500" gives "440.5"); a decimal comma counts as the
// point. nullopt when it is not digits with at most one point, is longer than
// 32 characters, or has more than maxWhole digits before the point.
std::optional<std::string> CanonicalDecimal(const std::string& text, std::size_t maxWhole);
