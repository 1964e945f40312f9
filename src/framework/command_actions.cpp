/*
 * Keeps one QAction per command ID, created lazily by Action, so the menu bar, pop-up menus,
 * toolbar and accelerator tables built from templates share each action's text, icon and
 * shortcuts. Triggering any of them calls Execute, which runs the handler stored by SetHandler.
 */
#include "framework/command_actions.h"

#include "templates/accel_template.h"
#include "templates/menu_template.h"
#include "templates/toolbar_template.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QString>
#include <QToolBar>
#include <QWidget>

#include <utility>
#include <vector>

namespace {
// Maps a template key code to a Qt key. A few named keys come from the switch, and the twelve
// codes from VKEY_F6 - 5 to VKEY_F6 + 6 map to F1 to F12 by offset: VKEY_F6 + 2 gives Key_F1 + 7,
// which is F8. Any other code passes through unchanged.
Qt::Key QtKey(int key)
{
    switch (key) {
    case VKEY_BACK:
        return Qt::Key_Backspace;
    case VKEY_INSERT:
        return Qt::Key_Insert;
    case VKEY_DELETE:
        return Qt::Key_Delete;
    case VKEY_UP:
        return Qt::Key_Up;
    case VKEY_DOWN:
        return Qt::Key_Down;
    default:
        break;
    }
    if (key >= VKEY_F6 - 5 && key <= VKEY_F6 + 6)
        return static_cast<Qt::Key>(Qt::Key_F1 + (key - (VKEY_F6 - 5)));
    // Letters and digits are their ASCII codes in both worlds.
    return static_cast<Qt::Key>(key);
}

// Only the control, shift and alt flags are read; other bits of modifiers are ignored.
QKeySequence Sequence(const AccelEntry& e)
{
    Qt::KeyboardModifiers mods;
    if (e.modifiers & ACCEL_CONTROL)
        mods |= Qt::ControlModifier;
    if (e.modifiers & ACCEL_SHIFT)
        mods |= Qt::ShiftModifier;
    if (e.modifiers & ACCEL_ALT)
        mods |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(mods, QtKey(e.key)));
}
}

CommandActions::CommandActions(QWidget* window)
    : QObject(window)
    , m_window(window)
{
}

QAction* CommandActions::Action(int commandId)
{
    // A second call for the same ID returns the first action, so every builder adds the same
    // object.
    if (QAction* existing = FindAction(commandId))
        return existing;
    auto* action = new QAction(m_window);
    action->setData(commandId);
    action->setObjectName(QStringLiteral("cmd%1").arg(commandId));
    action->setShortcutContext(Qt::WindowShortcut);
    // The action is added to the window so its shortcut works under Qt::WindowShortcut even when
    // it sits in no menu or toolbar.
    m_window->addAction(action);
    // The lambda captures the ID rather than the handler, so SetHandler can replace the handler
    // later.
    connect(action, &QAction::triggered, this, [this, commandId] { Execute(commandId); });
    m_actions.emplace(commandId, action);
    return action;
}

QAction* CommandActions::FindAction(int commandId) const
{
    const auto it = m_actions.find(commandId);
    return it == m_actions.end() ? nullptr : it->second;
}

QMenu* CommandActions::BuildMenu(QMenuBar* bar, const MenuTemplate& t)
{
    // Holds the open pop-ups, innermost last. A Popup entry nests under the top one, or under the
    // bar when none is open, and EndPopup closes it. Entries outside any pop-up are skipped, and
    // an unmatched EndPopup does nothing.
    std::vector<QMenu*> stack;
    QMenu* recentMenu = nullptr;
    for (std::size_t i = 0; i < t.count; ++i) {
        const MenuEntry& e = t.entries[i];
        const QString text = QString::fromUtf8(e.text ? e.text : "");
        switch (e.kind) {
        case MenuEntryKind::Popup: {
            QMenu* menu = stack.empty() ? bar->addMenu(text) : stack.back()->addMenu(text);
            menu->setObjectName(QStringLiteral("menu%1").arg(i));
            stack.push_back(menu);
            break;
        }
        case MenuEntryKind::EndPopup:
            if (!stack.empty())
                stack.pop_back();
            break;
        case MenuEntryKind::Separator:
            if (!stack.empty())
                stack.back()->addSeparator();
            break;
        case MenuEntryKind::Command:
            if (!stack.empty()) {
                QAction* action = Action(e.commandId);
                action->setText(text);
                stack.back()->addAction(action);
            }
            break;
        case MenuEntryKind::RecentFiles:
            if (!stack.empty()) {
                // The placeholder is a disabled plain action, not a command action, and carries
                // the ID as data; with several RecentFiles entries the last one wins.
                m_recentPlaceholder = stack.back()->addAction(text);
                m_recentPlaceholder->setData(e.commandId);
                m_recentPlaceholder->setEnabled(false);
                recentMenu = stack.back();
            }
            break;
        }
    }
    // This is set even when null, so rebuilding from a template without a placeholder clears the
    // menu left by an earlier build.
    m_recentMenu = recentMenu;
    return recentMenu;
}

void CommandActions::BuildPopupMenu(QMenu* menu, const MenuTemplate& t)
{
    for (std::size_t i = 0; i < t.count; ++i) {
        const MenuEntry& e = t.entries[i];
        if (e.kind == MenuEntryKind::Separator) {
            menu->addSeparator();
        } else if (e.kind == MenuEntryKind::Command) {
            QAction* action = Action(e.commandId);
            // Text already set by the menu bar wins over this template's text. Popup, EndPopup and
            // RecentFiles entries are ignored, so commands of nested pop-ups land in this one flat
            // menu.
            if (action->text().isEmpty())
                action->setText(QString::fromUtf8(e.text ? e.text : ""));
            menu->addAction(action);
        }
    }
}

void CommandActions::BuildToolbar(QToolBar* bar, const ToolbarTemplate& t)
{
    bar->setIconSize(QSize(t.buttonWidth, t.buttonHeight));
    for (std::size_t i = 0; i < t.count; ++i) {
        const int id = t.commands[i];
        if (id == 0) {
            bar->addSeparator();
            continue;
        }
        QAction* action = Action(id);
        // An icon that is already set is kept, whether it came from an earlier toolbar or from
        // code.
        if (action->icon().isNull())
            action->setIcon(QIcon(QStringLiteral(":/toolbar/%1.xpm").arg(id)));
        bar->addAction(action);
    }
}

void CommandActions::AddAccelerators(const AccelTemplate& t)
{
    for (std::size_t i = 0; i < t.count; ++i) {
        QAction* action = Action(t.entries[i].commandId);
        // New keys are appended, so a command listed twice in the table gets both keys.
        QList<QKeySequence> keys = action->shortcuts();
        keys.append(Sequence(t.entries[i]));
        action->setShortcuts(keys);
    }
}

void CommandActions::SetHandler(int commandId, std::function<void()> handler)
{
    // Creating the action here gives a handled command its action and connection even when no
    // template names it.
    Action(commandId);
    m_handlers[commandId] = std::move(handler);
}

bool CommandActions::Execute(int commandId)
{
    const auto it = m_handlers.find(commandId);
    if (it == m_handlers.end() || !it->second)
        return false;
    // Copy: the handler may replace itself while it runs.
    const std::function<void()> handler = it->second;
    // The handler may delete this object, for example by closing the window; the signal is then
    // skipped, but true is still returned.
    const QPointer<CommandActions> alive(this);
    handler();
    if (alive)
        Q_EMIT commandExecuted(commandId);
    return true;
}
