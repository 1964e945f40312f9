/*
 * Writes a tab-separated map of what is on screen when the VELMAR_UI_MAP environment variable
 * names a file: each visible window, widget, menu, menu bar and toolbar action, grid cell and list
 * item, with screen rectangles, flags and text. A map is written once the event loop starts and
 * again after each SIGUSR1. The signal handler only writes a byte to a pipe; a QSocketNotifier on
 * its other end calls WriteMap from the event loop, so no Qt code runs inside the handler.
 */
#include "app/ui_map.h"

#include "grid/grid_ctrl.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Write end of the wake pipe; set before the handler is installed, so OnSignal never sees -1.
int g_wakeFd = -1;

void OnSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe calls here; a full pipe means a dump is pending.
    [[maybe_unused]] const ssize_t written = write(g_wakeFd, &byte, 1);
}

// Tabs and line ends would break the line format.
QString Clean(QString text)
{
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// Moves only the top-left corner to screen coordinates; width and height stay. A 20 by 8 rectangle
// at (10, 5) in a widget whose origin is on screen at (100, 50) becomes 110, 55, 20, 8 with tabs
// between.
QString Rect(const QWidget* widget, const QRect& local)
{
    const QPoint origin = widget->mapToGlobal(local.topLeft());
    return QStringLiteral("%1\t%2\t%3\t%4")
        .arg(origin.x())
        .arg(origin.y())
        .arg(local.width())
        .arg(local.height());
}

QString TextOf(const QWidget* w)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    // An edit that hides what is typed, such as a password field, reports empty text, so the map
    // never carries its contents.
    if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->echoMode() == QLineEdit::Normal ? edit->text() : QString();
    if (const auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->currentText();
    if (const auto* box = qobject_cast<const QGroupBox*>(w))
        return box->title();
    return {};
}

// geometry is a plain function pointer, which the captureless lambdas in WriteWidget convert to.
// position counts every action, hidden ones and separators too, so an action whose data gives no
// nonzero int is named menuN by its place among all the owner's actions: the third becomes menu2.
void WriteActions(QTextStream& out, const QWidget* owner, const QList<QAction*>& actions,
    QRect (*geometry)(const QWidget*, QAction*))
{
    int position = 0;
    for (QAction* action : actions) {
        const QRect r = geometry(owner, action);
        const int id = action->data().toInt();
        if (action->isVisible() && !action->isSeparator() && r.isValid())
            out << "action\t" << (id != 0 ? QString::number(id) : QStringLiteral("menu%1").arg(position))
                << '\t' << Rect(owner, r) << '\t' << (action->isEnabled() ? 'e' : '-') << '\t'
                << Clean(action->text()) << '\n';
        ++position;
    }
}

void WriteWidget(QTextStream& out, const QWidget* w)
{
    QString flags;
    flags += w->isEnabled() ? QLatin1Char('e') : QLatin1Char('-');
    flags += w->hasFocus() ? QLatin1Char('f') : QLatin1Char('-');
    const QString name = w->objectName().isEmpty() ? QStringLiteral("-") : w->objectName();
    out << "widget\t" << name << '\t' << w->metaObject()->className() << '\t' << Rect(w, w->rect()) << '\t'
        << flags << '\t' << Clean(TextOf(w)) << '\n';

    if (const auto* bar = qobject_cast<const QMenuBar*>(w))
        WriteActions(out, bar, bar->actions(),
            [](const QWidget* o, QAction* a) { return static_cast<const QMenuBar*>(o)->actionGeometry(a); });
    else if (const auto* menu = qobject_cast<const QMenu*>(w))
        WriteActions(out, menu, menu->actions(),
            [](const QWidget* o, QAction* a) { return static_cast<const QMenu*>(o)->actionGeometry(a); });
    else if (const auto* toolBar = qobject_cast<const QToolBar*>(w))
        WriteActions(out, toolBar, toolBar->actions(),
            [](const QWidget* o, QAction* a) { return static_cast<const QToolBar*>(o)->actionGeometry(a); });
    else if (const auto* grid = qobject_cast<const CGridCtrl*>(w)) {
        // Cell rectangles are mapped from the viewport to the screen; cells not shown or without a
        // rectangle are skipped.
        for (int row = 0; row < grid->Rows(); ++row) {
            for (int col = 0; col < grid->Columns(); ++col) {
                QRect r;
                if (grid->IsCellShown(row, col) && grid->CellRect(row, col, r))
                    out << "cell\t" << row << '\t' << col << '\t' << Rect(grid->viewport(), r) << '\n';
            }
        }
    } else if (const auto* list = qobject_cast<const QAbstractItemView*>(w); list && list->model()) {
        const QAbstractItemModel* model = list->model();
        for (int row = 0; row < model->rowCount(list->rootIndex()); ++row) {
            const QModelIndex index = model->index(row, 0, list->rootIndex());
            // Only the part that shows: an entry may be wider than its list.
            const QRect r = list->visualRect(index).intersected(list->viewport()->rect());
            if (r.isValid())
                out << "item\t" << row << '\t' << Rect(list->viewport(), r) << '\t'
                    << Clean(index.data().toString()) << '\n';
        }
    }
}

void WriteTree(QTextStream& out, const QWidget* w)
{
    WriteWidget(out, w);
    for (const QObject* child : w->children()) {
        const auto* widget = qobject_cast<const QWidget*>(child);
        // Child windows such as dialogs are skipped here because topLevelWidgets lists them, so
        // each appears once.
        if (widget && widget->isVisible() && !widget->isWindow())
            WriteTree(out, widget);
    }
}

void WriteMap(const QString& path)
{
    // Rises with each map written, so a reader can tell a fresh map from the one before.
    static int sequence = 0;
    // QSaveFile writes to a temporary file that commit puts in place, so a reader sees either the
    // old map or the whole new one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QTextStream out(&file);
    out << "seq\t" << ++sequence << '\n';
    const QWidget* focus = QApplication::focusWidget();
    out << "focus\t" << (focus && !focus->objectName().isEmpty() ? focus->objectName() : QStringLiteral("-"))
        << '\n';
    for (const QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        out << "window\t" << top->winId() << '\t' << Rect(top, top->rect()) << '\t'
            << (top->isActiveWindow() ? 'a' : '-') << '\t' << top->metaObject()->className() << '\t'
            << Clean(top->windowTitle()) << '\n';
        WriteTree(out, top);
    }
    out.flush();
    file.commit();
}
}

void InstallUiMapOnRequest()
{
    const char* target = std::getenv("VELMAR_UI_MAP");
    if (!target || !*target)
        return;
    int fds[2];
    // Non-blocking, so the handler's write cannot stall and the drain loop ends once the pipe is
    // empty; close-on-exec keeps both ends out of child processes. If the pipe fails, nothing is
    // installed and SIGUSR1 keeps its default action.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_wakeFd = fds[1];
    auto* notifier = new QSocketNotifier(fds[0], QSocketNotifier::Read, qApp);
    const QString path = QString::fromLocal8Bit(target);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [fd = fds[0], path] {
        char bytes[16];
        // Empties the pipe so that several signals arriving before this slot runs produce a single
        // map.
        while (read(fd, bytes, sizeof bytes) > 0) { }
        WriteMap(path);
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &action, nullptr);
    // The first map, once the event loop runs: its file tells that requests
    // are now safe to send (before, SIGUSR1 would end the program).
    QTimer::singleShot(0, qApp, [path] { WriteMap(path); });
}
