// Every text the shipped language files put on the screen: the main window
// (title, menus, toolbar tips, status bar, settings panel, channel table and
// the in-place lists) and every dialog the menus open, in both languages, on
// the offscreen platform. No text may read "Not Found", the English screens
// may not fall back to the templates' Chinese, and no visible label, button,
// list entry or frame title may be cut off by the control that holds it, also
// the texts that only a failed transfer shows. Qt's own dialogs speak the
// chosen language; the whole form shows; drop-down lists fit.

#include "editor/velmar_view.h"
#include "framework/command_actions.h"
#include "framework/message_box.h"
#include "grid/grid_ctrl.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "radio/ui/test_mode_dlg.h"
#include "radio/ui/transfer_dlg.h"
#include "settings/lang_string.h"
#include "settings/settings_file.h"
#include "settings_fixture.h"
#include "shell/main_frame.h"
#include "shell/velmar_app.h"
#include "support/fake_devices.h"
#include "support/radio_sim_process.h"
#include "templates/command_ids.h"
#include "templates/toolbar_template.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLanguageList = 1014;
constexpr int kToneList = 1019;

struct ScreenText
{
    std::string where;
    QString text;
    // Each language lists itself in its own script, whatever the interface language.
    bool ownScript = false;
};

bool HasCjk(const QString& text)
{
    for (const QChar c : text) {
        if ((c.unicode() >= 0x3000 && c.unicode() <= 0x9FFF)
            || (c.unicode() >= 0xFF00 && c.unicode() <= 0xFFEF))
            return true;
    }
    return false;
}

QString Where(const QWidget* w)
{
    const QVariant id = w->property("controlId");
    return QString::fromLatin1(w->metaObject()->className())
        + (id.isValid() ? QStringLiteral(" ") + QString::number(id.toInt()) : QString());
}

QString Visible(QString text)
{
    // "&&" is a literal ampersand; a single one marks the mnemonic.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text.section(QLatin1Char('\t'), 0, 0);
}

// Why a visible control cuts its text off, or "" when it shows it whole.
std::string CutOff(const QWidget* w)
{
    if (!w->isVisibleTo(w->window()))
        return {};
    const QFontMetrics metrics(w->font());
    QString text;
    int room = w->width();
    int height = w->height();
    int flags = Qt::TextSingleLine;
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty() || label->textFormat() != Qt::PlainText)
            return {};
        text = label->text();
        const QRect inner = label->contentsRect();
        room = inner.width() - 2 * label->margin();
        height = inner.height();
        flags = label->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
    } else if (const auto* group = qobject_cast<const QGroupBox*>(w)) {
        text = Visible(group->title());
        room -= 2 * w->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
        height = metrics.height();
    } else if (const auto* push = qobject_cast<const QPushButton*>(w)) {
        text = Visible(push->text());
        room -= 2 * w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w);
    } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
        // A closed list shows its selected entry; every entry may be selected.
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.frame = combo->hasFrame();
        const QRect field
            = w->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, w);
        for (int i = 0; i < combo->count(); ++i) {
            const int needed = metrics.horizontalAdvance(combo->itemText(i));
            if (needed > field.width() - 2)
                return "entry \"" + combo->itemText(i).toStdString() + "\" needs " + std::to_string(needed)
                    + " px, has " + std::to_string(field.width() - 2);
        }
        return {};
    } else if (const auto* tool = qobject_cast<const QToolButton*>(w)) {
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return {};
        text = Visible(tool->text());
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        // Check boxes and radio buttons: the indicator and its gap come first.
        text = Visible(button->text());
        const bool radio = button->inherits("QRadioButton");
        room -= w->style()->pixelMetric(
                    radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, w)
            + w->style()->pixelMetric(
                radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
    } else {
        return {};
    }
    if (text.isEmpty())
        return {};
    const QRect needed = metrics.boundingRect(QRect(0, 0, std::max(room, 1), 100000), flags, text);
    if (needed.width() <= room && needed.height() <= height)
        return {};
    return "\"" + text.toStdString() + "\" needs " + std::to_string(needed.width()) + "x"
        + std::to_string(needed.height()) + " px, has " + std::to_string(room) + "x" + std::to_string(height);
}

void CollectMenu(const QList<QAction*>& actions, const std::string& where, std::vector<ScreenText>& out)
{
    for (QAction* action : actions) {
        if (action->isSeparator())
            continue;
        out.push_back({ where, action->text() });
        if (action->menu())
            CollectMenu(
                action->menu()->actions(), where + " > " + Visible(action->text()).toStdString(), out);
    }
}

// The texts of root and everything inside it, hidden controls included.
std::vector<ScreenText> Collect(QWidget* root)
{
    std::vector<ScreenText> out;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        const std::string where = Where(w).toStdString();
        if (w->isWindow())
            out.push_back({ where + " title", w->windowTitle() });
        out.push_back({ where + " tooltip", w->toolTip() });
        if (const auto* label = qobject_cast<QLabel*>(w))
            out.push_back({ where, label->text() });
        else if (const auto* button = qobject_cast<QAbstractButton*>(w))
            out.push_back({ where, button->text() });
        else if (const auto* group = qobject_cast<QGroupBox*>(w))
            out.push_back({ where, group->title() });
        else if (const auto* edit = qobject_cast<QLineEdit*>(w))
            out.push_back({ where, edit->text() });
        if (const auto* combo = qobject_cast<QComboBox*>(w)) {
            const bool languages = w->property("controlId").toInt() == kLanguageList;
            for (int i = 0; i < combo->count(); ++i)
                out.push_back({ where + " entry " + std::to_string(i), combo->itemText(i), languages });
        }
        if (const auto* grid = qobject_cast<CGridCtrl*>(w)) {
            for (int r = 0; r < grid->Rows(); ++r) {
                for (int c = 0; c < grid->Columns(); ++c)
                    out.push_back({ where + " cell " + std::to_string(r) + "," + std::to_string(c),
                        grid->CellText(r, c) });
            }
        }
        if (auto* bar = qobject_cast<QMenuBar*>(w))
            CollectMenu(bar->actions(), "menu", out);
    }
    return out;
}

// A started application on the shipped setting.ini and language files, with
// the ports mapped to devices that do not exist so nothing real is touched.
class ScreenTexts : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        m_home = std::make_unique<ShippedHome>(GetParam());
        m_previousBoxes = SetMessageBoxHandler([this](const MessageBoxRecord& box) {
            m_boxes.push_back(box);
            return static_cast<int>(IDOK);
        });
        m_app = std::make_unique<CVelmarApp>();
        ASSERT_TRUE(m_app->InitInstance());
        m_frame = m_app->GetMainFrame();
        ASSERT_NE(m_frame, nullptr);
        m_frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame));
    }

    void TearDown() override
    {
        m_app.reset();
        SetMessageBoxHandler(m_previousBoxes);
        m_home.reset();
    }

    bool English() const { return std::string(GetParam()) == "english"; }

    // Switches to the other shipped language as the language dialog does.
    void SwitchLanguage()
    {
        m_english = !m_english;
        SetLanguageFile(m_home->Path() + (m_english ? "/english.lang" : "/chinese.lang"));
        m_app->RefreshUi();
    }

    void Check(const std::vector<ScreenText>& texts, const std::string& screen) const
    {
        for (const ScreenText& t : texts) {
            EXPECT_FALSE(t.text.contains(QStringLiteral("Not Found")))
                << GetParam() << ", " << screen << ": " << t.where;
            if (m_english && !t.ownScript) {
                EXPECT_FALSE(HasCjk(t.text))
                    << screen << ": " << t.where << " shows \"" << t.text.toStdString() << "\"";
            }
        }
    }

    void CheckFit(QWidget* root, const std::string& screen) const
    {
        QList<QWidget*> widgets = root->findChildren<QWidget*>();
        for (QWidget* w : widgets) {
            const std::string why = CutOff(w);
            EXPECT_EQ(why, "") << GetParam() << ", " << screen << ": " << Where(w).toStdString()
                               << " cuts off its text";
        }
    }

    // Runs open (which shows a modal dialog and returns when it closes) and
    // inspects the dialog once it is up, then lets finish close it.
    // Qt's own dialogs (ownDialog false) are checked for their language
    // only, not for the fit of their texts, which Qt lays out.
    void WithModal(const std::function<void()>& open, const std::string& screen,
        const std::function<void(QWidget*)>& finish = {}, bool ownDialog = true)
    {
        bool seen = false;
        QTimer timer;
        timer.setInterval(10);
        QElapsedTimer clock;
        clock.start();
        QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!seen && modal && modal->isVisible()) {
                seen = true;
                Check(Collect(modal), screen);
                if (ownDialog)
                    CheckFit(modal, screen);
                if (finish)
                    finish(modal);
                else
                    QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
            } else if (clock.elapsed() > 10000 && modal) {
                QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
            }
        });
        timer.start();
        open();
        timer.stop();
        EXPECT_TRUE(seen) << screen << " never showed";
    }

    void RunCommand(int commandId, const std::string& screen,
        const std::function<void(QWidget*)>& finish = {}, bool ownDialog = true)
    {
        QAction* action = m_frame->Commands()->FindAction(commandId);
        ASSERT_NE(action, nullptr) << commandId;
        WithModal([action] { action->trigger(); }, screen, finish, ownDialog);
    }

    std::unique_ptr<ShippedHome> m_home;
    std::unique_ptr<CVelmarApp> m_app;
    bool m_english = English();
    CMainFrame* m_frame = nullptr;
    std::vector<MessageBoxRecord> m_boxes;
    MessageBoxHandler m_previousBoxes;
};

TEST_P(ScreenTexts, MainWindowShowsEveryTextWhole)
{
    std::vector<ScreenText> texts = Collect(m_frame);
    if (const ToolbarTemplate* toolbar = FindToolbarTemplate(IDR_MAINFRAME)) {
        for (std::size_t i = 0; i < toolbar->count; ++i) {
            if (toolbar->commands[i] != 0)
                texts.push_back({ "toolbar tip " + std::to_string(toolbar->commands[i]),
                    QString::fromStdString(CMainFrame::TooltipText(toolbar->commands[i])) });
        }
    }
    Check(texts, "main window");
    CheckFit(m_frame, "main window");
    EXPECT_TRUE(FileExists(CMainFrame::HelpFilePath())) << CMainFrame::HelpFilePath();
}

TEST_P(ScreenTexts, EveryDialogShowsEveryTextWhole)
{
    RunCommand(ID_APP_ABOUT, "About");
    RunCommand(ID_LANGUAGE, "Language");
    RunCommand(ID_PORT, "Communication port");
    RunCommand(ID_READ_RADIO, "Read");
    RunCommand(ID_WRITE_RADIO, "Write");
    RunCommand(ID_VERIFY_RADIO, "Verify");
    RunCommand(ID_WRITE_FLEET, "Write to several radios");
    RunCommand(ID_TEST_MODE, "Test-mode password");
    CTestModeDlg calibration(m_frame);
    WithModal([&calibration] { calibration.DoModal(); }, "Test mode");
}

TEST_P(ScreenTexts, PortDialogTipsNameTheDevices)
{
    // COM2 through a stable name, as /dev/serial/by-id/... links are used.
    const std::string node = m_home->Path() + "/ttyNode";
    const std::string link = m_home->Path() + "/usb-Example_Cable-if00-port0";
    TempDir::WriteFile(node, "");
    std::filesystem::create_symlink(node, link);
    WritePrivateProfileString("ports", "COM2", link, m_home->Path() + "/setting.ini");
    RunCommand(ID_PORT, "Communication port", [this, link, node](QWidget* dialog) {
        for (int n = 1; n <= 8; ++n) {
            QWidget* button = dialog->findChild<QWidget*>(QStringLiteral("ctl%1").arg(1000 + n));
            ASSERT_NE(button, nullptr) << n;
            const std::string device = n == 2 ? link : m_home->Device(n);
            EXPECT_TRUE(button->toolTip().startsWith(QString::fromStdString(device)))
                << n << ": " << button->toolTip().toStdString();
        }
        auto* second = dialog->findChild<QWidget*>(QStringLiteral("ctl1002"));
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(second->toolTip().contains(QString::fromStdString("-> " + node)))
            << second->toolTip().toStdString();
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    });
}

// With serial devices that no COM number leads to, the dialog lists them
// beside the ports: the heading and the button read whole, in the language.
TEST_P(ScreenTexts, PortDialogWithDevicesWithoutANumber)
{
    FakeDevices devices;
    devices.AddCdc("ttyACM0", "usb-Example_Inc._Programming_Cable_0001-if00");
    devices.AddUart("ttyS0", "4");
    DeviceRootScope scope(devices.Root());
    RunCommand(ID_PORT, "Communication port with devices", [](QWidget* dialog) {
        auto* assign = dialog->findChild<QAbstractButton*>(QStringLiteral("ctl1182"));
        ASSERT_NE(assign, nullptr);
        EXPECT_TRUE(assign->isVisible());
        EXPECT_TRUE(assign->text().endsWith(QStringLiteral("COM9"))) << assign->text().toStdString();
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    });
}

// A radio that cannot be reached still gets a message in the user's language.
TEST_P(ScreenTexts, ReadWithoutARadioExplainsItself)
{
    RunCommand(ID_READ_RADIO, "Read", [](QWidget* dialog) {
        auto* ok = dialog->findChild<QAbstractButton*>(QStringLiteral("ctl1"));
        ASSERT_NE(ok, nullptr);
        QMetaObject::invokeMethod(ok, "click", Qt::QueuedConnection);
    });
    ASSERT_FALSE(m_boxes.empty());
    for (const MessageBoxRecord& box : m_boxes) {
        Check({ { "message text", QString::fromStdString(box.text) },
                  { "message caption", QString::fromStdString(box.caption) } },
            "port error");
    }
}

// Qt's own texts: the buttons of a message box, of the open and save
// dialogs and of the page set-up, in the chosen language, and again in the
// other language after a switch at run time.
TEST_P(ScreenTexts, QtsOwnDialogsSpeakTheChosenLanguage)
{
    const MessageBoxHandler recorder = SetMessageBoxHandler({});
    const auto checkButtons = [](const std::string& screen, bool english) {
        return [screen, english](QWidget* dialog) {
            int checked = 0;
            for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
                const QString text = Visible(button->text());
                // Words only: arrows, digits and file names ("..") say nothing.
                const bool words
                    = HasCjk(text) || text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2}")));
                if (!button->isVisible() || !words)
                    continue;
                ++checked;
                EXPECT_EQ(HasCjk(text), !english) << screen << ": button \"" << text.toStdString() << "\"";
            }
            EXPECT_GT(checked, 0) << screen;
            QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        };
    };
    const auto checkAll = [&] {
        const std::string language = m_english ? "english" : "chinese";
        WithModal([this] { ShowMessageBox(m_frame, "?", "?", MB_YESNOCANCEL); }, language + " message box",
            checkButtons(language + " message box", m_english), false);
        for (const auto& [id, name] :
            { std::pair { ID_FILE_OPEN, " open dialog" }, std::pair { ID_FILE_SAVE_AS, " save dialog" },
                std::pair { ID_FILE_PRINT_SETUP, " page set-up" } })
            RunCommand(id, language + name, checkButtons(language + name, m_english), false);
    };
    checkAll();
    SwitchLanguage();
    checkAll();
    SetMessageBoxHandler(recorder);
}

// The window shows the whole form without scroll bars in either language,
// also after switching languages at run time (the menu bar's height differs).
TEST_P(ScreenTexts, WholeFormShowsWithoutScrollBars)
{
    const auto check = [this](const std::string& when) {
        QApplication::processEvents();
        const auto* scroller = m_frame->findChild<QScrollArea*>(QStringLiteral("viewScroller"));
        ASSERT_NE(scroller, nullptr);
        EXPECT_FALSE(scroller->verticalScrollBar()->isVisible()) << when;
        EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible()) << when;
        EXPECT_EQ(m_frame->ViewArea(), scroller->widget()->size()) << when;
    };
    check(GetParam());
    SwitchLanguage();
    check(std::string("after switching from ") + GetParam());
    SwitchLanguage();
    check(std::string("after switching back to ") + GetParam());
}

// Every list of the window drops down below itself with at most about 20
// rows, and at least as wide as its longest entry; the tone list of the
// channel table too.
TEST_P(ScreenTexts, DropDownsFitTheirEntriesAndTheScreen)
{
    QList<QComboBox*> lists;
    for (QComboBox* combo : m_frame->findChildren<QComboBox*>()) {
        if (combo->isVisibleTo(m_frame) || combo->property("controlId").toInt() == kToneList)
            lists.append(combo);
    }
    ASSERT_GT(lists.size(), 10);
    for (QComboBox* combo : lists) {
        const std::string where = Where(combo).toStdString();
        combo->showPopup();
        QWidget* popup = combo->view()->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup)) << where;
        const int rowHeight = combo->view()->sizeHintForRow(0);
        EXPECT_LE(combo->view()->height(), 21 * rowHeight) << where;
        EXPECT_GE(combo->view()->viewport()->width(), combo->view()->sizeHintForColumn(0)) << where;
        EXPECT_TRUE(popup->geometry().top() >= combo->mapToGlobal(QPoint(0, 0)).y() + combo->height() / 2
            || popup->geometry().bottom() <= combo->mapToGlobal(QPoint(0, 0)).y())
            << where << ": the list drops below (or above) its control, not over it";
        combo->hidePopup();
    }
}

// The status line of the transfer dialog shows whole every text it can
// hold: the search with its dots, progress, and the failures that appear
// only when a transfer fails, first for real against a radio that fails.
TEST_P(ScreenTexts, TransferStatusLinesShowWhole)
{
    RadioSimProcess radio({ "--short-block", "0x200", "--refuse-write", "0x200" });
    ASSERT_TRUE(radio.Started());
    WritePrivateProfileString("ports", "COM1", radio.path(), m_home->Path() + "/setting.ini");
    for (const auto& [command, failure] : { std::pair { ID_READ_RADIO, "IDS_PROMPT_READFAIL" },
             std::pair { ID_WRITE_RADIO, "IDS_PROMPT_WRITEFAIL" } }) {
        const std::string screen = std::string("transfer ") + failure;
        bool failed = false;
        QTimer timer;
        timer.setInterval(10);
        QElapsedTimer clock;
        clock.start();
        int step = 0;
        QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
            auto* dialog = qobject_cast<CTransferDlg*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            QWidget* ok = dialog->GetDlgItem(IDOK);
            if (step == 0) {
                step = 1;
                QMetaObject::invokeMethod(ok, "click", Qt::QueuedConnection);
            } else if (!dialog->IsRunning() && ok->isEnabled()) {
                failed = dialog->StatusText() == QString::fromStdString(LoadLangString(failure));
                CheckFit(dialog, screen);
                QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
            } else if (clock.elapsed() > 20000) {
                QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
            }
        });
        timer.start();
        m_frame->Commands()->FindAction(command)->trigger();
        timer.stop();
        EXPECT_TRUE(failed) << screen;
    }

    RunCommand(ID_READ_RADIO, "transfer status texts", [this](QWidget* dialog) {
        auto* status = dialog->findChild<QLabel*>(QStringLiteral("ctl1010"));
        ASSERT_NE(status, nullptr);
        for (const std::string& text : { LoadLangString("IDS_SEARCHCOMPORT") + std::string(15, '.'),
                 LoadLangString("IDS_PROMPT_READ") + " 100%", LoadLangString("IDS_PROMPT_WRITE") + " 100%",
                 LoadLangString("IDS_PROMPT_VERIFY") + " 100%", LoadLangString("IDS_PROMPT_READFAIL"),
                 LoadLangString("IDS_PROMPT_WRITEFAIL") }) {
            status->setText(QString::fromStdString(text));
            EXPECT_EQ(CutOff(status), "") << GetParam();
        }
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    });
}

INSTANTIATE_TEST_SUITE_P(Shipped, ScreenTexts, testing::Values("english", "chinese"));

} // namespace
