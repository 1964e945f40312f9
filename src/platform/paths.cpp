/*
 * Path helpers on POSIX calls and std::filesystem: finding the program's folder, joining and
 * splitting paths, testing for an existing non-folder and normalizing to an absolute path.
 */
#include "platform/paths.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

std::string ExecutableDirectory()
{
    if (const char* home = std::getenv("VELMAR_HOME"); home && *home)
        return home;

    std::vector<char> buffer(4096);
    for (;;) {
        // readlink adds no terminating null, and a filled buffer may hold a cut-off path, so the
        // buffer doubles until the result is shorter than the buffer.
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return ".";
        if (static_cast<std::size_t>(n) < buffer.size()) {
            const std::string exe(buffer.data(), static_cast<std::size_t>(n));
            const auto slash = exe.find_last_of('/');
            if (slash == std::string::npos)
                return ".";
            // An executable in the root gives "/".
            return slash == 0 ? "/" : exe.substr(0, slash);
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string JoinPath(const std::string& a, const std::string& b)
{
    if (a.empty())
        return b;
    if (a.back() == '/')
        return a + b;
    return a + "/" + b;
}

bool FileExists(const std::string& path)
{
    struct stat st {};
    // Anything that exists and is not a folder counts, devices and FIFOs included.
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string AbsolutePath(const std::string& path)
{
    if (path.empty())
        return path;
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // On an error the path comes back unchanged, possibly still relative.
    if (ec)
        return path;
    std::string text = absolute.lexically_normal().string();
    // "/tmp/a/" names the folder a; a document path never ends in a slash.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
