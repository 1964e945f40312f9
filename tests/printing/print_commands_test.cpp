// Printing from the outside: "velmar --print-pdf" without a display,
// "velmar-cli print" through it, their errors, and the File menu's print
// commands in the running application.

#include "printing/print_fixture.h"

#include "framework/command_actions.h"
#include "settings/settings_file.h"
#include "shell/main_frame.h"
#include "shell/velmar_app.h"
#include "templates/command_ids.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

// The folder named by VELMAR_BIN_DIR supplies both velmar and velmar-cli, so every command line
// below runs those binaries by full path rather than through PATH.
const std::string kBin = VELMAR_BIN_DIR;

// Runs a command line with the display variables removed, as on a server.
ShellRun RunWithoutDisplay(const std::string& command)
{
    // env -u drops the three variables for this one command only. 2>&1 folds error output into
    // out, so the message checks see stderr as well as stdout.
    return RunShell(
        "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + command + " 2>&1", kToolSeconds);
}

// Each test starts with a document whose channels 1, 3, 5 and 16 carry frequencies, saved as
// radio.dig in the temporary home, so every command has a real data file to print.
class PrintCommands : public PrintFixture
{
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        // UseChannels blanks all 16 channels before setting these, so the expected labels {1, 3,
        // 5, 16} in the tests come from exactly this list.
        UseChannels({ 1, 3, 5, 16 });
        dig = HomeFile("radio.dig");
        // An ASSERT in SetUp ends the test, so no command is ever run against a radio.dig that
        // failed to save.
        ASSERT_TRUE(doc->OnSaveDocument(dig));
    }

    // Only builds the command line. args are pasted as they stand, so callers quote paths
    // themselves with ShellQuote.
    std::string Velmar(const std::string& args) const { return ShellQuote(kBin + "/velmar") + " " + args; }
    // --settings points velmar-cli at the setting.ini the fixture installed in the temporary home.
    std::string Cli(const std::string& args) const
    {
        return ShellQuote(kBin + "/velmar-cli") + " --settings " + ShellQuote(HomeFile("setting.ini")) + " "
            + args;
    }

    std::string dig;
};

TEST_F(PrintCommands, PrintPdfModeAndCliPrintWriteThePagesOfFilePrint)
{
    // The in-process print of the view is the reference. Its labels fix what the two external
    // routes must print.
    const std::string viewPdf = PrintPdf("view.pdf");
    const std::vector<int> labels = PrintedLabels(PdfPageText(viewPdf, 1));
    ASSERT_EQ(labels, (std::vector<int> { 1, 3, 5, 16 }));

    const std::string modePdf = HomeFile("mode.pdf");
    // velmar --print-pdf takes the input and the output as two positional arguments.
    const ShellRun mode
        = RunWithoutDisplay(Velmar("--print-pdf " + ShellQuote(dig) + " " + ShellQuote(modePdf)));
    ASSERT_EQ(mode.code, 0) << mode.out;
    ASSERT_EQ(PdfPageCount(modePdf), 1);
    EXPECT_EQ(PrintedLabels(PdfPageText(modePdf, 1)), labels);

    const std::string cliPdf = HomeFile("cli.pdf");
    // velmar-cli print takes the output through -o instead.
    const ShellRun cli = RunWithoutDisplay(Cli("print " + ShellQuote(dig) + " -o " + ShellQuote(cliPdf)));
    ASSERT_EQ(cli.code, 0) << cli.out;
    ASSERT_EQ(PdfPageCount(cliPdf), 1);
    EXPECT_EQ(PrintedLabels(PdfPageText(cliPdf, 1)), labels);
    // Same paper and scale: the pages' text lines up the same way.
    EXPECT_EQ(PdfPageText(cliPdf, 1).substr(PdfPageText(cliPdf, 1).find("CH")),
        PdfPageText(viewPdf, 1).substr(PdfPageText(viewPdf, 1).find("CH")));
}

// One failing command line: which program runs, on which files, and the exit code and message it
// must give.
struct FailureCase
{
    const char* name;
    bool cli; // velmar-cli print, else velmar --print-pdf
    const char* input; // a name in the temp folder
    const char* output; // a name in the temp folder, "" for none
    // The expected exit status. These cases use 1 for a print that fails and 2 for a command line
    // that is missing its output.
    int code;
    const char* message; // part of the one-line message
};

// Lets gtest name a parameter by its case name instead of dumping the struct's bytes.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

// Inherits PrintCommands, so each case also has radio.dig saved by that SetUp.
class PrintCommandFailures : public PrintCommands, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(PrintCommandFailures, EndWithAClearMessageAndNoFile)
{
    const FailureCase& c = GetParam();
    // A garbage.dig made only of the letter x gives the NotADataFile case a file that exists but
    // cannot be read as data.
    TempDir::WriteFile(HomeFile("garbage.dig"), std::string(4144, 'x'));
    const std::string input = ShellQuote(HomeFile(c.input));
    // With an empty output, the path is left out entirely, so the NoOutput cases run with too few
    // arguments.
    const std::string output = *c.output ? ShellQuote(HomeFile(c.output)) : std::string();
    // For velmar-cli, -o is added only when there is an output. For velmar, the output is appended
    // even when it is empty.
    const std::string command = c.cli ? Cli("print " + input + (*c.output ? " -o " + output : ""))
                                      : Velmar("--print-pdf " + input + " " + output);
    const ShellRun result = RunWithoutDisplay(command);
    EXPECT_EQ(result.code, c.code) << result.out;
    // find rather than equality: message holds only part of the one-line text.
    EXPECT_NE(result.out.find(c.message), std::string::npos) << result.out;
    // The no-file check applies only when an output was named. Otherwise there is no path to look
    // for.
    if (*c.output) {
        EXPECT_FALSE(std::filesystem::exists(HomeFile(c.output)));
    }
}

// The lambda turns each case's name into the test's suffix, for example
// Cases/PrintCommandFailures.EndWithAClearMessageAndNoFile/CliNoOutput.
INSTANTIATE_TEST_SUITE_P(Cases, PrintCommandFailures,
    ::testing::Values(FailureCase { "MissingFile", false, "missing.dig", "out.pdf", 1, "missing.dig" },
        FailureCase { "NotADataFile", false, "garbage.dig", "out.pdf", 1, "not a radio data file" },
        FailureCase { "UnwritablePdf", false, "radio.dig", "no-folder/out.pdf", 1, "cannot write the PDF" },
        FailureCase { "NoOutput", false, "radio.dig", "", 2, "usage: velmar --print-pdf" },
        FailureCase { "CliMissingFile", true, "missing.dig", "out.pdf", 1, "missing.dig" },
        FailureCase { "CliUnwritablePdf", true, "radio.dig", "no-folder/out.pdf", 1, "cannot write the PDF" },
        FailureCase { "CliNoOutput", true, "radio.dig", "", 2, "-o OUT.pdf" }),
    [](const auto& info) { return std::string(info.param.name); });

// --help and --version print and end before Qt starts: the platform is xcb
// with no display, which would abort any start of the window.
struct InfoCase
{
    const char* name;
    const char* args;
    // The language value written into setting.ini before the run.
    const char* language;
    // The text the output must begin with.
    const char* expected;
};

void PrintTo(const InfoCase& c, std::ostream* os)
{
    *os << c.name;
}

class VelmarInfoOptions : public PrintCommands, public ::testing::WithParamInterface<InfoCase>
{
};

TEST_P(VelmarInfoOptions, PrintAndEndWithoutStartingTheWindow)
{
    const InfoCase& c = GetParam();
    // Replaces the home's setting.ini with a single language line, so the help text follows the
    // chosen language.
    TempDir::WriteFile(HomeFile("setting.ini"), std::string("[setup]\nlanguage=") + c.language + "\n");
    // The shipped chinese.lang is copied into the home so that the chinese setting finds its file
    // there.
    TempDir::WriteFile(
        HomeFile("chinese.lang"), TempDir::ReadFile(std::string(VELMAR_RESOURCE_DIR) + "/chinese.lang"));
    // The inner env sets QT_QPA_PLATFORM=xcb after the outer one removed it, and DISPLAY stays
    // unset. Any start of Qt would therefore fail, so exit 0 shows the option ended first.
    // VELMAR_HOME points the program at the temporary home.
    const ShellRun result = RunWithoutDisplay(
        "env QT_QPA_PLATFORM=xcb VELMAR_HOME=" + ShellQuote(Home()) + " " + Velmar(c.args));
    EXPECT_EQ(result.code, 0) << result.out;
    // rfind(expected, 0) == 0 means the output begins with expected. The Version case also demands
    // the newline right after the version.
    EXPECT_EQ(result.out.rfind(c.expected, 0), 0U) << result.out;
}

// HelpAfterAFile checks that --help still wins when a file argument comes before it.
INSTANTIATE_TEST_SUITE_P(Cases, VelmarInfoOptions,
    ::testing::Values(InfoCase { "Help", "--help", "english", "Usage: velmar [FILE.dig]" },
        InfoCase { "ShortHelp", "-h", "english", "Usage: velmar [FILE.dig]" },
        InfoCase { "HelpAfterAFile", "radio.dig --help", "english", "Usage: velmar [FILE.dig]" },
        InfoCase { "ChineseHelp", "--help", "chinese", "用法：velmar [FILE.dig]" },
        InfoCase { "Version", "--version", "english", "velmar " VELMAR_VERSION "\n" }),
    [](const auto& info) { return std::string(info.param.name); });

// A display that is named but gone (an ended ssh forwarding, a cron job with
// a stale DISPLAY) does not stop a print to a file: it never needs one.
TEST_F(PrintCommands, PrintingToAFileIgnoresAnUnreachableDisplay)
{
    // Names a display number and a Wayland socket that nothing in the test serves. QT_QPA_PLATFORM
    // is removed so that only these variables are left to steer the platform choice.
    const std::string gone = "env -u QT_QPA_PLATFORM DISPLAY=:77 WAYLAND_DISPLAY=velmar-gone-0 ";
    const std::string modePdf = HomeFile("mode.pdf");
    // RunShell is called directly, because RunWithoutDisplay would remove the display variables
    // again.
    const ShellRun mode = RunShell(
        gone + Velmar("--print-pdf " + ShellQuote(dig) + " " + ShellQuote(modePdf)) + " 2>&1", kToolSeconds);
    EXPECT_EQ(mode.code, 0) << mode.out;
    EXPECT_EQ(PdfPageCount(modePdf), 1);
    const std::string cliPdf = HomeFile("cli.pdf");
    const ShellRun cli = RunShell(
        gone + Cli("print " + ShellQuote(dig) + " -o " + ShellQuote(cliPdf)) + " 2>&1", kToolSeconds);
    EXPECT_EQ(cli.code, 0) << cli.out;
    EXPECT_EQ(PdfPageCount(cliPdf), 1);
}

// velmar --print-pdf, which velmar-cli print runs, refuses its input as its output too.
TEST_F(PrintCommands, PrintPdfModeRefusesTheInputAsOutput)
{
    // The input's bytes before the attempt, to show that the refused run left them unchanged.
    const std::string before = TempDir::ReadFile(dig);
    const ShellRun result = RunWithoutDisplay(
        Velmar("--print-pdf " + ShellQuote(dig) + " " + ShellQuote(Home() + "/./radio.dig")));
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.out.find("is the input file itself"), std::string::npos) << result.out;
    EXPECT_EQ(TempDir::ReadFile(dig), before);
}

TEST_F(PrintCommands, CliWithoutVelmarBesideItSaysWhatIsMissing)
{
    // A folder holding only a copy of velmar-cli, so the velmar it looks for beside itself is
    // absent.
    const std::string solo = HomeFile("solo");
    std::filesystem::create_directory(solo);
    std::filesystem::copy_file(kBin + "/velmar-cli", solo + "/velmar-cli");
    // The same command line that Cli() builds, but run from the lone copy.
    const ShellRun result = RunWithoutDisplay(ShellQuote(solo + "/velmar-cli") + " --settings "
        + ShellQuote(HomeFile("setting.ini")) + " print " + ShellQuote(dig) + " -o "
        + ShellQuote(HomeFile("x.pdf")));
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.out.find("needs the program velmar beside velmar-cli"), std::string::npos) << result.out;
}

// The running application: the File menu carries Export PDF right after
// Print Setup, translated like every other item, and it writes the pages.
TEST_F(PrintFixture, FileMenuExportPdfFollowsPrintSetupInBothLanguages)
{
    // The Chinese language file is copied into the home for the translation check below.
    TempDir::WriteFile(
        HomeFile("chinese.lang"), TempDir::ReadFile(std::string(VELMAR_RESOURCE_DIR) + "/chinese.lang"));
    // A full application start, so the real menu bar and command table are built.
    CVelmarApp app;
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_NE(frame, nullptr);

    // The first entry of the menu bar is taken as the File menu.
    QMenu* file = frame->menuBar()->actions().at(0)->menu();
    ASSERT_NE(file, nullptr);
    std::vector<int> ids;
    // Separators record 0 so the expected list can mark where one sits. Every other item records
    // the command id held in its data.
    for (QAction* action : file->actions())
        ids.push_back(action->isSeparator() ? 0 : action->data().toInt());
    // Only the first nine items are compared, so items after Export PDF may change without failing
    // this test.
    ASSERT_GE(ids.size(), 9u);
    const std::vector<int> head(ids.begin(), ids.begin() + 9);
    EXPECT_EQ(head,
        (std::vector<int> { ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, 0, ID_FILE_PRINT,
            ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP, ID_FILE_EXPORT_PDF }));

    // FindAction returns the QAction the menu shows, so its text reflects the translation.
    QAction* exportPdf = frame->Commands()->FindAction(ID_FILE_EXPORT_PDF);
    ASSERT_NE(exportPdf, nullptr);
    EXPECT_EQ(exportPdf->text(), QStringLiteral("&Export PDF..."));
    // TranslateMenu relabels the existing actions in place. English is restored afterwards so the
    // steps below run in English.
    SetLanguageFile(HomeFile("chinese.lang"));
    app.TranslateMenu();
    EXPECT_EQ(exportPdf->text(), QStringLiteral("导出 PDF(&E)..."));
    SetLanguageFile(HomeFile("english.lang"));

    // Print (also Ctrl+P and the toolbar), preview and setup open their dialogs.
    const struct
    {
        int id;
        const char* dialog;
    } dialogs[] = {
        { ID_FILE_PRINT, "QPrintDialog" },
        { ID_FILE_PRINT_PREVIEW, "QPrintPreviewDialog" },
        { ID_FILE_PRINT_SETUP, "QPageSetupDialog" },
    };
    // Each command must open a modal dialog of the named Qt class. WithModalDialog records the
    // class name and closes the dialog.
    for (const auto& d : dialogs) {
        QAction* action = frame->Commands()->FindAction(d.id);
        ASSERT_NE(action, nullptr) << d.id;
        QString shown;
        WithModalDialog([action] { action->trigger(); },
            [&shown](QWidget* modal) { shown = QString::fromLatin1(modal->metaObject()->className()); });
        EXPECT_EQ(shown.toStdString(), d.dialog);
    }

    const std::string pdf = HomeFile("menu.pdf");
    // The scripted file dialog answers the Export PDF save prompt with this path.
    chosenFiles.push_back(pdf);
    exportPdf->trigger();
    EXPECT_EQ(PdfPageCount(pdf), 1);
    // No message box means the export reported no error.
    EXPECT_TRUE(boxes.empty());
    frame->close();
}

} // namespace
