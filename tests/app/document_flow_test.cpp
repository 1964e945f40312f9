// The single-document flow driven through the window's own keys and drops:
// File New and its question, open, save over a file, save as, wrong
// signatures, unreadable and unwritable files, the save-changes question.

#include "app/gui_helpers.h"
#include "app/shell_fixture.h"
#include "framework/command_actions.h"
#include "framework/recent_file_list.h"
#include "framework/user_settings.h"
#include "model/velmar_doc.h"
#include "shell/main_frame.h"
#include "shell/velmar_app.h"
#include "templates/command_ids.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QSettings>
#include <QUrl>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {
// The type of the clear and overwrite questions; the save-changes question uses Yes/No/Cancel
// instead.
constexpr unsigned kQuestion = MB_OKCANCEL | MB_ICONEXCLAMATION;

// Each test gets a private home holding a settings file that selects English, a test language
// whose texts begin with "English", and radio.dig with its image filled with 0x42.
class DocumentFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.WriteSettings("language=english\ncom=1");
        f.WriteFile("english.lang", TestLanguage("English", "EnglishFile"));
        f.WriteFile("radio.dig", DataFileBytes(0x42));
    }

    // Starts with radio.dig loaded and the window active.
    void StartLoaded()
    {
        // The window must be active for the Ctrl shortcuts to reach it. Boxes shown during
        // start-up are dropped so that each test counts only its own.
        ASSERT_TRUE(f.Start({QString::fromStdString(f.Path("radio.dig"))}));
        ASSERT_TRUE(ActivateWindow(f.Frame()));
        f.boxes.clear();
    }

    void StartEmpty()
    {
        ASSERT_TRUE(f.Start());
        ASSERT_TRUE(ActivateWindow(f.Frame()));
        f.boxes.clear();
    }

    // Ctrl+N, Ctrl+O and Ctrl+S drive File New, Open and Save as a user would.
    void Key(Qt::Key key) { QTest::keyClick(f.Frame(), key, Qt::ControlModifier); }

    // Changes the image the way an edit in the view does.
    void Edit(unsigned char value)
    {
        // Byte 16 is the one the tests read back. In the file it sits at offset 48 + 16 = 64,
        // after the 48 bytes that precede the 4096-byte image in a 4144-byte file.
        f.Doc()->Image().bytes[16] = value;
        f.Doc()->SetModifiedFlag(true);
    }

    bool ImageIsEmpty() const
    {
        // An image of 0xFF bytes throughout is what File New leaves.
        const auto& bytes = f.Doc()->Image().bytes;
        return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0xFF; });
    }

    ShellFixture f;
};
}

class FileNewQuestion : public DocumentFlow, public ::testing::WithParamInterface<int> {};

TEST_P(FileNewQuestion, AsksBeforeClearingAndCancelLeavesDocumentUntouched)
{
    StartLoaded();
    // The one queued answer goes to the clear question. OK gives an untitled "Item" document with
    // byte 16 at 0xFF, Cancel keeps radio.dig and its 0x42, and neither leaves the document
    // modified.
    f.answers = {GetParam()};
    Key(Qt::Key_N);

    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0].text, "English clear?");
    EXPECT_EQ(f.boxes[0].caption, "English Prompt");
    EXPECT_EQ(f.boxes[0].type, kQuestion);
    if (GetParam() == IDOK) {
        EXPECT_EQ(f.Doc()->GetPathName(), "");
        EXPECT_EQ(f.Doc()->GetTitle(), "Item");
        EXPECT_EQ(f.Doc()->Image().bytes[16], 0xFF);
    } else {
        EXPECT_EQ(f.Doc()->GetPathName(), f.Path("radio.dig"));
        EXPECT_EQ(f.Doc()->Image().bytes[16], 0x42);
    }
    EXPECT_FALSE(f.Doc()->IsModified());
    EXPECT_EQ(f.Frame()->windowTitle().toStdString(), "English Window");
}

INSTANTIATE_TEST_SUITE_P(Answers, FileNewQuestion, ::testing::Values(IDOK, IDCANCEL),
    [](const auto& info) { return info.param == IDOK ? std::string("Ok") : std::string("Cancel"); });

TEST_F(DocumentFlow, OpenCancelledAtSaveQuestionKeepsDocumentAndNextNewStillAsks)
{
    StartEmpty();
    Edit(0x17);
    // The edit makes Open ask to save first. Cancel stops the open before anything is read, so the
    // edit and the modified flag stay.
    f.chosenFiles = {f.Path("radio.dig")};
    f.answers = {IDCANCEL};
    Key(Qt::Key_O);

    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0].type, MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    EXPECT_EQ(f.Doc()->Image().bytes[16], 0x17);
    EXPECT_TRUE(f.Doc()->IsModified());

    // A cancelled open must not let the next File New clear without asking.
    f.answers = {IDNO, IDCANCEL};
    Key(Qt::Key_N);
    // The boxes so far are the cancelled save question from Open, then the save question answered
    // No and the clear question answered Cancel. The edit therefore survives in the image.
    ASSERT_EQ(f.boxes.size(), 3u);
    EXPECT_EQ(f.boxes[2].text, "English clear?");
    EXPECT_EQ(f.Doc()->Image().bytes[16], 0x17);
}

class SaveOverFile : public DocumentFlow, public ::testing::WithParamInterface<int> {};

TEST_P(SaveOverFile, AsksWithPathAndWritesOnlyOnOk)
{
    StartLoaded();
    Edit(0x17);
    // A document with a path asks before writing over it and names the path on a second line. No
    // file dialog opens.
    f.answers = {GetParam()};
    Key(Qt::Key_S);

    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0].text, "English overwrite?\n" + f.Path("radio.dig"));
    EXPECT_EQ(f.boxes[0].caption, "English Prompt");
    EXPECT_EQ(f.boxes[0].type, kQuestion);
    EXPECT_TRUE(f.fileDialogs.empty());
    const std::string onDisk = TempDir::ReadFile(f.Path("radio.dig"));
    ASSERT_EQ(onDisk.size(), 4144u);
    // OK writes 0x17 at offset 64 and clears the modified flag. Cancel leaves the file byte for
    // byte as SetUp wrote it.
    if (GetParam() == IDOK) {
        EXPECT_EQ(static_cast<unsigned char>(onDisk[48 + 16]), 0x17);
        EXPECT_FALSE(f.Doc()->IsModified());
    } else {
        EXPECT_EQ(onDisk, DataFileBytes(0x42));
        EXPECT_TRUE(f.Doc()->IsModified());
    }
    EXPECT_EQ(f.Frame()->windowTitle().toStdString(), "English Window");
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveOverFile, ::testing::Values(IDOK, IDCANCEL),
    [](const auto& info) { return info.param == IDOK ? std::string("Ok") : std::string("Cancel"); });

TEST_F(DocumentFlow, SaveOfNewDocumentGoesStraightToDialogWithDefaultName)
{
    StartEmpty();
    // An untitled document skips the question and goes to the save dialog with "Item.dig" as the
    // default name. The written file is 4144 bytes, starts with the 30-byte signature text and
    // becomes the document's path.
    f.chosenFiles = {f.Path("saved.dig")};
    Key(Qt::Key_S);

    EXPECT_TRUE(f.boxes.empty());
    ASSERT_EQ(f.fileDialogs.size(), 1u);
    EXPECT_TRUE(f.fileDialogs[0].save);
    EXPECT_EQ(f.fileDialogs[0].defaultName, "Item.dig");
    EXPECT_EQ(f.fileDialogs[0].filter, "Radio Program Data Files(*.dig)");
    const std::string saved = TempDir::ReadFile(f.Path("saved.dig"));
    EXPECT_EQ(saved.size(), 4144u);
    EXPECT_EQ(saved.substr(0, 30), "Tavro Radio Program data v1.03");
    EXPECT_EQ(f.Doc()->GetPathName(), f.Path("saved.dig"));
    EXPECT_EQ(f.Frame()->windowTitle().toStdString(), "English Window");
}

TEST_F(DocumentFlow, OpenThroughDialogKeepsTitleAndSkipsClearQuestion)
{
    StartEmpty();
    f.chosenFiles = {f.Path("radio.dig")};
    Key(Qt::Key_O);

    // Opening goes through OpenDocumentFile, which resets the document without the clear question,
    // so opening an unmodified document shows no box.
    EXPECT_TRUE(f.boxes.empty());
    ASSERT_EQ(f.fileDialogs.size(), 1u);
    EXPECT_FALSE(f.fileDialogs[0].save);
    EXPECT_EQ(f.fileDialogs[0].filter, "Radio Program Data Files(*.dig)");
    EXPECT_EQ(f.Doc()->GetPathName(), f.Path("radio.dig"));
    EXPECT_EQ(f.Doc()->Image().bytes[16], 0x42);
    EXPECT_EQ(f.Frame()->windowTitle().toStdString(), "English Window");
}

TEST_F(DocumentFlow, WrongSignatureWarnsAndLeavesAnUntitledEmptyDocument)
{
    // other.dig carries a different signature text in its header.
    f.WriteFile("other.dig", DataFileBytes(0x42, "Tavro Radio Program dat4"));
    StartLoaded();
    f.chosenFiles = { f.Path("other.dig") };
    Key(Qt::Key_O);

    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0].text, "English bad file");
    EXPECT_EQ(f.boxes[0].type, MB_OK | MB_ICONERROR);
    // After the refusal the image is reset to 0xFF and the document is untitled and unmodified.
    // The recent list gains nothing and keeps radio.dig first.
    EXPECT_TRUE(ImageIsEmpty());
    EXPECT_EQ(f.Doc()->GetPathName(), "");
    EXPECT_EQ(f.Doc()->GetTitle(), "Item");
    EXPECT_FALSE(f.Doc()->IsModified());
    EXPECT_EQ(f.Frame()->windowTitle().toStdString(), "English Window");
    const QStringList recent = f.App()->GetRecentFileList()->Files();
    EXPECT_FALSE(recent.contains(QString::fromStdString(f.Path("other.dig"))));
    EXPECT_EQ(recent.value(0), QString::fromStdString(f.Path("radio.dig")));

    // Save asks for a name instead of offering to write the empty image over
    // the refused file.
    f.boxes.clear();
    Key(Qt::Key_S);
    // With no path left, Save opens a second file dialog instead of a question, and other.dig
    // keeps its bytes.
    EXPECT_TRUE(f.boxes.empty());
    ASSERT_EQ(f.fileDialogs.size(), 2u);
    EXPECT_TRUE(f.fileDialogs[1].save);
    EXPECT_EQ(TempDir::ReadFile(f.Path("other.dig")), DataFileBytes(0x42, "Tavro Radio Program dat4"));
}

TEST_F(DocumentFlow, RecentEntryWhoseFileTurnedForeignLeavesTheList)
{
    StartLoaded();
    ASSERT_TRUE(f.App()->GetRecentFileList()->Files().contains(QString::fromStdString(f.Path("radio.dig"))));
    // The file behind the newest recent entry, command 57616, is overwritten with text before the
    // entry is chosen. The refusal also removes the entry.
    f.WriteFile("radio.dig", "not a data file");
    QAction* newest = f.Frame()->findChild<QAction*>(QStringLiteral("cmd57616"));
    ASSERT_NE(newest, nullptr);
    newest->trigger();

    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0].text, "English bad file");
    EXPECT_EQ(f.Doc()->GetPathName(), "");
    EXPECT_FALSE(f.App()->GetRecentFileList()->Files().contains(QString::fromStdString(f.Path("radio.dig"))));
}

// A file named relative to the folder the program runs in (on the command
// line, or typed into the file dialog) is kept by its absolute path in the
// document, its save question and the recent-file list, so the entry opens
// the same file from anywhere. Dropped files always arrive as absolute URLs.
enum class Arrival { CommandLine, Dialog };

class RelativePath : public DocumentFlow, public ::testing::WithParamInterface<Arrival>
{
protected:
    // Puts back the folder that was current when the test object was made, even if the test stops
    // early.
    void TearDown() override { std::filesystem::current_path(m_previous); }

    std::filesystem::path m_previous = std::filesystem::current_path();
};

TEST_P(RelativePath, BecomesAbsoluteForTheDocumentAndTheRecentList)
{
    std::filesystem::create_directory(f.Path("sub"));
    f.WriteFile("sub/b.dig", DataFileBytes(0x5B));
    std::filesystem::current_path(f.Home());
    const std::string absolute = f.Path("sub/b.dig");
    // The relative name passes through ./ and ../ and must resolve to the same file as
    // f.Path("sub/b.dig").
    const std::string relative = "./sub/../sub/b.dig";

    if (GetParam() == Arrival::CommandLine) {
        ASSERT_TRUE(f.Start({ QString::fromStdString(relative) }));
        ASSERT_TRUE(ActivateWindow(f.Frame()));
    } else {
        StartEmpty();
        f.chosenFiles = { relative };
        Key(Qt::Key_O);
    }
    // The working folder is restored before the checks, so the paths compared are the ones stored
    // at open time.
    std::filesystem::current_path(m_previous);

    EXPECT_EQ(f.Doc()->GetPathName(), absolute);
    EXPECT_EQ(f.Doc()->Image().bytes[16], 0x5B);
    EXPECT_EQ(f.App()->GetRecentFileList()->Files().value(0), QString::fromStdString(absolute));
    f.boxes.clear();
    f.answers = { IDCANCEL };
    Key(Qt::Key_S);
    ASSERT_EQ(f.boxes.size(), 1u);
    // The save question names the absolute path as well.
    EXPECT_EQ(f.boxes[0].text, "English overwrite?\n" + absolute);
}

INSTANTIATE_TEST_SUITE_P(
    Arrivals, RelativePath, ::testing::Values(Arrival::CommandLine, Arrival::Dialog), [](const auto& info) {
        return std::string(info.param == Arrival::CommandLine ? "CommandLine" : "Dialog");
    });

// A folder, a FIFO without a writer (which would freeze the window) and an
// endless device are refused at once, with the reason under the headline.
TEST_F(DocumentFlow, UnreadableFileIsReportedAndLeavesDocumentAsItWas)
{
    // A folder with the data-file extension, and a FIFO created with no writer.
    std::filesystem::create_directory(f.Path("folder.dig"));
    ASSERT_EQ(::mkfifo(f.Path("fifo.dig").c_str(), 0644), 0);
    StartLoaded();
    Edit(0x17);
    const struct
    {
        std::string path;
        std::string reason;
    } cases[] = {
        { f.Path("folder.dig"), "English: " + f.Path("folder.dig") + " is a folder" },
        { f.Path("fifo.dig"), "English: " + f.Path("fifo.dig") + " is no regular file" },
        { "/dev/zero", "English: /dev/zero is no regular file" },
    };
    // Each target gets one error box with the headline and the reason. The document keeps its
    // path, edit and modified flag. The document is modified, yet only this box appears, so no
    // save question comes first.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        f.boxes.clear();
        f.chosenFiles = { c.path };
        Key(Qt::Key_O);

        ASSERT_EQ(f.boxes.size(), 1u);
        // One language, the file named once.
        EXPECT_EQ(f.boxes[0].text, "English cannot open:\n" + c.reason);
        EXPECT_EQ(f.boxes[0].type, MB_OK | MB_ICONERROR);
        EXPECT_EQ(f.Doc()->GetPathName(), f.Path("radio.dig"));
        EXPECT_EQ(f.Doc()->Image().bytes[16], 0x17);
        EXPECT_TRUE(f.Doc()->IsModified());
    }
}

// Save As onto a missing folder, a FIFO or a link to /dev/null: refused with
// the reason, nothing replaced, the document still modified.
TEST_F(DocumentFlow, UnwritableTargetIsReportedAndDocumentStaysModified)
{
    ASSERT_EQ(::mkfifo(f.Path("fifo.dig").c_str(), 0644), 0);
    // The link to /dev/null is refused as no regular file, judged by what it points to.
    std::filesystem::create_symlink("/dev/null", f.Path("null.dig"));
    StartLoaded();
    Edit(0x17);
    const struct
    {
        std::string target;
        std::string reason;
    } cases[] = {
        { f.Path("no-such-folder/copy.dig"),
            "English cannot write " + f.Path("no-such-folder/copy.dig") + ": English no such folder" },
        { f.Path("fifo.dig"), "English: " + f.Path("fifo.dig") + " is no regular file" },
        { f.Path("null.dig"), "English: " + f.Path("null.dig") + " is no regular file" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        f.boxes.clear();
        f.chosenFiles = { c.target };
        // Save As runs through the command table. A missing folder gets its own wording, with the
        // target named after the headline.
        ASSERT_TRUE(f.Frame()->Commands()->Execute(ID_FILE_SAVE_AS));

        ASSERT_EQ(f.boxes.size(), 1u);
        EXPECT_EQ(f.boxes[0].text, "English cannot save:\n" + c.reason);
        EXPECT_EQ(f.boxes[0].type, MB_OK | MB_ICONERROR);
        EXPECT_EQ(f.Doc()->GetPathName(), f.Path("radio.dig"));
        EXPECT_TRUE(f.Doc()->IsModified());
    }
    // Nothing was created, the FIFO and the link are still in place, and radio.dig holds the bytes
    // SetUp wrote.
    EXPECT_FALSE(std::filesystem::exists(f.Path("no-such-folder/copy.dig")));
    EXPECT_TRUE(std::filesystem::is_fifo(f.Path("fifo.dig")));
    EXPECT_TRUE(std::filesystem::is_symlink(f.Path("null.dig")));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    EXPECT_EQ(TempDir::ReadFile(f.Path("radio.dig")), DataFileBytes(0x42));
}

struct SaveChangesCase {
    const char* name;
    int answer;
    // Whether File New goes ahead after the answer to the save question.
    bool opensNew;
};

void PrintTo(const SaveChangesCase& c, std::ostream* out)
{
    *out << c.name;
}

class SaveChanges : public DocumentFlow, public ::testing::WithParamInterface<SaveChangesCase> {};

TEST_P(SaveChanges, ModifiedDocumentAsksBeforeFileNew)
{
    StartEmpty();
    Edit(0x17);
    f.chosenFiles = {f.Path("kept.dig")};
    // The second answer, OK, goes to the clear question that follows a Yes or No.
    f.answers = {GetParam().answer, IDOK};
    Key(Qt::Key_N);

    ASSERT_GE(f.boxes.size(), 1u);
    // The untitled document is called "Item" in the question. Yes saves through the file dialog to
    // kept.dig before clearing, No clears without saving, and Cancel stops with the edit kept
    // after one box.
    EXPECT_EQ(f.boxes[0].text, "English save Item?");
    EXPECT_EQ(f.boxes[0].type, MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    EXPECT_EQ(f.boxes.size(), GetParam().opensNew ? 2u : 1u);
    EXPECT_EQ(f.Doc()->Image().bytes[16], GetParam().opensNew ? 0xFF : 0x17);
    EXPECT_EQ(std::filesystem::exists(f.Path("kept.dig")), GetParam().answer == IDYES);
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveChanges,
    ::testing::Values(SaveChangesCase{"Yes", IDYES, true}, SaveChangesCase{"No", IDNO, true},
        SaveChangesCase{"Cancel", IDCANCEL, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Closing the window and choosing Exit both ask about unsaved changes: Yes
// saves the edit over the file and closes, No closes and leaves the file as it
// was, Cancel keeps the window and the edit.
struct CloseCase {
    const char* name;
    bool throughExit; // File Exit, or the window's own close
    int answer;
};

void PrintTo(const CloseCase& c, std::ostream* out)
{
    *out << c.name;
}

class CloseWithChanges : public DocumentFlow, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseWithChanges, AsksAndKeepsOrSavesTheEdit)
{
    const CloseCase& c = GetParam();
    StartLoaded();
    Edit(0x17);
    // File Exit and the window's close lead to the same question, which names the file.
    f.answers = {c.answer};
    if (c.throughExit)
        ASSERT_TRUE(f.Frame()->Commands()->Execute(ID_APP_EXIT));
    else
        f.Frame()->close();

    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0].text, "English save radio.dig?");
    EXPECT_EQ(f.boxes[0].type, MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    // Only Cancel leaves the window shown. Yes writes 0x17 at offset 64 without the overwrite
    // question that Ctrl+S asks, since one box is all that appears.
    EXPECT_EQ(f.Frame()->isVisible(), c.answer == IDCANCEL);
    const std::string onDisk = TempDir::ReadFile(f.Path("radio.dig"));
    ASSERT_EQ(onDisk.size(), 48u + 4096u);
    EXPECT_EQ(static_cast<unsigned char>(onDisk[48 + 16]), c.answer == IDYES ? 0x17 : 0x42);
    if (c.answer == IDCANCEL) {
        EXPECT_TRUE(f.Doc()->IsModified());
        EXPECT_EQ(f.Doc()->Image().bytes[16], 0x17);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseWithChanges,
    ::testing::Values(CloseCase{"CloseYes", false, IDYES}, CloseCase{"CloseNo", false, IDNO},
        CloseCase{"CloseCancel", false, IDCANCEL}, CloseCase{"ExitYes", true, IDYES},
        CloseCase{"ExitNo", true, IDNO}, CloseCase{"ExitCancel", true, IDCANCEL}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentFlow, DroppedFileAsksToSaveFirstThenLoadsWithoutClearQuestion)
{
    StartEmpty();
    Edit(0x17);
    f.answers = {IDNO};

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(f.Path("radio.dig")))});
    const QPoint at(450, 350);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The drag goes straight to the frame, and accepting the enter event is what lets the drop
    // follow.
    QApplication::sendEvent(f.Frame(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.Frame(), &drop);

    // The modified document asks to save first, and No discards the edit. radio.dig then loads
    // without a clear question and is not modified.
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0].type, MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    EXPECT_EQ(f.Doc()->GetPathName(), f.Path("radio.dig"));
    EXPECT_EQ(f.Doc()->Image().bytes[16], 0x42);
    EXPECT_FALSE(f.Doc()->IsModified());
}

// While a drag from another program passes over the window, its data may
// not be readable yet (under X11 each read is a round trip to that program,
// which can come back empty); only the formats it offers are known.
class DragOverData : public QMimeData
{
public:
    // The formats are offered while retrieveData gives an empty value for each, so the URLs cannot
    // be read.
    QStringList formats() const override
    {
        return { QStringLiteral("text/uri-list"), QStringLiteral("text/plain") };
    }

protected:
    QVariant retrieveData(const QString&, QMetaType) const override { return {}; }
};

class DragEnterSeen : public QObject
{
public:
    bool seen = false;

protected:
    // Notes any DragEnter that reaches the frame and returns false so the event goes on unchanged.
    bool eventFilter(QObject*, QEvent* event) override
    {
        seen = seen || event->type() == QEvent::DragEnter;
        return false;
    }
};

TEST_F(DocumentFlow, FileDragOverAFieldGoesToTheWindowBeforeItsDataCanBeRead)
{
    StartEmpty();
    // ctl1042 is a field inside the window; the enter event is sent to it, not to the frame.
    auto* field = f.Frame()->findChild<QWidget*>(QStringLiteral("ctl1042"));
    ASSERT_NE(field, nullptr);
    DragEnterSeen window;
    f.Frame()->installEventFilter(&window);

    DragOverData mime;
    QDragEnterEvent enter(QPoint(4, 4), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);

    // The field does not take the drag for text; the window, which opens
    // dropped files, does.
    EXPECT_TRUE(window.seen);
    // The enter event is accepted on the offered formats alone, since no data can be read.
    EXPECT_TRUE(enter.isAccepted());
}

TEST_F(DocumentFlow, RecentFileListKeepsFourNewestInPrivateSettings)
{
    StartEmpty();
    // Five files, a to e, are each filled with their own letter so that byte 16 shows which one is
    // open.
    for (char name = 'a'; name <= 'e'; ++name) {
        const std::string file = std::string(1, name) + ".dig";
        f.WriteFile(file, DataFileBytes(static_cast<unsigned char>(name)));
        f.chosenFiles = {f.Path(file)};
        Key(Qt::Key_O);
    }
    ASSERT_NE(f.App()->GetRecentFileList(), nullptr);
    QStringList expected;
    for (const char* name : {"e.dig", "d.dig", "c.dig", "b.dig"})
        expected << QString::fromStdString(f.Path(name));
    // Only the four newest remain, newest first; a.dig has dropped off.
    EXPECT_EQ(f.App()->GetRecentFileList()->Files(), expected);

    // The newest entry is first in the File menu and opens its file again.
    QAction* first = f.Frame()->findChild<QAction*>(QStringLiteral("cmd57616"));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->text().endsWith(QStringLiteral("e.dig")));
    QAction* last = f.Frame()->findChild<QAction*>(QStringLiteral("cmd57619"));
    ASSERT_NE(last, nullptr);
    // The fourth entry, 57619, opens b.dig, which then becomes File1 in the settings read below.
    last->trigger();
    EXPECT_EQ(f.Doc()->GetPathName(), f.Path("b.dig"));
    EXPECT_EQ(f.Doc()->Image().bytes[16], 'b');

    // The list lives in the settings folder of the test's private configuration.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    ASSERT_NE(config, nullptr);
    // XDG_CONFIG_HOME points at the test's private configuration, so the settings file lies under
    // it.
    EXPECT_EQ(UserSettingsFile(), QString::fromUtf8(config) + QStringLiteral("/velmar/velmar.conf"));
    QSettings settings(UserSettingsFile(), QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("Recent File List/File1")).toString(),
        QString::fromStdString(f.Path("b.dig")));
}

TEST_F(DocumentFlow, RecentListOfTheFormerFolderMovesIntoTheSettingsFolder)
{
    const QString config = QString::fromUtf8(std::getenv("XDG_CONFIG_HOME"));
    const QString former = config + QStringLiteral("/Velmar/Velmar.conf");
    // The current settings file is removed first so that the list can only come from the former
    // file.
    std::filesystem::remove(UserSettingsFile().toStdString());
    std::filesystem::create_directories((config + QStringLiteral("/Velmar")).toStdString());
    {
        QSettings old(former, QSettings::IniFormat);
        old.setValue(QStringLiteral("Recent File List/File1"), QString::fromStdString(f.Path("radio.dig")));
    }
    StartEmpty();

    EXPECT_EQ(
        f.App()->GetRecentFileList()->Files(), QStringList { QString::fromStdString(f.Path("radio.dig")) });
    // After the move, the former file and its folder are gone, and the list lives in the new file.
    EXPECT_FALSE(QFileInfo::exists(former));
    EXPECT_FALSE(QFileInfo::exists(config + QStringLiteral("/Velmar")));
    QSettings moved(UserSettingsFile(), QSettings::IniFormat);
    EXPECT_EQ(moved.value(QStringLiteral("Recent File List/File1")).toString(),
        QString::fromStdString(f.Path("radio.dig")));
}

TEST_F(DocumentFlow, RecentEntryShowsAnAmpersandOfTheNameAsItIs)
{
    f.WriteFile("R&D.dig", DataFileBytes(0x26));
    StartEmpty();
    f.chosenFiles = { f.Path("R&D.dig") };
    Key(Qt::Key_O);
    // Opening radio.dig after R&D.dig puts R&D.dig second, at command 57617.
    f.chosenFiles = { f.Path("radio.dig") };
    Key(Qt::Key_O);

    QAction* entry = f.Frame()->findChild<QAction*>(QStringLiteral("cmd57617"));
    ASSERT_NE(entry, nullptr);
    // The name's ampersand is doubled so the menu shows it instead of using it as a shortcut mark;
    // "&2 " is the entry's own mnemonic. Triggering the entry still opens the path with a single
    // ampersand.
    EXPECT_EQ(entry->text(), QStringLiteral("&2 ") + QString::fromStdString(f.Path("R&&D.dig")));
    entry->trigger();
    EXPECT_EQ(f.Doc()->GetPathName(), f.Path("R&D.dig"));
    EXPECT_EQ(f.Doc()->Image().bytes[16], 0x26);
}

TEST_F(DocumentFlow, FileDialogsStartInTheFolderLastUsed)
{
    std::filesystem::create_directory(f.Path("in"));
    std::filesystem::create_directory(f.Path("out"));
    f.WriteFile("in/a.dig", DataFileBytes(0x0A));
    StartEmpty();
    f.chosenFiles = { f.Path("in/a.dig") };
    Key(Qt::Key_O);
    f.chosenFiles = { f.Path("out/b.dig") };
    ASSERT_TRUE(f.Frame()->Commands()->Execute(ID_FILE_SAVE_AS));
    Key(Qt::Key_O); // cancelled
    // After Open from "in" and Save As to "out", the Save As dialog starts in "in" and the
    // following Open dialog starts in "out", the folder used last.
    ASSERT_EQ(f.fileDialogs.size(), 3u);
    EXPECT_EQ(f.fileDialogs[1].directory, f.Path("in"));
    EXPECT_EQ(f.fileDialogs[2].directory, f.Path("out"));

    // The folder is kept in the user's settings for the next start.
    QSettings settings(UserSettingsFile(), QSettings::IniFormat);
    // The last folder is stored under FileDialogs/LastFolder in the user settings file.
    EXPECT_EQ(settings.value(QStringLiteral("FileDialogs/LastFolder")).toString(),
        QString::fromStdString(f.Path("out")));
}
