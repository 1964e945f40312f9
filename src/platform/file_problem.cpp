/*
 * Explains a failed read or write afterwards by looking at the path with stat, access and statvfs.
 * Kind handles existence and file type for both directions. DiagnoseRead then tests read
 * permission. DiagnoseWrite tests the disk's read-only flag, then write permission, then free
 * space, in that order. Unknown means that no check matched.
 */
#include "platform/file_problem.h"

#include <cerrno>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    // A slash at index 0 means the root, so "/a" gives "/" rather than an empty folder.
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsFolder(const std::string& path)
{
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// What the file at path is, when it exists: NotFound when it does not,
// denied when a folder on the way may not be searched.
FileProblem Kind(const std::string& path, bool* exists, bool* denied)
{
    struct stat st
    {
    };
    *exists = ::stat(path.c_str(), &st) == 0;
    *denied = !*exists && errno == EACCES;
    if (*denied)
        return FileProblem::Unknown;
    if (!*exists)
        return IsFolder(FolderOf(path)) ? FileProblem::NotFound : FileProblem::FolderNotFound;
    if (S_ISDIR(st.st_mode))
        return FileProblem::IsFolder;
    if (!S_ISREG(st.st_mode))
        return FileProblem::NotRegular;
    return FileProblem::Unknown;
}
}

FileProblem DiagnoseRead(const std::string& path)
{
    bool exists = false;
    bool denied = false;
    const FileProblem kind = Kind(path, &exists, &denied);
    if (kind != FileProblem::Unknown)
        return kind;
    if (denied || (::access(path.c_str(), R_OK) != 0 && errno == EACCES))
        return FileProblem::NoReadPermission;
    return FileProblem::Unknown;
}

FileProblem DiagnoseWrite(const std::string& path)
{
    bool exists = false;
    bool denied = false;
    const FileProblem kind = Kind(path, &exists, &denied);
    // NotFound is no fault for a write, because a new file may be created, so the folder checks go
    // on.
    if (kind != FileProblem::Unknown && kind != FileProblem::NotFound)
        return kind;
    if (denied)
        return FileProblem::NoWritePermission;
    const std::string folder = FolderOf(path);
    struct statvfs disk
    {
    };
    const bool known = ::statvfs(folder.c_str(), &disk) == 0;
    if (known && (disk.f_flag & ST_RDONLY))
        return FileProblem::ReadOnlyDisk;
    // A replaced file needs its own write permission or, for the file that
    // replaces it, the folder's.
    if (::access(exists ? path.c_str() : folder.c_str(), W_OK) != 0 && errno == EACCES)
        return FileProblem::NoWritePermission;
    // f_bavail counts the blocks left to unprivileged users, so a disk that only root may still
    // fill counts as full.
    if (known && disk.f_bavail == 0)
        return FileProblem::DiskFull;
    return FileProblem::Unknown;
}
