/*
 * Fills language-file patterns by walking the pattern itself, and LangText uses the English text
 * when the key yields "Not Found".
 */
#include "shell/lang_text.h"

#include "shell/lang_string.h"

std::string FormatLangText(std::string_view pattern, std::initializer_list<TextArg> args)
{
    std::string text;
    const TextArg* next = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // '\0' past the end means a trailing "%" is copied as it is.
        const char following = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (c != '%' || (following != 's' && following != 'd' && following != '%')) {
            text += c;
            continue;
        }
        ++i;
        // "%d%% done" with 42 gives "42% done".
        if (following == '%')
            text += '%';
        else if (next != args.end())
            text += (next++)->text;
    }
    return text;
}

std::string LangText(std::string_view key, std::string_view english, std::initializer_list<TextArg> args)
{
    // LoadLangString's answer for an absent key (or an absent file).
    std::string text = LoadLangString(key);
    if (text == "Not Found")
        text = english;
    return FormatLangText(text, args);
}
