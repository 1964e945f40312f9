#pragma once
// Why a file could not be read or written (platform/atomic_file.h), in the
// user's language and naming the file once, as the user gave it.

#include "platform/atomic_file.h"

#include <string>
#include <string_view>

// One line: what was refused and why; the system's reason appears only where
// the language file has no words for it.
std::string FileErrorText(const FileError& error);

// The message box text for a failed file action: the language file's
// headline key with its placeholder (%s or %1) replaced by reason, or reason
// on a line of its own when the headline has none.
std::string MessageWithReason(std::string_view key, const std::string& reason);

// MessageWithReason with FileErrorText(error) as the reason.
std::string FileErrorMessage(std::string_view key, const FileError& error);
