/*
 * Keeps an ordered list of paths in m_files, writes it to keys File1 to FileN of one settings
 * group on every change, and rebuilds it as menu actions inserted before a placeholder. Load, Add
 * and Remove change the list. Save writes it, and UpdateMenu replaces the actions. UpdateMenu does
 * nothing until Attach has given it a menu and a placeholder. Choosing an entry emits fileChosen
 * with that entry's path.
 */
#include "platform/ui/recent_file_list.h"

#include "platform/ui/user_settings.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSettings>

namespace {
const QString kGroup = QStringLiteral("Recent File List");
}

RecentFileList::RecentFileList(int size, QObject* parent)
    : QObject(parent)
    , m_size(size)
{
}

void RecentFileList::Load()
{
    const auto settings = OpenUserSettings();
    settings->beginGroup(kGroup);
    m_files.clear();
    // Every slot from 1 to m_size is read, and empty or repeated paths are skipped, so a gap does
    // not end the list: File1 empty and File2 "a" give ["a"].
    for (int i = 1; i <= m_size; ++i) {
        const QString path = settings->value(QStringLiteral("File%1").arg(i)).toString();
        if (!path.isEmpty() && !m_files.contains(path))
            m_files.append(path);
    }
    UpdateMenu();
}

void RecentFileList::Add(const QString& path)
{
    if (path.isEmpty())
        return;
    m_files.removeAll(path);
    m_files.prepend(path);
    // With size 4 and four files listed, adding a new path gives five, and the oldest at the end
    // is dropped.
    while (m_files.size() > m_size)
        m_files.removeLast();
    Save();
    UpdateMenu();
}

void RecentFileList::Remove(const QString& path)
{
    if (m_files.removeAll(path) == 0)
        return;
    Save();
    UpdateMenu();
}

void RecentFileList::Attach(QMenu* menu, QAction* placeholder)
{
    m_menu = menu;
    m_placeholder = placeholder;
    UpdateMenu();
}

void RecentFileList::Save() const
{
    const auto settings = OpenUserSettings();
    settings->beginGroup(kGroup);
    // Slots past the list's length are removed, so a shorter list leaves no stale keys behind.
    for (int i = 1; i <= m_size; ++i) {
        const QString key = QStringLiteral("File%1").arg(i);
        if (i <= m_files.size())
            settings->setValue(key, m_files.at(i - 1));
        else
            settings->remove(key);
    }
}

void RecentFileList::UpdateMenu()
{
    if (!m_menu || !m_placeholder)
        return;
    // The previous entries are deleted before rebuilding, so repeated updates never pile up
    // actions.
    qDeleteAll(m_entries);
    m_entries.clear();
    m_placeholder->setVisible(m_files.isEmpty());
    // The placeholder's data holds the first command id, and entry i gets firstId + i in both its
    // data and its object name.
    const int firstId = m_placeholder->data().toInt();
    for (int i = 0; i < m_files.size(); ++i) {
        const QString path = m_files.at(i);
        // An "&" of the name is a character, not a mnemonic.
        QString shown = QDir::toNativeSeparators(path);
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Numbers start at 1 and carry a mnemonic, so the third path is shown as "&3 " followed by
        // the path.
        auto* action = new QAction(QStringLiteral("&%1 ").arg(i + 1) + shown, m_menu);
        action->setData(firstId + i);
        action->setObjectName(QStringLiteral("cmd%1").arg(firstId + i));
        m_menu->insertAction(m_placeholder, action);
        // The path is captured by value, so the signal carries the path as it was when this entry
        // was built.
        connect(action, &QAction::triggered, this, [this, path] { Q_EMIT fileChosen(path); });
        m_entries.append(action);
    }
}
