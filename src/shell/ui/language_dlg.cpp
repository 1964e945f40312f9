/*
 * Lists the .lang files beside the executable by display name. On OK it stores the chosen file's
 * name under setup/language, makes that file the current language file and refreshes the
 * interface. OnOK rescans the files to map the chosen text back to a file.
 */
#include "shell/ui/language_dlg.h"

#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/ui/message_box.h"
#include "platform/ui/translate_window.h"
#include "shell/file_error_text.h"
#include "shell/lang_string.h"
#include "shell/settings_file.h"
#include "shell/ui/velmar_app.h"
#include "templates/command_ids.h"

#include <QComboBox>
#include <QString>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {
constexpr int kListId = 1014;

// Case is ignored, so a current language path that differs only in letter case still marks its
// entry.
bool SamePathIgnoringCase(const std::string& a, const std::string& b)
{
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}
}

CLanguageDlg::CLanguageDlg(QWidget* parent)
    : CDialog(IDD_LANGUAGE, parent)
{
}

QComboBox* CLanguageDlg::List() const
{
    return GetDlgItemAs<QComboBox>(kListId);
}

std::vector<CLanguageDlg::LanguageEntry> CLanguageDlg::FindLanguageFiles()
{
    std::vector<LanguageEntry> entries;
    for (const std::string& path : LanguageFilesIn(ExecutableDirectory())) {
        LanguageEntry e;
        e.path = path;
        e.name = std::filesystem::path(path).stem().string();
        // A file without [Face] disp shows as "-----"; only a disp that is present but empty gives
        // an empty name, and that entry is skipped.
        e.disp = GetPrivateProfileString("Face", "disp", "-----", 100, e.path);
        entries.push_back(std::move(e));
    }
    return entries;
}

bool CLanguageDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    TranslateWindow(this, IDD_LANGUAGE);
    QComboBox* list = List();
    if (!list)
        return true;
    // Nothing is selected unless the current language file is found, and OK then changes nothing.
    list->setCurrentIndex(-1);
    for (const LanguageEntry& e : FindLanguageFiles()) {
        if (e.disp.empty())
            continue;
        DialogBuilder::AddString(list, QString::fromStdString(e.disp));
        if (SamePathIgnoringCase(e.path, LanguageFile())) {
            // The list's own prefix search picks the first entry beginning with the name.
            const QString disp = QString::fromStdString(e.disp);
            for (int i = 0; i < list->count(); ++i) {
                if (list->itemText(i).startsWith(disp, Qt::CaseInsensitive)) {
                    list->setCurrentIndex(i);
                    break;
                }
            }
        }
    }
    return true;
}

void CLanguageDlg::OnOK()
{
    QComboBox* list = List();
    // No selection means nothing was chosen: the language stays.
    if (list && list->currentIndex() >= 0) {
        const std::string chosen = list->currentText().toStdString();
        // The match is by display name, so among files sharing a disp the first in name order
        // wins.
        for (const LanguageEntry& e : FindLanguageFiles()) {
            if (e.disp.empty() || e.disp != chosen)
                continue;
            FileError error;
            if (!WritePrivateProfileString("setup", "language", e.name, SettingsFile(), &error)) {
                ShowMessageBox(this, FileErrorMessage("IDS_ERROR_SETTINGS_WRITE", error),
                    LoadLangString("IDS_ERROR"), MB_OK | MB_ICONERROR);
            }
            // The language switches even when the settings write failed; the choice then lasts
            // only for this session.
            SetLanguageFile(e.path);
            break;
        }
    }
    if (CVelmarApp* app = CVelmarApp::Instance())
        app->RefreshUi();
    EndDialog(IDOK);
}
