// INI reader and writer on arbitrary files: a lookup, a number, a list walk,
// then a write whose value must read back unchanged, and the model catalogue
// read from the same file as the settings file.
// Input: one byte (buffer size), section, key and value each ended by a zero
// byte, then the file.

#include "fuzz_input.h"
#include "fuzz_scratch.h"
#include "model/velmar_doc.h"
#include "platform/atomic_file.h"
#include "platform/profile.h"
#include "shell/settings_file.h"

#include <algorithm>
#include <string>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// A value that a reader gives back exactly as written: no blanks at either
// end (the reader trims them) and not wrapped in quotes (the reader strips them).
bool ReadsBackExactly(std::string_view value)
{
    if (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back())))
        return false;
    return !(value.size() >= 2 && value.front() == '"' && value.back() == '"');
}

bool IsUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Whether a cut before byte at splits a character: the byte is a
// continuation byte of a lead byte at most three bytes before it whose
// sequence reaches it. Continuation bytes without such a lead are stray bytes,
// each a character of its own.
bool SplitsCharacter(std::string_view text, std::size_t at)
{
    if (at >= text.size() || !IsUtf8Continuation(text[at]))
        return false;
    for (std::size_t back = 1; back <= 3 && back <= at; ++back) {
        const auto c = static_cast<unsigned char>(text[at - back]);
        if (!IsUtf8Continuation(text[at - back])) {
            const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            return length > back;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string file = FuzzScratchFile("setting.ini");
    static const bool settingsSet = (SetSettingsFile(file), true);
    (void)settingsSet;

    FuzzInput input(data, size);
    const std::size_t bufferSize = input.Byte();
    const std::string section(input.Text());
    const std::string key(input.Text());
    const std::string value(input.Text());
    const std::string_view original = input.Rest();
    FuzzWriteFile(file, original);

    const std::string got = GetPrivateProfileString(section, key, "default", bufferSize, file);
    FUZZ_CHECK(bufferSize == 0 ? got.empty() : got.size() < bufferSize);
    // A cut never splits a character, and gives up no more than the bytes of
    // the one character it would split: a value is never cut to nothing
    // because it starts with stray continuation bytes.
    const std::string whole = GetPrivateProfileString(section, key, "default", 1 << 20, file);
    FUZZ_CHECK(whole.compare(0, got.size(), got) == 0);
    FUZZ_CHECK(!SplitsCharacter(whole, got.size()));
    if (bufferSize > 0)
        FUZZ_CHECK(got.size() + 3 >= std::min(whole.size(), bufferSize - 1));
    (void)GetPrivateProfileInt(section, key, -7, file);

    // Lists end at the first missing key, so the walk ends within the file's lines.
    int listed = 0;
    while (!GetPrivateProfileString(section, std::to_string(listed), "", 30, file).empty())
        ++listed;
    FUZZ_CHECK(static_cast<std::size_t>(listed) <= original.size());

    CVelmarDoc doc;
    doc.SelectModel(bufferSize % 17);
    FUZZ_CHECK(doc.GetModelIndex() >= 0 && doc.GetModelIndex() <= 15);
    (void)doc.GetBandLimitText(-1);
    (void)doc.GetBandLimitText(1);

    FileError error;
    if (WritePrivateProfileString(section, key, value, file, &error)) {
        if (ReadsBackExactly(value))
            FUZZ_CHECK(GetPrivateProfileString(section, key, "", value.size() + 2, file) == value);
    } else {
        FUZZ_CHECK(error.fault != FileFault::None && error.path == file);
        std::string after;
        FUZZ_CHECK(ReadWholeFile(file, kMaxProfileSize, after) && after == original);
    }
    return 0;
}
