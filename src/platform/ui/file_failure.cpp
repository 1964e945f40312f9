/*
 * Builds the message-box text for a failed read or write: the language string for key with the
 * path filled in, then one reason line. The reason is the language text for the problem that
 * DiagnoseRead or DiagnoseWrite finds, or else the system error with its leading path cut off.
 */
#include "platform/ui/file_failure.h"

#include "platform/file_problem.h"
#include "shell/lang_string.h"

std::string FileFailureText(const char* key, const std::string& path, bool writing, const std::string& error)
{
    static const struct
    {
        FileProblem problem;
        const char* key;
    } kReasons[] = {
        { FileProblem::NotFound, "IDS_FILE_NOT_FOUND" },
        { FileProblem::FolderNotFound, "IDS_FILE_FOLDER_NOT_FOUND" },
        { FileProblem::IsFolder, "IDS_FILE_IS_FOLDER" },
        { FileProblem::NotRegular, "IDS_FILE_NOT_REGULAR" },
        { FileProblem::NoReadPermission, "IDS_FILE_NO_READ" },
        { FileProblem::NoWritePermission, "IDS_FILE_NO_WRITE" },
        { FileProblem::ReadOnlyDisk, "IDS_FILE_READ_ONLY_DISK" },
        { FileProblem::DiskFull, "IDS_FILE_DISK_FULL" },
    };
    std::string reason = error;
    // rfind finds the last "path: " prefix, so an error of "/a/b: Permission denied" for path /a/b
    // gives the reason "Permission denied".
    if (const std::size_t named = error.rfind(path + ": "); named != std::string::npos)
        reason = error.substr(named + path.size() + 2);
    const FileProblem problem = writing ? DiagnoseWrite(path) : DiagnoseRead(path);
    for (const auto& r : kReasons) {
        if (r.problem == problem)
            reason = LoadLangString(r.key);
    }

    std::string text = LoadLangString(key);
    // Only the first placeholder is replaced, with %s taking precedence over %1; without either
    // one, the path goes on a line of its own.
    std::size_t at = text.find("%s");
    if (at == std::string::npos)
        at = text.find("%1");
    if (at != std::string::npos)
        text.replace(at, 2, path);
    else
        text += "\n" + path;
    return reason.empty() ? text : text + "\n" + reason;
}
