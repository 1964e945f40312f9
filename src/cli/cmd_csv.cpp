// velmar-cli export and import: the channel table of a data file as CSV, in
// the table's own layout or the interchange layout (import tells them apart
// by the header). Import goes through the table's commit rules on a copy and
// saves only when the whole file was accepted. Formats: docs/csv.md.

#include "cli/cli_command.h"
#include "cli/cli_support.h"
#include "cli/cli_text.h"
#include "model/channel_csv.h"
#include "model/channel_interchange.h"
#include "model/velmar_doc.h"
#include "platform/atomic_file.h"
#include "settings/file_error_text.h"

#include <ostream>
#include <string>

namespace {

// A channel table has 17 short lines; anything far larger is not one.
constexpr std::size_t kMaxCsvSize = 1 << 20;

int RunExport(CliContext& context)
{
    const auto& args = context.args;
    std::string input;
    std::string output;
    bool interchange = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // -o and --output take the next argument. As the last argument they fall through to the
        // unexpected-argument branch, since they start with a dash.
        if ((args[i] == "-o" || args[i] == "--output") && i + 1 < args.size()) {
            output = args[++i];
        } else if (args[i] == "--format" && i + 1 < args.size()) {
            const std::string& format = args[++i];
            if (format != "table" && format != "interchange") {
                CliError(context.err,
                    CliText("IDS_CLI_EXPORT_FORMAT", "--format takes table or interchange, not \"%s\"",
                        { format }));
                return kExitUsage;
            }
            // A later --format overrides an earlier one. Without any, the table layout is used.
            interchange = format == "interchange";
        } else if (input.empty() && !args[i].starts_with("-")) {
            input = args[i];
        } else {
            CliError(context.err, CliUnexpectedArgument("export", args[i]));
            return kExitUsage;
        }
    }
    if (input.empty() || output.empty()) {
        CliError(context.err,
            CliText("IDS_CLI_EXPORT_ARGS", "export takes a data file and -o FILE.csv (see --help)"));
        return kExitUsage;
    }
    if (!PrepareCliSettings(context.err))
        return kExitFailure;
    // Checked before loading, so an export never overwrites the data file it reads.
    if (IsSameFile(input, output)) {
        CliError(context.err, FileErrorText({ FileFault::SameAsInput, output }));
        return kExitFailure;
    }
    CVelmarDoc doc;
    if (!LoadCliDocument(doc, input, context.err))
        return kExitFailure;
    FileError error;
    const int rows = ChannelTableRows();
    // The layout only changes the text. Both exports cover ChannelTableRows rows.
    const std::string text
        = interchange ? ExportChannelsInterchange(doc, rows) : ExportChannelsCsv(doc, rows);
    if (!WriteFileAtomically(output, text, &error)) {
        CliError(context.err, FileErrorText(error));
        return kExitFailure;
    }
    return kExitOk;
}

int RunImport(CliContext& context)
{
    const auto& args = context.args;
    std::vector<std::string> files;
    bool dryRun = false;
    for (const std::string& arg : args) {
        if (arg == "--dry-run") {
            dryRun = true;
        } else if (arg.starts_with("-") || files.size() == 2) {
            CliError(context.err, CliUnexpectedArgument("import", arg));
            return kExitUsage;
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2) {
        CliError(context.err,
            CliText("IDS_CLI_IMPORT_ARGS", "import takes a CSV file and a data file (see --help)"));
        return kExitUsage;
    }
    const std::string& csvPath = files[0];
    const std::string& docPath = files[1];
    if (!PrepareCliSettings(context.err))
        return kExitFailure;
    CVelmarDoc doc;
    if (!LoadCliDocument(doc, docPath, context.err))
        return kExitFailure;
    std::string text;
    FileError error;
    // At most kMaxCsvSize bytes are accepted. A larger file gets its own message instead of the
    // generic file error.
    if (!ReadWholeFile(csvPath, kMaxCsvSize, text, &error)) {
        CliError(context.err,
            error.fault == FileFault::TooLarge
                ? CliText("IDS_CLI_CSV_TOO_LARGE", "%s is too large for a channel table", { csvPath })
                : FileErrorText(error));
        return kExitFailure;
    }
    // doc is neither changed nor saved before ApplyChannelsCsvImport below, so a refused import or
    // a dry run leaves the file as it was.
    const ChannelCsvImport import = PrepareChannelsCsvImport(doc, text, ChannelTableRows());
    if (!import.ok()) {
        CliError(context.err,
            CliText("IDS_CLI_CSV_REFUSED", "%s %s; nothing was imported",
                { csvPath, DescribeChannelsCsvError(import, CliCsvTextsLocalized()) }));
        return kExitFailure;
    }
    const bool localized = CliCsvTextsLocalized();
    // Adjustments are listed before the change check and even on a dry run, so the user sees every
    // value the table's rules altered.
    for (const ChannelCsvAdjustment& adjustment : import.adjustments)
        context.out << DescribeChannelsCsvAdjustment(adjustment, localized) << '\n';
    // Compares the raw bytes of the prepared image with the document's. A CSV that only restates
    // the file therefore saves nothing.
    const bool changes = import.image.bytes != doc.Image().bytes;
    if (dryRun) {
        context.out << (changes
                ? CliText(
                    "IDS_CLI_DRY_RUN_CHANGE", "dry run: %s would change; nothing was saved", { docPath })
                : CliText("IDS_CLI_DRY_RUN_SAME", "dry run: %s would stay as it is", { docPath }))
                    << '\n';
        return kExitOk;
    }
    if (!changes) {
        context.out << CliText(
            "IDS_CLI_IMPORT_SAME", "%s already holds these channels; not saved", { docPath })
                    << '\n';
        return kExitOk;
    }
    ApplyChannelsCsvImport(doc, import);
    if (!SaveCliDocument(doc, docPath, context.err))
        return kExitFailure;
    // The count is the number of channel rows in the CSV, not the number of rows that changed.
    context.out << CliText(
        "IDS_CLI_IMPORT_DONE", "imported %d channel row(s) into %s", { import.channels.size(), docPath })
                << '\n';
    return kExitOk;
}

[[maybe_unused]] const bool kExportRegistered
    = RegisterCliCommand({ "export", "export FILE.dig -o FILE.csv [--format table|interchange]",
        "write the channel table as CSV: the table's columns, or the interchange layout (docs/csv.md)",
        RunExport });
[[maybe_unused]] const bool kImportRegistered = RegisterCliCommand({ "import",
    "import FILE.csv FILE.dig [--dry-run]",
    "apply a CSV channel table (either layout) through the table's rules, all or nothing; lists every value "
    "it changed",
        RunImport });

} // namespace
