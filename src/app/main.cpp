// The velmar executable: the Qt application, then the program.

#include "app/print_pdf_command.h"
#include "app/velmar_main.h"
#include "platform/paths.h"
#include "shell/lang_string.h"
#include "shell/settings_file.h"

#include <QApplication>
#include <QStringList>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

namespace {

// The language file's text, or the built-in English when it has none.
std::string Text(std::string_view key, std::string_view english)
{
    const std::string text = LoadLangString(key);
    return text == "Not Found" ? std::string(english) : text;
}

// The help in the language of the settings the window would start on, so
// `velmar --help` reads like the program. Printed before Qt starts: it needs
// no display.
void PrintHelp(std::ostream& out)
{
    const std::string settings = JoinPath(ExecutableDirectory(), "setting.ini");
    SetSettingsFile(settings);
    SetLanguageFile(LanguageFileForSettings(settings));
    out << Text("IDS_APP_HELP_USAGE",
        "Usage: velmar [FILE.dig]\n"
        "       velmar --print-pdf FILE.dig OUT.pdf [--settings FILE]\n"
        "\n"
        "Reads, edits and writes the channels and settings of a hand-held two-way radio\n"
        "over its programming cable. Opens FILE.dig when given.")
        << "\n\n"
        << Text("IDS_APP_HELP_OPTIONS",
               "Options:\n"
               "  --print-pdf FILE.dig OUT.pdf  write the printed channel table of FILE.dig to OUT.pdf\n"
               "                                without a window; --settings FILE picks the setting.ini\n"
               "  --quit-after-start            run the whole start-up, then end (install checks)\n"
               "  --help                        this text\n"
               "  --version                     the version number")
        << "\n\n"
        << Text("IDS_APP_HELP_FILES",
               "Files:\n"
               "  setting.ini, the language files (*.lang) and the manual (*.html) are read from\n"
               "  VELMAR_HOME, else from the program's folder. The installed launcher sets\n"
               "  VELMAR_HOME to ~/.config/velmar and copies them there on the first start.")
        << '\n';
}

bool HasArgument(int argc, char** argv, const char* a, const char* b = nullptr)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], a) == 0 || (b && std::strcmp(argv[i], b) == 0))
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    const bool printPdf = argc > 1 && std::strcmp(argv[1], "--print-pdf") == 0;
    if (!printPdf && HasArgument(argc, argv, "--help", "-h")) {
        PrintHelp(std::cout);
        return EXIT_SUCCESS;
    }
    if (!printPdf && HasArgument(argc, argv, "--version")) {
        std::cout << "velmar " VELMAR_VERSION "\n";
        return EXIT_SUCCESS;
    }
    // A batch print shows no window, so it never needs a display: not even
    // one named by DISPLAY that is gone (an ended ssh forwarding, a cron job).
    if (printPdf)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qt(argc, argv);
    if (printPdf)
        return RunPrintPdf(QApplication::arguments().mid(2), std::cerr);
    return RunVelmar(QApplication::arguments().mid(1));
}
