#pragma once
// The texts velmar-cli shows, from the active language file at the moment of
// use, with the built-in English whenever the file or the key is missing, so a
// command-line user is never shown a bare "Not Found" (settings/lang_text.h).

#include "settings/lang_text.h"

using CliArg = TextArg;

// FormatLangText: %s and %d replaced by position, values never rescanned.
std::string FormatCliText(std::string_view pattern, std::initializer_list<CliArg> args);

// LangText: [String] key of the language file, or english; then formatted.
std::string CliText(std::string_view key, std::string_view english, std::initializer_list<CliArg> args = {});
