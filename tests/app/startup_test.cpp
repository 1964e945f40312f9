// Start-up: the settings file check, the choice of the language file, the
// port pane and a data file named on the command line.

#include "app/gui_helpers.h"
#include "app/shell_fixture.h"
#include "app/velmar_main.h"
#include "model/velmar_doc.h"
#include "platform/ui/view.h"
#include "shell/settings_file.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/velmar_app.h"

#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {
// Checks every top-level widget for a CMainFrame. This proves that a failed start-up left no main
// window behind.
bool AnyMainFrame()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<CMainFrame*>(w))
            return true;
    }
    return false;
}
}

// Only the language file exists here. RunVelmar must return non-zero after exactly one error box
// that names the missing settings file.
TEST(Startup, WithoutSettingsFileStopsWithMessageAndNoWindow)
{
    ShellFixture f;
    f.WriteFile("english.lang", TestLanguage("English", "EnglishFile"));

    EXPECT_NE(RunVelmar({}), 0);
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0].text, "Can not find the file setting.ini!");
    EXPECT_EQ(f.boxes[0].type, MB_OK | MB_ICONERROR);
    EXPECT_FALSE(AnyMainFrame());
}

// One row of the language table: the setup lines for setting.ini, the locale, the language file
// expected to be chosen, and the caption expected on the first menu.
struct LanguageCase {
    const char* name;
    const char* setupLines;
    const char* locale;     // LC_ALL during start-up
    const char* languageFile;
    const char* fileMenu;   // what the first menu then shows
};

// Prints only the case name, so a failing parameter shows readably in the gtest output.
void PrintTo(const LanguageCase& c, std::ostream* out)
{
    *out << c.name;
}

class StartupLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(StartupLanguage, ChoosesLanguageFileAndTranslatesMenu)
{
    const LanguageCase& c = GetParam();
    // LC_ALL is set only while this test runs. Both language files exist, so the choice shows both
    // in LanguageFile() and in the caption of the first menu.
    ScopedEnv locale("LC_ALL", c.locale);
    ShellFixture f;
    f.WriteSettings(c.setupLines);
    f.WriteFile("english.lang", TestLanguage("English", "EnglishFile"));
    f.WriteFile("chinese.lang", TestLanguage("Chinese", "ChineseFile"));

    ASSERT_TRUE(f.Start());
    EXPECT_EQ(LanguageFile(), f.Path(c.languageFile));
    EXPECT_EQ(f.Frame()->menuBar()->actions().at(0)->text().toStdString(), c.fileMenu);
    EXPECT_TRUE(f.boxes.empty());
}

// A language key in setup wins over the locale. A zh_CN locale, with either encoding, picks
// chinese.lang when the key is absent or empty. Other locales fall back to english.lang. A named
// file that does not exist still becomes the chosen path, and the menu then shows Not Found.
INSTANTIATE_TEST_SUITE_P(Cases, StartupLanguage,
    ::testing::Values(
        LanguageCase{"KeyWinsOverLocale", "language=english", "zh_CN.UTF-8", "english.lang", "EnglishFile"},
        LanguageCase{"ChineseLocale", "com=1", "zh_CN.UTF-8", "chinese.lang", "ChineseFile"},
        LanguageCase{"OtherLocale", "com=1", "de_DE.UTF-8", "english.lang", "EnglishFile"},
        LanguageCase{"EmptyKeyUsesLocale", "language=", "zh_CN.GB2312", "chinese.lang", "ChineseFile"},
        LanguageCase{"MissingFileShowsNotFound", "language=klingon", "en_US.UTF-8", "klingon.lang", "Not Found"}),
    [](const auto& info) { return std::string(info.param.name); });

struct PortCase {
    const char* name;
    const char* setupLines;
    const char* pane;
};

void PrintTo(const PortCase& c, std::ostream* out)
{
    *out << c.name;
}

class StartupPort : public ::testing::TestWithParam<PortCase> {};

TEST_P(StartupPort, StatusBarShowsConfiguredPort)
{
    ShellFixture f;
    f.WriteSettings(std::string("language=english\n") + GetParam().setupLines);
    f.WriteFile("english.lang", TestLanguage("English", "EnglishFile"));
    ASSERT_TRUE(f.Start());
    EXPECT_EQ(f.Frame()->PortText().toStdString(), GetParam().pane);
}

// The pane shows COM followed by the com value, so com=12 gives COM12. When the key is absent it
// shows COM1.
INSTANTIATE_TEST_SUITE_P(Cases, StartupPort,
    ::testing::Values(PortCase{"Configured", "com=3", "COM3"}, PortCase{"Absent", "", "COM1"},
        PortCase{"TwoDigits", "com=12", "COM12"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Startup, WindowShowsTheWholeFormCentredWithTranslatedTitle)
{
    ShellFixture f;
    f.WriteSettings("language=english");
    f.WriteFile("english.lang", TestLanguage("English", "EnglishFile"));
    ASSERT_TRUE(f.Start());
    EXPECT_TRUE(f.Frame()->isVisible());
    // The screen has room: the view's area is exactly the form, so neither
    // an empty band nor a scroll bar shows.
    const QWidget* view = f.Frame()->GetActiveView();
    ASSERT_NE(view, nullptr);
    // This is compared before processEvents, so Start itself must already have sized the view area
    // to the view.
    EXPECT_EQ(f.Frame()->ViewArea(), view->size());
    QApplication::processEvents();
    const auto* scroller = f.Frame()->findChild<QScrollArea*>(QStringLiteral("viewScroller"));
    ASSERT_NE(scroller, nullptr);
    EXPECT_FALSE(scroller->verticalScrollBar()->isVisible());
    EXPECT_FALSE(scroller->horizontalScrollBar()->isVisible());
    const QRect available = f.Frame()->screen()->availableGeometry();
    // The centre is allowed one pixel of slack for the rounding that comes from halving odd sizes.
    EXPECT_LE(std::abs(f.Frame()->frameGeometry().center().x() - available.center().x()), 1);
    EXPECT_LE(std::abs(f.Frame()->frameGeometry().center().y() - available.center().y()), 1);
    EXPECT_EQ(f.Frame()->windowTitle().toStdString(), "English Window");
    EXPECT_TRUE(f.Frame()->acceptDrops());
    // A plain start opens an untitled, unmodified document titled Item.
    EXPECT_EQ(f.Doc()->GetTitle(), "Item");
    EXPECT_FALSE(f.Doc()->IsModified());
}

TEST(Startup, DataFileOnCommandLineLoadsWithoutClearQuestion)
{
    ShellFixture f;
    f.WriteSettings("language=english");
    f.WriteFile("english.lang", TestLanguage("English", "EnglishFile"));
    f.WriteFile("radio.dig", DataFileBytes(0x42));

    // The data file path is the only argument. Loading it at start-up must show no message box at
    // all, including the clear question.
    ASSERT_TRUE(f.Start({QString::fromStdString(f.Path("radio.dig"))}));
    EXPECT_TRUE(f.boxes.empty());
    EXPECT_EQ(f.Doc()->GetPathName(), f.Path("radio.dig"));
    EXPECT_EQ(f.Doc()->Image().bytes[16], 0x42);
    EXPECT_FALSE(f.Doc()->IsModified());
    // The flag that skips the clear question must be false again once start-up has finished.
    EXPECT_FALSE(f.App()->suppressClearPrompt);
    EXPECT_EQ(f.Frame()->windowTitle().toStdString(), "English Window");
}

TEST(Startup, UnreadableFileOnCommandLineEndsStartUpWithMessage)
{
    ShellFixture f;
    f.WriteSettings("language=english");
    f.WriteFile("english.lang", TestLanguage("English", "EnglishFile"));

    EXPECT_FALSE(f.Start({QString::fromStdString(f.Path("missing.dig"))}));
    ASSERT_EQ(f.boxes.size(), 1u);
    // The outer IDS_ERROR_FILEOPEN text wraps IDS_FILE_ERR_OPEN, whose reason is
    // IDS_FILE_ERR_NOT_FOUND. All three come from the test language, with the English prefix.
    EXPECT_EQ(f.boxes[0].text,
        "English cannot open:\nEnglish cannot open " + f.Path("missing.dig") + ": English no such file");
    EXPECT_EQ(f.boxes[0].type, MB_OK | MB_ICONERROR);
}
