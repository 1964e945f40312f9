#pragma once
// The text of a message box for a file that could not be read or written:
// one language and the file named once. UI thread only (language file).

#include <string>

// The language file's text of key with its placeholder ("%s" or "%1")
// replaced by path, then on a line of its own why the file could not be read
// (writing false) or written: in the same language where the file system
// shows why, otherwise the system's reason from error, without the path that
// error repeats.
std::string FileFailureText(const char* key, const std::string& path, bool writing, const std::string& error);
