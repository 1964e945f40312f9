/*
 * Builds the main window from the menu, toolbar and accelerator templates, binds the frame's own
 * commands, and owns the status-bar panes and the scroll area that holds the form view. Placement
 * is split in two: PlaceWindow works only on sizes and rectangles, and MoveClientTo turns a client
 * rectangle into a frame position using the margins the platform reports. Toolbar tooltips are
 * taken over by the event filter and come from the language file. Help opens through the desktop's
 * opener. Closing asks the application to save first, then closes the serial link.
 */
#include "shell/main_frame.h"

#include "framework/command_actions.h"
#include "framework/message_box.h"
#include "framework/view.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "settings/lang_string.h"
#include "settings/settings_file.h"
#include "shell/velmar_app.h"
#include "templates/accel_template.h"
#include "templates/command_ids.h"
#include "templates/menu_template.h"
#include "templates/toolbar_template.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>

#include <algorithm>
#include <string>

namespace {
constexpr int kFrameWidth = 900;
constexpr int kFrameHeight = 700;
constexpr std::size_t kTooltipBytes = 19;

// Cuts text to at most max bytes without splitting a UTF-8 sequence.
std::string CutUtf8(const std::string& text, std::size_t max)
{
    if (text.size() <= max)
        return text;
    std::size_t end = max;
    // Steps back while the byte at the cut is a UTF-8 continuation byte (10xxxxxx), so the whole
    // character is dropped. Example: "abcé" is 5 bytes; with max 4, text[4] is the second byte of
    // é, so end becomes 3 and "abc" is returned.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u)
        --end;
    return text.substr(0, end);
}

// The window frame around a top-level window's client area; none before the
// window is shown.
QMargins FrameMargins(const QWidget* window)
{
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
        outer.bottom() - inner.bottom());
}

// frame moved the least so that it lies inside available; a frame larger
// than available keeps its top left corner inside.
QRect MovedInside(QRect frame, const QRect& available)
{
    // Right and bottom are pulled in first, then left and top pushed out, so the later moves win
    // for an oversized frame. Example: a 300-wide frame at x 50 in an area 0..199 first gets right
    // 199 (left -100), then left 0.
    frame.moveRight(std::min(frame.right(), available.right()));
    frame.moveBottom(std::min(frame.bottom(), available.bottom()));
    frame.moveLeft(std::max(frame.left(), available.left()));
    frame.moveTop(std::max(frame.top(), available.top()));
    return frame;
}
}

CMainFrame::CMainFrame()
{
    setObjectName(QStringLiteral("mainFrame"));
    // Qt deletes the frame once a close is accepted; the destructor's CloseSerialLink then does
    // nothing if closeEvent already closed the link, because it checks IsOpen.
    setAttribute(Qt::WA_DeleteOnClose);
    OnCreate();
}

CMainFrame::~CMainFrame()
{
    CloseSerialLink();
}

bool CMainFrame::OnCreate()
{
    m_commands = new CommandActions(this);
    if (const MenuTemplate* menu = FindMenuTemplate(IDR_MAINFRAME))
        m_commands->BuildMenu(menuBar(), *menu);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ctl59392"));
    m_toolBar->setProperty("controlId", 59392);
    m_toolBar->setMovable(true);
    m_toolBar->setFloatable(true);
    m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    if (const ToolbarTemplate* bar = FindToolbarTemplate(IDR_MAINFRAME)) {
        m_commands->BuildToolbar(m_toolBar, *bar);
        // Only buttons that exist now get this frame as event filter, so eventFilter can replace
        // their tooltips; buttons added later are not filtered.
        for (QAction* action : m_toolBar->actions()) {
            if (QWidget* button = m_toolBar->widgetForAction(action))
                button->installEventFilter(this);
        }
    }
    if (const AccelTemplate* accel = FindAccelTemplate(IDR_MAINFRAME))
        m_commands->AddAccelerators(*accel);

    QStatusBar* status = statusBar();
    status->setObjectName(QStringLiteral("ctl59393"));
    status->setSizeGripEnabled(true);
    m_portPane = new QLabel(status);
    m_portPane->setObjectName(QStringLiteral("indicator129"));
    // Each pane's minimum width is its sample text in the pane's own font plus 8 pixels; the port
    // pane is a normal status widget and NUM a permanent one.
    m_portPane->setMinimumWidth(
        QFontMetrics(m_portPane->font()).horizontalAdvance(QStringLiteral("COMX")) + 8);
    status->addWidget(m_portPane);
    m_numPane = new QLabel(status);
    m_numPane->setObjectName(QStringLiteral("indicator59138"));
    m_numPane->setMinimumWidth(QFontMetrics(m_numPane->font()).horizontalAdvance(QStringLiteral("NUM")) + 8);
    status->addPermanentWidget(m_numPane);

    // Only the frame's own commands are bound here; CreateMainFrame binds the rest afterwards
    // through the same CommandActions.
    m_commands->SetHandler(ID_READ_RADIO, [this] { OnReadRadio(); });
    m_commands->SetHandler(ID_WRITE_RADIO, [this] { OnWriteRadio(); });
    m_commands->SetHandler(ID_WRITE_FLEET, [this] { OnWriteFleet(); });
    m_commands->SetHandler(ID_TEST_MODE, [this] { OnTestMode(); });
    m_commands->SetHandler(ID_HELP_FILE, [this] { OnHelp(); });
    m_commands->SetHandler(ID_APP_EXIT, [this] { close(); });

    // Always this size and centred, whatever the window had last time; the
    // view's initial update fits it to the form.
    setGeometry(0, 0, kFrameWidth, kFrameHeight);
    // The window is not shown yet, so the margins are zero, and with extent 0 this only centres
    // the 900x700 client area, shrunk to the screen if needed.
    if (const QScreen* where = screen())
        MoveClientTo(PlaceWindow(size(), FrameMargins(this), where->availableGeometry(), 0));
    ShowPort(GetPrivateProfileInt("setup", "com", 1, SettingsFile()));
    return true;
}

void CMainFrame::SetView(CView* view)
{
    m_view = view;
    // Created on the first call only; later calls replace the widget, and QScrollArea deletes the
    // one it held. Widget resizing is off, so the view keeps its own size and scrolls when larger.
    if (!m_scroll) {
        m_scroll = new QScrollArea(this);
        m_scroll->setObjectName(QStringLiteral("viewScroller"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(false);
        setCentralWidget(m_scroll);
    }
    m_scroll->setWidget(view);
}

QRect CMainFrame::PlaceWindow(
    const QSize& wanted, const QMargins& margins, const QRect& available, int scrollBarExtent)
{
    // At least 1x1, so a tiny available area never gives an empty or negative client size.
    const QSize room = available.size().shrunkBy(margins).expandedTo(QSize(1, 1));
    QSize size = wanted;
    // A cut side scrolls; its scroll bar takes room across the other side.
    if (size.height() > room.height())
        size.rwidth() += scrollBarExtent;
    if (size.width() > room.width())
        size.rheight() += scrollBarExtent;
    // Example: available 1920x1040 at the origin, margins 8,31,8,8, wanted 900x1200, bar 16: room
    // is 1904x1001; the height is cut, so the width grows to 916, and the size becomes 916x1001.
    // The frame fills the height, and the client area starts at y 31.
    size = size.boundedTo(room);
    QRect frame(QPoint(), size.grownBy(margins));
    frame.moveCenter(available.center());
    return MovedInside(frame, available).marginsRemoved(margins);
}

void CMainFrame::MoveClientTo(const QRect& client)
{
    const QMargins margins = FrameMargins(this);
    resize(client.size());
    // A window's position is that of its frame.
    move(client.topLeft() - QPoint(margins.left(), margins.top()));
}

void CMainFrame::ShowWholeView()
{
    if (!m_view || isMaximized() || isFullScreen())
        return;
    const QScreen* where = screen();
    if (!where)
        return;
    // The scroll-bar extent is the style's for this scroll area, so a cut side leaves room for
    // exactly that bar.
    MoveClientTo(PlaceWindow(m_view->ParentSizeToFit(false), FrameMargins(this), where->availableGeometry(),
        style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll)));
}

QSize CMainFrame::ViewArea() const
{
    // The layout is recomputed now, so a menu bar that just changed height already counts.
    // maximumViewportSize ignores scroll bars; the size is empty before SetView.
    if (layout()) {
        layout()->invalidate();
        layout()->activate();
    }
    return m_scroll ? m_scroll->maximumViewportSize() : QSize();
}

void CMainFrame::KeepViewArea(const QSize& area)
{
    // Example: the menu bar grew 4 pixels, so change is (0, 4) and the window grows 4 pixels
    // taller. It grows no more than the available area minus the frame, and keeps its top-left
    // unless that would leave the area.
    const QSize change = area - ViewArea();
    const QScreen* where = screen();
    if (change.isNull() || area.isEmpty() || !where || isMaximized() || isFullScreen())
        return;
    const QRect available = where->availableGeometry();
    const QMargins margins = FrameMargins(this);
    const QRect client(geometry().topLeft(), (size() + change).boundedTo(available.size().shrunkBy(margins)));
    // Moved up or left only as far as needed to stay inside the area.
    MoveClientTo(MovedInside(client.marginsAdded(margins), available).marginsRemoved(margins));
}

void CMainFrame::ShowPort(int port)
{
    m_portPane->setText(QStringLiteral("COM%1").arg(port));
}

CVelmarDoc* CMainFrame::RadioDocument()
{
    CVelmarApp* app = CVelmarApp::Instance();
    return app ? app->GetVelmarDoc() : nullptr;
}

SerialLink& CMainFrame::RadioLink()
{
    // Without an application object there is no radio; a link that is never
    // opened keeps the dialogs harmless.
    static SerialLink unused;
    CVelmarApp* app = CVelmarApp::Instance();
    return app ? app->GetSerialLink() : unused;
}

void CMainFrame::RadioImageReplaced()
{
    if (CVelmarApp* app = CVelmarApp::Instance())
        app->RefreshUi();
}

QString CMainFrame::PortText() const
{
    return m_portPane->text();
}

void CMainFrame::OnUpdateFrameTitle()
{
    setWindowTitle(QString::fromStdString(LoadLangString("IDS_WINDOWNAME")));
}

std::string CMainFrame::TooltipText(int commandId)
{
    // Id 0 comes from a button without an action or with non-integer action data; an empty tip
    // hides the tooltip.
    if (commandId == 0)
        return {};
    return CutUtf8(LoadLangString("IDS_TIP_" + std::to_string(commandId)), kTooltipBytes);
}

std::string CMainFrame::HelpFilePath()
{
    // The stem drops the extension only when the last dot comes after the last slash. Example:
    // "/opt/x/english.lang" gives "/opt/x/english.chm", while "/opt/x.d/english" keeps the whole
    // path.
    const std::string& language = LanguageFile();
    const std::size_t dot = language.rfind('.');
    const std::size_t slash = language.rfind('/');
    const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
        ? language.substr(0, dot)
        : language;
    const std::string chm = stem + ".chm";
    // Otherwise the .chm path is returned even when missing, so OnHelp names that file.
    if (!FileExists(chm) && FileExists(stem + ".html"))
        return stem + ".html";
    return chm;
}

void CMainFrame::OnHelp()
{
    const std::string path = HelpFilePath();
    if (!FileExists(path)) {
        ShowHelpProblem("IDS_HELP_MISSING", path);
        return;
    }
    // The desktop's opener reports by its exit status whether a program
    // showed the file; without one, Qt's own services try.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path))))
            ShowHelpProblem("IDS_HELP_NO_VIEWER", path);
        return;
    }
    // The process is a child of the frame and deletes itself when done; path is copied into the
    // lambdas, so a late report still names the file.
    auto* process = new QProcess(this);
    process->setObjectName(QStringLiteral("helpViewer"));
    connect(process, &QProcess::finished, this, [this, process, path](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        if (status != QProcess::NormalExit || code != 0)
            ShowHelpProblem("IDS_HELP_NO_VIEWER", path);
    });
    connect(process, &QProcess::errorOccurred, this, [this, process, path](QProcess::ProcessError error) {
        // Only a failed start is handled here: then finished never comes, so the process is
        // deleted and reported from this handler.
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        ShowHelpProblem("IDS_HELP_NO_VIEWER", path);
    });
    process->start(opener, { QString::fromStdString(path) });
}

void CMainFrame::ShowHelpProblem(const char* key, const std::string& path)
{
    std::string text = LoadLangString(key);
    // Only the first %s is replaced; a text without one is shown unchanged.
    if (const std::size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, path);
    ShowMessageBox(this, text, LoadLangString("IDS_PROMPT"), MB_OK | MB_ICONINFORMATION);
}

void CMainFrame::CloseSerialLink()
{
    if (CVelmarApp* app = CVelmarApp::Instance()) {
        if (app->GetSerialLink().IsOpen())
            app->GetSerialLink().Close();
    }
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    CWinApp* app = CWinApp::AfxGetApp();
    // A false SaveModified means the save question was cancelled: ignoring the event keeps the
    // window open and the link open. Without an application object the close goes ahead.
    if (app && !app->SaveModified()) {
        event->ignore();
        return;
    }
    CloseSerialLink();
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    if (files.isEmpty())
        return;
    // The drop is accepted only when at least one local file came; the files are then opened one
    // after another through the application.
    event->acceptProposedAction();
    activateWindow();
    if (CWinApp* app = CWinApp::AfxGetApp()) {
        for (const QString& file : files)
            app->OpenDocumentFile(file.toStdString());
    }
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Every tooltip event on a filtered button is consumed, so Qt's default tooltip never shows.
    // The text comes from the command id in the action's data.
    if (event->type() == QEvent::ToolTip) {
        auto* button = qobject_cast<QToolButton*>(watched);
        const QAction* action = button ? button->defaultAction() : nullptr;
        const int id = action ? action->data().toInt() : 0;
        const std::string text = TooltipText(id);
        auto* help = static_cast<QHelpEvent*>(event);
        if (text.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), QString::fromStdString(text), button);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
