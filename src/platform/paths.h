#pragma once
// Where the program's own files live, and path helpers.

#include <string>

// The folder of the running executable (from /proc/self/exe), or the value of
// the environment variable VELMAR_HOME when that is set and not empty.
std::string ExecutableDirectory();

// a + "/" + b, without doubling a trailing slash of a.
std::string JoinPath(const std::string& a, const std::string& b);

bool FileExists(const std::string& path);

// path made absolute against the current directory, with "." and ".."
// steps and doubled slashes removed; symbolic links are kept as named. An
// empty path stays empty.
std::string AbsolutePath(const std::string& path);

// The folder part of path: "." without a slash, "/" for a file in the root.
std::string FolderOf(const std::string& path);
