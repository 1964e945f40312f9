/*
 * Edit menu actions on a document: undo, redo and export or import of the channel table as CSV.
 * Each one returns at once on a null document, then takes the focus from any open cell editor so
 * the value it holds is stored before the document acts. Export and import both use the row count
 * from [setup] channel in the settings file. Import reads the file, prepares a candidate image
 * without touching the document, and then either reports a rejection or no change, or asks for
 * confirmation listing the adjustments. It applies the image only after OK.
 */
#include "editor/edit_commands.h"

#include "model/channel_csv.h"
#include "model/velmar_doc.h"
#include "platform/atomic_file.h"
#include "platform/profile.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "shell/file_error_text.h"
#include "shell/lang_string.h"
#include "shell/settings_file.h"
#include "templates/command_ids.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// A channel table has 17 short lines; anything far larger is not one.
constexpr std::size_t kMaxCsvSize = 1 << 20;

// Empty or non-numeric text gives 0, "20" gives 16 and "-3" gives 0, so the result always lies in
// 0 to 16.
int TableRows()
{
    const std::string text = GetPrivateProfileString("setup", "channel", "", 20, SettingsFile());
    return static_cast<int>(std::clamp(std::strtoll(text.c_str(), nullptr, 10), 0LL, 16LL));
}

// Replaces only the first "%1"; text without one is returned unchanged.
std::string WithValue(std::string text, const std::string& value)
{
    if (const auto at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

// Clearing the focus makes the focused editor lose it and store its value; with nothing focused,
// nothing happens.
void CommitOpenEditor()
{
    // Editors store what they hold when they lose the focus.
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
}

} // namespace

void CEditCommands::Undo(CVelmarDoc* doc)
{
    if (!doc)
        return;
    CommitOpenEditor();
    doc->Undo();
}

void CEditCommands::Redo(CVelmarDoc* doc)
{
    if (!doc)
        return;
    CommitOpenEditor();
    doc->Redo();
}

void CEditCommands::ExportChannels(QWidget* owner, CVelmarDoc* doc)
{
    if (!doc)
        return;
    CommitOpenEditor();
    std::string stem = doc->GetTitle();
    // "radio.dig" gives the suggested name "radio.csv"; dot > 0 keeps a name such as ".dig" whole.
    if (const auto dot = stem.rfind('.'); dot != std::string::npos && dot > 0)
        stem.erase(dot);
    const std::string path
        = AskFileName(owner, { true, LoadLangString("IDS_CSV_FILTER"), stem + ".csv", {} });
    if (path.empty())
        return;
    FileError error;
    // The open data file is never overwritten by its own export.
    if (IsSameFile(doc->GetPathName(), path))
        error = { FileFault::SameAsInput, path };
    else
        WriteFileAtomically(path, ExportChannelsCsv(*doc, TableRows()), &error);
    if (error.fault != FileFault::None)
        ShowMessageBox(owner, FileErrorMessage("IDS_ERROR_CSV_WRITE", error), LoadLangString("IDS_ERROR"),
            MB_OK | MB_ICONERROR);
}

void CEditCommands::ImportChannels(QWidget* owner, CVelmarDoc* doc)
{
    if (!doc)
        return;
    CommitOpenEditor();
    const std::string path = AskFileName(owner, { false, LoadLangString("IDS_CSV_FILTER"), {}, {} });
    if (path.empty())
        return;
    std::string text;
    FileError error;
    if (!ReadWholeFile(path, kMaxCsvSize, text, &error)) {
        ShowMessageBox(owner, FileErrorMessage("IDS_ERROR_CSV_READ", error), LoadLangString("IDS_ERROR"),
            MB_OK | MB_ICONERROR);
        return;
    }
    const ChannelCsvImport import = PrepareChannelsCsvImport(*doc, text, TableRows());
    if (!import.ok()) {
        ShowMessageBox(owner,
            LoadLangString("IDS_CSV_REJECTED") + "\n" + DescribeChannelsCsvError(import, true),
            LoadLangString("IDS_ERROR"), MB_OK | MB_ICONERROR);
        return;
    }
    // Identical bytes mean the import would change nothing, so no confirmation is asked.
    if (import.image.bytes == doc->Image().bytes) {
        ShowMessageBox(owner, LoadLangString("IDS_CSV_UNCHANGED"), LoadLangString("IDS_PROMPT"),
            MB_OK | MB_ICONINFORMATION);
        return;
    }
    std::string question = LoadLangString("IDS_CSV_CONFIRM");
    if (!import.adjustments.empty()) {
        question += "\n\n" + LoadLangString("IDS_CSV_ADJUSTED");
        const int count = static_cast<int>(import.adjustments.size());
        // At most kShownAdjustments adjustments are listed; the rest are counted in one
        // IDS_CSV_MORE line.
        for (int i = 0; i < std::min(count, kShownAdjustments); ++i)
            question.append("\n").append(
                DescribeChannelsCsvAdjustment(import.adjustments[static_cast<std::size_t>(i)], true));
        if (count > kShownAdjustments)
            question.append("\n").append(
                WithValue(LoadLangString("IDS_CSV_MORE"), std::to_string(count - kShownAdjustments)));
    }
    if (ShowMessageBox(owner, question, LoadLangString("IDS_CONFIRM"), MB_OKCANCEL | MB_ICONEXCLAMATION)
        != IDOK)
        return;
    // The views are refreshed only when applying reports success.
    if (ApplyChannelsCsvImport(*doc, import))
        doc->UpdateAllViews(nullptr);
}
