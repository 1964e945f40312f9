#pragma once
// Whole-file reads and writes as a careful desktop program does them. Reads
// take only regular files and at most what the caller's format can hold, so a
// FIFO, a device or a huge file never blocks or floods the program. Writes go
// to a temporary file beside the target, flushed, then renamed over it: only
// onto a regular file (through symbolic links, to their target), never over a
// file the user may not write, and in place when the folder refuses a
// temporary file but the file itself may be written. Messages for a FileError
// come from FileErrorText (settings/file_error_text.h) in the user's language.

#include <cstddef>
#include <string>
#include <string_view>

enum class FileFault {
    None,
    NoName, // an empty path
    Open, // err: why it could not be opened (missing, no permission, ...)
    Read, // err
    Folder, // a folder stands where a file was expected
    NotRegular, // a device, FIFO or socket
    TooLarge, // more than the reader takes
    ReadOnly, // an existing file the user may not write
    Write, // err: creating or writing the new contents failed (EFBIG, ENOSPC, EACCES, ...)
    Replace, // err: the finished temporary file could not take the target's place
    SameAsInput, // an output file that is the command's own input file
};

struct FileError
{
    FileFault fault = FileFault::None;
    std::string path; // as the caller named it
    int err = 0; // errno where the fault has one
};

// Reads up to limit bytes from the start of the regular file at path; more,
// when given, tells whether the file holds anything beyond them. Anything but
// a regular file is refused before it is opened.
bool ReadFileHead(const std::string& path, std::size_t limit, std::string& bytes, FileError* error = nullptr,
    bool* more = nullptr);

// Reads the whole regular file, refusing (TooLarge) one of more than limit bytes.
bool ReadWholeFile(
    const std::string& path, std::size_t limit, std::string& bytes, FileError* error = nullptr);

// Whether path names a regular file this user may open for reading; nothing is read.
bool CheckReadableFile(const std::string& path, FileError* error = nullptr);

// Whether a save to path would be allowed (a regular file that may be written,
// or a new file), so a command can refuse before it does lengthy work.
bool CheckWritableTarget(const std::string& path, FileError* error = nullptr);

// Whether both paths name the same existing file (device and inode), however
// each is spelled.
bool IsSameFile(const std::string& a, const std::string& b);

// Adds bytes to the end of the file at path, creating it when missing, by the
// rules of a save: only a regular file (through symbolic links, to their
// target), never one the user may not write. header goes first when the file
// is new or empty. The bytes go out in one write, so appends by other
// processes never land inside them; a write that fails part way (a full disk,
// ulimit -f) is cut off again, and error says why. Flushed to the disk before
// it returns.
bool AppendToFile(const std::string& path, std::string_view bytes, std::string_view header = {},
    FileError* error = nullptr);

// Replaces or creates the file with bytes by the rules above. On failure the
// previous file is untouched (its bytes and its mode), no temporary file is
// left, and error says why. A file-size limit (ulimit -f) makes the write fail
// with EFBIG instead of ending the process: SIGXFSZ is ignored from the
// first write on, unless the process handles it itself.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, FileError* error = nullptr);
