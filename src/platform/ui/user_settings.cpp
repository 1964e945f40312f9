#include "platform/ui/user_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
QString ConfigHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

// Earlier versions kept the recent-file list beside the settings folder, in
// a folder of their own spelled with a capital letter.
QString FormerFile()
{
    return ConfigHome() + QStringLiteral("/Velmar/Velmar.conf");
}

void MoveFormerSettings(QSettings& settings)
{
    const QString former = FormerFile();
    const QFileInfo formerInfo(former);
    // On a file system that ignores letter case both names are one file.
    if (!formerInfo.exists()
        || formerInfo.canonicalFilePath() == QFileInfo(settings.fileName()).canonicalFilePath())
        return;
    QSettings old(former, QSettings::IniFormat);
    for (const QString& key : old.allKeys()) {
        if (!settings.contains(key))
            settings.setValue(key, old.value(key));
    }
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return;
    QFile::remove(former);
    QDir().rmdir(formerInfo.absolutePath());
}
}

QString UserSettingsFile()
{
    return ConfigHome() + QStringLiteral("/velmar/velmar.conf");
}

std::unique_ptr<QSettings> OpenUserSettings()
{
    auto settings = std::make_unique<QSettings>(UserSettingsFile(), QSettings::IniFormat);
    MoveFormerSettings(*settings);
    return settings;
}
