#pragma once
// Texts from the active language file with a built-in English fallback and
// values put in by position: for messages added after the language files were
// first shipped, so a missing key or file never shows a bare "Not Found".

#include <concepts>
#include <initializer_list>
#include <string>
#include <string_view>

// One value put into a text: a string, or a number written in decimal.
struct TextArg
{
    TextArg(std::string_view text)
        : text(text)
    {
    }
    TextArg(const std::string& text)
        : text(text)
    {
    }
    TextArg(const char* text)
        : text(text)
    {
    }
    template <std::integral Number>
    TextArg(Number number)
        : text(std::to_string(number))
    {
    }
    std::string text;
};

// Replaces each %s or %d of pattern, in order, with the next value (nothing
// once the values run out); %% is one percent sign, any other % stays as it
// is. The values themselves are never scanned, and pattern never reaches a
// printf-style function: a language file is user-edited text.
std::string FormatLangText(std::string_view pattern, std::initializer_list<TextArg> args);

// [String] key of the language file, or english when the key (or the file) is
// missing; then formatted with args.
std::string LangText(
    std::string_view key, std::string_view english, std::initializer_list<TextArg> args = {});
