/*
 * Reads user-visible texts from the active language file on every call: [String] texts with the \n
 * and \t escapes decoded, numbered section lists, [ChText] and [Resource] entries, and %1..%9
 * filling in FillLangText.
 */
#include "shell/lang_string.h"

#include "platform/profile.h"
#include "shell/settings_file.h"

namespace {

void ReplaceAll(std::string& text, std::string_view from, char to)
{
    std::size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), 1, to);
        // Moves past the character just written; each two-character escape shrinks to one
        // character.
        ++pos;
    }
}

} // namespace

std::string LoadLangString(std::string_view key)
{
    // "Not Found" is the text returned for an absent key or file; LangText checks for it.
    std::string text = GetPrivateProfileString("String", key, "Not Found", 1000, LanguageFile());
    ReplaceAll(text, "\\n", '\n');
    ReplaceAll(text, "\\t", '\t');
    return text;
}

std::vector<std::string> LoadLangList(std::string_view section)
{
    std::vector<std::string> entries;
    for (int i = 0;; ++i) {
        std::string entry = GetPrivateProfileString(section, std::to_string(i), "", 30, LanguageFile());
        if (entry.empty())
            break;
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string LoadChText(int column)
{
    return GetPrivateProfileString("ChText", "IDS_ChText" + std::to_string(column), "", 30, LanguageFile());
}

std::string LoadResourceText(int id)
{
    // Control IDs are 16-bit: a child with ID -1 is stored as 65535.
    const int key = id < 0 ? (id & 0xFFFF) : id;
    // An ID of -1 gives the key "65535" through the mask above.
    return GetPrivateProfileString("Resource", std::to_string(key), "", 1024, LanguageFile());
}

std::string FillLangText(std::string_view text, std::initializer_list<std::string> values)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const auto index = static_cast<std::size_t>(text[i + 1] - '1');
            if (index < values.size())
                out += values.begin()[index];
            // Skips the digit too: "%2 of %1" with {"a","b"} gives "b of a", and a placeholder
            // without a value leaves nothing.
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}
