/*
 * Thin forwards from the velmar-cli text functions to the shared language-text functions.
 */
#include "cli/cli_text.h"

std::string FormatCliText(std::string_view pattern, std::initializer_list<CliArg> args)
{
    return FormatLangText(pattern, args);
}

std::string CliText(std::string_view key, std::string_view english, std::initializer_list<CliArg> args)
{
    return LangText(key, english, args);
}
