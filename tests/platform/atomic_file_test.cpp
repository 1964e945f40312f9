// Reading and saving files as a careful desktop program does, tried where the
// rules matter: permissions as user nobody (root ignores file modes and
// read-only folders), symbolic links, special files, size limits.

#include "platform/atomic_file.h"
#include "platform/profile.h"

#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Lists the names directly inside a folder, without descending into subfolders. Sorting makes the
// result independent of directory order, so before and after lists compare equal unless an entry,
// such as a leftover temporary file, was added or removed.
std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A profile write and a raw atomic write into the same folder must leave exactly the two target
// files. The length-3 string keeps its embedded NUL, so binary bytes must survive the write.
TEST(AtomicFile, ReplacesContentAndLeavesNoTemporaryFile)
{
    TempDir dir;
    const std::string file = dir.file("setting.ini");
    TempDir::WriteFile(file, "[setup]\ncom=1\n");
    ASSERT_TRUE(WritePrivateProfileString("setup", "com", "2", file));
    ASSERT_TRUE(WriteFileAtomically(dir.file("other.bin"), std::string("a\0b", 3)));
    EXPECT_EQ(FolderEntries(dir.path()), (std::vector<std::string> { "other.bin", "setting.ini" }));
    EXPECT_EQ(TempDir::ReadFile(dir.file("other.bin")), std::string("a\0b", 3));
}

// The mode is set to 0640 before the save. Masking st_mode with 07777 drops the file-type bits, so
// only the permission, setuid, setgid and sticky bits are compared.
TEST(AtomicFile, KeepsPermissionBits)
{
    TempDir dir;
    const std::string file = dir.file("setting.ini");
    TempDir::WriteFile(file, "[setup]\ncom=1\n");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(WritePrivateProfileString("setup", "com", "2", file));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// ---- what a save may replace, tried as user nobody ------------------------------

enum class Place {
    File, // a regular file
    LinkToFile, // a symbolic link to a regular file beside it
    DanglingLink, // a symbolic link to a file that does not exist yet
    Missing, // nothing: a new file
    // A named pipe with no writer or reader.
    Fifo,
    DevNull, // a symbolic link to /dev/null
    // A directory at the path itself.
    Folder,
};

// One row of the save table. fileMode is applied to the regular file, either the path itself or
// the link target, and is not used for the other places. folderMode is set on the data folder
// after the place is built.
struct SaveCase
{
    const char* name;
    Place place;
    mode_t fileMode;
    mode_t folderMode;
    // Check expects the child to return 10 plus this fault.
    FileFault fault; // None: the save succeeds
};

// Called by gtest when it prints the parameter, so messages show the case name instead of raw
// bytes.
void PrintTo(const SaveCase& c, std::ostream* out)
{
    *out << c.name;
}

class SaveRules : public ::testing::TestWithParam<SaveCase>
{
protected:
    // Runs as the test process, so the file and folder belong to another user than the
    // unprivileged child. The outer folder is opened to 0755 so the child can reach the data
    // folder. folderMode is applied last, after every entry exists.
    void SetUp() override
    {
        const SaveCase& c = GetParam();
        ::chmod(dir.path().c_str(), 0755);
        fs::create_directory(folder);
        switch (c.place) {
        case Place::File:
            TempDir::WriteFile(path, kOld);
            ::chmod(path.c_str(), c.fileMode);
            break;
        case Place::LinkToFile:
            TempDir::WriteFile(real, kOld);
            ::chmod(real.c_str(), c.fileMode);
            // The relative target is resolved from the link's own folder, so the link points at
            // its sibling real.dig.
            fs::create_symlink("real.dig", path);
            break;
        case Place::DanglingLink:
            // Same target name as LinkToFile, but real.dig is never created.
            fs::create_symlink("real.dig", path);
            break;
        case Place::Missing:
            break;
        case Place::Fifo:
            // Mode 0666 lets the unprivileged child open the FIFO. It has no writer or reader, and
            // Check bounds the run at 5 seconds so that any blocking open shows up.
            ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
            break;
        case Place::DevNull:
            fs::create_symlink("/dev/null", path);
            break;
        case Place::Folder:
            fs::create_directory(path);
            break;
        }
        // The mode is checked because every folder case depends on it. An ASSERT failure here only
        // returns from SetUp.
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        // Snapshot of the entries, taken after setup and compared with the entries after the
        // operation in Check.
        before = FolderEntries(folder);
    }

    void Check(const SaveCase& c, bool append);
    // Empties the folder again for the next operation on the same case.
    void TearDownPlace()
    {
        ::chmod(folder.c_str(), 0755);
        // The folder mode is opened first, so removing the folder never depends on the mode under
        // test.
        fs::remove_all(folder);
    }

    // The bytes the name leads to now: the file itself or a link's target.
    std::string Content() const { return TempDir::ReadFile(fs::is_symlink(path) ? real : path); }

    static constexpr const char* kOld = "old contents";
    static constexpr const char* kNew = "new contents, longer than the old";
    // Check expects the header only on a file the append creates: Missing or a dangling link's
    // target. An existing file gets kNew straight after its old bytes.
    static constexpr const char* kHeader = "header\n";
    TempDir dir;
    // Members are initialised in declaration order, so dir exists before folder is built from
    // dir.file, and folder before path and real.
    std::string folder = dir.file("data");
    std::string path = folder + "/radio.dig";
    std::string real = folder + "/real.dig";
    std::vector<std::string> before;
};

// A record appended to a log follows the rules of a save: the same cases,
// the same refusals; what is written goes after the old contents.
TEST_P(SaveRules, SavesAndAppendsOnlyWhereACarefulProgramWould)
{
    const SaveCase& c = GetParam();
    // The same case runs first as a save and then as an append. Before the append, the place is
    // torn down and rebuilt, so both start from the same state.
    for (const bool append : { false, true }) {
        // Labels any failure below with the operation that was running.
        SCOPED_TRACE(append ? "append" : "save");
        if (append) {
            TearDownPlace();
            SetUp();
        }
        Check(c, append);
    }
}

// Runs the save or append in a child that drops root, so file and folder modes apply. The child's
// exit value carries the result: 0 for success, 10 plus the fault for failure, which keeps
// failures apart from success.
void SaveRules::Check(const SaveCase& c, bool append)
{
    TempDir report;
    ::chmod(report.path().c_str(), 0777);
    ChildLimits nobody;
    nobody.unprivileged = true;
    const auto started = std::chrono::steady_clock::now();
    const int result = RunInChild(
        [&] {
            FileError error;
            const bool saved = append ? AppendToFile(path, kNew, kHeader, &error)
                                      : WriteFileAtomically(path, kNew, &error);
            return saved ? 0 : 10 + static_cast<int>(error.fault);
        },
        nobody);
    // The child reports this value when it could not give up root; the case is skipped, not
    // failed.
    if (result == kChildNoPrivDrop)
        GTEST_SKIP() << "cannot drop root privileges here";
    // Measured from before the child started, so a save that blocks opening the FIFO fails here
    // instead of hanging the suite.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << "a FIFO must not block";
    ::chmod(folder.c_str(), 0755);

    if (c.fault == FileFault::None) {
        EXPECT_EQ(result, 0);
        // Only these places had old contents for an append to follow. Missing and DanglingLink get
        // a new file, which starts with the header.
        const bool wasThere = c.place == Place::File || c.place == Place::LinkToFile;
        // Content reads through a link, so for LinkToFile the append is checked in real.dig, for
        // example "old contents" followed by kNew.
        EXPECT_EQ(Content(),
            !append        ? kNew
                : wasThere ? std::string(kOld) + kNew
                           : std::string(kHeader) + kNew);
    } else {
        EXPECT_EQ(result, 10 + static_cast<int>(c.fault));
    }
    // Whatever happened, no temporary file is left, and a link stays a link.
    std::vector<std::string> after = FolderEntries(folder);
    // A successful save through the dangling link creates real.dig beside it, and one to Missing
    // creates radio.dig. No other entry may differ, so a leftover temporary file or a removed
    // entry fails the comparison.
    if (c.place == Place::DanglingLink && c.fault == FileFault::None)
        before.push_back("real.dig");
    if (c.place == Place::Missing && c.fault == FileFault::None)
        before.push_back("radio.dig");
    // before gained names at the end, so it is sorted again to match the sorted after list.
    std::sort(before.begin(), before.end());
    EXPECT_EQ(after, before);
    // The name must still be a symbolic link afterwards, not a regular file that took its place.
    if (c.place == Place::LinkToFile || c.place == Place::DanglingLink || c.place == Place::DevNull) {
        EXPECT_TRUE(fs::is_symlink(path));
    }
    // stat follows a link, so for LinkToFile the mode is checked on real.dig. On a failed save,
    // the old bytes must remain.
    if (c.place == Place::File || c.place == Place::LinkToFile) {
        struct stat st
        {
        };
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.fileMode) << "the mode is kept";
        if (c.fault != FileFault::None) {
            EXPECT_EQ(Content(), kOld);
        }
    }
    if (c.place == Place::Fifo) {
        EXPECT_TRUE(fs::is_fifo(path));
    }
    // Even through a link to /dev/null, the device node itself must still be a character device.
    struct stat null
    {
    };
    ASSERT_EQ(::stat("/dev/null", &null), 0);
    EXPECT_TRUE(S_ISCHR(null.st_mode));
}

// Each name becomes the test name through the lambda at the end. "WithoutWriteRight" is 0644: the
// child is neither owner nor group, so it gets read only. 0555 with a 0666 file must still
// succeed, so the file is written in place when no new entry can be made. A sticky 01777 folder
// lets the child create entries, but not remove or rename over the other user's file, and the save
// must still succeed.
INSTANTIATE_TEST_SUITE_P(Cases, SaveRules,
    ::testing::Values(SaveCase { "WritableFile", Place::File, 0666, 0777, FileFault::None },
        SaveCase { "ReadOnlyFileOfAnotherUser", Place::File, 0444, 0777, FileFault::ReadOnly },
        SaveCase { "FileOfAnotherUserWithoutWriteRight", Place::File, 0644, 0777, FileFault::ReadOnly },
        SaveCase { "WritableFileInReadOnlyFolderIsWrittenInPlace", Place::File, 0666, 0555, FileFault::None },
        SaveCase { "WritableFileInStickyFolderOfAnotherUser", Place::File, 0666, 01777, FileFault::None },
        SaveCase { "NewFileInReadOnlyFolder", Place::Missing, 0, 0555, FileFault::Write },
        SaveCase { "NewFile", Place::Missing, 0, 0777, FileFault::None },
        SaveCase { "LinkToWritableFile", Place::LinkToFile, 0666, 0777, FileFault::None },
        SaveCase { "LinkToReadOnlyFile", Place::LinkToFile, 0444, 0777, FileFault::ReadOnly },
        SaveCase { "DanglingLinkCreatesItsTarget", Place::DanglingLink, 0, 0777, FileFault::None },
        SaveCase { "Fifo", Place::Fifo, 0, 0777, FileFault::NotRegular },
        SaveCase { "LinkToDevNull", Place::DevNull, 0, 0777, FileFault::NotRegular },
        SaveCase { "Folder", Place::Folder, 0, 0777, FileFault::Folder }),
    [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

// Root may write any regular file, but /dev/null stays a device.
TEST(AtomicFile, RootNeverReplacesADevice)
{
    // Runs in the test process itself, with whatever rights it has. The refusal must come from the
    // file type, with NotRegular, and name the path given.
    FileError error;
    EXPECT_FALSE(WriteFileAtomically("/dev/null", "data", &error));
    EXPECT_EQ(error.fault, FileFault::NotRegular);
    EXPECT_EQ(error.path, "/dev/null");
    struct stat null
    {
    };
    ASSERT_EQ(::stat("/dev/null", &null), 0);
    EXPECT_TRUE(S_ISCHR(null.st_mode));
}

// Under ulimit -f a write fails with EFBIG instead of killing the process
// (the child starts with SIGXFSZ at its default action): the old file keeps
// its bytes and no temporary file is left, whether the folder takes a
// temporary file or the file is written in place.
TEST(AtomicFile, FileSizeLimitFailsTheWriteAndKeepsTheOldFile)
{
    // Folder mode 0777 allows a temporary file, while 0555 forces writing in place. Both modes are
    // tried for a save and for an append.
    for (const mode_t folderMode : { 0777, 0555 })
        for (const bool append : { false, true }) {
            TempDir dir;
            const std::string file = dir.file("setting.ini");
            TempDir::WriteFile(file, "[setup]\ncom=1\n");
            ::chmod(file.c_str(), 0666);
            ::chmod(dir.path().c_str(), folderMode);
            ChildLimits limits;
            // 1024 bytes is well below the 8192-byte payload, so every one of the four writes
            // exceeds the limit.
            limits.fileSizeLimit = 1024;
            limits.unprivileged = true;
            const int result = RunInChild(
                [&] {
                    FileError error;
                    // An append that only partly fits leaves no part of itself behind.
                    const std::string bytes(8192, '7');
                    const bool written = append ? AppendToFile(file, bytes, {}, &error)
                                                : WriteFileAtomically(file, bytes, &error);
                    // 1 means the write failed exactly as expected: a Write fault with errno
                    // EFBIG, naming the file. 2 means any other failure and 0 means success, so
                    // both fail the check at 278.
                    return written                                                                    ? 0
                        : error.fault == FileFault::Write && error.err == EFBIG && error.path == file ? 1
                                                                                                      : 2;
                },
                limits);
            ::chmod(dir.path().c_str(), 0755);
            if (result == kChildNoPrivDrop)
                GTEST_SKIP() << "cannot drop root privileges here";
            EXPECT_EQ(result, 1) << "folder mode " << std::oct << folderMode << (append ? ", append" : "");
            // The file must keep its original bytes and stay the only entry in the folder, so
            // nothing partial, appended or temporary is left.
            EXPECT_EQ(TempDir::ReadFile(file), "[setup]\ncom=1\n");
            EXPECT_EQ(FolderEntries(dir.path()), std::vector<std::string> { "setting.ini" });
        }
}

TEST(AtomicFile, UnusablePathsFailWithTheirPath)
{
    TempDir dir;
    TempDir::WriteFile(dir.file("plain"), "x");
    fs::create_directory(dir.file("folder"));
    // The three paths fail in different ways: the first runs through a regular file, the second
    // through a folder that does not exist, and the third is a folder. Each must fail, report
    // exactly the path given, and set some fault.
    for (const std::string& path : { dir.file("plain/setting.ini"), dir.file("missing/setting.ini"), dir.file("folder") }) {
        FileError error;
        EXPECT_FALSE(WriteFileAtomically(path, "data", &error)) << path;
        EXPECT_EQ(error.path, path);
        EXPECT_NE(error.fault, FileFault::None);
    }
    EXPECT_EQ(TempDir::ReadFile(dir.file("plain")), "x");
    EXPECT_TRUE(fs::is_directory(dir.file("folder")));
}

// ---- reading ------------------------------------------------------------------

TEST(AtomicFile, ReadingTakesAtMostTheLimitAndSaysWhetherMoreFollows)
{
    TempDir dir;
    const std::string file = dir.file("big");
    // 100003 bytes in all: 100000 'b' followed by "end".
    TempDir::WriteFile(file, std::string(100000, 'b') + "end");
    std::string head;
    bool more = false;
    // The error pointer may be null. With a limit of 4144, the first 4144 bytes come back and more
    // is true.
    ASSERT_TRUE(ReadFileHead(file, 4144, head, nullptr, &more));
    EXPECT_EQ(head, std::string(4144, 'b'));
    EXPECT_TRUE(more);
    // The limit equals the file size, so all bytes come back and more is false. more is set only
    // when bytes lie past the limit.
    ASSERT_TRUE(ReadFileHead(file, 100003, head, nullptr, &more));
    EXPECT_EQ(head.size(), 100003u);
    EXPECT_FALSE(more);

    FileError error;
    // ReadWholeFile refuses a file over its limit with TooLarge, rather than returning a cut copy.
    EXPECT_FALSE(ReadWholeFile(file, 1000, head, &error));
    EXPECT_EQ(error.fault, FileFault::TooLarge);
}

// What is no regular file is refused at once, never read: a FIFO without a
// writer would block forever and /dev/zero never ends.
TEST(AtomicFile, SpecialFilesAreRefusedAtOnce)
{
    TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_directory(dir.file("folder"));
    const struct
    {
        std::string path;
        FileFault fault;
    } cases[] = {
        { fifo, FileFault::NotRegular },
        { "/dev/zero", FileFault::NotRegular },
        { dir.file("folder"), FileFault::Folder },
        { dir.file("none"), FileFault::Open },
    };
    for (const auto& c : cases) {
        // Starts as "unchanged" so the test shows that a refused read leaves the caller's buffer
        // alone.
        std::string bytes = "unchanged";
        FileError error;
        // For every path, the fault and path must be reported, and CheckReadableFile must say no
        // as well.
        EXPECT_FALSE(ReadFileHead(c.path, 4144, bytes, &error)) << c.path;
        EXPECT_EQ(error.fault, c.fault) << c.path;
        EXPECT_EQ(error.path, c.path);
        EXPECT_EQ(bytes, "unchanged");
        EXPECT_FALSE(CheckReadableFile(c.path)) << c.path;
    }
}

TEST(AtomicFile, SameFileWhateverTheSpelling)
{
    TempDir dir;
    const std::string file = dir.file("a.dig");
    TempDir::WriteFile(file, "x");
    TempDir::WriteFile(dir.file("b.dig"), "x");
    fs::create_symlink("a.dig", dir.file("link.dig"));
    fs::create_hard_link(file, dir.file("hard.dig"));
    // Spellings with "." or a doubled slash followed by "..", a symbolic link and a hard link all
    // name the same file. A different file with equal bytes, a name that does not exist and an
    // empty path do not.
    EXPECT_TRUE(IsSameFile(file, dir.path() + "/./a.dig"));
    EXPECT_TRUE(IsSameFile(file, dir.path() + "//../" + fs::path(dir.path()).filename().string() + "/a.dig"));
    EXPECT_TRUE(IsSameFile(file, dir.file("link.dig")));
    EXPECT_TRUE(IsSameFile(file, dir.file("hard.dig")));
    EXPECT_FALSE(IsSameFile(file, dir.file("b.dig")));
    EXPECT_FALSE(IsSameFile(file, dir.file("new.dig")));
    EXPECT_FALSE(IsSameFile("", file));
}

} // namespace
