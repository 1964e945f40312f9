/*
 * Prints a .dig file's channel table to a PDF without a window: parses the arguments after
 * --print-pdf, points the settings and language files at the given or default setting.ini, opens
 * the file into a document and prints a view laid out from it. Each failure writes one line
 * starting "velmar: " to err and returns 1, or 2 when the command line itself is wrong; success
 * returns 0.
 */
#include "app/print_pdf_command.h"

#include "editor/velmar_view.h"
#include "model/velmar_doc.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "platform/ui/print_driver.h"
#include "shell/file_error_text.h"
#include "shell/settings_file.h"

#include <QString>

#include <ostream>
#include <string>

namespace {
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int Fail(std::ostream& err, const std::string& message, int code)
{
    err << "velmar: " << message << '\n';
    return code;
}
} // namespace

int RunPrintPdf(const QStringList& arguments, std::ostream& err)
{
    const char* const usage = "usage: velmar --print-pdf FILE.dig OUT.pdf [--settings FILE]";
    std::string input;
    std::string output;
    std::string settings;
    // A lone "-" is taken as a file name, not an option; the first plain argument is the input,
    // the second the output, and a third is an error. --settings takes the next argument, whatever
    // it is.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        if (arg == QStringLiteral("--settings")) {
            if (i + 1 >= arguments.size())
                return Fail(err, "--settings needs a file name", kExitUsage);
            settings = arguments.at(++i).toStdString();
        } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            return Fail(err, "unknown option \"" + arg.toStdString() + "\"; " + usage, kExitUsage);
        } else if (input.empty()) {
            input = arg.toStdString();
        } else if (output.empty()) {
            output = arg.toStdString();
        } else {
            return Fail(err, "unexpected argument \"" + arg.toStdString() + "\"; " + usage, kExitUsage);
        }
    }
    if (input.empty() || output.empty())
        return Fail(err, usage, kExitUsage);

    // The settings and language files as the program finds them at start-up.
    if (settings.empty())
        settings = JoinPath(ExecutableDirectory(), "setting.ini");
    if (!FileExists(settings))
        return Fail(err, "cannot find the settings file " + settings, kExitFailure);
    SetSettingsFile(settings);
    SetLanguageFile(LanguageFileForSettings(settings));

    // Checked before the document is opened, so a PDF is never written over its own input file.
    if (IsSameFile(input, output))
        return Fail(err, FileErrorText({ FileFault::SameAsInput, output }), kExitFailure);
    CVelmarDoc doc;
    doc.OnNewDocument();
    FileError error;
    if (!doc.OnOpenDocument(input, &error))
        return Fail(err, FileErrorText(error), kExitFailure);
    // A file can open without error yet carry the wrong signature; that counts as a failure here.
    if (doc.GetLastLoadResult() == CVelmarDoc::LoadResult::WrongSignature)
        return Fail(err, input + " is not a radio data file (wrong signature)", kExitFailure);

    // The view is never shown; it only lays out the channel table to print.
    CVelmarView view;
    view.AttachDocument(&doc);
    view.OnInitialUpdate();
    std::string pdfError;
    if (!PrintViewToPdf(view, output, &pdfError))
        return Fail(err, "cannot write the PDF: " + pdfError, kExitFailure);
    return kExitOk;
}
