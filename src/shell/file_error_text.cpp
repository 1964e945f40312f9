#include "shell/file_error_text.h"

#include "shell/lang_text.h"

#include <cerrno>
#include <cstring>

std::string FileErrorText(const FileError& error)
{
    const std::string& path = error.path;
    const char* cause = std::strerror(error.err);
    switch (error.fault) {
    case FileFault::None:
        return {};
    case FileFault::NoName:
        return LangText("IDS_FILE_ERR_NO_NAME", "a file without a name cannot be written");
    case FileFault::Open:
        return LangText("IDS_FILE_ERR_OPEN", "cannot open %s: %s", { path, cause });
    case FileFault::Read:
        return LangText("IDS_FILE_ERR_READ", "cannot read %s: %s", { path, cause });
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
        if (error.err == EFBIG)
            return LangText("IDS_FILE_ERR_SIZE_LIMIT",
                "cannot write %s: the file-size limit of this session (ulimit -f) was reached; any earlier "
                "file is "
                "unchanged",
                { path });
        return LangText("IDS_FILE_ERR_WRITE", "cannot write %s: %s", { path, cause });
    case FileFault::Replace:
        return LangText("IDS_FILE_ERR_REPLACE", "cannot replace %s: %s", { path, cause });
    case FileFault::SameAsInput:
        return LangText("IDS_FILE_ERR_SAME_AS_INPUT",
            "%s is the input file itself; choose another output file", { path });
    }
    return {};
}
