/*
 * Keeps at most one Qt translator installed, remembered across calls in function statics, and
 * replaces it when the requested locale changes, setting the default QLocale on each change.
 */
#include "platform/ui/qt_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

bool UseQtLanguage(const std::string& locale)
{
    // QPointer becomes null if the translator is deleted elsewhere, for example with the
    // application object that parents it, so a deleted translator is never removed twice.
    static QPointer<QTranslator> installed;
    static std::string current;
    if (installed && current == locale)
        return true;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    // The recorded locale is cleared before loading, so a failed load leaves nothing recorded and
    // a later call with the same locale tries again.
    current.clear();
    // Dates, sizes and paper names in Qt's dialogs follow the language too.
    QLocale::setDefault(locale.empty() ? QLocale::system() : QLocale(QString::fromStdString(locale)));
    if (locale.empty())
        return false;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QString::fromStdString(locale)), QStringLiteral("qtbase"),
            QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    current = locale;
    return true;
}
