// Hostile input files: data files of every awkward size, with good and bad
// signatures and noise everywhere; settings and language files with binary
// garbage, megabyte lines, duplicate sections, keys without values, CR LF line
// ends, a byte-order mark and odd channel counts. Each loads or is refused
// with a clear message, through velmar-cli and through the model, and
// AddressSanitizer sees every byte read.

#include "model/channel_edit.h"
#include "model/velmar_doc.h"
#include "settings/lang_string.h"
#include "settings/settings_file.h"
#include "support/cli_runner.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Leading bytes a data file must carry; the load test copies as many of them as fit, so a 1-byte
// file holds just the first character.
constexpr std::string_view kSignature = "Tavro Radio Program data";
// A 48-byte header followed by a 4096-byte image, the split the load test uses when it works out
// how many bytes a file carries.
constexpr std::size_t kFileSize = 48 + 4096;

// Deterministic pseudo-random bytes: the same seed always yields the same content, so a failing
// case reproduces exactly; only the low 8 bits of each draw are kept.
std::string Noise(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Reads a file shipped with the program, unmodified, as the baseline the hostile variants are
// built from.
std::string Shipped(const char* name)
{
    return TempDir::ReadFile(std::string(VELMAR_RESOURCE_DIR "/") + name);
}

// Reads a hand-made hostile fixture from the hostile subdirectory of the fixture directory.
std::string Fixture(const char* name)
{
    return TempDir::ReadFile(std::string(VELMAR_FIXTURE_DIR "/hostile/") + name);
}

// Prefixes the UTF-8 byte-order mark and turns each LF into CR LF, so "a\nb" becomes BOM "a\r\nb";
// a CR already before an LF would end up doubled.
std::string WithCrLfAndBom(const std::string& text)
{
    std::string out = "\xEF\xBB\xBF";
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// "name: value" lines of velmar-cli show, by name.
std::map<std::string, std::string> ShownFields(const std::string& out)
{
    std::map<std::string, std::string> fields;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        // Splits at the first ": " only, so "squelchLevel: 5" gives name "squelchLevel" and value
        // "5"; lines without it are skipped, and a repeated name keeps its last value.
        const std::size_t colon = line.find(": ");
        if (colon != std::string::npos)
            fields[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return fields;
}

// Channel rows of velmar-cli show: the lines after the blank one.
int ShownRows(const std::string& out)
{
    const std::size_t blank = out.find("\n\n");
    // -1 rather than 0 so that output with no table at all cannot pass for a valid zero-row table.
    if (blank == std::string::npos)
        return -1;
    const std::string rows = out.substr(blank + 2);
    // Counts newline characters, so a final row without a trailing newline would not be counted.
    return static_cast<int>(std::count(rows.begin(), rows.end(), '\n'));
}

class HostileFileTest : public ::testing::Test {
protected:
    // Starts each test from the shipped settings and language files, copied into the temporary
    // directory rather than used in place.
    HostileFileTest()
    {
        ::chmod(dir.path().c_str(), 0755);
        UseFiles(Shipped("setting.ini"), Shipped("english.lang"));
    }

    // Both files are written before the loaders are pointed at them, so the loaders see the new
    // content rather than the previous test's.
    void UseFiles(const std::string& settings, const std::string& language)
    {
        TempDir::WriteFile(ini, settings);
        TempDir::WriteFile(lang, language);
        SetSettingsFile(ini);
        SetLanguageFile(lang);
    }

    // Runs the command-line tool against the test's own settings file, never the user's.
    CliRun Show(const std::string& file) { return RunVelmarCli({ "show", file }, { .settings = ini }); }

    // Declared before the paths below because members are initialised in declaration order and
    // each path is built from dir.
    TempDir dir;
    // The language file the settings name ("english") lies beside them.
    std::string ini = dir.file("setting.ini");
    std::string lang = dir.file("english.lang");
    // Target for the hostile data files and for documents the tests save.
    std::string data = dir.file("radio.dig");
};

// ---- data files ---------------------------------------------------------------

struct DataFileCase {
    const char* name;
    std::size_t size;
    // True writes the signature prefix; false puts 'X' in the first byte so it differs from the
    // signature's first character.
    bool signature;
};

// Lets gtest print a case by its name instead of dumping its fields.
void PrintTo(const DataFileCase& c, std::ostream* out)
{
    *out << c.name;
}

class HostileDataFileTest : public HostileFileTest, public ::testing::WithParamInterface<DataFileCase> {
};

TEST_P(HostileDataFileTest, LoadsWhatItCarriesOrIsRefused)
{
    const DataFileCase& c = GetParam();
    // Seeding with the size gives each size its own fixed noise.
    std::string bytes = Noise(c.size, static_cast<unsigned>(c.size));
    if (c.signature)
        std::memcpy(bytes.data(), kSignature.data(), std::min(c.size, kSignature.size()));
    else
        bytes[0] = 'X';
    TempDir::WriteFile(data, bytes);
    // An empty file is an empty document; a short one that matches the
    // signature as far as it goes is accepted.
    const bool loads = c.signature;

    CVelmarDoc doc;
    doc.OnNewDocument();
    // Opening returns true even for a refused file; the refusal is reported only through
    // GetLastLoadResult.
    ASSERT_TRUE(doc.OnOpenDocument(data));
    EXPECT_EQ(doc.GetLastLoadResult() == CVelmarDoc::LoadResult::Ok, loads);
    // Image bytes the file supplies: 1000 bytes loaded gives 952, Exact and Megabyte give 4096
    // (capped), 47 or 48 bytes give 0, and a refused file gives 0.
    const std::size_t carried = c.size > 48 && loads ? std::min(c.size - 48, std::size_t { 4096 }) : 0;
    // The std::min keeps the source pointer inside the buffer for files shorter than the header;
    // with carried 0 nothing is compared.
    EXPECT_EQ(std::memcmp(doc.Image().bytes.data(), bytes.data() + std::min(c.size, std::size_t { 48 }), carried), 0);
    // Every byte not carried must read 0xFF, so a 1000-byte file leaves image bytes 952 to 4095 at
    // 0xFF, and a refused file leaves all of them.
    EXPECT_TRUE(std::all_of(doc.Image().bytes.begin() + static_cast<std::ptrdiff_t>(carried), doc.Image().bytes.end(),
        [](std::uint8_t b) { return b == 0xFF; }));
    // Even from noise, each channel cell text in all 16 rows stays within 16 characters.
    for (int row = 1; row <= 16; ++row)
        for (int column = 1; column < kChannelColumnCount; ++column)
            EXPECT_LE(ChannelCellText(doc, row, column).size(), 16u);

    const CliRun show = Show(data);
    // A refused file must give exit code 1 and exactly this one-line message on stderr.
    if (!loads) {
        EXPECT_EQ(show.code, 1);
        EXPECT_EQ(show.err, "velmar-cli: " + data + " is not a radio data file (wrong signature)\n");
        return;
    }
    ASSERT_EQ(show.code, 0) << show.err;
    const auto fields = ShownFields(show.out);
    // Each shown setting must lie between 0 and its maximum, whatever noise sits in its byte;
    // std::stoi throws on a non-number, which also fails the test.
    const std::pair<const char*, int> limits[] = { { "squelchLevel", 9 }, { "txTimeout", 10 }, { "voxLevel", 9 },
        { "voxDelay", 6 }, { "sideKey1", 15 }, { "sideKey2Long", 15 }, { "voiceAnnunciation", 2 }, { "pttId", 3 },
        { "scanMode", 1 }, { "beep", 1 } };
    for (const auto& [name, max] : limits) {
        ASSERT_TRUE(fields.count(name)) << name;
        const int value = std::stoi(fields.at(name));
        EXPECT_TRUE(value >= 0 && value <= max) << name << " " << value;
    }
    EXPECT_EQ(ShownRows(show.out), 16);
}

// Sizes around the header boundary (0, 1, 47, 48) and well beyond the image, each with and without
// the signature.
INSTANTIATE_TEST_SUITE_P(Sizes, HostileDataFileTest,
    ::testing::Values(DataFileCase { "Empty", 0, true }, DataFileCase { "OneByte", 1, true },
        DataFileCase { "OneByteBadSignature", 1, false }, DataFileCase { "HeaderLessOne", 47, true },
        DataFileCase { "HeaderLessOneBadSignature", 47, false }, DataFileCase { "HeaderOnly", 48, true },
        DataFileCase { "HeaderOnlyBadSignature", 48, false }, DataFileCase { "Short", 1000, true },
        DataFileCase { "ShortBadSignature", 1000, false }, DataFileCase { "Exact", kFileSize, true },
        DataFileCase { "ExactBadSignature", kFileSize, false }, DataFileCase { "Megabyte", 1 << 20, true },
        DataFileCase { "MegabyteBadSignature", 1 << 20, false }),
    [](const ::testing::TestParamInfo<DataFileCase>& info) { return std::string(info.param.name); });

// Noise in every reserved byte (and everywhere else) survives an edit:
// setting one field changes exactly its own byte.
TEST_F(HostileFileTest, NoiseInReservedBytesSurvivesAnEdit)
{
    // Noise fills the whole file, header and every reserved byte included, with only the signature
    // written over the start.
    std::string bytes = Noise(kFileSize, 7);
    std::memcpy(bytes.data(), kSignature.data(), kSignature.size());
    TempDir::WriteFile(data, bytes);
    const CliRun set = RunVelmarCli({ "set", data, "squelchLevel=5" }, { .settings = ini });
    ASSERT_EQ(set.code, 0) << set.err;
    std::string expected = bytes;
    // The byte the test expects squelchLevel to occupy; every other byte of the file must come
    // back unchanged.
    expected[48 + 0x3C1] = 5;
    EXPECT_EQ(TempDir::ReadFile(data), expected);
}

// ---- settings files -------------------------------------------------------------

struct SettingsCase {
    const char* name;
    std::string settings;
    int rows; // channel rows velmar-cli show prints
    int models = 5; // [ModelInfo] entries the file gives (the shipped file has five)
};

void PrintTo(const SettingsCase& c, std::ostream* out)
{
    *out << c.name;
}

class HostileSettingsTest : public HostileFileTest, public ::testing::WithParamInterface<SettingsCase> {
};

// Replaces the shipped "channel=16" line; 12 is the length of "\nchannel=16\n". If the shipped
// file lacks that line, find returns npos and replace throws std::out_of_range.
std::string ShippedWithChannel(const std::string& value)
{
    std::string text = Shipped("setting.ini");
    const std::size_t at = text.find("\nchannel=16\n");
    return text.replace(at, 12, "\nchannel=" + value + "\n");
}

TEST_P(HostileSettingsTest, ShowRunsWithTheRowsTheFileAllows)
{
    const SettingsCase& c = GetParam();
    CVelmarDoc blank;
    blank.OnNewDocument();
    // A blank document saved so that show always has a valid data file and only the settings vary.
    ASSERT_TRUE(blank.OnSaveDocument(data));
    // Taken with the shipped settings before UseFiles swaps them; only the Equivalent cases
    // compare against it.
    const CliRun reference = Show(data);

    UseFiles(c.settings, Shipped("english.lang"));
    const CliRun show = Show(data);
    ASSERT_EQ(show.code, 0) << show.err;
    // Examples from the cases: "-1", "0" and "abc" give 0 rows; "17", "99999" and twenty digits
    // are held to 16; "5 rows" gives 5 from its leading digits.
    EXPECT_EQ(ShownRows(show.out), c.rows) << show.out;

    // The model reads its catalogue from the same file without tripping: a
    // model the catalogue has is selected, one past its end keeps the last.
    CVelmarDoc doc;
    for (int model = 0; model <= 16; ++model) {
        doc.SelectModel(model);
        // With the shipped five models, model 9 selects index 4; with one model every request
        // gives 0, and an empty catalogue also gives 0.
        EXPECT_EQ(doc.GetModelIndex(), c.models == 0 ? 0 : std::min(model, c.models - 1)) << model;
        // An out-of-range band index must still give bounded text.
        EXPECT_LE(doc.GetBandLimitText(-1).size(), 16u);
    }
    // A byte-order mark with CR LF line ends, or a megabyte line before the real content, must
    // change nothing in the output.
    if (std::string_view(c.name).starts_with("Equivalent")) {
        EXPECT_EQ(show.out, reference.out);
    }
}

// Each case gives the channel rows show prints and, where it differs from five, the number of
// models the catalogue holds.
INSTANTIATE_TEST_SUITE_P(Files, HostileSettingsTest,
    ::testing::Values(SettingsCase { "ChannelMinusOne", ShippedWithChannel("-1"), 0 },
        SettingsCase { "ChannelZero", ShippedWithChannel("0"), 0 },
        SettingsCase { "ChannelSeventeen", ShippedWithChannel("17"), 16 },
        SettingsCase { "ChannelHuge", ShippedWithChannel("99999"), 16 },
        SettingsCase { "ChannelTwentyDigits", ShippedWithChannel("99999999999999999999"), 16 },
        SettingsCase { "ChannelText", ShippedWithChannel("abc"), 0 },
        SettingsCase { "ChannelWithTrailingText", ShippedWithChannel("5 rows"), 5 },
        SettingsCase { "EquivalentCrLfAndBom", WithCrLfAndBom(Shipped("setting.ini")), 16 },
        SettingsCase { "EquivalentAfterAMegabyteLine", std::string(1 << 20, 'x') + "\n" + Shipped("setting.ini"), 16 },
        SettingsCase { "MegabyteValue", ShippedWithChannel(std::string(1 << 20, '7')), 16 },
        SettingsCase { "BinaryGarbage", Noise(4096, 3), 0, 0 },
        SettingsCase { "DuplicateSections", Fixture("setting-duplicate-sections.ini"), 4, 1 },
        SettingsCase { "KeysWithoutValues", Fixture("setting-keys-without-values.ini"), 0, 0 }),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

// ---- language files -------------------------------------------------------------

struct LanguageCase {
    const char* name;
    std::string language;
    std::string offText; // what IDS_OFF reads as
};

void PrintTo(const LanguageCase& c, std::ostream* out)
{
    *out << c.name;
}

class HostileLanguageTest : public HostileFileTest, public ::testing::WithParamInterface<LanguageCase> {
};

TEST_P(HostileLanguageTest, TextsComeOutBoundedAndShowRuns)
{
    const LanguageCase& c = GetParam();
    // Only the language file changes; the shipped settings stay in place.
    UseFiles(Shipped("setting.ini"), c.language);
    EXPECT_EQ(LoadLangString("IDS_OFF"), c.offText);
    // Each list entry must stay under 30 characters, whatever the file holds.
    for (const char* section : { "VoiceAnnunciation", "PttId", "MonitorKey", "ScanMode" })
        for (const std::string& entry : LoadLangList(section))
            EXPECT_LT(entry.size(), 30u);
    // An unknown resource id must still give bounded text.
    EXPECT_LT(LoadResourceText(-1).size(), 1024u);

    CVelmarDoc doc;
    doc.OnNewDocument();
    // A new document's receive tone on row 1 displays as the same text as IDS_OFF.
    EXPECT_EQ(doc.GetToneText(1, true), c.offText);
    ASSERT_TRUE(doc.OnSaveDocument(data));
    const CliRun show = Show(data);
    ASSERT_EQ(show.code, 0) << show.err;
    EXPECT_EQ(ShownRows(show.out), 16);
}

// Replaces the shipped IDS_OFF line; 13 is the length of "\nIDS_OFF=Off\n", and a missing line
// makes replace throw.
std::string ShippedWithOff(const std::string& value)
{
    std::string text = Shipped("english.lang");
    const std::size_t at = text.find("\nIDS_OFF=Off\n");
    return text.replace(at, 13, "\nIDS_OFF=" + value + "\n");
}

// Garbage yields "Not Found", a megabyte value is cut to 999 characters, and a key with no value
// reads as an empty string.
INSTANTIATE_TEST_SUITE_P(Files, HostileLanguageTest,
    ::testing::Values(LanguageCase { "CrLfAndBom", WithCrLfAndBom(Shipped("english.lang")), "Off" },
        LanguageCase { "BinaryGarbage", Noise(8192, 5), "Not Found" },
        LanguageCase { "MegabyteValueIsCut", ShippedWithOff(std::string(1 << 20, 'o')), std::string(999, 'o') },
        LanguageCase { "MegabyteLineBefore", std::string(1 << 20, '[') + "\n" + Shipped("english.lang"), "Off" },
        LanguageCase { "KeyWithoutValue", ShippedWithOff(""), "" },
        LanguageCase { "DuplicatesAndEmptyValues", Fixture("english-duplicates-and-empty-values.lang"), "First" }),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });

} // namespace
