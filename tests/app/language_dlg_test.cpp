// The language dialog: which files it lists and selects, and what OK and
// Cancel change.

#include "app/gui_helpers.h"
#include "app/shell_fixture.h"
#include "framework/command_actions.h"
#include "platform/profile.h"
#include "settings/settings_file.h"
#include "shell/main_frame.h"
#include "shell/velmar_app.h"
#include "templates/command_ids.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Each test starts the shell with chinese stored as the language and four language files. Two have
// a display name, plain.lang has none, and hidden.lang has an empty disp key and no strings.
class LanguageSwitch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // com=2 is a second key in the same section, checked after OK to show that only the
        // language entry is rewritten.
        f.WriteSettings("language=chinese\ncom=2");
        f.WriteFile("english.lang", TestLanguage("English", "EnglishFile"));
        f.WriteFile("chinese.lang", TestLanguage("中文", "文件"));
        f.WriteFile("plain.lang", "[String]\nMenu_File=Plain\n");
        f.WriteFile("hidden.lang", "[Face]\ndisp=\n");
        ASSERT_TRUE(f.Start());
        ASSERT_TRUE(ActivateWindow(f.Frame()));
    }

    // Opens the dialog with its key, records the list, picks entry (or
    // keeps the selection when empty) and presses button.
    void RunDialog(const std::string& pick, int button)
    {
        // The handler runs inside the dialog's event loop, which the key press below enters. Being
        // const and local, the answer lives until RunDialog returns.
        const ModalAnswer answer = WhenModalShown([this, pick, button](QWidget* dialog) {
            auto* list = dialog->findChild<QComboBox*>(QStringLiteral("ctl1014"));
            EXPECT_NE(list, nullptr) << "the language dialog has no list";
            if (list) {
                for (int i = 0; i < list->count(); ++i)
                    entries.push_back(list->itemText(i).toStdString());
                selected = list->currentText().toStdString();
                // findText gives -1 for a name that is not listed, which leaves the combo box with
                // no selection.
                if (!pick.empty())
                    list->setCurrentIndex(list->findText(QString::fromStdString(pick)));
            }
            // Buttons are looked up by the object name ctl followed by the numeric id passed in.
            if (auto* b = dialog->findChild<QAbstractButton*>(QStringLiteral("ctl%1").arg(button))) {
                QTest::mouseClick(b, Qt::LeftButton);
            } else {
                ADD_FAILURE() << "the language dialog has no button " << button;
                // Closing the dialog still ends its modal loop, so the test goes on instead of
                // hanging.
                dialog->close();
            }
        });
        // Ctrl+L opens the dialog; the key reaches the frame only because SetUp activated the
        // window.
        QTest::keyClick(f.Frame(), Qt::Key_L, Qt::ControlModifier);
    }

    // The first menu-bar entry is the File menu, whose title comes from the current language file.
    std::string FileMenu() const { return f.Frame()->menuBar()->actions().at(0)->text().toStdString(); }
    std::string StoredLanguage() const
    {
        // Reads setup/language from the settings file, at most 260 characters, giving an empty
        // string when absent.
        return GetPrivateProfileString("setup", "language", "", 260, SettingsFile());
    }

    ShellFixture f;
    std::vector<std::string> entries;
    std::string selected;
};
}

TEST_F(LanguageSwitch, ListsDisplayNamesSortedWithCurrentSelected)
{
    RunDialog("", IDCANCEL);
    // Only files with a display name are listed, in byte order ('-' before letters, UTF-8 CJK
    // last). plain.lang shows as -----, and hidden.lang does not appear at all.
    EXPECT_EQ(entries, (std::vector<std::string>{"-----", "English", "中文"}));
    EXPECT_EQ(selected, "中文");
}

TEST_F(LanguageSwitch, OkStoresChoiceAndTranslatesMenuAndFormAtOnce)
{
    EXPECT_EQ(FileMenu(), "文件");
    RunDialog("English", IDOK);

    EXPECT_EQ(StoredLanguage(), "english");
    EXPECT_EQ(LanguageFile(), f.Path("english.lang"));
    // The menu is retranslated in the running window, with no restart.
    EXPECT_EQ(FileMenu(), "EnglishFile");
    auto* label = f.Frame()->findChild<QLabel*>(QStringLiteral("ctl1021"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().toStdString(), "English range");
    // Only the one key changed.
    EXPECT_EQ(GetPrivateProfileInt("setup", "com", 0, SettingsFile()), 2);
}

TEST_F(LanguageSwitch, FileWithoutDisplayNameCanBeChosen)
{
    RunDialog("-----", IDOK);
    // The ----- entry maps back to plain.lang, so its base name is what gets stored.
    EXPECT_EQ(StoredLanguage(), "plain");
    EXPECT_EQ(FileMenu(), "Plain");
}

TEST_F(LanguageSwitch, CancelChangesNothing)
{
    // English is selected in the list, but Cancel discards the choice.
    RunDialog("English", IDCANCEL);
    EXPECT_EQ(StoredLanguage(), "chinese");
    EXPECT_EQ(LanguageFile(), f.Path("chinese.lang"));
    EXPECT_EQ(FileMenu(), "文件");
}
