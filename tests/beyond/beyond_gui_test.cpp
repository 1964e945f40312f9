// The new commands in the running program: Undo and Redo from keys and the
// toolbar, CSV export and import from the File menu with the confirmation,
// Verify Radio and verify after writing against the virtual radio.

#include "app/gui_helpers.h"
#include "app/shell_fixture.h"
#include "framework/command_actions.h"
#include "model/channel_csv.h"
#include "model/channel_edit.h"
#include "model/velmar_doc.h"
#include "platform/profile.h"
#include "settings/settings_file.h"
#include "shell/main_frame.h"
#include "shell/velmar_app.h"
#include "support/data_file_bytes.h"
#include "support/radio_sim_process.h"
#include "templates/command_ids.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Writes setting.ini with fixed setup keys plus the extra setup lines, followed by a ModelInfo
// section and the given ports section. It then copies the shipped English language file, starts
// the program and activates its window so that key clicks reach it.
class BeyondGui : public ::testing::Test
{
protected:
    void Start(const std::string& ports = {}, const std::string& setup = {})
    {
        f.WriteFile("setting.ini",
            "[setup]\nlanguage=english\nchannel=16\ncom=1\nsearchcom=0\npassword=0\ncommunication=VLMPROG\n"
                + setup + "\n[ModelInfo]\ndata0=00400052\nFreq0=400-520MHz\n\n[ports]\n" + ports);
        f.WriteFile("english.lang", TempDir::ReadFile(VELMAR_RESOURCE_DIR "/english.lang"));
        ASSERT_TRUE(f.Start());
        ASSERT_TRUE(ActivateWindow(f.Frame()));
    }

    CommandActions* Commands() const { return f.Frame()->Commands(); }
    // The squelch combo box is found by its object name.
    QComboBox* Squelch() const { return f.Frame()->findChild<QComboBox*>(QStringLiteral("ctl1032")); }

    ShellFixture f;
};

TEST_F(BeyondGui, UndoAndRedoKeysFollowTheModifiedFlag)
{
    Start();
    CVelmarDoc* doc = f.Doc();
    QComboBox* squelch = Squelch();
    ASSERT_NE(squelch, nullptr);
    // Squelch starts at index 3. Pressing Down stores level 4 in the document and marks it
    // modified, which gives undo one step to take back.
    ASSERT_EQ(squelch->currentIndex(), 3);
    QTest::keyClick(squelch, Qt::Key_Down);
    ASSERT_EQ(doc->GetSquelchLevel(), 4);
    ASSERT_TRUE(doc->IsModified());

    // Ctrl+Z and Alt+Backspace undo back to the unmodified level 3. Ctrl+Y and Ctrl+Shift+Z redo
    // to level 4, modified again.
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int level;
        bool modified;
    } steps[] = {
        { Qt::Key_Z, Qt::ControlModifier, 3, false },
        { Qt::Key_Y, Qt::ControlModifier, 4, true },
        { Qt::Key_Backspace, Qt::AltModifier, 3, false },
        { Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 4, true },
    };
    for (const auto& step : steps) {
        // The keys go to the frame rather than the combo box, so the shortcuts must act across the
        // whole window.
        QTest::keyClick(f.Frame(), step.key, step.modifiers);
        EXPECT_EQ(doc->GetSquelchLevel(), step.level)
            << QKeySequence(step.key | step.modifiers).toString().toStdString();
        EXPECT_EQ(squelch->currentIndex(), step.level) << "the panel shows the restored value";
        EXPECT_EQ(doc->IsModified(), step.modified);
    }
    EXPECT_TRUE(f.boxes.empty());
}

TEST_F(BeyondGui, ToolbarUndoCommitsTheOpenFieldAndUndoesIt)
{
    Start();
    // The two buttons follow Help, after a separator, with their tooltips.
    const QList<QAction*> actions = f.Frame()->ToolBar()->actions();
    // The command id sits in each action's data. Counting from Help, the next three actions must
    // be a separator, Undo and Redo.
    const auto help = std::find_if(
        actions.begin(), actions.end(), [](QAction* a) { return a->data().toInt() == ID_HELP_FILE; });
    ASSERT_GE(actions.end() - help, 4);
    EXPECT_TRUE(help[1]->isSeparator());
    EXPECT_EQ(help[2]->data().toInt(), ID_EDIT_UNDO);
    EXPECT_EQ(help[3]->data().toInt(), ID_EDIT_REDO);
    EXPECT_EQ(CMainFrame::TooltipText(ID_EDIT_UNDO), "Undo");
    EXPECT_EQ(CMainFrame::TooltipText(ID_EDIT_REDO), "Redo");

    auto* code = f.Frame()->findChild<QLineEdit*>(QStringLiteral("ctl1040"));
    ASSERT_NE(code, nullptr);
    // Focus must really be in the field before typing, so the test waits up to two seconds for the
    // window system to grant it.
    code->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return code->hasFocus(); }, 2000));
    QTest::keyClicks(code, QStringLiteral("12AB"));
    auto* undo = qobject_cast<QToolButton*>(f.Frame()->ToolBar()->widgetForAction(help[2]));
    ASSERT_NE(undo, nullptr);
    // The typed code has not been committed when Undo is clicked. The click first stores it as one
    // step and then undoes that step, which leaves the field and the document empty and
    // unmodified.
    QTest::mouseClick(undo, Qt::LeftButton);
    EXPECT_EQ(f.Doc()->GetPttCodeText(true), "") << "the typed code was stored, then undone";
    EXPECT_EQ(code->text().toStdString(), "");
    EXPECT_FALSE(f.Doc()->IsModified());
    QTest::mouseClick(
        qobject_cast<QToolButton*>(f.Frame()->ToolBar()->widgetForAction(help[3])), Qt::LeftButton);
    EXPECT_EQ(f.Doc()->GetPttCodeText(true), "12AB");
}

TEST_F(BeyondGui, MenuItemsSitInsideTheFiveMenus)
{
    Start();
    const QList<QAction*> top = f.Frame()->menuBar()->actions();
    ASSERT_EQ(top.size(), 5);
    // Lists the command ids of one top menu's items. Separators read as 0, which is why zeros
    // appear between the groups expected in the Edit menu.
    auto ids = [](QAction* popup) {
        std::vector<int> list;
        for (QAction* a : popup->menu()->actions())
            list.push_back(a->data().toInt());
        return list;
    };
    const auto file = ids(top[0]);
    EXPECT_NE(std::find(file.begin(), file.end(), ID_FILE_EXPORT_CHANNELS), file.end());
    EXPECT_NE(std::find(file.begin(), file.end(), ID_FILE_IMPORT_CHANNELS), file.end());
    EXPECT_NE(std::find(file.begin(), file.end(), ID_FILE_EXPORT_INTERCHANGE), file.end());
    EXPECT_EQ(ids(top[1]),
        (std::vector<int> { ID_EDIT_UNDO, ID_EDIT_REDO, 0, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0,
            ID_CHANNEL_INSERT, ID_CHANNEL_DELETE, 0, ID_CHANNEL_MOVE_UP, ID_CHANNEL_MOVE_DOWN,
            ID_CHANNEL_SORT }));
    EXPECT_EQ(ids(top[2]).at(2), ID_VERIFY_RADIO);
    EXPECT_EQ(top[1]->text().toStdString(), "&Edit");
    EXPECT_EQ(Commands()->FindAction(ID_FILE_EXPORT_CHANNELS)->text().toStdString(), "Export &Channels...");
    EXPECT_EQ(Commands()->FindAction(ID_FILE_IMPORT_CHANNELS)->text().toStdString(), "&Import Channels...");
    EXPECT_EQ(Commands()->FindAction(ID_VERIFY_RADIO)->text().toStdString(), "&Verify Radio");
    EXPECT_EQ(Commands()->FindAction(ID_CHANNEL_MOVE_UP)->text().toStdString(), "&Move Up\tCtrl+Up");
}

// Exporting over the open data file itself would lose it: refused with a
// message, the file kept.
TEST_F(BeyondGui, ExportOverTheOpenDataFileIsRefused)
{
    Start();
    const std::string dig = f.Path("radio.dig");
    ASSERT_TRUE(f.Doc()->OnSaveDocument(dig));
    const std::string before = TempDir::ReadFile(dig);
    // The doubled slash spells the path differently from the open file, yet the export is still
    // refused. The message quotes the path as it was chosen.
    f.chosenFiles.push_back(f.Home() + "//radio.dig");
    ASSERT_TRUE(Commands()->Execute(ID_FILE_EXPORT_CHANNELS));
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_NE(f.boxes[0].text.find(f.Home() + "//radio.dig is the input file itself"), std::string::npos)
        << f.boxes[0].text;
    EXPECT_EQ(f.boxes[0].type, MB_OK | MB_ICONERROR);
    EXPECT_EQ(TempDir::ReadFile(dig), before);
}

TEST_F(BeyondGui, ExportWritesTheTableAndImportAsksWithEveryAdjustment)
{
    Start();
    CVelmarDoc* doc = f.Doc();
    CommitFrequency(*doc, 1, 1, "440.5");
    doc->Image().bytes[16 + 12] = 0x01; // of the options, option8 alone set
    // Clearing the modified flag and starting a new history makes this state the baseline. The
    // later undo of the import therefore returns to an unmodified document.
    doc->SetModifiedFlag(false);
    doc->StartNewHistory();

    const std::string exported = f.Path("out.csv");
    // chosenFiles supplies the answer to the next file dialog, and fileDialogs records what each
    // dialog was asked to show.
    f.chosenFiles.push_back(exported);
    ASSERT_TRUE(Commands()->Execute(ID_FILE_EXPORT_CHANNELS));
    ASSERT_EQ(f.fileDialogs.size(), 1u);
    EXPECT_TRUE(f.fileDialogs[0].save);
    EXPECT_EQ(f.fileDialogs[0].filter, "CSV Files(*.csv)");
    EXPECT_EQ(f.fileDialogs[0].defaultName, "Item.csv");
    // As docs/csv.md lays it out; a set option bit reads "No".
    std::string expected = "CH,RX Frequency,RX CTCSS/DCS,TX Frequency,TX CTCSS/DCS,Scan Add,Bandwidth,Power,"
                           "Busy Lock,Scrambler,Compander,VOX\r\n"
                           "1,440.50000,Off,440.50000,Off,Yes,Wide,Low,No,Yes,Yes,Yes\r\n";
    // Empty channels show only their number followed by eleven commas, one for each remaining
    // column.
    for (int channel = 2; channel <= 16; ++channel)
        expected += std::to_string(channel) + ",,,,,,,,,,,\r\n";
    EXPECT_EQ(TempDir::ReadFile(exported), expected);

    // Cancel at the confirmation keeps the document.
    const std::string csv = f.Path("in.csv");
    // This file uses semicolons, a decimal comma and a transmit frequency of 600, which is above
    // the 400-520MHz band in the settings. The confirmation lists each value it will store
    // differently.
    f.WriteFile("in.csv", "channel;rxFreq;txFreq\r\n2;439,12375;600\r\n");
    f.chosenFiles.push_back(csv);
    // answers supplies the result of the next message box. Cancel must leave channel 2 empty and
    // the document unmodified.
    f.answers.push_back(IDCANCEL);
    ASSERT_TRUE(Commands()->Execute(ID_FILE_IMPORT_CHANNELS));
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0].text,
        "Import the channels of this file into the open document?\n\n"
        "These values will be stored other than the file gives them:\n"
        "line 2, channel 2: rxFreq 439,12375 stored as 439.12500 (channel raster)\n"
        "line 2, channel 2: txFreq 600 is above the band, stored as 520.00000");
    EXPECT_EQ(f.boxes[0].type, MB_OKCANCEL | MB_ICONEXCLAMATION);
    EXPECT_TRUE(doc->IsRxEmpty(2));
    EXPECT_FALSE(doc->IsModified());

    // No answer is queued this time, so the confirmation takes OK and the import goes through.
    f.chosenFiles.push_back(csv);
    ASSERT_TRUE(Commands()->Execute(ID_FILE_IMPORT_CHANNELS));
    ASSERT_EQ(f.boxes.size(), 2u) << "OK at the confirmation imports";
    EXPECT_EQ(f.boxes[1].type, MB_OKCANCEL | MB_ICONEXCLAMATION);
    EXPECT_EQ(doc->GetFreqText(2, true), "439.12500");
    EXPECT_EQ(doc->GetFreqText(2, false), "520.00000");
    EXPECT_TRUE(doc->IsModified());
    // One undo step takes the whole import back.
    QTest::keyClick(f.Frame(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(doc->IsRxEmpty(2));
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(BeyondGui, ABadFileIsRefusedWithItsLineAndNothingChanges)
{
    Start();
    const RadioImage before = f.Doc()->Image();
    f.WriteFile("bad.csv", "channel,rxFreq\n1,440\n2,44O\n");
    f.chosenFiles.push_back(f.Path("bad.csv"));
    ASSERT_TRUE(Commands()->Execute(ID_FILE_IMPORT_CHANNELS));
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0].text,
        "Nothing was imported. The file has an error:\n"
        "line 3: rxFreq \"44O\" is not a frequency in MHz such as 145.50000");
    EXPECT_EQ(f.boxes[0].type, MB_OK | MB_ICONERROR);
    EXPECT_EQ(f.Doc()->Image().bytes, before.bytes);
    EXPECT_FALSE(f.Doc()->IsModified());
}

// The document's image as a data file the virtual radio serves.
std::string MemoryFile(const RadioImage& image)
{
    // Wraps the image bytes in a data file using the default signature of DataFileWithImage.
    return DataFileWithImage(std::string(image.bytes.begin(), image.bytes.end()));
}

// Prepares the answer to the next modal dialog. If asked, it first ticks the visible verify check
// box ctl1190, then presses the ctl1 button.
ModalAnswer ClickOkWhenShown(bool checkVerify)
{
    return WhenModalShown([checkVerify](QWidget* dialog) {
        if (checkVerify) {
            auto* verify = dialog->findChild<QCheckBox*>(QStringLiteral("ctl1190"));
            if (verify && verify->isVisible())
                QTest::mouseClick(verify, Qt::LeftButton, {}, QPoint(4, verify->height() / 2));
        }
        if (auto* ok = dialog->findChild<QAbstractButton*>(QStringLiteral("ctl1")))
            ok->click();
    });
}

// Verify names what differs by channel and setting; a block the radio would
// not give keeps the document's bytes in the copy read, so it is named as not
// compared and never passes for equal. Verify never changes the document.
TEST_F(BeyondGui, VerifyRadioNamesWhatDiffersAndWhatItCouldNotRead)
{
    // The first case sets byte 0x21 of the radio's copy to 0x55, and the expected text names
    // channel 2's receive frequency. The second case keeps the bytes equal but has the simulator
    // give a wrong address for 0x28, which leaves channel 2 not compared.
    const struct
    {
        int alteredByte; // in the radio's memory, or -1
        std::vector<std::string> faults;
        std::string text;
        unsigned type;
    } cases[] = {
        { 0x21, {},
            "The radio differs from the open document:\n"
            "channel 2 receive frequency: document 440.00000, radio 440.05500",
            MB_OK | MB_ICONEXCLAMATION },
        { -1, { "--wrong-address", "0x28" },
            "1 block(s) of the radio could not be read (the radio answered with a wrong address), "
            "so these were not compared:\nchannel 2\nEverything else matches the open document.",
            MB_OK | MB_ICONEXCLAMATION },
    };
    Start();
    // Channel 2 gets 440 MHz, so in both cases the differing or unread block holds a real value.
    CommitFrequency(*f.Doc(), 2, 1, "440");
    for (const auto& c : cases) {
        RadioImage radioImage = f.Doc()->Image();
        if (c.alteredByte >= 0)
            radioImage.bytes[static_cast<std::size_t>(c.alteredByte)] = 0x55;
        f.WriteFile("memory.dig", MemoryFile(radioImage));
        // A simulator is started for each case to serve memory.dig. Its path is written as the
        // COM1 port, so the program talks to it.
        std::vector<std::string> args { "--memory", f.Path("memory.dig") };
        args.insert(args.end(), c.faults.begin(), c.faults.end());
        RadioSimProcess radio(args);
        ASSERT_FALSE(radio.path().empty());
        WritePrivateProfileString("ports", "COM1", radio.path(), SettingsFile());

        const RadioImage before = f.Doc()->Image();
        // Clearing the boxes for each case lets every case check exactly its own message.
        f.boxes.clear();
        const ModalAnswer ok = ClickOkWhenShown(false);
        ASSERT_TRUE(Commands()->Execute(ID_VERIFY_RADIO));
        ASSERT_EQ(f.boxes.size(), 1u);
        EXPECT_EQ(f.boxes[0].text, c.text);
        EXPECT_EQ(f.boxes[0].type, c.type);
        EXPECT_EQ(f.Doc()->Image().bytes, before.bytes) << "verify never changes the document";
    }
}

TEST_F(BeyondGui, VerifyAfterWritingIsRememberedAndReadsTheRadioBack)
{
    Start();
    CommitFrequency(*f.Doc(), 3, 1, "445.5");
    RadioSimProcess radio({});
    ASSERT_FALSE(radio.path().empty());
    WritePrivateProfileString("ports", "COM1", radio.path(), SettingsFile());

    {
        // This ticks the verify box in the write dialog before pressing OK. The braces limit this
        // answer's object to the write command.
        const ModalAnswer ok = ClickOkWhenShown(true);
        ASSERT_TRUE(Commands()->Execute(ID_WRITE_RADIO));
    }
    // Ticking the box is stored as verify=1 in the setup section. The read-back that follows the
    // write then reports a full match.
    EXPECT_EQ(GetPrivateProfileString("setup", "verify", "", 8, SettingsFile()), "1");
    ASSERT_EQ(f.boxes.size(), 1u);
    EXPECT_EQ(f.boxes[0].text, "The radio holds exactly the data of the open document.");

    // Read offers no check box.
    const ModalAnswer cancel = WhenModalShown([](QWidget* dialog) {
        auto* verify = dialog->findChild<QCheckBox*>(QStringLiteral("ctl1190"));
        EXPECT_TRUE(verify && !verify->isVisible());
        if (auto* cancel = dialog->findChild<QAbstractButton*>(QStringLiteral("ctl2")))
            cancel->click();
    });
    ASSERT_TRUE(Commands()->Execute(ID_READ_RADIO));
}

} // namespace
