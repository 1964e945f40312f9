// Accessible names of the settings panel, of every dialog, of the toolbar
// buttons and of message boxes, in both shipped languages: each control is
// named by the label beside it (the same translated text the user reads), and
// the names follow a language switch.

#include "a11y/a11y_helpers.h"
#include "editor/editor_fixture.h"
#include "framework/dialog.h"
#include "framework/message_box.h"
#include "framework/translate_window.h"
#include "radio/ui/test_mode_dlg.h"
#include "settings/lang_string.h"
#include "settings/settings_file.h"
#include "shell/main_frame.h"
#include "templates/command_ids.h"
#include "templates/dialog_template.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QtTest/QTest>

#include <string>

namespace {

// Each test walks both files in this order, so anything after a loop sees the second language
// loaded.
const char* const kLanguages[] = { "english", "chinese" };

// "chinese" gives VELMAR_RESOURCE_DIR + "/chinese.lang".
std::string LangPath(const std::string& language)
{
    return std::string(VELMAR_RESOURCE_DIR) + "/" + language + ".lang";
}

// What names a control: a label (by control ID) or a [String] key.
struct Naming
{
    // label is read only when key is null. A label equal to the control, as in {1024, 1024}, means
    // the control is named by its own resource text.
    int control;
    int label;
    const char* key;
};

// A set key is looked up among the [String] entries; otherwise the resource text of the label ID
// is used. The tests require the result to be non-empty so that an unknown ID cannot match an
// empty name.
QString Expected(const Naming& n)
{
    return QString::fromStdString(n.key ? LoadLangString(n.key) : LoadResourceText(n.label));
}

// The settings panel's controls with the label that names each. The grid, 1016, has no label and
// is named from a [String] key.
const Naming kFormNames[] = {
    { 1022, 1021, nullptr },
    { 1042, 1041, nullptr },
    { 1040, 1039, nullptr },
    { 1052, 1051, nullptr },
    { 1046, 1045, nullptr },
    { 1032, 1031, nullptr },
    { 1036, 1035, nullptr },
    { 1034, 1033, nullptr },
    { 1044, 1043, nullptr },
    { 1054, 1053, nullptr },
    { 1056, 1055, nullptr },
    { 1024, 1024, nullptr },
    { 1038, 1037, nullptr },
    { 1050, 1049, nullptr },
    { 1048, 1047, nullptr },
    { 1030, 1029, nullptr },
    { 1026, 1025, nullptr },
    { 1023, 1023, nullptr },
    { 1016, 0, "IDS_ACC_CHANNELTABLE" },
};

struct DialogNames
{
    int dialog;
    std::vector<Naming> names;
};

// For each dialog template, its named controls. The rows for IDs 1 and 2 name those buttons by
// their own text.
const DialogNames kDialogNames[] = {
    { IDD_LANGUAGE, { { 1014, 1013, nullptr }, { 1, 1, nullptr }, { 2, 2, nullptr } } },
    { IDD_TEST_PASSWORD, { { 1171, 1172, nullptr }, { 1, 1, nullptr } } },
    { IDD_TRANSFER, { { 1009, 0, "IDS_ACC_PROGRESS" }, { 2, 2, nullptr } } },
    { IDD_PORT, { { 1001, 1001, nullptr }, { 1008, 1008, nullptr } } },
    { IDD_FLEET,
        { { 1201, 1200, nullptr }, { 1206, 1205, nullptr }, { 1209, 0, "IDS_ACC_FLEET_PTT" },
            { 1211, 1210, nullptr }, { 1214, 1213, nullptr }, { 1216, 1216, nullptr } } },
    { IDD_TEST_MODE,
        { { 1163, 1110, nullptr }, { 1164, 1118, nullptr }, { 1165, 1122, nullptr }, { 1166, 1111, nullptr },
            { 1167, 1126, nullptr }, { 1168, 1130, nullptr }, { 1116, 1115, nullptr },
            { 1169, 1169, nullptr }, { 1170, 1170, nullptr } } },
};

// Controls with neither a text of their own nor a label: the in-place editors,
// named after their cell when they open.
bool NamedWhenEditing(int id)
{
    // These editors have no name until they open, so the sweep below skips them.
    return id == 1017 || id == 1018 || id == 1019;
}

// Looks at direct children only. It skips non-widgets, widgets without a positive controlId, the
// editors above, and labels and group boxes, which give names rather than need them. A name of
// blanks only counts as missing.
void ExpectEveryControlNamed(QWidget* window, const char* language)
{
    for (QObject* child : window->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        const int id = w ? w->property("controlId").toInt() : 0;
        if (!w || id <= 0 || NamedWhenEditing(id) || qobject_cast<QLabel*>(w) || qobject_cast<QGroupBox*>(w))
            continue;
        EXPECT_FALSE(SpokenName(w).trimmed().isEmpty())
            << language << ": control " << id << " of " << window->property("templateId").toInt();
    }
}

using ControlNames = EditorFixture;

TEST_F(ControlNames, SettingsPanelFollowsTheLanguage)
{
    Start();
    for (const char* language : kLanguages) {
        // OnUpdate after the switch applies the new language to the view before its names are
        // read.
        SetLanguageFile(LangPath(language));
        view->OnUpdate(nullptr, 0);
        for (const Naming& n : kFormNames) {
            QWidget* control = view->GetDlgItem(n.control);
            ASSERT_NE(control, nullptr) << n.control;
            const QString expected = Expected(n);
            ASSERT_FALSE(expected.isEmpty()) << language << " " << n.control;
            EXPECT_EQ(SpokenName(control), expected) << language << ": control " << n.control;
        }
        ExpectEveryControlNamed(view, language);
    }
    // The label the user reads is the one the name came from.
    EXPECT_EQ(SpokenName(view->GetDlgItem(1032)), qobject_cast<QLabel*>(view->GetDlgItem(1031))->text());
}

TEST_F(ControlNames, EveryDialogInBothLanguages)
{
    for (const char* language : kLanguages) {
        SetLanguageFile(LangPath(language));
        for (const DialogNames& d : kDialogNames) {
            // A fresh dialog is built per language and template. templateId is set so that a
            // failure in ExpectEveryControlNamed can say which dialog it came from.
            CDialog dialog(d.dialog);
            dialog.setProperty("templateId", d.dialog);
            TranslateWindow(&dialog, d.dialog);
            for (const Naming& n : d.names) {
                QWidget* control = dialog.GetDlgItem(n.control);
                ASSERT_NE(control, nullptr) << d.dialog << "/" << n.control;
                const QString expected = Expected(n);
                ASSERT_FALSE(expected.isEmpty()) << language << " " << d.dialog << "/" << n.control;
                EXPECT_EQ(SpokenName(control), expected)
                    << language << ": dialog " << d.dialog << " control " << n.control;
            }
            ExpectEveryControlNamed(&dialog, language);
        }
    }
}

TEST_F(ControlNames, ToolbarButtonsCarryTheirTooltips)
{
    Start();
    // The frame has no parent, so it is deleted by hand at the end, and the form widget goes with
    // it.
    auto* frame = new CMainFrame;
    auto* form = new QWidget(frame);
    int buttons = 0;
    for (const char* language : kLanguages) {
        SetLanguageFile(LangPath(language));
        TranslateWindow(form, IDD_VELMAR_FORM);
        // The counter is reset on each language pass, so the final check counts the last pass.
        // Actions whose data is 0 are neither counted nor checked.
        buttons = 0;
        for (QAction* action : frame->ToolBar()->actions()) {
            const int id = action->data().toInt();
            if (id == 0)
                continue;
            ++buttons;
            QWidget* button = frame->ToolBar()->widgetForAction(action);
            ASSERT_NE(button, nullptr);
            // Each button's accessible name is the [String] entry IDS_TIP_ followed by its command
            // ID.
            EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name),
                QString::fromStdString(LoadLangString("IDS_TIP_" + std::to_string(id))))
                << language << ": button " << id;
        }
    }
    EXPECT_GE(buttons, 7);
    delete frame;
}

TEST_F(ControlNames, CalibrationRowsAreSpokenAsTheArrowKeysChooseThem)
{
    Start();
    const int bars[] = { 1163, 1164, 1165, 1166, 1167, 1168 };
    const int labels[] = { 1110, 1118, 1122, 1111, 1126, 1130 };
    // DoModal blocks in the dialog's own event loop, so the key presses come from a 10 ms timer
    // that runs inside it.
    CTestModeDlg dialog;
    std::vector<int> focusedBars;
    std::vector<QString> spoken;
    QTimer poll;
    poll.setInterval(10);
    int ticks = 0;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        // The keyboard focus moves only inside the active window.
        if (QApplication::activeModalWidget() != &dialog || QApplication::activeWindow() != &dialog) {
            if (QApplication::activeModalWidget() == &dialog)
                dialog.activateWindow();
            if (++ticks > 300) {
                poll.stop();
                dialog.EndDialog(IDCANCEL);
            }
            return;
        }
        poll.stop();
        // From row 0, Down, Down, Up, Up visit rows 1, 2, 1 and 0, the rows table below. After
        // each key, the focused widget's ID and spoken name are recorded.
        for (const Qt::Key key : { Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up }) {
            QTest::keyClick(&dialog, key);
            QWidget* focus = QApplication::focusWidget();
            focusedBars.push_back(focus ? focus->property("controlId").toInt() : 0);
            spoken.push_back(focus ? SpokenName(focus) : QString());
        }
        dialog.EndDialog(IDCANCEL);
    });
    poll.start();
    dialog.DoModal();
    const int rows[] = { 1, 2, 1, 0 };
    ASSERT_EQ(focusedBars.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(focusedBars[i], bars[rows[i]]) << i;
        // Each bar is spoken with its row's label text, and the selection ends on row 0.
        EXPECT_EQ(spoken[i], QString::fromStdString(LoadResourceText(labels[rows[i]]))) << i;
    }
    EXPECT_EQ(dialog.selectedRow(), 0);
}

TEST(MessageBoxA11y, BoxExposesCaptionAndText)
{
    // With the handler cleared the test expects a real QMessageBox. The previous handler is
    // restored before any assertion can return early.
    const MessageBoxHandler previous = SetMessageBoxHandler({});
    QString name;
    QString description;
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    int ticks = 0;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        // The timer waits up to 300 ticks for a box to become the active modal widget. It then
        // reads the name and description and presses OK so that ShowMessageBox returns.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            if (++ticks > 300)
                poll.stop();
            return;
        }
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
        name = iface->text(QAccessible::Name);
        description = iface->text(QAccessible::Description);
        seen = true;
        poll.stop();
        box->button(QMessageBox::Ok)->click();
    });
    poll.start();
    const int answer = ShowMessageBox(nullptr, "The radio does not answer.", "Error", MB_OK | MB_ICONERROR);
    SetMessageBoxHandler(previous);
    ASSERT_TRUE(seen);
    EXPECT_EQ(answer, IDOK);
    // The caption is spoken as the name and the message text as the description.
    EXPECT_EQ(name, QStringLiteral("Error"));
    EXPECT_EQ(description, QStringLiteral("The radio does not answer."));
}

} // namespace
