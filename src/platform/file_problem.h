#pragma once
// Why a file could not be read or written, in terms a message can name in
// the user's language: looked up on the file system after the failure, so a
// message does not have to repeat the system's English text. Qt-free.

#include <string>

enum class FileProblem {
    Unknown, // none of the below: the system's own reason is all there is
    NotFound,
    FolderNotFound,
    IsFolder,
    NotRegular, // a device, a pipe or a socket
    NoReadPermission,
    NoWritePermission,
    ReadOnlyDisk,
    DiskFull,
};

// Why reading path failed, as far as the file system shows it now.
FileProblem DiagnoseRead(const std::string& path);
// Why writing path (a new file or one to replace) failed.
FileProblem DiagnoseWrite(const std::string& path);
