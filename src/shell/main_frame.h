#pragma once
// The main window: menu, toolbar with tooltips from the language file, the
// status bar with the configured port, help, dropped files, and the title
// that is always the translated window name. Closing it asks the
// save-changes question and closes the serial port. UI thread only.

#include "radio/ui/radio_host.h"

#include <QMainWindow>

#include <string>

class CommandActions;
class CView;
class QLabel;
class QScrollArea;
class QToolBar;

class CMainFrame : public QMainWindow, public RadioHost
{
    Q_OBJECT
public:
    CMainFrame();
    ~CMainFrame() override;

    CommandActions* Commands() const { return m_commands; }
    QToolBar* ToolBar() const { return m_toolBar; }

    // Places the form view in the client area (scrolled when larger).
    void SetView(CView* view);
    CView* GetActiveView() const { return m_view; }

    // Sizes the window so that the whole view shows without scroll bars,
    // as far as the available area of its screen allows, and centres it in
    // that area. Run once before the window is first shown.
    void ShowWholeView();
    // The room the view has, as if no scroll bar were shown.
    QSize ViewArea() const;
    // Resizes the window so that the view's room is area again after the
    // bars around it changed height (the menu bar of another language),
    // within the screen's available area.
    void KeepViewArea(const QSize& area);

    // Where a window goes whose client area would like to be wanted, with
    // the window frame's margins around it: no larger than available (a
    // scroll bar's extent added across a side that had to be cut, so only
    // that side scrolls), centred in available and never outside it.
    // Returns the client area.
    static QRect PlaceWindow(
        const QSize& wanted, const QMargins& margins, const QRect& available, int scrollBarExtent);

    // Status-bar pane 0: "COM%d" of port.
    void ShowPort(int port) override;
    // The radio dialogs' document and link: the application's.
    CVelmarDoc* RadioDocument() override;
    SerialLink& RadioLink() override;
    void RadioImageReplaced() override;
    QString PortText() const;

    // Window text = the translated window name; the document's title is never shown.
    void OnUpdateFrameTitle();

    // The toolbar tooltip of a command: "IDS_TIP_<id>" cut to 19 bytes
    // (never inside a UTF-8 character); empty for id 0.
    static std::string TooltipText(int commandId);

    // Help file: the language file's name with ".chm", or the shipped
    // ".html" manual when there is no .chm; opened with the desktop's viewer.
    // When the file is missing, or no program could show it, a message says
    // so and names the file, so the user can open it by hand.
    static std::string HelpFilePath();
    void OnHelp();

    // Radio commands (radio_commands.cpp); their dialogs live in src/radio/ui.
    void OnReadRadio();
    void OnWriteRadio();
    // The document's image into the radios on several ports at once, or one
    // after another.
    void OnWriteFleet();
    void OnTestMode();

    // Closes the application's serial link when it is open.
    void CloseSerialLink();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool OnCreate();
    void MoveClientTo(const QRect& client);
    void ShowHelpProblem(const char* key, const std::string& path);

    CommandActions* m_commands = nullptr;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_portPane = nullptr;
    QLabel* m_numPane = nullptr;
    QScrollArea* m_scroll = nullptr;
    CView* m_view = nullptr;
};
