#pragma once
// The language of Qt's own texts: the standard buttons of message boxes, the
// file, print and page set-up dialogs, the edit fields' context menus. They
// come from Qt's translation catalogues (Debian: qt6-translations-l10n), so
// they can follow the language the user chose for the program. UI thread only.

#include <string>

// Switches Qt's texts, and the default QLocale of its dates and numbers, to
// locale ("zh_CN"); an empty locale, or one whose catalogue is not
// installed, gives Qt's built-in English texts. Returns true when a catalogue
// was loaded. Windows built afterwards show the new texts.
bool UseQtLanguage(const std::string& locale);
