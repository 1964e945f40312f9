// The main frame: tooltips, menu translation, accelerators, help file
// choice, the About box and the serial port closed with the window.

#include "app/gui_helpers.h"
#include "app/shell_fixture.h"
#include "framework/command_actions.h"
#include "framework/message_box.h"
#include "framework/view.h"
#include "settings/settings_file.h"
#include "shell/main_frame.h"
#include "shell/velmar_app.h"
#include "templates/accel_template.h"
#include "templates/command_ids.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QLabel>
#include <QMargins>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
// 25 ASCII characters; "新建一个空白的数据文件" is 11 characters of 3 bytes each.
const char* const kTipStrings =
    "IDS_TIP_57600=Create a new empty data set\n"
    "IDS_TIP_57601=新建一个空白的数据文件\n"
    "IDS_TIP_32771=Read\n";

// Start writes the settings and an english.lang carrying the tooltip strings, then starts the
// shell. Tests that need other language content write it themselves and call f.Start directly.
class MainFrame : public ::testing::Test {
protected:
    void Start(const std::string& setup = "language=english")
    {
        f.WriteSettings(setup);
        f.WriteFile("english.lang", TestLanguage("English", "EnglishFile", kTipStrings));
        ASSERT_TRUE(f.Start());
    }

    // Maps a command id to the button Qt made for its action on the toolbar; null when the action
    // has no button there.
    QToolButton* ToolButton(int id) const
    {
        QAction* action = f.Frame()->Commands()->FindAction(id);
        return qobject_cast<QToolButton*>(f.Frame()->ToolBar()->widgetForAction(action));
    }

    ShellFixture f;
};
}

struct TooltipCase {
    const char* name;
    int id;
    const char* text;
};

// Gives gtest the case name when printing a parameter, instead of the struct's raw bytes.
void PrintTo(const TooltipCase& c, std::ostream* out)
{
    *out << c.name;
}

class Tooltip : public MainFrame, public ::testing::WithParamInterface<TooltipCase> {};

TEST_P(Tooltip, TextIsCutTo19BytesOnCharacterBoundary)
{
    Start();
    EXPECT_EQ(CMainFrame::TooltipText(GetParam().id), GetParam().text);
}

// Ascii25: the 25-byte tip keeps its first 19 bytes, ending in a space. Utf8NotSplit: 19 bytes
// hold six 3-byte characters plus one byte of the seventh, so the cut falls back to 18 bytes. A
// key absent from the file reads Not Found, and id 0 gives an empty string.
INSTANTIATE_TEST_SUITE_P(Cases, Tooltip,
    ::testing::Values(TooltipCase{"Ascii25", 57600, "Create a new empty "},
        TooltipCase{"Utf8NotSplit", 57601, "新建一个空白"},
        TooltipCase{"Short", 32771, "Read"},
        TooltipCase{"MissingKey", 57603, "Not Found"},
        TooltipCase{"NoCommand", 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainFrame, ToolbarButtonShowsTranslatedTooltipOnHover)
{
    Start();
    ASSERT_TRUE(ActivateWindow(f.Frame()));
    QToolButton* button = ToolButton(ID_FILE_NEW);
    ASSERT_NE(button, nullptr);
    const QPoint local = button->rect().center();
    // A ToolTip help event asks the button for its tip as hovering would, without moving the real
    // cursor.
    QHelpEvent help(QEvent::ToolTip, local, button->mapToGlobal(local));
    QApplication::sendEvent(button, &help);
    EXPECT_EQ(QToolTip::text().toStdString(), "Create a new empty ");
    // Hides the tip so it cannot carry over into a later test.
    QToolTip::hideText();
}

TEST_F(MainFrame, MenuIsTranslatedByPositionAndCommand)
{
    Start();
    const QList<QAction*> top = f.Frame()->menuBar()->actions();
    ASSERT_EQ(top.size(), 5);
    EXPECT_EQ(top[0]->text().toStdString(), "EnglishFile");
    // Keys missing from the language file read "Not Found".
    EXPECT_EQ(top[1]->text().toStdString(), "Not Found");
    EXPECT_EQ(top[2]->text().toStdString(), "Not Found");
    // The translated command text keeps the tab and the shortcut after it.
    EXPECT_EQ(f.Frame()->Commands()->FindAction(ID_FILE_NEW)->text().toStdString(), "English New\tCtrl+N");
    EXPECT_EQ(f.Frame()->Commands()->FindAction(ID_APP_ABOUT)->text().toStdString(), "Not Found");
}

TEST_F(MainFrame, EveryAcceleratorReachesItsCommand)
{
    Start();
    const AccelTemplate* accel = FindAccelTemplate(IDR_MAINFRAME);
    ASSERT_NE(accel, nullptr);
    const struct {
        QKeySequence keys;
        int id;
    } expected[] = {
        {QKeySequence(QStringLiteral("Ctrl+N")), ID_FILE_NEW},
        {QKeySequence(QStringLiteral("Ctrl+O")), ID_FILE_OPEN},
        {QKeySequence(QStringLiteral("Ctrl+S")), ID_FILE_SAVE},
        {QKeySequence(QStringLiteral("Ctrl+P")), ID_FILE_PRINT},
        {QKeySequence(QStringLiteral("Ctrl+R")), ID_READ_RADIO},
        {QKeySequence(QStringLiteral("Ctrl+W")), ID_WRITE_RADIO},
        {QKeySequence(QStringLiteral("Ctrl+T")), ID_TEST_MODE},
        {QKeySequence(QStringLiteral("Ctrl+C")), ID_PORT},
        {QKeySequence(QStringLiteral("Ctrl+L")), ID_LANGUAGE},
        {QKeySequence(QStringLiteral("Ctrl+X")), ID_EDIT_CUT},
        {QKeySequence(QStringLiteral("Shift+Del")), ID_EDIT_CUT},
        {QKeySequence(QStringLiteral("Ctrl+V")), ID_EDIT_PASTE},
        {QKeySequence(QStringLiteral("Shift+Ins")), ID_EDIT_PASTE},
        {QKeySequence(QStringLiteral("Ctrl+Ins")), ID_EDIT_COPY},
        {QKeySequence(QStringLiteral("Ctrl+Z")), ID_EDIT_UNDO},
        {QKeySequence(QStringLiteral("Alt+Backspace")), ID_EDIT_UNDO},
        {QKeySequence(QStringLiteral("Ctrl+Y")), ID_EDIT_REDO},
        {QKeySequence(QStringLiteral("Ctrl+Shift+Z")), ID_EDIT_REDO},
        {QKeySequence(QStringLiteral("Ctrl+Up")), ID_CHANNEL_MOVE_UP},
        {QKeySequence(QStringLiteral("Ctrl+Down")), ID_CHANNEL_MOVE_DOWN},
        {QKeySequence(QStringLiteral("F6")), ID_NEXT_PANE},
        {QKeySequence(QStringLiteral("Shift+F6")), ID_PREV_PANE},
    };
    // With the count check, a key added to the template without a row here fails, while the loop
    // proves each row is bound.
    EXPECT_EQ(accel->count, std::size(expected));
    for (const auto& e : expected) {
        QAction* action = f.Frame()->Commands()->FindAction(e.id);
        ASSERT_NE(action, nullptr) << e.id;
        // Commands such as cut and paste carry two keys, so the whole shortcut list is searched.
        EXPECT_TRUE(action->shortcuts().contains(e.keys)) << e.keys.toString().toStdString();
    }

    // The clipboard and undo keys with nothing to act on, and the pane keys
    // nobody handles, do nothing; the port key reaches its handler.
    ASSERT_TRUE(ActivateWindow(f.Frame()));
    int ran = 0;
    // The counter shows the port key ran its handler exactly once; the keys pressed before it must
    // not reach it.
    f.Frame()->Commands()->SetHandler(ID_PORT, [&ran] { ++ran; });
    for (Qt::Key key : {Qt::Key_X, Qt::Key_V, Qt::Key_Z})
        QTest::keyClick(f.Frame(), key, Qt::ControlModifier);
    QTest::keyClick(f.Frame(), Qt::Key_F6);
    QTest::keyClick(f.Frame(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ran, 1);
    // f.boxes collects the message boxes shown during the test; none may appear for these keys.
    EXPECT_TRUE(f.boxes.empty());
}

struct HelpCase {
    const char* name;
    bool chm;
    bool html;
    const char* expected;
};

void PrintTo(const HelpCase& c, std::ostream* out)
{
    *out << c.name;
}

class HelpFile : public MainFrame, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(HelpFile, FollowsLanguageFileName)
{
    // chinese.lang is written before Start, which itself writes only english.lang.
    f.WriteFile("chinese.lang", TestLanguage("Chinese", "ChineseFile"));
    if (GetParam().chm)
        f.WriteFile("chinese.chm", "x");
    if (GetParam().html)
        f.WriteFile("chinese.html", "<html></html>");
    Start("language=chinese");
    EXPECT_EQ(CMainFrame::HelpFilePath(), f.Path(GetParam().expected));
}

// The help path is the language file's name with .chm or .html. It is .chm when that file exists
// or when neither does, and .html only when it is the sole one present.
INSTANTIATE_TEST_SUITE_P(Cases, HelpFile,
    ::testing::Values(HelpCase{"Neither", false, false, "chinese.chm"},
        HelpCase{"ChmOnly", true, false, "chinese.chm"},
        HelpCase{"HtmlOnly", false, true, "chinese.html"},
        HelpCase{"Both", true, true, "chinese.chm"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainFrame, AboutBoxIsTranslatedAndClosesWithEscape)
{
    f.WriteSettings("language=english");
    // The numbered keys carry the About box's texts: 100 the caption, 1015 and 1027 the labels
    // named ctl1015 and ctl1027.
    f.WriteFile("english.lang", TestLanguage("English", "EnglishFile")
            + "100=About Test\n1015=Test 1.0\n1027=Further line\n");
    ASSERT_TRUE(f.Start());
    std::string caption, product, further;
    // Texts are read before Escape closes the box; a missing label leaves its string empty, which
    // the checks below then report.
    const ModalAnswer answer = WhenModalShown([&](QWidget* dialog) {
        caption = dialog->windowTitle().toStdString();
        if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("ctl1015")))
            product = label->text().toStdString();
        if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("ctl1027")))
            further = label->text().toStdString();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    ASSERT_TRUE(f.Frame()->Commands()->Execute(ID_APP_ABOUT));
    EXPECT_EQ(caption, "About Test");
    EXPECT_EQ(product, "Test 1.0");
    EXPECT_EQ(further, "Further line");
}

TEST_F(MainFrame, ClosingWindowClosesOpenSerialPort)
{
    // A pseudo-terminal gives a real serial device. Its slave path is written as COM1 under ports,
    // and com=1 selects it.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    // grantpt and unlockpt must both succeed before the slave end can be opened.
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string slave = ptsname(master);
    f.WriteSettings("language=english\ncom=1\n\n[ports]\nCOM1=" + slave);
    f.WriteFile("english.lang", TestLanguage("English", "EnglishFile"));
    ASSERT_TRUE(f.Start());

    SerialLink& link = f.App()->GetSerialLink();
    ASSERT_EQ(link.Open(1, 9600), 1);
    ASSERT_TRUE(f.Frame()->close());
    EXPECT_FALSE(link.IsOpen());
    // The master is closed only after the check, so the slave stays usable while the app holds it.
    close(master);
}

struct PlacementCase
{
    const char* name;
    QSize wanted;
    QMargins margins;
    QRect available;
    // The rectangle returned is the client area, not the frame.
    QRect expected; // the client area
};

void PrintTo(const PlacementCase& c, std::ostream* out)
{
    *out << c.name;
}

class Placement : public ::testing::TestWithParam<PlacementCase>
{
};

// The window is centred in the screen's available area and never leaves it:
// a screen too small for the whole form gets a window as large as the area,
// scrolling only the side that was cut.
TEST_P(Placement, CentresWithinTheAvailableArea)
{
    const PlacementCase& c = GetParam();
    EXPECT_EQ(CMainFrame::PlaceWindow(c.wanted, c.margins, c.available, 14), c.expected);
}

// RoomEnough: (1280-852)/2 = 214 and (1024-701)/2 = 161. TooLow: height is clipped to 600, and
// width grows by the 14 passed in (852+14 = 866), so x = (1024-866)/2 = 79. TooNarrowAndLow: width
// 866 exceeds 800, so the whole area is used. FrameMargins: 600-30-4 = 566 high at y 30.
// SecondScreen: 1920+214 = 2134.
INSTANTIATE_TEST_SUITE_P(Screens, Placement,
    ::testing::Values(
        PlacementCase { "RoomEnough", { 852, 701 }, {}, { 0, 0, 1280, 1024 }, { 214, 161, 852, 701 } },
        PlacementCase { "TooLow", { 852, 701 }, {}, { 0, 0, 1024, 600 }, { 79, 0, 866, 600 } },
        PlacementCase { "TooNarrowAndLow", { 852, 701 }, {}, { 0, 0, 800, 600 }, { 0, 0, 800, 600 } },
        PlacementCase { "PanelAtTheTop", { 852, 701 }, {}, { 0, 27, 1024, 573 }, { 79, 27, 866, 573 } },
        PlacementCase {
            "FrameMargins", { 852, 701 }, { 4, 30, 4, 4 }, { 0, 0, 1024, 600 }, { 79, 30, 866, 566 } },
        PlacementCase { "SecondScreen", { 852, 701 }, {}, { 1920, 0, 1280, 1024 }, { 2134, 161, 852, 701 } }),
    [](const auto& info) { return std::string(info.param.name); });

// A language whose menu bar is taller (here a menu title of two lines; CJK
// titles are a pixel taller than Latin ones) would take room from the form;
// the window grows instead, so the whole form still shows without scroll bars.
TEST_F(MainFrame, LanguageSwitchKeepsTheWholeFormInView)
{
    // The doubled backslash writes the two characters \n into the file, rather than a real newline
    // that would end the line.
    f.WriteFile("tall.lang", TestLanguage("Tall", "Two\\nlines"));
    Start();
    const QWidget* view = f.Frame()->GetActiveView();
    ASSERT_NE(view, nullptr);
    // This is the baseline: before the switch, the view area matches the form exactly.
    ASSERT_EQ(f.Frame()->ViewArea(), view->size());
    const int menuHeight = f.Frame()->menuBar()->height();
    const int frameHeight = f.Frame()->height();

    SetLanguageFile(f.Path("tall.lang"));
    f.App()->RefreshUi();

    const int grown = f.Frame()->menuBar()->height() - menuHeight;
    ASSERT_GT(grown, 0);
    // The frame grows by exactly what the menu bar gained, so the view area keeps the form's size.
    EXPECT_EQ(f.Frame()->height(), frameHeight + grown);
    EXPECT_EQ(f.Frame()->ViewArea(), view->size());
    EXPECT_TRUE(f.Frame()->screen()->availableGeometry().contains(f.Frame()->frameGeometry()));
}

// Every new or opened document fits the window to the form again, but only
// by shrinking it: a window the user made smaller stays as it is.
TEST_F(MainFrame, NewDocumentShrinksTheWindowToTheFormOnly)
{
    Start();
    // The size Start fitted to the form is the reference for both halves.
    const QSize fitted = f.Frame()->size();
    f.Frame()->resize(fitted + QSize(120, 80));
    ASSERT_TRUE(f.Frame()->Commands()->Execute(ID_FILE_NEW));
    EXPECT_EQ(f.Frame()->size(), fitted);

    // Only the height is cut, by 50, so fitting would need the window to grow, which it does not.
    f.Frame()->resize(fitted - QSize(0, 50));
    ASSERT_TRUE(f.Frame()->Commands()->Execute(ID_FILE_NEW));
    EXPECT_EQ(f.Frame()->size(), fitted - QSize(0, 50));
}

// Help with no program to show the manual says where the manual is; so does
// a manual that is missing. The desktop's opener is a script here.
struct HelpViewerCase
{
    const char* name;
    const char* opener; // the script's body, or nullptr for none on the path
    bool manual;
    const char* expectedKey; // the box shown, or nullptr for none
};

void PrintTo(const HelpViewerCase& c, std::ostream* out)
{
    *out << c.name;
}

class HelpViewer : public MainFrame, public ::testing::WithParamInterface<HelpViewerCase>
{
};

TEST_P(HelpViewer, SaysWhereTheManualIsWhenNothingShowsIt)
{
    const HelpViewerCase& c = GetParam();
    // The bin directory holding only the xdg-open script becomes the whole PATH, so no desktop
    // opener of the system runs.
    std::filesystem::create_directory(f.Path("bin"));
    const std::string opened = f.Path("opened.txt");
    if (c.opener) {
        f.WriteFile(
            "bin/xdg-open", std::string("#!/bin/sh\necho \"$1\" > ") + opened + "\n" + c.opener + "\n");
        // perms replaces every bit, so the script is left readable, writable and executable by its
        // owner only.
        std::filesystem::permissions(f.Path("bin/xdg-open"), std::filesystem::perms::owner_all);
    }
    if (c.manual)
        f.WriteFile("english.html", "<html></html>");
    // The shebang names /bin/sh by full path and echo is a shell builtin, so the script runs with
    // nothing else on PATH.
    const ScopedEnv path("PATH", f.Path("bin").c_str());
    f.WriteSettings("language=english");
    f.WriteFile("english.lang",
        TestLanguage("English", "EnglishFile",
            "IDS_HELP_MISSING=English no manual %s\nIDS_HELP_NO_VIEWER=English no viewer %s\n"));
    ASSERT_TRUE(f.Start());

    ASSERT_TRUE(f.Frame()->Commands()->Execute(ID_HELP_FILE));
    // The opener runs on its own; wait until it has ended and been heard.
    QElapsedTimer clock;
    clock.start();
    // The wait ends once no child named helpViewer remains, or after 10000 ms, checking every 10
    // ms.
    while (f.Frame()->findChild<QProcess*>(QStringLiteral("helpViewer")) && clock.elapsed() < 10000)
        QTest::qWait(10);

    // With no manual, the path named is the .chm one, as in HelpFile's Neither case.
    const std::string manual = f.Path(c.manual ? "english.html" : "english.chm");
    if (!c.expectedKey) {
        EXPECT_TRUE(f.boxes.empty());
    } else {
        ASSERT_EQ(f.boxes.size(), 1u);
        EXPECT_EQ(f.boxes[0].text, std::string(c.expectedKey) + " " + manual);
        EXPECT_EQ(f.boxes[0].type, MB_OK | MB_ICONINFORMATION);
    }
    if (c.opener && c.manual) {
        // echo adds the trailing newline after the manual's path.
        EXPECT_EQ(TempDir::ReadFile(opened), manual + "\n");
    }
}

// Exit 3 from the opener gives the no-viewer box, the same as having no opener at all. Exit 0
// shows no box unless the manual is missing.
INSTANTIATE_TEST_SUITE_P(Cases, HelpViewer,
    ::testing::Values(HelpViewerCase { "ViewerShowsIt", "exit 0", true, nullptr },
        HelpViewerCase { "OpenerFindsNoViewer", "exit 3", true, "English no viewer" },
        HelpViewerCase { "NoOpener", nullptr, true, "English no viewer" },
        HelpViewerCase { "NoManual", "exit 0", false, "English no manual" }),
    [](const auto& info) { return std::string(info.param.name); });
