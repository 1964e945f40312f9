/*
 * Tests saving and loading the data file of CVelmarDoc, a 4144-byte file laid out as a 48-byte
 * header followed by the 4096-byte radio image. Files built with PatternFile go through the
 * document's open path. The tests then check the load result, the wrong-signature callback, the
 * image bytes, the path, the title and the modified flag. Other tests cover refused paths and
 * files, failed saves, the clear question asked before a new document, and CArchive's load and
 * store modes. A fixture file is checked field by field, and a save of it must reproduce its bytes
 * exactly.
 */
#include "model/model_env.h"
#include "model/velmar_doc.h"
#include "platform/archive.h"
#include "support/data_file_bytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

// The full 30-character header text, signature and version, that a reset document writes.
const std::string kResetText = "Tavro Radio Program data v1.03";

// A valid data file: the header text, 18 reserved bytes, then an image whose
// byte i is i & 0xFF.
std::string PatternFile(const std::string& version = " v1.03")
{
    // Byte i holds i & 0xFF, so a shifted or misplaced byte shows up at its index.
    std::string image;
    for (int i = 0; i < 4096; ++i)
        image += static_cast<char>(i & 0xFF);
    return DataFileWithImage(image, "Tavro Radio Program data", version, '\x5A');
}

// Each test starts from a fresh document with a counter for wrong-signature messages.
class DataFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handler replaces any dialog; counting its calls lets a test check that a wrong
        // signature reports exactly once.
        doc.SetWrongSignatureHandler([this] { ++wrongSignatureMessages; });
        ASSERT_TRUE(doc.OnNewDocument());
    }

    // Loads bytes as a file through the document's open path.
    bool Open(const std::string& bytes)
    {
        // Every case reuses the same file name, so each Open overwrites the previous input.
        TempDir::WriteFile(env.File("in.dig"), bytes);
        return doc.OnOpenDocument(env.File("in.dig"));
    }

    ModelEnv env;
    CVelmarDoc doc;
    int wrongSignatureMessages = 0;
};

// 4144 bytes are the 48-byte header plus the 4096-byte image.
TEST_F(DataFileTest, NewDocumentSavesA4144ByteFileWithTheHeaderText)
{
    ASSERT_TRUE(doc.OnSaveDocument(env.File("new.dig")));
    const std::string bytes = TempDir::ReadFile(env.File("new.dig"));
    ASSERT_EQ(bytes.size(), 4144u);
    EXPECT_EQ(bytes.substr(0, 30), kResetText);
    // The image starts after the 48-byte header, so this reads image offset 0x3C0 of a new
    // document.
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[48 + 0x3C0]), 0x86);
    EXPECT_EQ(doc.GetPathName(), env.File("new.dig"));
    EXPECT_EQ(doc.GetTitle(), "new.dig");
    EXPECT_FALSE(doc.IsModified());
}

struct LoadCase {
    const char* name;
    std::string file;
    CVelmarDoc::LoadResult result;
    // The count of leading image bytes that match the pattern after loading.
    std::size_t imageBytesLoaded; // from the pattern; the rest stays 0xFF
};

TEST_F(DataFileTest, LoadCases)
{
    std::string wrongByte5 = PatternFile();
    wrongByte5[5] = 'x';
    // A 1000-byte file leaves 1000 - 48 = 952 image bytes. Signature matching covers only the
    // bytes present, so an 11-byte prefix of the signature still loads as Ok.
    const LoadCase cases[] = {
        {"whole file", PatternFile(), CVelmarDoc::LoadResult::Ok, 4096},
        {"bytes after the image are ignored", PatternFile() + "trailing", CVelmarDoc::LoadResult::Ok, 4096},
        {"short file fills what it holds", PatternFile().substr(0, 1000), CVelmarDoc::LoadResult::Ok, 952},
        {"header only", PatternFile().substr(0, 48), CVelmarDoc::LoadResult::Ok, 0},
        {"shorter than the signature but matching", "Tavro Radio", CVelmarDoc::LoadResult::Ok, 0},
        {"wrong signature", wrongByte5, CVelmarDoc::LoadResult::WrongSignature, 0},
        {"unrelated file", std::string(5000, 'x'), CVelmarDoc::LoadResult::WrongSignature, 0},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        wrongSignatureMessages = 0;
        // Open succeeds even for a wrong signature; the refusal shows only in GetLastLoadResult
        // and in the callback.
        ASSERT_TRUE(Open(c.file));
        EXPECT_EQ(doc.GetLastLoadResult(), c.result);
        EXPECT_EQ(wrongSignatureMessages, c.result == CVelmarDoc::LoadResult::WrongSignature ? 1 : 0);
        const auto& image = doc.Image().bytes;
        for (std::size_t i = 0; i < image.size(); ++i) {
            // Image bytes that the file did not reach, and the whole image after a refusal, must
            // be 0xFF.
            const std::uint8_t expected = i < c.imageBytesLoaded ? static_cast<std::uint8_t>(i & 0xFF) : 0xFF;
            if (image[i] != expected) {
                ADD_FAILURE() << "image byte " << i;
                break;
            }
        }
        // A refused file leaves the document untitled, so no save is offered
        // over it.
        const bool refused = c.result == CVelmarDoc::LoadResult::WrongSignature;
        EXPECT_EQ(doc.GetPathName(), refused ? "" : env.File("in.dig"));
        EXPECT_EQ(doc.GetTitle(), refused ? CDocument::kDefaultTitle : "in.dig");
        EXPECT_FALSE(doc.IsModified());
    }
}

// Whatever version text and reserved header bytes the file had are written back unchanged, so the
// whole file round-trips.
TEST_F(DataFileTest, VersionTextAndReservedHeaderBytesSurviveASave)
{
    ASSERT_TRUE(Open(PatternFile(" v2.71")));
    ASSERT_TRUE(doc.OnSaveDocument(env.File("out.dig")));
    EXPECT_EQ(TempDir::ReadFile(env.File("out.dig")), PatternFile(" v2.71"));
}

// After a refusal the header is reset to kResetText, so saving over the bad file makes it loadable
// again.
TEST_F(DataFileTest, AfterAWrongSignatureASaveWritesALoadableFile)
{
    std::string file = PatternFile();
    file[5] = 'x';
    ASSERT_TRUE(Open(file));
    ASSERT_EQ(doc.GetLastLoadResult(), CVelmarDoc::LoadResult::WrongSignature);
    EXPECT_EQ(std::string(doc.Header().bytes.begin(), doc.Header().bytes.begin() + 30), kResetText);
    ASSERT_TRUE(doc.OnSaveDocument(env.File("in.dig")));
    ASSERT_TRUE(doc.OnOpenDocument(env.File("in.dig")));
    EXPECT_EQ(doc.GetLastLoadResult(), CVelmarDoc::LoadResult::Ok);
}

// The band limits come from the model stored in the file, not from what the document had before
// the open. After OnNewDocument the upper limit is 520 MHz, and model 1 gives 136 to 174 MHz.
TEST_F(DataFileTest, LoadingDerivesTheBandFromTheFilesModel)
{
    doc.SelectModel(1);
    ASSERT_TRUE(doc.OnSaveDocument(env.File("vhf.dig")));
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.GetBandUpperLimit(), 52000000);
    ASSERT_TRUE(doc.OnOpenDocument(env.File("vhf.dig")));
    EXPECT_EQ(doc.GetBandLowerLimit(), 13600000);
    EXPECT_EQ(doc.GetBandUpperLimit(), 17400000);
}

// An empty file counts as Ok but leaves a reset image without defaults, so the setting byte stays
// 0xFF.
TEST_F(DataFileTest, EmptyFileOpensAsAResetDocument)
{
    ASSERT_TRUE(Open(""));
    EXPECT_EQ(doc.GetLastLoadResult(), CVelmarDoc::LoadResult::Ok);
    EXPECT_EQ(doc.Image().bytes[RadioImage::kSettingFlags], 0xFF);
}

// A missing file, a folder, a FIFO without a writer (which would block a
// reader forever) and an endless device are refused at once, and the
// document keeps what it had.
TEST_F(DataFileTest, WhatIsNoRegularFileIsRefusedAndTheDocumentKeptAsItWas)
{
    // A modified document is set up so the test can check that failed opens keep both its content
    // and its modified flag.
    doc.SetFreqText(1, true, "439.125");
    doc.SetModifiedFlag(true);
    // With no writer on the FIFO, a plain read would block; it must be refused as NotRegular
    // instead.
    ASSERT_EQ(::mkfifo(env.File("fifo.dig").c_str(), 0644), 0);
    std::filesystem::create_directory(env.File("folder.dig"));
    const struct
    {
        std::string path;
        FileFault fault;
    } cases[] = {
        { env.File("missing.dig"), FileFault::Open },
        { env.File("folder.dig"), FileFault::Folder },
        { env.File("fifo.dig"), FileFault::NotRegular },
        { "/dev/zero", FileFault::NotRegular },
    };
    for (const auto& c : cases) {
        FileError error;
        // The optional FileError receives both the kind of failure and the path that caused it.
        EXPECT_FALSE(doc.OnOpenDocument(c.path, &error)) << c.path;
        EXPECT_EQ(error.fault, c.fault) << c.path;
        EXPECT_EQ(error.path, c.path);
        EXPECT_EQ(doc.GetFreqText(1, true), "439.12500");
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(doc.GetPathName(), "");
    }
}

// Only what the format holds is read: a file of a gigabyte (sparse, so the
// test costs no disk) loads its first 4144 bytes as a data file of that size.
TEST_F(DataFileTest, HugeFileLoadsWhatTheFormatHolds)
{
    const std::string path = env.File("huge.dig");
    TempDir::WriteFile(path, PatternFile());
    // The file is sparse, so 1 GiB costs no disk. Only the first 4144 bytes are read.
    std::filesystem::resize_file(path, std::uintmax_t { 1 } << 30);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_EQ(doc.GetLastLoadResult(), CVelmarDoc::LoadResult::Ok);
    // Byte 4095 of the pattern is 0xFF, and byte 1 confirms the image was read from the file
    // rather than left reset.
    EXPECT_EQ(doc.Image().bytes[4095], 0xFF);
    EXPECT_EQ(doc.Image().bytes[1], 1);
}

TEST_F(DataFileTest, FailedSaveKeepsTheOldFileAndPath)
{
    ASSERT_TRUE(Open(PatternFile()));
    FileError error;
    // The parent folder does not exist, so the write fails and the path name must stay that of the
    // loaded file.
    EXPECT_FALSE(doc.OnSaveDocument(env.File("no-such-folder/out.dig"), &error));
    EXPECT_EQ(error.fault, FileFault::Write);
    EXPECT_EQ(doc.GetPathName(), env.File("in.dig"));
}

TEST_F(DataFileTest, NewDocumentAsksFirstAndCancelLeavesEverythingAsItWas)
{
    ASSERT_TRUE(Open(PatternFile()));
    doc.SetModifiedFlag(true);
    int questions = 0;
    bool answer = false;
    // The question runs only when the document is modified. Returning false cancels the new
    // document.
    doc.SetClearQuestion([&] {
        ++questions;
        return answer;
    });
    const auto imageBefore = doc.Image().bytes;
    EXPECT_FALSE(doc.OnNewDocument());
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(doc.Image().bytes, imageBefore);
    EXPECT_EQ(doc.GetPathName(), env.File("in.dig"));
    EXPECT_EQ(doc.GetTitle(), "in.dig");
    EXPECT_TRUE(doc.IsModified());

    // On a yes, the document is reset with defaults, the title "Item" and no path.
    answer = true;
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(doc.GetPathName(), "");
    EXPECT_EQ(doc.GetTitle(), "Item");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.IsRxEmpty(1));
    EXPECT_EQ(doc.Image().bytes[RadioImage::kSettingFlags], 0x86);
    EXPECT_EQ(doc.Image().bytes[RadioImage::kModelId], 0x00); // catalogue entry 0: 00 40 00 52
    EXPECT_EQ(doc.Image().bytes[RadioImage::kModelId + 3], 0x52);
}

TEST(Archive, LoadReadsWhatIsLeftAndStoreAppends)
{
    std::string source = "abcde";
    // In load mode, Read returns what is left, possibly less than asked for, and Write leaves the
    // source untouched.
    CArchive in(source, CArchive::load);
    char buffer[4] = {};
    EXPECT_EQ(in.Read(buffer, 3), 3u);
    EXPECT_EQ(in.Read(buffer, 4), 2u);
    EXPECT_EQ(std::string(buffer, 2), "de");
    EXPECT_EQ(in.Read(buffer, 4), 0u);
    in.Write("x", 1);
    EXPECT_EQ(source, "abcde");

    std::string sink;
    // In store mode, writes append to the sink and Read always returns 0.
    CArchive out(sink, CArchive::store);
    out.Write("ab", 2);
    out.Write("c", 1);
    EXPECT_EQ(out.Read(buffer, 1), 0u);
    EXPECT_EQ(sink, "abc");
}

} // namespace

namespace {

TEST(DataFileFixture, SampleFileLoadsFieldByFieldAndSavesUnchanged)
{
    ModelEnv env;
    CVelmarDoc doc;
    // VELMAR_FIXTURE_DIR is supplied at build time as the folder holding the sample file.
    const std::string fixture = std::string(VELMAR_FIXTURE_DIR) + "/sample-uhf.dig";
    ASSERT_TRUE(doc.OnOpenDocument(fixture));
    ASSERT_EQ(doc.GetLastLoadResult(), CVelmarDoc::LoadResult::Ok);

    EXPECT_EQ(doc.GetModelIndex(), 0);
    EXPECT_EQ(doc.GetFreqText(1, true), "439.12500");
    EXPECT_EQ(doc.GetToneText(1, false), "88.5");
    EXPECT_EQ(doc.GetFreqText(2, false), "441.00625");
    EXPECT_EQ(doc.GetToneText(2, true), "D023N");
    EXPECT_EQ(doc.GetToneText(2, false), "D754I");
    EXPECT_EQ(doc.GetNarrowBand(2), 1);
    EXPECT_EQ(doc.GetHighPower(2), 0);
    EXPECT_EQ(doc.GetOption5(3), 1);
    EXPECT_TRUE(doc.IsTxEmpty(16));
    EXPECT_FALSE(doc.IsRxEmpty(16));
    EXPECT_TRUE(doc.IsRxEmpty(4));
    EXPECT_EQ(doc.GetPriorityChannel(), 2);
    EXPECT_EQ(doc.GetSquelchLevel(), 5);
    EXPECT_EQ(doc.GetTxTimeout(), 2);
    EXPECT_EQ(doc.GetVoxLevel(), 0);
    EXPECT_EQ(doc.GetVoxDelay(), 3);
    EXPECT_EQ(doc.GetSideKey1(), 1);
    EXPECT_EQ(doc.GetSideKey2Long(), 2);
    EXPECT_EQ(doc.GetVoiceAnnunciation(), 2);
    EXPECT_EQ(doc.GetPttId(), 3);
    EXPECT_EQ(doc.GetScanMode(), 1);
    EXPECT_EQ(doc.GetBeep(), 1);
    EXPECT_EQ(doc.GetBatterySave(), 0);
    EXPECT_EQ(doc.GetPttCodeText(true), "12AB");
    EXPECT_EQ(doc.GetPttCodeText(false), "D0");
    EXPECT_EQ(doc.GetReadPasswordText(), "aB3");

    // The same fields at their places in the file.
    const std::string bytes = TempDir::ReadFile(fixture);
    ASSERT_EQ(bytes.size(), 4144u);
    // Channel n starts at 16 * n within the image, with the receive frequency first. Channel 2 is
    // therefore at 0x20, in BCD with the lowest digit pair first.
    EXPECT_EQ(bytes.substr(48 + 0x20, 4), std::string("\x25\x06\x60\x44", 4)); // channel 2 rx 446.00625
    // The tone code 0xC754 is stored low byte first, at offset 0x0A of the channel.
    EXPECT_EQ(bytes.substr(48 + 0x2A, 2), std::string("\x54\xC7", 2));         // channel 2 tx tone D754I
    // Byte 0x01 is channel 2, because the priority channel is stored as its number minus one.
    EXPECT_EQ(bytes[48 + 0x3C6], '\x01');                                     // priority channel 2

    ASSERT_TRUE(doc.OnSaveDocument(env.File("copy.dig")));
    // A save of an unchanged document must reproduce the fixture byte for byte.
    EXPECT_EQ(TempDir::ReadFile(env.File("copy.dig")), bytes);
}

} // namespace
