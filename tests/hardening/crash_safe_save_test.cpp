// Saving never leaves a truncated file: a data file saved by the document or
// by velmar-cli, on a full disk (the file-size limit stands in for it; it
// binds root too) or into a read-only folder (as an unprivileged user, since
// root ignores permissions). The failure is reported, the old file keeps its
// bytes, and no temporary file is left behind.

#include "model/velmar_doc.h"
#include "platform/profile.h"
#include "radio/serial_link.h"
#include "radio/transfer_job.h"
#include "radio/transfer_worker.h"
#include "settings/file_error_text.h"
#include "settings/settings_file.h"
#include "support/child_process.h"
#include "support/cli_runner.h"
#include "support/radio_settings.h"
#include "support/radio_sim_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The two ways a save is made to fail.
enum class Fault { DiskFull, ReadOnlyFolder };
// Who saves: the document in this process's child, the CLI "set" command on the existing file, or
// the CLI "new -o" command.
enum class Saver { Document, CliSet, CliNew };

struct SaveCase {
    const char* name;
    Saver saver;
    Fault fault;
};

void PrintTo(const SaveCase& c, std::ostream* out)
{
    *out << c.name;
}

// Sorted file names in a folder. Comparing this list against {"radio.dig"} shows that no temporary
// file was left beside the data file.
std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class CrashSafeSaveTest : public ::testing::TestWithParam<SaveCase> {
protected:
    // Copies the settings and language files into a private temporary directory. Mode 0755 on that
    // directory lets an unprivileged child reach them.
    CrashSafeSaveTest()
    {
        TempDir::WriteFile(ini, TempDir::ReadFile(VELMAR_RESOURCE_DIR "/setting.ini"));
        TempDir::WriteFile(dir.file("english.lang"), TempDir::ReadFile(VELMAR_RESOURCE_DIR "/english.lang"));
        ::chmod(home.c_str(), 0755);
        std::filesystem::create_directory(folder);
        SetSettingsFile(ini);
        SetLanguageFile(dir.file("english.lang"));
        // An existing data file that a failed save must not damage.
        CVelmarDoc doc;
        // The baseline file is saved with squelch 7, while the child below saves squelch 2. A save
        // that got through would therefore change the bytes that original records.
        doc.OnNewDocument();
        doc.SetSquelchLevel(7);
        EXPECT_TRUE(doc.OnSaveDocument(file));
        original = TempDir::ReadFile(file);
        ::chmod(file.c_str(), 0644);
        ::chmod(folder.c_str(), GetParam().fault == Fault::ReadOnlyFolder ? 0555 : 0777);
    }

    // dir must stay the first member: home, ini, folder and file are all initialised from it in
    // declaration order, and file from folder.
    TempDir dir;
    const std::string& home = dir.path();
    std::string ini = dir.file("setting.ini");
    std::string folder = dir.file("data");
    std::string file = folder + "/radio.dig";
    std::string original;
};

TEST_P(CrashSafeSaveTest, FailureIsReportedAndTheOldFileKept)
{
    const SaveCase& c = GetParam();
    ChildLimits limits;
    // The 2000-byte file-size limit stops the child before a whole data file is written. In the
    // read-only-folder case the child instead drops root privileges, so the 0555 folder refuses
    // it.
    if (c.fault == Fault::DiskFull)
        limits.fileSizeLimit = 2000; // below the 4144 bytes of a data file
    else
        limits.unprivileged = true;

    std::string message;
    int exitCode = 0;
    if (c.saver == Saver::Document) {
        // The child reports its error through a file in a 0777 directory, so that a child without
        // privileges can still write there.
        TempDir errorOut;
        ::chmod(errorOut.path().c_str(), 0777);
        const std::string errorFile = errorOut.file("error");
        exitCode = RunInChild(
            [&] {
                CVelmarDoc doc;
                doc.OnNewDocument();
                // Squelch 2 makes the attempted file differ from the saved original.
                doc.SetSquelchLevel(2);
                FileError error;
                const bool saved = doc.OnSaveDocument(file, &error);
                TempDir::WriteFile(errorFile, FileErrorText(error));
                return saved ? 0 : 1;
            },
            limits);
        message = TempDir::ReadFile(errorFile);
    } else {
        const std::vector<std::string> args = c.saver == Saver::CliSet
            ? std::vector<std::string> { "set", file, "squelchLevel=2" }
            : std::vector<std::string> { "new", "-o", file };
        const CliRun run = RunVelmarCli(args, { .settings = ini, .limits = limits });
        exitCode = run.code;
        message = run.err;
        // The CLI must report the failure as exactly one line that begins with "velmar-cli: ".
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << "one line: " << message;
        EXPECT_EQ(message.rfind("velmar-cli: ", 0), 0u) << message;
    }
    // kChildNoPrivDrop means the child could not give up root, so the read-only-folder case cannot
    // be tested and is skipped.
    if (exitCode == kChildNoPrivDrop)
        GTEST_SKIP() << "cannot drop root privileges here";
    EXPECT_EQ(exitCode, 1) << message;
    EXPECT_NE(message.find(file), std::string::npos) << "the message names the file: " << message;
    if (c.fault == Fault::DiskFull) {
        EXPECT_NE(message.find("ulimit -f"), std::string::npos) << "the message names the limit: " << message;
    }
    // Whatever the fault, the data file keeps its original bytes, and the folder holds radio.dig
    // alone.
    EXPECT_EQ(TempDir::ReadFile(file), original);
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string> { "radio.dig" });
}

// All six combinations of the three savers and the two faults.
INSTANTIATE_TEST_SUITE_P(Savers, CrashSafeSaveTest,
    ::testing::Values(SaveCase { "DocumentDiskFull", Saver::Document, Fault::DiskFull },
        SaveCase { "DocumentReadOnlyFolder", Saver::Document, Fault::ReadOnlyFolder },
        SaveCase { "CliSetDiskFull", Saver::CliSet, Fault::DiskFull },
        SaveCase { "CliSetReadOnlyFolder", Saver::CliSet, Fault::ReadOnlyFolder },
        SaveCase { "CliNewDiskFull", Saver::CliNew, Fault::DiskFull },
        SaveCase { "CliNewReadOnlyFolder", Saver::CliNew, Fault::ReadOnlyFolder }),
    [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

// Every writer follows the same rules for an ordinary user: a read-only file
// of another user is refused with a message naming it and left as it was; a
// writable file in a read-only folder is written in place.
enum class Writer { DataFile, Csv, Pdf, Settings };

// One writer and which of the two read-only setups it faces.
struct WriterCase
{
    const char* name;
    Writer writer;
    bool readOnlyFile; // else: a writable file in a read-only folder
};

void PrintTo(const WriterCase& c, std::ostream* out)
{
    *out << c.name;
}

class WriterRulesTest : public ::testing::TestWithParam<WriterCase>
{
};

TEST_P(WriterRulesTest, ReadOnlyFileRefusedWritableFileWrittenInPlace)
{
    const WriterCase& c = GetParam();
    // The PDF case needs the built desktop binary to be executable and is skipped without it.
    if (c.writer == Writer::Pdf && ::access(VELMAR_BIN_DIR "/velmar", X_OK) != 0)
        GTEST_SKIP() << "printing needs the desktop program, not built here";
    TempDir dir;
    ::chmod(dir.path().c_str(), 0755);
    const std::string ini = dir.file("setting.ini");
    TempDir::WriteFile(ini, TempDir::ReadFile(VELMAR_RESOURCE_DIR "/setting.ini"));
    TempDir::WriteFile(dir.file("english.lang"), TempDir::ReadFile(VELMAR_RESOURCE_DIR "/english.lang"));
    const std::string dig = dir.file("radio.dig");
    SetSettingsFile(ini);
    SetLanguageFile(dir.file("english.lang"));
    CVelmarDoc doc;
    doc.OnNewDocument();
    ASSERT_TRUE(doc.OnSaveDocument(dig));
    // Mode 0644 lets the unprivileged child read the settings, the language file and the data
    // file.
    for (const std::string& path : { ini, dir.file("english.lang"), dig })
        ::chmod(path.c_str(), 0644);

    const std::string folder = dir.file("out");
    std::filesystem::create_directory(folder);
    // The names are indexed by the Writer value, so this array must list them in the enum's order.
    const char* names[] = { "radio.dig", "table.csv", "table.pdf", "setting.ini" };
    const std::string target = folder + "/" + names[static_cast<int>(c.writer)];
    const std::string old = c.writer == Writer::Settings ? "[setup]\ncom=1\n" : "old bytes";
    // The data-file target starts as a valid data file so that "set" can load it. The other
    // targets start with plain old bytes, or with a settings file holding com=1.
    if (c.writer == Writer::DataFile)
        TempDir::WriteFile(target, TempDir::ReadFile(dig));
    else
        TempDir::WriteFile(target, old);
    // A read-only file (0444) sits in a writable folder (0777). A writable file (0666) sits in a
    // read-only folder (0555), so it can only be written in place, without a temporary file.
    const std::string before = TempDir::ReadFile(target);
    ::chmod(target.c_str(), c.readOnlyFile ? 0444 : 0666);
    ::chmod(folder.c_str(), c.readOnlyFile ? 0777 : 0555);

    ChildLimits nobody;
    nobody.unprivileged = true;
    int exitCode = 0;
    std::string message;
    if (c.writer == Writer::Settings) {
        TempDir errorOut;
        ::chmod(errorOut.path().c_str(), 0777);
        exitCode = RunInChild(
            [&] {
                FileError error;
                // Sets com to 2 in the target's setup section. The written result must read
                // exactly "[setup]\ncom=2\n".
                const bool written = WritePrivateProfileString("setup", "com", "2", target, &error);
                TempDir::WriteFile(errorOut.file("error"), FileErrorText(error));
                return written ? 0 : 1;
            },
            nobody);
        message = TempDir::ReadFile(errorOut.file("error"));
    } else {
        // The data file is changed by "set". CSV and PDF are written by "export" and "print" from
        // the data file saved above to the target.
        const std::vector<std::string> args = c.writer == Writer::DataFile
            ? std::vector<std::string> { "set", target, "squelchLevel=2" }
            : std::vector<std::string> { c.writer == Writer::Csv ? "export" : "print", dig, "-o", target };
        const CliRun run = RunVelmarCli(args, { .settings = ini, .limits = nobody });
        exitCode = run.code;
        message = run.err;
    }
    ::chmod(folder.c_str(), 0755);
    // The folder's mode was restored to 0755 just before this point, so a skip or failed assertion
    // does not leave it at 0555.
    if (exitCode == kChildNoPrivDrop)
        GTEST_SKIP() << "cannot drop root privileges here";

    // A read-only file is refused with exit code 1 and a message of the form "<path> is
    // read-only", and keeps its bytes. A writable file must change, and a PDF must start with
    // "%PDF".
    if (c.readOnlyFile) {
        EXPECT_EQ(exitCode, 1) << message;
        EXPECT_NE(message.find(target + " is read-only"), std::string::npos) << message;
        EXPECT_EQ(TempDir::ReadFile(target), before);
    } else {
        EXPECT_EQ(exitCode, 0) << message;
        EXPECT_NE(TempDir::ReadFile(target), before);
        if (c.writer == Writer::Settings) {
            EXPECT_EQ(TempDir::ReadFile(target), "[setup]\ncom=2\n");
        }
        if (c.writer == Writer::Pdf) {
            EXPECT_EQ(TempDir::ReadFile(target).rfind("%PDF", 0), 0u);
        }
    }
    struct stat st
    {
    };
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The file was created by the parent and must still belong to uid 0, and no other entry may
    // appear in the folder.
    EXPECT_EQ(st.st_uid, 0u) << "the file keeps its owner";
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string> { names[static_cast<int>(c.writer)] });
}

INSTANTIATE_TEST_SUITE_P(Writers, WriterRulesTest,
    ::testing::Values(WriterCase { "DataFileReadOnly", Writer::DataFile, true },
        WriterCase { "DataFileInReadOnlyFolder", Writer::DataFile, false },
        WriterCase { "CsvReadOnly", Writer::Csv, true },
        WriterCase { "CsvInReadOnlyFolder", Writer::Csv, false },
        WriterCase { "PdfReadOnly", Writer::Pdf, true },
        WriterCase { "PdfInReadOnlyFolder", Writer::Pdf, false },
        WriterCase { "SettingsReadOnly", Writer::Settings, true },
        WriterCase { "SettingsInReadOnlyFolder", Writer::Settings, false }),
    [](const ::testing::TestParamInfo<WriterCase>& info) { return std::string(info.param.name); });

// The port search stores the port it found in setting.ini. On a full disk
// that store fails: the read still completes, and setting.ini keeps every byte.
TEST(CrashSafeSettings, PortFoundOnAFullDiskLeavesSettingsIntact)
{
    TempDir dir;
    const std::string ini = dir.file("setting.ini");
    const std::string link = dir.file("radio");
    // COM1 names nothing, COM2 the radio; every later port names nothing either.
    WriteRadioSettings(ini,
        { { "com", "1" }, { "searchcom", "1" }, { "communication", "VLMPROG" }, { "password", "0" } }, {},
        { { 2, link } }, dir.path());
    // The settings bytes before the search, which must still match after it.
    const std::string before = TempDir::ReadFile(ini);

    // The simulated radio answers on the link that the settings file maps to COM2.
    RadioSimProcess radio(link, {});
    ASSERT_TRUE(radio.Started());
    ChildLimits full;
    // With a 64-byte file-size limit, storing the found port into setting.ini fails.
    full.fileSizeLimit = 64;
    const int status = RunInChild(
        [&] {
            // A 4096-byte image receives the data the radio sends during the read.
            std::array<unsigned char, 4096> image {};
            SerialLink port;
            port.SetSettingsPath(ini);
            TransferJob job;
            job.port = &port;
            job.settingsPath = ini;
            job.isRead = 1;
            job.image = image.data();
            TransferWorker(&job);
            return job.status.load();
        },
        full);
    // The read still finishes with ReadDone, and setting.ini keeps every byte.
    EXPECT_EQ(status, ReadDone);
    EXPECT_EQ(TempDir::ReadFile(ini), before);
    // Only the link and setting.ini remain, so the failed store left no temporary file behind.
    EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string> { "radio", "setting.ini" }));
}

} // namespace
