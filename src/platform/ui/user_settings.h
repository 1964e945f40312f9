#pragma once
// The user's own state of the program that is not part of setting.ini: the
// recent-file list and the folder the file dialogs last showed. It is kept in
// one file, velmar.conf, in the user's settings folder $XDG_CONFIG_HOME/velmar
// (~/.config/velmar by default), the folder that also holds the user's
// setting.ini when the program is started by its launcher. UI thread only.

#include <QString>

#include <memory>

class QSettings;

// The full path of velmar.conf.
QString UserSettingsFile();

// The settings in velmar.conf. Moves what earlier versions kept in
// ~/.config/Velmar/Velmar.conf into it the first time, so the user keeps one
// folder.
std::unique_ptr<QSettings> OpenUserSettings();
