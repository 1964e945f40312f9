// The test mode: password, the full read, the calibration rows with their
// keys and mouse, live calibration frames in debug mode, write-all.

#include "radio_ui/radio_ui_fixture.h"

#include "model/velmar_doc.h"
#include "radio/serial_link.h"
#include "radio/ui/test_mode_dlg.h"
#include "radio/ui/test_password_dlg.h"
#include "shell/main_frame.h"
#include "shell/velmar_app.h"
#include "templates/command_ids.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <algorithm>

namespace {
// Ids of the start-debug and write-all buttons, pressed through the fixture's ctl lookup.
constexpr int kStartDebugId = 1169;
constexpr int kWriteAllId = 1170;
// Offset of calibration row 0 in the image. Row n sits at kCalibration + n, where MarkedMemory
// writes its six values.
constexpr int kCalibration = 0x3F0;

// Delivers a key where the user's keys go: to the dialog's focused control,
// through the event filters on the way and up to the dialog when unused.
void Key(QWidget* dialog, QEvent::Type type, int key, bool autoRepeat = false)
{
    QWidget* focused = dialog->focusWidget();
    // If no control has the focus, the event goes to the dialog itself and the test is already
    // marked failed.
    EXPECT_NE(focused, nullptr) << "no control of the dialog has the focus";
    // autoRepeat marks the events of a held key. The tests rely on the dialog treating only the
    // last, non-repeated release as the end of the hold.
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(focused ? focused : dialog, &event);
}

QRect SubControl(QScrollBar* bar, QStyle::SubControl part)
{
    // Fills the style option the scroll bar paints with, so subControlRect gives the on-screen
    // rectangle of the thumb, groove or page area to aim mouse events at.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    // The horizontal flag is added to the state initFrom copied, so the rectangles come out for a
    // horizontal bar.
    option.state |= QStyle::State_Horizontal;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

QColor LabelColour(const CTestModeDlg* dialog, int row)
{
    // Reads the colour a row label's text is painted in; the tests expect red for the selected row
    // and black for the others.
    return dialog->RowLabel(row)->palette().color(QPalette::WindowText);
}

class TestModeTest : public RadioUiFixture
{
protected:
    // The live calibration frames the radio received so far.
    std::vector<WireFrame> LiveFrames() const { return PcFramesStartingWith(0x67); }

    // Runs the Test Mode command: types password, then, once the calibration
    // dialog is up, calls calibrate until it returns true and cancels both dialogs.
    void RunTestMode(const std::string& password, const std::function<bool(CTestModeDlg*)>& calibrate)
    {
        bool typed = false;
        bool calibrationSeen = false;
        bool calibrationDone = false;
        RunCommand(ID_TEST_MODE, [&](QWidget* dialog) {
            if (auto* login = qobject_cast<CTestPasswordDlg*>(dialog)) {
                if (!typed) {
                    // The password is typed, and OK is clicked from the event loop, because OK may
                    // open the calibration dialog modally and block.
                    login->PasswordEdit()->setText(QString::fromStdString(password));
                    ClickLater(login, IDOK);
                    typed = true;
                    return false;
                }
                // Back from the calibration dialog, or refused with a box.
                if (!calibrationSeen && boxes.empty())
                    return false;
                // Cancel closes the password dialog, which ends the command; true stops the
                // driver's ticks.
                ClickLater(login, IDCANCEL);
                return true;
            }
            if (auto* calibration = qobject_cast<CTestModeDlg*>(dialog)) {
                calibrationSeen = true;
                // calibrate is called on every tick until it returns true, and after that Cancel
                // is queued exactly once.
                if (!calibrationDone && calibrate(calibration)) {
                    calibrationDone = true;
                    ClickLater(calibration, IDCANCEL);
                }
            }
            // Only the password dialog branch ends the ticking.
            return false;
        });
    }
};
}

TEST_F(TestModeTest, AWrongPasswordIsRefusedWithoutTalkingToTheRadio)
{
    StartRadio(MarkedMemory());
    WriteSettings();
    StartApp();
    const Memory before = Doc()->Image().bytes;

    bool calibrationOpened = false;
    // This differs from the stored testpw only in letter case, so the test requires a
    // case-sensitive check.
    RunTestMode("Secret", [&](CTestModeDlg*) {
        calibrationOpened = true;
        return true;
    });

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Text("IDS_ERROR_PASSWORD"));
    EXPECT_EQ(boxes[0].type, MB_OK | MB_ICONERROR);
    EXPECT_FALSE(calibrationOpened);
    // WaitIdle comes first, so an empty frame list means nothing was sent, not merely nothing
    // logged yet.
    WaitIdle();
    EXPECT_TRUE(PcFrames().empty());
    EXPECT_TRUE(Doc()->Image().bytes == before);
}

TEST_F(TestModeTest, TheFullReadBringsAllOfTheFirstKilobyteIncludingCalibration)
{
    const Memory radioMemory = MarkedMemory();
    StartRadio(radioMemory);
    WriteSettings();
    StartApp();

    std::vector<int> shown;
    std::vector<QString> texts;
    RunTestMode("secret", [&](CTestModeDlg* dialog) {
        for (int row = 0; row < CTestModeDlg::kRows; ++row) {
            shown.push_back(dialog->ScrollBar(row)->value());
            texts.push_back(dialog->ValueEdit(row)->text());
        }
        return true;
    });

    EXPECT_TRUE(boxes.empty());
    // The first 0x400 bytes match the radio, which includes the calibration bytes at 0x3F0.
    EXPECT_TRUE(std::equal(radioMemory.begin(), radioMemory.begin() + 0x400, Doc()->Image().bytes.begin()));
    // These are the first six calibration bytes MarkedMemory wrote, shown on the six scroll bars.
    EXPECT_EQ(shown, (std::vector<int> { 0, 255, 10, 20, 30, 40 }));
    EXPECT_EQ(texts[1], QStringLiteral("255"));
    // Cancel outside debug mode sends nothing after the read.
    EXPECT_EQ(PcFrames(),
        pc_frame::Transcript({ pc_frame::Connect("VLMPROG"), { pc_frame::kPasswordQuery, pc_frame::kAck },
            pc_frame::ReadRequests(0, 128, true) }));
}

TEST_F(TestModeTest, AReadFailingPartWayLeavesTheDocumentAlone)
{
    // The radio gets the short-block option at 0x300, so the full read breaks part way through the
    // kilobyte.
    StartRadio(MarkedMemory(), { "--short-block", "0x300" });
    WriteSettings();
    StartApp();
    const Memory before = Doc()->Image().bytes;

    bool calibrationOpened = false;
    RunTestMode("secret", [&](CTestModeDlg*) {
        calibrationOpened = true;
        return true;
    });

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Text("IDS_PROMPT_READFAIL"));
    EXPECT_FALSE(calibrationOpened);
    EXPECT_TRUE(Doc()->Image().bytes == before);
    // The failed read also leaves the application's link closed.
    EXPECT_FALSE(App()->GetSerialLink().IsOpen());
}

TEST_F(TestModeTest, DebugModeSendsOneLiveFramePerCommittedChangeAndWriteAllEndsIt)
{
    StartRadio(MarkedMemory());
    WriteSettings();
    StartApp();

    bool started = false;
    bool committed = false;
    std::size_t liveAfterStart = 0;
    std::vector<WireFrame> liveAfterCommit;
    // -1 stays only if the write-all result box is never seen.
    int debugAfterWrite = -1;
    RunTestMode("secret", [&](CTestModeDlg* dialog) {
        if (!started) {
            // Starting debug mode talks to the radio, so it is clicked from the event loop rather
            // than inside this tick.
            ClickLater(dialog, kStartDebugId);
            started = true;
            return false;
        }
        // The procedures block the UI thread, so a tick that sees their
        // effect comes after they have ended.
        if (!committed) {
            if (!dialog->debugMode())
                return false;
            liveAfterStart = LiveFrames().size();
            // A held Right key: three presses, one release.
            Key(dialog, QEvent::KeyPress, Qt::Key_Right);
            Key(dialog, QEvent::KeyRelease, Qt::Key_Right, true);
            Key(dialog, QEvent::KeyPress, Qt::Key_Right, true);
            Key(dialog, QEvent::KeyRelease, Qt::Key_Right, true);
            Key(dialog, QEvent::KeyPress, Qt::Key_Right, true);
            Key(dialog, QEvent::KeyRelease, Qt::Key_Right);
            // The expected frame is built from the image after the release, and the radio gets up
            // to 1000 ms to log it.
            WireFrame moved = pc_frame::Calibration(Doc()->Image().bytes.data());
            WaitForPcFrames(moved, 1, 1000);
            liveAfterCommit = LiveFrames();
            // Write-all runs from the event loop; the later ticks wait for its result box.
            ClickLater(dialog, kWriteAllId);
            committed = true;
            return false;
        }
        if (boxes.empty())
            return false;
        // debugMode is read only after the box, so it shows the state write-all left behind.
        debugAfterWrite = dialog->debugMode();
        return true;
    });

    // Starting debug mode alone sends one live frame.
    EXPECT_EQ(liveAfterStart, 1u);
    ASSERT_EQ(liveAfterCommit.size(), 2u) << "one frame for the start, one for the release";
    ASSERT_EQ(liveAfterCommit[1].size(), 12u);
    // In the 12-byte live frame, byte 4 holds row 0's new value: 0 plus three presses gives 3.
    EXPECT_EQ(liveAfterCommit[1][4], 3) << "row 0 moved from 0 to 3";
    EXPECT_EQ(liveAfterCommit[1][10], 0) << "the calibration point names row 0";
    EXPECT_EQ(Doc()->Image().bytes[kCalibration], 3);
    // A committed change marks the document modified.
    EXPECT_TRUE(Doc()->IsModified());

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Text("IDS_PROMPT_WRITESUCC"));
    EXPECT_EQ(boxes[0].caption, Text("IDS_PROMPT"));
    EXPECT_EQ(boxes[0].type, unsigned(MB_OK));
    EXPECT_EQ(debugAfterWrite, 0);

    // The end command comes first, then a new handshake and the 128 blocks;
    // Cancel after the write-all sends no second end command.
    const std::vector<WireFrame> frames = PcFrames();
    // Frames before the end command belong to the read and the debug start, so only the tail from
    // it on is compared.
    const auto end = std::find(frames.begin(), frames.end(), pc_frame::kEnd);
    ASSERT_NE(end, frames.end());
    EXPECT_EQ(std::vector<WireFrame>(end, frames.end()),
        pc_frame::Transcript({ { pc_frame::kEnd }, pc_frame::Connect("VLMPROG"),
            pc_frame::Blocks(0, 128, Doc()->Image().bytes.data()) }));
    EXPECT_FALSE(App()->GetSerialLink().IsOpen());
    // After write-all the link is closed, and the radio's own memory holds the new calibration
    // value.
    EXPECT_EQ(StopAndReadMemory()[kCalibration], 3);
}

// A block the radio refuses stops the write-all there, with the write failure
// box: the blocks before it written, nothing after it sent.
TEST_F(TestModeTest, WriteAllRefusedShowsTheWriteFailureBox)
{
    // The radio refuses the write of the block at 0x200.
    StartRadio(MarkedMemory(), { "--refuse-write", "0x200" });
    WriteSettings();
    StartApp();

    bool clicked = false;
    RunTestMode("secret", [&](CTestModeDlg* dialog) {
        if (!clicked) {
            // After the full read that opened the dialog.
            Doc()->Image().bytes[0x08] = 0x5A;
            Doc()->Image().bytes[0x208] = 0xA5;
            ClickLater(dialog, kWriteAllId);
            clicked = true;
            return false;
        }
        return !boxes.empty();
    });

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Text("IDS_PROMPT_WRITEFAIL"));
    EXPECT_EQ(boxes[0].caption, Text("IDS_PROMPT"));
    EXPECT_EQ(boxes[0].type, unsigned(MB_OK));
    WaitIdle();
    // Blocks are 8 bytes, so 0x200 / 8 + 1 = 65 frames: blocks 0 to 0x40, the last being the
    // refused one at 0x200.
    EXPECT_EQ(PcFramesStartingWith(0x57), pc_frame::Blocks(0, 0x200 / 8 + 1, Doc()->Image().bytes.data()));
    const Memory radioMemory = StopAndReadMemory();
    EXPECT_EQ(radioMemory[0x08], 0x5A);
    // 0x208 lies in block 0x41, which is never sent.
    EXPECT_NE(radioMemory[0x208], 0xA5);
}

TEST_F(TestModeTest, CancelInDebugModeSendsTheEndCommandAndClosesThePort)
{
    StartRadio(MarkedMemory());
    WriteSettings();
    StartApp();

    bool started = false;
    RunTestMode("secret", [&](CTestModeDlg* dialog) {
        if (!started) {
            ClickLater(dialog, kStartDebugId);
            started = true;
        }
        // Returning true once debug mode is on makes the script cancel the dialog while debug mode
        // is still running.
        return dialog->debugMode() != 0;
    });

    EXPECT_TRUE(boxes.empty());
    // The end frame is awaited first, then WaitIdle, so a second end frame would already be
    // counted.
    EXPECT_TRUE(WaitForPcFrames(pc_frame::kEnd, 1));
    WaitIdle();
    EXPECT_EQ(CountPcFrames(pc_frame::kEnd), 1);
    EXPECT_FALSE(App()->GetSerialLink().IsOpen());
}

// The rows without a radio: keys, wrap-around, commits and the red label.
class CalibrationRowsTest : public RadioUiFixture
{
protected:
    void SetUp() override
    {
        // No radio and an empty ports map. The calibration values are set straight into the
        // document.
        WriteSettings({}, {});
        StartApp();
        const std::uint8_t values[] = { 0, 255, 10, 20, 30, 40 };
        for (int row = 0; row < 6; ++row)
            Doc()->SetCalibration(row, values[row]);
        // The modified flag is cleared so the tests can tell that a commit set it.
        Doc()->SetModifiedFlag(false);
    }

    void RunDialog(const std::function<void(CTestModeDlg*)>& script)
    {
        // The dialog is built directly with the main frame as parent and driven through DoModal,
        // not through a command.
        CTestModeDlg dialog(Frame());
        Drive([&] { dialog.DoModal(); },
            [&](QWidget* modal) {
                // Any other modal widget is ignored until this dialog is the active one.
                if (modal != &dialog)
                    return false;
                // Keys go to the active window's focused control, as the user's do.
                dialog.activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog, 2000));
                script(&dialog);
                // The close happens inside the tick, which returns true so no further tick runs.
                ClickNow(modal, IDCANCEL);
                return true;
            });
    }
};

TEST_F(CalibrationRowsTest, UpAndDownWrapAndTheSelectedLabelIsRed)
{
    std::vector<int> rows;
    std::vector<QColor> selectedColours;
    QColor otherColour;
    RunDialog([&](CTestModeDlg* dialog) {
        rows.push_back(dialog->selectedRow());
        // Up from row 0 wraps to row 5; the Down below wraps back to row 0.
        Key(dialog, QEvent::KeyPress, Qt::Key_Up);
        rows.push_back(dialog->selectedRow());
        selectedColours.push_back(LabelColour(dialog, 5));
        otherColour = LabelColour(dialog, 0);
        Key(dialog, QEvent::KeyPress, Qt::Key_Down);
        rows.push_back(dialog->selectedRow());
        selectedColours.push_back(LabelColour(dialog, 0));
    });
    EXPECT_EQ(rows, (std::vector<int> { 0, 5, 0 }));
    for (const QColor& c : selectedColours)
        EXPECT_EQ(c, QColor(255, 0, 0));
    EXPECT_EQ(otherColour, QColor(0, 0, 0));
}

TEST_F(CalibrationRowsTest, ArrowKeysWrapAndCommitOnlyOnRelease)
{
    QString shownAtPress;
    int storedAtPress = -1;
    QString shownAfterWrap;
    RunDialog([&](CTestModeDlg* dialog) {
        // Row 0 holds 0: Left wraps to 255, stored only when the key is let go.
        Key(dialog, QEvent::KeyPress, Qt::Key_Left);
        shownAtPress = dialog->ValueEdit(0)->text();
        storedAtPress = Doc()->GetCalibration(0);
        Key(dialog, QEvent::KeyRelease, Qt::Key_Left);
        // Row 1 holds 255: Right wraps to 0, even though the mouse last used row 0's bar.
        QTest::mouseClick(dialog->ScrollBar(0), Qt::LeftButton, {},
            SubControl(dialog->ScrollBar(0), QStyle::SC_ScrollBarAddPage).center());
        // After the page click on row 0's bar, Down moves the selection to row 1 for the Right
        // key.
        Key(dialog, QEvent::KeyPress, Qt::Key_Down);
        Key(dialog, QEvent::KeyPress, Qt::Key_Right);
        Key(dialog, QEvent::KeyRelease, Qt::Key_Right);
        shownAfterWrap = dialog->ValueEdit(1)->text();
    });
    EXPECT_EQ(shownAtPress, QStringLiteral("255"));
    EXPECT_EQ(storedAtPress, 0);
    // After the page click, row 0 still holds the 255 its Left release stored.
    EXPECT_EQ(Doc()->GetCalibration(0), 255) << "a page click does not move the value";
    EXPECT_EQ(shownAfterWrap, QStringLiteral("0"));
    EXPECT_EQ(Doc()->GetCalibration(1), 0);
    // The calibration point follows the last committed row, row 1.
    EXPECT_EQ(Doc()->GetCalibrationPoint(), 1);
    EXPECT_TRUE(Doc()->IsModified());
}

TEST_F(CalibrationRowsTest, DraggingTheThumbShowsTheValueAndCommitsOnceAtTheEnd)
{
    QString shownDuringDrag;
    int storedDuringDrag = -1;
    RunDialog([&](CTestModeDlg* dialog) {
        QScrollBar* bar = dialog->ScrollBar(4);
        const QRect thumb = SubControl(bar, QStyle::SC_ScrollBarSlider);
        // The groove's right end is where the thumb is dragged to, near the maximum.
        const QRect groove = SubControl(bar, QStyle::SC_ScrollBarGroove);
        QTest::mousePress(bar, Qt::LeftButton, {}, thumb.center());
        // The move is sent as a raw QMouseEvent carrying the held left button, so the bar treats
        // it as a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(groove.right() - 1, thumb.center().y()),
            bar->mapToGlobal(QPointF(groove.right() - 1, thumb.center().y())), Qt::NoButton, Qt::LeftButton,
            Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        shownDuringDrag = dialog->ValueEdit(4)->text();
        storedDuringDrag = Doc()->GetCalibration(4);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(groove.right() - 1, thumb.center().y()));
    });
    // During the drag the edit shows the new position, while the document still holds 30.
    EXPECT_NE(shownDuringDrag, QStringLiteral("30"));
    EXPECT_EQ(storedDuringDrag, 30);
    // After the release the stored value equals what was shown during the drag.
    EXPECT_EQ(QString::number(Doc()->GetCalibration(4)), shownDuringDrag);
    EXPECT_EQ(Doc()->GetCalibrationPoint(), 4);
    // GetCalibration(4) and the image byte at kCalibration + 4 agree.
    EXPECT_EQ(Doc()->Image().bytes[kCalibration + 4], Doc()->GetCalibration(4));
}
