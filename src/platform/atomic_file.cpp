#include "platform/atomic_file.h"

#include "platform/paths.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Symbolic links followed before a name counts as a loop, as the kernel counts.
constexpr int kMaxLinks = 40;

bool Fail(FileError* error, FileFault fault, const std::string& path, int err = 0)
{
    if (error)
        *error = FileError { fault, path, err };
    return false;
}

// A new file gets the usual permissions of a file made by this process.
mode_t CreationMode()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            const unsigned long mask = std::strtoul(line.c_str() + 6, nullptr, 8);
            return static_cast<mode_t>(0666 & ~mask);
        }
    }
    return 0644;
}

// What a save to a path would replace or create.
struct Target
{
    std::string path; // the file itself, after every symbolic link
    bool exists = false;
    mode_t mode = 0;
};

// Follows symbolic links to the file a save replaces, so the link stays; a
// dangling link leads to the file to create.
bool InspectTarget(const std::string& path, Target& target, FileError* error)
{
    if (path.empty())
        return Fail(error, FileFault::NoName, path);
    std::string current = path;
    for (int hop = 0;; ++hop) {
        struct stat st
        {
        };
        if (::lstat(current.c_str(), &st) != 0) {
            if (errno != ENOENT)
                return Fail(error, FileFault::Open, path, errno);
            target = Target { current, false, CreationMode() };
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            if (S_ISDIR(st.st_mode))
                return Fail(error, FileFault::Folder, path);
            if (!S_ISREG(st.st_mode))
                return Fail(error, FileFault::NotRegular, path);
            // Judged as the kernel judges this process's open, so a
            // read-only file is refused rather than renamed over.
            if (::faccessat(AT_FDCWD, current.c_str(), W_OK, AT_EACCESS) != 0)
                return errno == EACCES || errno == EROFS || errno == EPERM
                    ? Fail(error, FileFault::ReadOnly, path, errno)
                    : Fail(error, FileFault::Open, path, errno);
            target = Target { current, true, st.st_mode & 07777 };
            return true;
        }
        if (hop == kMaxLinks)
            return Fail(error, FileFault::Open, path, ELOOP);
        std::vector<char> link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
        if (n < 0 || static_cast<std::size_t>(n) >= link.size())
            return Fail(error, FileFault::Open, path, n < 0 ? errno : ENAMETOOLONG);
        const std::string next(link.data(), static_cast<std::size_t>(n));
        current = next.front() == '/' ? next : FolderOf(current) + "/" + next;
    }
}

// Without this a write past ulimit -f kills the process with no word and
// leaves the temporary file behind; ignored, the write fails with EFBIG.
// Checked at every write, as something may have restored the default since.
void IgnoreFileSizeSignal()
{
    struct sigaction current
    {
    };
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        std::signal(SIGXFSZ, SIG_IGN);
}

bool WriteAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void SyncFolder(const std::string& path)
{
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The folder refuses a temporary file, but the file may be written: rewrite
// it where it is. The space is reserved first, so a full disk or a size limit
// shows before a byte of the old contents changes.
bool WriteInPlace(const std::string& path, const Target& target, std::string_view bytes, FileError* error)
{
    const int fd = ::open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Fail(error, errno == EACCES ? FileFault::ReadOnly : FileFault::Write, path, errno);
    auto fail = [&](int err) {
        ::close(fd);
        return Fail(error, FileFault::Write, path, err);
    };
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
        return fail(errno);
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return Fail(error, FileFault::NotRegular, path);
    }
    if (!bytes.empty() && ::fallocate(fd, 0, 0, static_cast<off_t>(bytes.size())) != 0 && errno != EOPNOTSUPP
        && errno != ENOSYS)
        return fail(errno);
    if (!WriteAll(fd, bytes))
        return fail(errno);
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd) != 0)
        return fail(errno);
    if (::close(fd) != 0)
        return Fail(error, FileFault::Write, path, errno);
    return true;
}

bool RefusesTemporaryFile(int err)
{
    return err == EACCES || err == EPERM;
}

} // namespace

bool ReadFileHead(
    const std::string& path, std::size_t limit, std::string& bytes, FileError* error, bool* more)
{
    // Judged before opening: opening a device may already act on it, and a
    // FIFO without a writer would block.
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return Fail(error, FileFault::Open, path, errno);
    if (S_ISDIR(st.st_mode))
        return Fail(error, FileFault::Folder, path);
    if (!S_ISREG(st.st_mode))
        return Fail(error, FileFault::NotRegular, path);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Fail(error, FileFault::Open, path, errno);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Fail(error, FileFault::NotRegular, path);
    }
    std::string result;
    bool beyond = false;
    char chunk[65536];
    for (;;) {
        // Once the limit is reached, one more byte tells whether the file goes on.
        const std::size_t want = result.size() < limit ? std::min(sizeof chunk, limit - result.size()) : 1;
        const ssize_t n = ::read(fd, chunk, want);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            return Fail(error, FileFault::Read, path, err);
        }
        if (n == 0)
            break;
        if (result.size() == limit) {
            beyond = true;
            break;
        }
        result.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    bytes = std::move(result);
    if (more)
        *more = beyond;
    return true;
}

bool ReadWholeFile(const std::string& path, std::size_t limit, std::string& bytes, FileError* error)
{
    std::string head;
    bool more = false;
    if (!ReadFileHead(path, limit, head, error, &more))
        return false;
    if (more)
        return Fail(error, FileFault::TooLarge, path);
    bytes = std::move(head);
    return true;
}

bool CheckReadableFile(const std::string& path, FileError* error)
{
    std::string nothing;
    return ReadFileHead(path, 0, nothing, error);
}

bool CheckWritableTarget(const std::string& path, FileError* error)
{
    Target target;
    if (!InspectTarget(path, target, error))
        return false;
    if (target.exists)
        return true;
    const std::string folder = FolderOf(target.path);
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return Fail(error, FileFault::Write, path, errno);
    return true;
}

bool IsSameFile(const std::string& a, const std::string& b)
{
    struct stat first
    {
    };
    struct stat second
    {
    };
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

bool AppendToFile(const std::string& path, std::string_view bytes, std::string_view header, FileError* error)
{
    IgnoreFileSizeSignal();
    Target target;
    if (!InspectTarget(path, target, error))
        return false;
    // Non-blocking, so a FIFO that took the file's place since is not waited on.
    const int fd = ::open(target.path.c_str(),
        O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, CreationMode());
    if (fd < 0)
        return Fail(
            error, errno == EACCES && target.exists ? FileFault::ReadOnly : FileFault::Write, path, errno);
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Fail(error, FileFault::NotRegular, path);
    }
    std::string piece;
    if (st.st_size == 0)
        piece.append(header);
    piece.append(bytes);
    // A regular file takes it all in one write unless it is full; then the
    // next write names the reason.
    if (!WriteAll(fd, piece)) {
        const int err = errno;
        // A part of a line is worse than none: the next reader would take it
        // for a record.
        [[maybe_unused]] const int cut = ::ftruncate(fd, st.st_size);
        ::close(fd);
        return Fail(error, FileFault::Write, path, err);
    }
    if (::fdatasync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return Fail(error, FileFault::Write, path, err);
    }
    if (::close(fd) != 0)
        return Fail(error, FileFault::Write, path, errno);
    if (!target.exists)
        SyncFolder(target.path);
    return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, FileError* error)
{
    IgnoreFileSizeSignal();
    Target target;
    if (!InspectTarget(path, target, error))
        return false;

    std::vector<char> name(target.path.begin(), target.path.end());
    const std::string suffix = ".tmp-XXXXXX";
    name.insert(name.end(), suffix.begin(), suffix.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        if (target.exists && RefusesTemporaryFile(errno))
            return WriteInPlace(path, target, bytes, error);
        return Fail(error, FileFault::Write, path, errno);
    }
    const std::string temp(name.data());

    auto fail = [&](FileFault fault, int err) {
        ::unlink(temp.c_str());
        return Fail(error, fault, path, err);
    };
    if (!WriteAll(fd, bytes) || ::fchmod(fd, target.mode) != 0 || ::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return fail(FileFault::Write, err);
    }
    if (::close(fd) != 0)
        return fail(FileFault::Write, errno);
    if (::rename(temp.c_str(), target.path.c_str()) != 0) {
        const int err = errno;
        // A sticky folder (such as /tmp) lets only the owner replace a file
        // that others may still write.
        if (target.exists && RefusesTemporaryFile(err)) {
            ::unlink(temp.c_str());
            return WriteInPlace(path, target, bytes, error);
        }
        return fail(FileFault::Replace, err);
    }
    SyncFolder(target.path);
    return true;
}
