/*
 * Reads texts from .lang files through GetPrivateProfileString: single strings from [String] with
 * the \n and \t escapes decoded, numbered lists, column and resource texts, and %1..%9 filling.
 * StringOfAllLanguages gathers one key's text from every language file beside the program and
 * beside the active file, so a text written under one language can be recognised under another.
 */
#include "settings/lang_string.h"

#include "platform/paths.h"
#include "platform/profile.h"
#include "settings/settings_file.h"

#include <algorithm>
#include <filesystem>

namespace {

void ReplaceAll(std::string& text, std::string_view from, char to)
{
    std::size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), 1, to);
        // Steps past the character just written, so it is not scanned again; "a\\nb" becomes "a",
        // a line feed, then "b".
        ++pos;
    }
}

std::string StringFrom(const std::string& file, std::string_view key)
{
    // "Not Found" is the answer for an absent key or file; StringOfAllLanguages relies on it.
    std::string text = GetPrivateProfileString("String", key, "Not Found", 1000, file);
    ReplaceAll(text, "\\n", '\n');
    ReplaceAll(text, "\\t", '\t');
    return text;
}

} // namespace

std::string LoadLangString(std::string_view key)
{
    return StringFrom(LanguageFile(), key);
}

std::vector<std::string> LanguageFilesIn(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code ec;
    // The error_code overloads make an unreadable or missing folder give an empty or partial list
    // instead of throwing.
    std::filesystem::directory_iterator it(folder, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (it->path().extension() == ".lang" && it->is_regular_file(ec))
            files.push_back(JoinPath(folder, it->path().filename().string()));
    }
    // Sorted so the files are searched in the same order on every system.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> OffTextsOfAllLanguages()
{
    return StringOfAllLanguages("IDS_OFF");
}

std::vector<std::string> StringOfAllLanguages(std::string_view key)
{
    std::vector<std::string> texts = { LoadLangString(key) };
    std::vector<std::string> folders = { ExecutableDirectory(), FolderOf(LanguageFile()) };
    // When the active language file sits beside the program, that folder is searched only once.
    if (folders[0] == folders[1])
        folders.pop_back();
    for (const std::string& folder : folders) {
        for (const std::string& file : LanguageFilesIn(folder)) {
            std::string text = StringFrom(file, key);
            // Files lacking the key, and texts already listed, add nothing; the active language's
            // text stays first.
            if (text != "Not Found" && std::find(texts.begin(), texts.end(), text) == texts.end())
                texts.push_back(std::move(text));
        }
    }
    return texts;
}

std::vector<std::string> LoadLangList(std::string_view section)
{
    std::vector<std::string> entries;
    for (int i = 0;; ++i) {
        std::string entry = GetPrivateProfileString(section, std::to_string(i), "", 30, LanguageFile());
        // The first empty or absent key ends the list, so a gap at "2" hides "3" and every later
        // key.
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
    return GetPrivateProfileString("Resource", std::to_string(key), "", 1024, LanguageFile());
}

std::string FillLangText(std::string_view text, std::initializer_list<std::string> values)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            // "%3" gives index 2; a digit past the values writes nothing, and "%0" or a lone
            // trailing "%" is copied as it is.
            const auto index = static_cast<std::size_t>(text[i + 1] - '1');
            if (index < values.size())
                out += values.begin()[index];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}
