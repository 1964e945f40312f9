// Why a file could not be read or written, as the file system shows it; the
// permission cases run in a child process that has given up root, since
// root may read and write everything.

#include "platform/file_problem.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Used both as the user id and as the group id that DiagnoseAsNobody switches to.
constexpr uid_t kNobody = 65534;

struct ProblemCase
{
    const char* name;
    // A path starting with '/' is used as it stands; any other path is taken inside the test
    // folder.
    const char* file; // inside the test folder, or an absolute path
    bool writing;
    FileProblem expected;
};

class FileProblemTest : public ::testing::Test
{
protected:
    // Opens the test folder to 0755 so nobody can reach it. secret (0600) cannot be read by
    // others; shared (0644) can be read but not written; locked (0700) cannot be entered; and
    // readonly (0555) can be entered but no entry can be created in it.
    void SetUp() override
    {
        std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
        TempDir::WriteFile(dir.file("data.dig"), "x");
        std::filesystem::create_directory(dir.file("folder.dig"));
        ASSERT_EQ(::mkfifo(dir.file("pipe.dig").c_str(), 0666), 0);
        TempDir::WriteFile(dir.file("secret.dig"), "x");
        ::chmod(dir.file("secret.dig").c_str(), 0600);
        TempDir::WriteFile(dir.file("shared.dig"), "x");
        ::chmod(dir.file("shared.dig").c_str(), 0644);
        std::filesystem::create_directory(dir.file("locked"));
        ::chmod(dir.file("locked").c_str(), 0700);
        std::filesystem::create_directory(dir.file("readonly"));
        ::chmod(dir.file("readonly").c_str(), 0555);
    }

    std::string Path(const ProblemCase& c) const { return c.file[0] == '/' ? c.file : dir.file(c.file); }

    // Picks the write or the read diagnosis, so one case table can hold both.
    static FileProblem Diagnose(const std::string& path, bool writing)
    {
        return writing ? DiagnoseWrite(path) : DiagnoseRead(path);
    }

    // The diagnosis made by a process running as nobody.
    static FileProblem DiagnoseAsNobody(const std::string& path, bool writing)
    {
        int fds[2];
        // The pipe carries the child's answer back as one int.
        if (::pipe(fds) != 0)
            return FileProblem::Unknown;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            int answer = -1;
            // setgid comes first because, once setuid has given up root, the process can no longer
            // change its group. If either call fails, the answer stays -1.
            if (::setgid(kNobody) == 0 && ::setuid(kNobody) == 0)
                answer = static_cast<int>(Diagnose(path, writing));
            (void)!::write(fds[1], &answer, sizeof answer);
            ::_exit(0);
        }
        ::close(fds[1]);
        int answer = -1;
        // A short read or an answer of -1 becomes Unknown. The parent reaps the child with waitpid
        // whatever it read, so no zombie is left.
        const bool got = ::read(fds[0], &answer, sizeof answer) == static_cast<ssize_t>(sizeof answer);
        ::close(fds[0]);
        ::waitpid(child, nullptr, 0);
        return got && answer >= 0 ? static_cast<FileProblem>(answer) : FileProblem::Unknown;
    }

    TempDir dir;
};

TEST_F(FileProblemTest, NamesWhatTheFileSystemShows)
{
    // Unknown is what a readable file and a new file in an existing folder must give: the file
    // system shows no problem. A missing parent folder gives FolderNotFound rather than NotFound.
    const ProblemCase cases[] = {
        { "readable file", "data.dig", false, FileProblem::Unknown },
        { "missing file", "missing.dig", false, FileProblem::NotFound },
        { "missing folder", "gone/missing.dig", false, FileProblem::FolderNotFound },
        { "folder", "folder.dig", false, FileProblem::IsFolder },
        { "pipe", "pipe.dig", false, FileProblem::NotRegular },
        { "device", "/dev/null", false, FileProblem::NotRegular },
        { "new file", "new.dig", true, FileProblem::Unknown },
        { "new file in a missing folder", "gone/new.dig", true, FileProblem::FolderNotFound },
        { "over a folder", "folder.dig", true, FileProblem::IsFolder },
        { "over a device", "/dev/null", true, FileProblem::NotRegular },
    };
    for (const ProblemCase& c : cases)
        EXPECT_EQ(Diagnose(Path(c), c.writing), c.expected) << c.name;
}

TEST_F(FileProblemTest, NamesMissingPermissionsOfAnOrdinaryUser)
{
    // Switching to another user needs root, so the test is skipped otherwise.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to become another user";
    // A folder without search rights for others blocks reading a file behind it (NoReadPermission)
    // and creating one there (NoWritePermission).
    const ProblemCase cases[] = {
        { "file of another user", "secret.dig", false, FileProblem::NoReadPermission },
        { "readable file of another user", "shared.dig", false, FileProblem::Unknown },
        { "behind a closed folder", "locked/x.dig", false, FileProblem::NoReadPermission },
        { "over a file of another user", "shared.dig", true, FileProblem::NoWritePermission },
        { "new file in a read-only folder", "readonly/new.dig", true, FileProblem::NoWritePermission },
        { "new file behind a closed folder", "locked/new.dig", true, FileProblem::NoWritePermission },
    };
    for (const ProblemCase& c : cases)
        EXPECT_EQ(DiagnoseAsNobody(Path(c), c.writing), c.expected) << c.name;
}

} // namespace
