/*
 * Turns a FileError into text for the user. FileErrorText picks a sentence for the kind of fault,
 * naming the path, and for open, read, write and replace failures adds a cause that Cause derives
 * from the errno value. Each sentence comes from the language file through LangText, with a
 * built-in English fallback. MessageWithReason then puts that line into a headline taken from the
 * language file.
 */
#include "shell/file_error_text.h"

#include "platform/paths.h"
#include "shell/lang_string.h"
#include "shell/lang_text.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {
bool IsFolder(const std::string& path)
{
    struct stat st
    {
    };
    // stat follows symbolic links, so a link to a folder counts as a folder; any stat failure
    // counts as no folder.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Why a system call failed, in the user's language where the language file
// words it; otherwise the system's own (English) reason.
std::string Cause(const FileError& error)
{
    const bool writing = error.fault == FileFault::Write || error.fault == FileFault::Replace;
    switch (error.err) {
    case ENOENT:
        // ENOENT means either the file or its folder is missing; checking the parent tells them
        // apart, and when the parent exists only the file is missing.
        return IsFolder(FolderOf(error.path))
            ? LangText("IDS_FILE_ERR_NOT_FOUND", "the file does not exist")
            : LangText("IDS_FILE_ERR_NO_FOLDER", "the folder does not exist");
    case EACCES:
    case EPERM:
        // The permission wording depends on whether the failed action wrote (Write, Replace) or
        // opened for reading.
        return writing ? LangText("IDS_FILE_ERR_NO_WRITE", "you have no permission to write in its folder")
                       : LangText("IDS_FILE_ERR_NO_READ", "you have no permission to open it");
    case EROFS:
        return LangText("IDS_FILE_ERR_READ_ONLY_DISK", "the disk can only be read");
    case ENOSPC:
    case EDQUOT:
        return LangText("IDS_FILE_ERR_DISK_FULL", "the disk is full");
    default:
        // An errno without its own wording falls back to the system's message text.
        return std::strerror(error.err);
    }
}
}

std::string FileErrorText(const FileError& error)
{
    const std::string& path = error.path;
    switch (error.fault) {
    case FileFault::None:
        // No fault gives an empty text.
        return {};
    case FileFault::NoName:
        return LangText("IDS_FILE_ERR_NO_NAME", "a file without a name cannot be written");
    case FileFault::Open:
        return LangText("IDS_FILE_ERR_OPEN", "cannot open %s: %s", { path, Cause(error) });
    case FileFault::Read:
        return LangText("IDS_FILE_ERR_READ", "cannot read %s: %s", { path, Cause(error) });
    case FileFault::Folder:
        return LangText("IDS_FILE_ERR_FOLDER", "%s is a folder, not a file", { path });
    case FileFault::NotRegular:
        return LangText("IDS_FILE_ERR_NOT_REGULAR",
            "%s is not a regular file but a device, a pipe or a socket; it was neither read nor written",
            { path });
    case FileFault::TooLarge:
        return LangText("IDS_FILE_ERR_TOO_LARGE", "%s is too large to be a file of this kind", { path });
    case FileFault::ReadOnly:
        return LangText("IDS_FILE_ERR_READ_ONLY",
            "%s is read-only: you may not write to it, and it was left unchanged", { path });
    case FileFault::Write:
        // EFBIG on a write is reported as the session's file-size limit rather than through Cause.
        if (error.err == EFBIG)
            return LangText("IDS_FILE_ERR_SIZE_LIMIT",
                "cannot write %s: the file-size limit of this session (ulimit -f) was reached; any earlier "
                "file is unchanged",
                { path });
        return LangText("IDS_FILE_ERR_WRITE", "cannot write %s: %s", { path, Cause(error) });
    case FileFault::Replace:
        return LangText("IDS_FILE_ERR_REPLACE", "cannot replace %s: %s", { path, Cause(error) });
    case FileFault::SameAsInput:
        return LangText("IDS_FILE_ERR_SAME_AS_INPUT",
            "%s is the input file itself; choose another output file", { path });
    }
    // Reached only for a fault value outside the cases listed.
    return {};
}

std::string MessageWithReason(std::string_view key, const std::string& reason)
{
    std::string text = LoadLangString(key);
    // Only the first placeholder is replaced, and %s is looked for before %1: "Save failed: %s"
    // with reason "the disk is full" becomes "Save failed: the disk is full".
    std::size_t at = text.find("%s");
    if (at == std::string::npos)
        at = text.find("%1");
    // With no placeholder the reason goes on a new line, and an empty reason leaves the headline
    // unchanged.
    if (at != std::string::npos)
        text.replace(at, 2, reason);
    else if (!reason.empty())
        text += "\n" + reason;
    return text;
}

std::string FileErrorMessage(std::string_view key, const FileError& error)
{
    return MessageWithReason(key, FileErrorText(error));
}
