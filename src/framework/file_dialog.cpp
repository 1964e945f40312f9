/*
 * Shows Qt's non-native open or save dialog for one filter, or lets an installed handler answer
 * instead. The folder of each chosen path is stored in the user settings, so the next request
 * without a folder starts there.
 */
#include "framework/file_dialog.h"

#include "framework/user_settings.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <utility>

namespace {
const QString kLastFolderKey = QStringLiteral("FileDialogs/LastFolder");

// As a function-local static, the handler exists on first use whatever the order of static
// initialisation.
FileDialogHandler& Handler()
{
    static FileDialogHandler handler;
    return handler;
}

// "*.dig" from a filter text such as "Radio Program Data Files(*.dig)".
QString Suffix(const QString& filter)
{
    // For "Files(*.dig)" the text between "*." and the next ")" is "dig", which setDefaultSuffix
    // adds to a typed name that has no extension. A filter lacking either part gives no suffix.
    const qsizetype star = filter.indexOf(QStringLiteral("*."));
    const qsizetype end = filter.indexOf(QLatin1Char(')'), star);
    if (star < 0 || end < 0)
        return {};
    return filter.mid(star + 2, end - star - 2);
}

// The folder of the file last chosen, while it still exists.
std::string LastFolder()
{
    const QString folder = OpenUserSettings()->value(kLastFolderKey).toString();
    // A folder deleted since it was stored is ignored, so the dialog falls back to its own start
    // folder.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder.toStdString() : std::string();
}

std::string Ask(QWidget* owner, const FileDialogRequest& request)
{
    // An installed handler replaces the dialog entirely, and the path it returns is remembered
    // like a chosen one.
    if (Handler())
        return Handler()(request);

    const QString filter = QString::fromStdString(request.filter);
    QFileDialog dialog(owner);
    // Qt's own dialog speaks the program's language; a desktop's native one
    // would speak the desktop's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!request.directory.empty())
        dialog.setDirectory(QString::fromStdString(request.directory));
    dialog.setNameFilters(QStringList { filter });
    dialog.setDefaultSuffix(Suffix(filter));
    if (request.save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.selectFile(QString::fromStdString(request.defaultName));
        // An append target may already exist, so the overwrite question is turned off for it.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, request.append);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst().toStdString();
}
}

std::string AskFileName(QWidget* owner, const FileDialogRequest& request)
{
    FileDialogRequest asked = request;
    if (asked.directory.empty())
        asked.directory = LastFolder();
    const std::string path = Ask(owner, asked);
    if (!path.empty())
        OpenUserSettings()->setValue(kLastFolderKey, QFileInfo(QString::fromStdString(path)).absolutePath());
    return path;
}

FileDialogHandler SetFileDialogHandler(FileDialogHandler handler)
{
    return std::exchange(Handler(), std::move(handler));
}
