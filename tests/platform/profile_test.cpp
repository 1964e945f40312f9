/*
 * Checks the INI settings reader and writer against tables of cases. Each table row becomes its
 * own named gtest case: the row's text goes into a fresh file, then GetPrivateProfileString,
 * GetPrivateProfileInt or WritePrivateProfileString is called, and the result or the whole file is
 * compared with the row. Separate tests cover missing and special files, the kMaxProfileSize
 * bound, text the writer refuses, and two threads writing one file.
 */
#include "platform/profile.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

// size is the caller's buffer size with room for a terminator, so at most size-1 bytes come back:
// size 4 gives "abc" from "abcdef", and size 0 gives "".
struct ReadCase {
    const char* name;
    std::string content;
    const char* section;
    const char* key;
    const char* def;
    std::size_t size;
    std::string expected;
};

// At 70000 bytes, the value is far longer than any size passed here. It shows that a very long
// line neither stops the search for a later key nor comes back uncut.
const std::string kLongValue(70000, 'v');

// Rules the rows pin down: names are matched without regard to case or blanks; the first duplicate
// section and the first duplicate key win; keys before any section are ignored; quotes are
// stripped only in pairs; and the default is cut to size too. A cut never splits a UTF-8
// character. With "中文" and size 5, four bytes are allowed, which would take 中 plus the lead byte
// of 文, so the cut falls back to 3 bytes. With size 3, only two bytes fit, so the result is empty.
const ReadCase kReadCases[] = {
    { "Plain", "[setup]\ncom=3\n", "setup", "com", "", 20, "3" },
    { "SectionAndKeyIgnoreCase", "[SetUp]\nCOM=3\n", "setup", "Com", "", 20, "3" },
    { "BlanksAroundNamesAndValueAreTrimmed", "  [ setup ]  \n  com  =  7 8  \n", "setup", "com", "", 20,
        "7 8" },
    { "CrLfLineEnds", "[a]\r\nx=1\r\ny=two\r\n", "a", "y", "", 20, "two" },
    { "ByteOrderMarkBeforeFirstSection", "\xEF\xBB\xBF[a]\nx=1\n", "a", "x", "", 20, "1" },
    { "FirstOfDuplicateSectionsWins", "[a]\nx=1\n[b]\n[A]\nx=2\ny=3\n", "a", "x", "", 20, "1" },
    { "KeyOnlyInLaterDuplicateSectionIsAbsent", "[a]\nx=1\n[a]\ny=3\n", "a", "y", "d", 20, "d" },
    { "FirstOfDuplicateKeysWins", "[a]\nx=1\nX=2\n", "a", "x", "", 20, "1" },
    { "KeyOfAnotherSectionIsNotFound", "[a]\nx=1\n[b]\ny=2\n", "a", "y", "d", 20, "d" },
    { "KeyBeforeAnySectionIsIgnored", "x=1\n[a]\n", "a", "x", "d", 20, "d" },
    { "SurroundingQuotesAreStripped", "[a]\nx=\" padded \"\n", "a", "x", "", 20, " padded " },
    { "OneSidedQuoteIsKept", "[a]\nx=\"open\n", "a", "x", "", 20, "\"open" },
    { "ValueMayContainEquals", "[a]\nx=a=b\n", "a", "x", "", 20, "a=b" },
    { "EmptyValueIsNotTheDefault", "[a]\nx=\n", "a", "x", "d", 20, "" },
    { "LinesWithoutEqualsAreSkipped", "[a]\njunk line\nx\nx=5\n", "a", "x", "", 20, "5" },
    { "CommentedKeyIsAbsent", "[ports]\n;COM1=/dev/ttyACM0\n", "ports", "COM1", "d", 20, "d" },
    { "BinaryGarbageAroundTheKey", std::string("\x01\xff\xfe[\0zz\n", 8) + "[a]\n\x80\x81=\x90\nx=ok\n", "a",
        "x", "", 20, "ok" },
    { "VeryLongLineBeforeTheKey", "[a]\nlong=" + kLongValue + "\nx=after\n", "a", "x", "", 20, "after" },
    { "VeryLongValueIsCut", "[a]\nlong=" + kLongValue + "\n", "a", "long", "", 1000, std::string(999, 'v') },
    { "MissingKeyGivesDefault", "[a]\nx=1\n", "a", "y", "dflt", 20, "dflt" },
    { "MissingSectionGivesDefault", "[a]\nx=1\n", "b", "x", "dflt", 20, "dflt" },
    { "AbsentDefaultGivesEmpty", "[a]\n", "a", "x", "", 20, "" },
    { "CutToSizeMinusOne", "[a]\nx=abcdef\n", "a", "x", "", 4, "abc" },
    { "SizeZeroGivesEmpty", "[a]\nx=abcdef\n", "a", "x", "", 0, "" },
    { "DefaultIsCutToo", "[a]\n", "a", "x", "Not Found", 4, "Not" },
    // "中文" is two three-byte characters.
    { "CutNeverSplitsCharacterSize5", "[a]\nx=中文\n", "a", "x", "", 5, "中" },
    { "CutNeverSplitsCharacterSize3", "[a]\nx=中文\n", "a", "x", "", 3, "" },
    { "CutAtCharacterBoundaryKeepsIt", "[a]\nx=中文\n", "a", "x", "", 4, "中" },
    { "WholeMultibyteValueFits", "[a]\nx=中文\n", "a", "x", "", 7, "中文" },
    // Continuation bytes with no lead byte before them are no part of a
    // character the cut could split: each counts as one, and the value stays.
    { "StrayContinuationBytesAtTheStartAreCutLikeOthers", "[a]\nx=\x80\x81\x82\x83\x84\n", "a", "x", "", 3,
        "\x80\x81" },
    { "StrayContinuationBytesBeforeACharacter", "[a]\nx=\xBF\xBF中文\n", "a", "x", "", 5, "\xBF\xBF" },
    { "LeadByteWithTooFewContinuationsIsCutBeforeTheLead", "[a]\nx=ab\xE4\xB8\n", "a", "x", "", 4, "ab" },
    { "CompleteCharacterFollowedByStrayBytes", "[a]\nx=中\x80\x80\x80\n", "a", "x", "", 5, "中\x80" },
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ProfileRead : public testing::TestWithParam<ReadCase> {};

// The file is written fresh for every row, so no row can see another row's content.
TEST_P(ProfileRead, ReturnsTheValueAsWindowsWould)
{
    const ReadCase& c = GetParam();
    TempDir dir;
    const std::string file = dir.file("test.ini");
    TempDir::WriteFile(file, c.content);
    EXPECT_EQ(GetPrivateProfileString(c.section, c.key, c.def, c.size, file), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileRead, testing::ValuesIn(kReadCases),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// A missing file gives the default both for the string reader and for the integer reader.
TEST(ProfileReadFile, MissingFileGivesDefault)
{
    TempDir dir;
    EXPECT_EQ(GetPrivateProfileString("a", "x", "dflt", 20, dir.file("none.ini")), "dflt");
    EXPECT_EQ(GetPrivateProfileInt("a", "x", 9, dir.file("none.ini")), 9);
}

// What is no settings file reads as a missing one, at once: a FIFO without a
// writer, an endless device, a folder. Writing to them is refused.
TEST(ProfileReadFile, SpecialFilesGiveDefaultsAtOnceAndAreNeverWritten)
{
    // All three paths must give the default at once, without blocking on the FIFO or reading
    // /dev/zero without end. The write must fail with NotRegular or Folder, and afterwards the
    // FIFO must still be a FIFO and not a regular file.
    TempDir dir;
    const std::string fifo = dir.file("fifo.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::filesystem::create_directory(dir.file("folder.ini"));
    for (const std::string& file : { fifo, std::string("/dev/zero"), dir.file("folder.ini") }) {
        EXPECT_EQ(GetPrivateProfileString("a", "x", "dflt", 20, file), "dflt") << file;
        FileError error;
        EXPECT_FALSE(WritePrivateProfileString("a", "x", "1", file, &error)) << file;
        EXPECT_TRUE(error.fault == FileFault::NotRegular || error.fault == FileFault::Folder) << file;
    }
    struct stat st
    {
    };
    ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Past the size a settings file can sensibly have, readers see the whole
// lines before the bound, and the writer refuses rather than drop the rest.
TEST(ProfileReadFile, OversizedFileIsReadUpToTheBoundAndNotRewritten)
{
    TempDir dir;
    const std::string file = dir.file("setting.ini");
    const std::string head = "[a]\nx=1\n";
    // The filler is kMaxProfileSize - head.size() - 1 bytes long, so head plus filler ends one
    // byte before the bound. "y=cut\n" then starts at offset kMaxProfileSize - 1 and crosses the
    // bound, while "z=beyond" lies wholly past it.
    const std::string filler = "; " + std::string(kMaxProfileSize - head.size() - 4, '-') + "\n";
    const std::string text = head + filler + "y=cut\nz=beyond\n";
    ASSERT_GT(text.size(), kMaxProfileSize);
    TempDir::WriteFile(file, text);
    EXPECT_EQ(GetPrivateProfileString("a", "x", "d", 20, file), "1");
    EXPECT_EQ(GetPrivateProfileString("a", "y", "d", 20, file), "d") << "a line cut by the bound is not read";
    EXPECT_EQ(GetPrivateProfileString("a", "z", "d", 20, file), "d");
    FileError error;
    // The writer must refuse with TooLarge rather than rewrite the file with only the part below
    // the bound. The byte-for-byte comparison after it shows the file was left alone.
    EXPECT_FALSE(WritePrivateProfileString("a", "x", "2", file, &error));
    EXPECT_EQ(error.fault, FileFault::TooLarge);
    EXPECT_EQ(TempDir::ReadFile(file), text);
}

struct IntCase {
    const char* name;
    const char* line; // nullptr: the key is absent
    int expected;
};

// Only the leading decimal number counts, after blanks and paired quotes are stripped.
// Out-of-range values saturate at INT_MAX or INT_MIN, and text with no digits gives 0, not the
// default.
const IntCase kIntCases[] = {
    { "Positive", "n=16", 16 },
    { "Negative", "n=-5", -5 },
    { "ExplicitPlus", "n=+7", 7 },
    { "LeadingBlanksAndTrailingText", "n= 42abc", 42 },
    { "NoNumber", "n=abc", 0 },
    { "EmptyValue", "n=", 0 },
    { "SignWithoutDigits", "n=-", 0 },
    { "QuotedNumber", "n=\"12\"", 12 },
    { "TooLargeSaturates", "n=99999999999999999999", INT_MAX },
    { "TooSmallSaturates", "n=-99999999999999999999", INT_MIN },
    { "IntMin", "n=-2147483648", INT_MIN },
    { "Absent", nullptr, 1234 },
};

void PrintTo(const IntCase& c, std::ostream* os) { *os << c.name; }

class ProfileInt : public testing::TestWithParam<IntCase> {};

TEST_P(ProfileInt, TakesTheLeadingDecimalNumber)
{
    const IntCase& c = GetParam();
    TempDir dir;
    const std::string file = dir.file("test.ini");
    // A row without a line still writes "other=1", so the section exists and only the key is
    // missing, which must give the default 1234. The upper-case "SETUP" and "N" in the call show
    // that names match without regard to case.
    TempDir::WriteFile(file, std::string("[setup]\n") + (c.line ? c.line : "other=1") + "\n");
    EXPECT_EQ(GetPrivateProfileInt("SETUP", "N", 1234, file), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileInt, testing::ValuesIn(kIntCases),
    [](const testing::TestParamInfo<IntCase>& info) { return std::string(info.param.name); });

struct WriteCase {
    const char* name;
    const char* before; // nullptr: no file yet
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

// A replaced line is rewritten as key=value, losing its old case and blanks ("  COM = 1  " becomes
// "com=4"). A new key goes after the section's last line before any blank lines, and a new section
// follows one blank line. CRLF line ends, a byte order mark and every other line are kept, and a
// missing final line end is added before the new line.
const WriteCase kWriteCases[] = {
    { "CreatesFileAndSection", nullptr, "setup", "com", "3", "[setup]\ncom=3\n" },
    { "AppendsSectionAfterBlankLine", "[a]\nx=1\n", "b", "y", "2", "[a]\nx=1\n\n[b]\ny=2\n" },
    { "ReplacesKeyKeepingEverythingElse",
        "; settings\n[setup]\nlanguage=english\ncom=1\nsearchcom=1\n\n[ports]\n;COM1=/dev/ttyACM0\n", "setup", "com",
        "5", "; settings\n[setup]\nlanguage=english\ncom=5\nsearchcom=1\n\n[ports]\n;COM1=/dev/ttyACM0\n" },
    { "ReplacesRegardlessOfCaseAndBlanks", "[SETUP]\n  COM = 1  \nx=2\n", "setup", "com", "4", "[SETUP]\ncom=4\nx=2\n" },
    { "AddsKeyAtEndOfSectionBeforeBlankLines", "[a]\nx=1\n\n[b]\ny=2\n", "a", "z", "3",
        "[a]\nx=1\nz=3\n\n[b]\ny=2\n" },
    { "AddsKeyToEmptyLastSection", "[a]\nx=1\n[b]\n", "b", "y", "2", "[a]\nx=1\n[b]\ny=2\n" },
    { "WritesIntoFirstOfDuplicateSections", "[a]\nx=1\n[a]\nx=2\n", "a", "x", "9", "[a]\nx=9\n[a]\nx=2\n" },
    { "KeepsCrLfLineEnds", "[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n", "a", "z", "3",
        "[a]\r\nx=1\r\nz=3\r\n\r\n[b]\r\ny=2\r\n" },
    { "ReplacesInCrLfFile", "[a]\r\nx=1\r\ny=2\r\n", "a", "x", "7", "[a]\r\nx=7\r\ny=2\r\n" },
    { "NewSectionInCrLfFile", "[a]\r\nx=1\r\n", "b", "y", "2", "[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n" },
    { "LastLineWithoutLineEnd", "[a]\nx=1", "a", "y", "2", "[a]\nx=1\ny=2\n" },
    { "SectionHeaderWithoutLineEnd", "[a]", "a", "y", "2", "[a]\ny=2\n" },
    { "LastLineEndsInBareCarriageReturn", "[a]\nx=1\r", "a", "y", "2", "[a]\nx=1\r\ny=2\n" },
    { "KeepsByteOrderMark", "\xEF\xBB\xBF[a]\nx=1\n", "a", "x", "2", "\xEF\xBB\xBF[a]\nx=2\n" },
    { "EmptyValue", "[setup]\nlanguage=english\n", "setup", "language", "", "[setup]\nlanguage=\n" },
    { "Utf8Value", "[a]\nx=1\n", "a", "x", "简体中文", "[a]\nx=简体中文\n" },
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class ProfileWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(ProfileWrite, ChangesOnlyTheOneLine)
{
    const WriteCase& c = GetParam();
    TempDir dir;
    const std::string file = dir.file("setting.ini");
    if (c.before)
        TempDir::WriteFile(file, c.before);
    FileError error;
    // The write must succeed; on failure, error.path is printed to show which path was blamed.
    ASSERT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, file, &error)) << error.path;
    EXPECT_EQ(TempDir::ReadFile(file), c.after);
    // Reading the key back with a default of "absent" must give the written value, even an empty
    // one.
    EXPECT_EQ(GetPrivateProfileString(c.section, c.key, "absent", 100, file), c.value);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileWrite, testing::ValuesIn(kWriteCases),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// Each refused argument could add a line, a section or a key: a line end in a value, an '=' or '['
// in a key, a ']' or line end in a section name, an empty key or a blank section. Each must fail,
// name the file in error.path and leave its bytes as before.
TEST(ProfileWriteErrors, TextThatWouldChangeTheFileStructureIsRefused)
{
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        { "setup", "com", "1\n[evil]\nx=1" },
        { "setup", "com", "1\r" },
        { "setup", "co=m", "1" },
        { "setup", "", "1" },
        { "set]up", "com", "1" },
        { "set\nup", "com", "1" },
        { "setup", "[x]", "1" },
        { " ", "com", "1" },
    };
    TempDir dir;
    const std::string file = dir.file("setting.ini");
    const std::string before = "[setup]\ncom=1\n";
    TempDir::WriteFile(file, before);
    for (const auto& c : cases) {
        FileError error;
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, file, &error)) << c.key << c.value;
        EXPECT_EQ(error.path, file);
        EXPECT_EQ(TempDir::ReadFile(file), before);
    }
}
// Two threads each add 40 distinct keys to one file. Each key must still read 1 afterwards, so no
// write may rewrite the file from contents read before the other thread's change landed.
TEST(ProfileWriteThreads, ConcurrentWritersOfOneFileLoseNoKey)
{
    TempDir dir;
    const std::string file = dir.file("setting.ini");
    TempDir::WriteFile(file, "[setup]\n");
    auto writer = [&](const char* prefix) {
        for (int i = 0; i < 40; ++i)
            WritePrivateProfileString("setup", prefix + std::to_string(i), "1", file);
    };
    std::thread a(writer, "a");
    std::thread b(writer, "b");
    a.join();
    b.join();
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(GetPrivateProfileInt("setup", "a" + std::to_string(i), 0, file), 1) << i;
        EXPECT_EQ(GetPrivateProfileInt("setup", "b" + std::to_string(i), 0, file), 1) << i;
    }
}

} // namespace
