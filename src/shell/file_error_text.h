#pragma once
// One line in the user's language saying why a file could not be read or
// written (platform/atomic_file.h), naming the file as the user gave it.

#include "platform/atomic_file.h"

#include <string>

std::string FileErrorText(const FileError& error);
