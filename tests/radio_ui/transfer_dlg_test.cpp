// The Read and Write dialog against the virtual radio: outcomes, retry,
// port search and Cancel while the worker runs.

#include "radio_ui/radio_ui_fixture.h"

#include "model/velmar_doc.h"
#include "radio/serial_link.h"
#include "radio/ui/transfer_dlg.h"
#include "settings/lang_string.h"
#include "shell/main_frame.h"
#include "shell/velmar_app.h"
#include "templates/command_ids.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// Bytes a read or write moves: 126 requests of 8 bytes each, 126 × 8 = 1008 = 0x3F0. The tests
// expect document bytes from here up to 4096 to stay as they were.
constexpr int kTransferBytes = 0x3F0;
constexpr int kProgressBarId = 1009;
// The settings panel's squelch list is found by the object name "ctl" plus this id, "ctl1032".
constexpr int kSquelchListId = 1032;

// Compares the half-open range [from, to) of both buffers. There is no bounds check, so both
// buffers must hold at least `to` bytes.
bool SameBytes(const Memory& a, const Memory& b, int from, int to)
{
    return std::equal(a.begin() + from, a.begin() + to, b.begin() + from);
}

// Shared helpers for the transfer tests, built on the fixture's radio, settings and app control.
class TransferDlgTest : public RadioUiFixture
{
protected:
    // Returns the document's image by value, so a snapshot taken before a command can be compared
    // after the command has changed the document.
    Memory DocBytes() const { return Doc()->Image().bytes; }

    // Runs the command, confirms its dialog with OK, and returns the dialog's title.
    QString ConfirmCommand(int commandId)
    {
        // Returning true ends the handling of this dialog. Callbacks elsewhere return false to
        // keep watching the same dialog.
        QString title;
        RunCommand(commandId, [&](QWidget* dialog) {
            title = dialog->windowTitle();
            ClickNow(dialog, IDOK);
            return true;
        });
        return title;
    }
};
}

TEST_F(TransferDlgTest, ReadReplacesTheDocumentAndRefreshesTheView)
{
    const Memory radioMemory = MarkedMemory();
    StartRadio(radioMemory);
    WriteSettings();
    StartApp();
    // 0x3F0 is the first byte past the transfer range, so a read must leave this marker in place.
    Doc()->Image().bytes[0x3F0] = 0x42; // the calibration block does not travel
    const Memory before = DocBytes();

    const QString title = ConfirmCommand(ID_READ_RADIO);

    EXPECT_EQ(title, QString::fromStdString(Text("IDS_READDATA")));
    const Memory after = DocBytes();
    EXPECT_TRUE(SameBytes(after, radioMemory, 0, kTransferBytes));
    // Everything from kTransferBytes to 4096 must still match the pre-read snapshot, including the
    // 0x42 marker.
    EXPECT_TRUE(SameBytes(after, before, kTransferBytes, 4096));
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(App()->GetSerialLink().IsOpen());
    // The expected transcript is the connect frame with "VLMPROG", then the 126 read requests,
    // with nothing after them.
    EXPECT_EQ(PcFrames(),
        pc_frame::Transcript({ pc_frame::Connect("VLMPROG"), pc_frame::ReadRequests(0, 126, true) }))
        << "a read ends without the end command";
    // Squelch level 3 comes from the radio's memory.
    EXPECT_EQ(Doc()->GetSquelchLevel(), 3);
    // The combo box must show the same value the document now holds.
    auto* squelch = Frame()->findChild<QComboBox*>(QStringLiteral("ctl%1").arg(kSquelchListId));
    ASSERT_NE(squelch, nullptr);
    EXPECT_EQ(squelch->currentIndex(), 3) << "the settings panel shows the radio's squelch level";
}

// A transfer failing part-way leaves the dialog open with its own failure
// text and OK enabled for a retry; the document is untouched and the retry
// completes. Read fails on three short replies for one block, write on three
// refusals of one block.
struct PartWayCase
{
    const char* name;
    int command;
    std::vector<std::string> radioArgs;
    const char* textKey;
};

void PrintTo(const PartWayCase& c, std::ostream* out)
{
    *out << c.name;
}

class PartWayFailureTest : public TransferDlgTest, public ::testing::WithParamInterface<PartWayCase>
{
};

TEST_P(PartWayFailureTest, KeepsTheDocumentAndARetrySucceeds)
{
    const PartWayCase& c = GetParam();
    const Memory radioMemory = MarkedMemory();
    StartRadio(radioMemory, c.radioArgs);
    WriteSettings();
    StartApp();
    // This byte is changed so the document differs from the radio. A failed read that touched the
    // document would then show, and a successful retried write must carry the byte.
    Doc()->Image().bytes[0x20] = 0x5A;
    const Memory before = DocBytes();

    int step = 0;
    bool okEnabledAfterFailure = false;
    bool documentKeptAfterFailure = false;
    QString failureText;
    int progressAtFailure = -1;
    // Each time the dialog is checked, this callback works through steps. On the first call it
    // clicks OK to start the transfer. Later calls wait while the worker runs or OK is disabled.
    // Once the worker is idle with OK enabled again, the callback records the failure state and
    // clicks OK for the retry.
    RunCommand(c.command, [&](QWidget* dialog) {
        auto* transfer = qobject_cast<CTransferDlg*>(dialog);
        // Other dialogs are passed over without being handled.
        if (!transfer)
            return false;
        QWidget* ok = transfer->GetDlgItem(IDOK);
        if (step == 0) {
            ClickNow(dialog, IDOK);
            step = 1;
            return false;
        }
        if (transfer->IsRunning() || !ok->isEnabled())
            return false;
        failureText = transfer->StatusText();
        okEnabledAfterFailure = ok->isEnabled();
        progressAtFailure = transfer->Progress()->value();
        documentKeptAfterFailure = DocBytes() == before;
        ClickNow(dialog, IDOK);
        return true;
    });

    EXPECT_EQ(failureText, QString::fromStdString(Text(c.textKey)));
    EXPECT_TRUE(okEnabledAfterFailure);
    // A value above zero shows the failure came part-way through, after some blocks had moved, and
    // not at connect.
    EXPECT_GT(progressAtFailure, 0);
    EXPECT_TRUE(documentKeptAfterFailure);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(App()->GetSerialLink().IsOpen());
    if (c.command == ID_READ_RADIO) {
        EXPECT_TRUE(SameBytes(DocBytes(), radioMemory, 0, kTransferBytes)) << "the retry read everything";
    } else {
        // The end command is the write's last frame. Waiting for it before stopping the radio
        // makes sure every block is in the radio's memory.
        EXPECT_TRUE(WaitForPcFrames(pc_frame::kEnd, 1));
        EXPECT_TRUE(SameBytes(StopAndReadMemory(), before, 0, kTransferBytes))
            << "the retry wrote everything";
    }
}

// The lambda names each instance after its case, giving names such as
// Transfers/PartWayFailureTest.KeepsTheDocumentAndARetrySucceeds/Read.
INSTANTIATE_TEST_SUITE_P(Transfers, PartWayFailureTest,
    ::testing::Values(
        PartWayCase { "Read", ID_READ_RADIO, { "--short-block", "0x200:3" }, "IDS_PROMPT_READFAIL" },
        PartWayCase { "Write", ID_WRITE_RADIO, { "--refuse-write", "0x200:3" }, "IDS_PROMPT_WRITEFAIL" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransferDlgTest, WriteSendsTheBlocksThenTheEndCommand)
{
    StartRadio(MarkedMemory());
    WriteSettings();
    StartApp();
    // 0x20 is early in the range and 0x3EF is its last byte, so these checks also cover the first
    // and last blocks the write sends.
    Doc()->Image().bytes[0x20] = 0x5A;
    Doc()->Image().bytes[0x3EF] = 0xA5;
    const Memory sent = DocBytes();

    const QString title = ConfirmCommand(ID_WRITE_RADIO);

    EXPECT_EQ(title, QString::fromStdString(Text("IDS_WRITEDATA")));
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(App()->GetSerialLink().IsOpen());
    // The transcript and the radio's memory are only complete once the end frame has arrived.
    EXPECT_TRUE(WaitForPcFrames(pc_frame::kEnd, 1));
    const Memory radioMemory = StopAndReadMemory();
    EXPECT_EQ(PcFrames(),
        pc_frame::Transcript(
            { pc_frame::Connect("VLMPROG"), pc_frame::Blocks(0, 126, sent.data()), { pc_frame::kEnd } }))
        << "the end command follows the last block";
    // Only the transferred range is compared; the radio's bytes past 0x3F0 are not part of the
    // check.
    EXPECT_TRUE(SameBytes(radioMemory, sent, 0, kTransferBytes));
}

struct ErrorCase
{
    const char* name;
    std::vector<std::string> radioArgs;
    std::map<std::string, std::string> setup;
    const char* textKey;
};

void PrintTo(const ErrorCase& c, std::ostream* out)
{
    *out << c.name;
}

class TransferErrorTest : public TransferDlgTest, public ::testing::WithParamInterface<ErrorCase>
{
};

// Each case makes the read fail before any block is stored. The test expects exactly one error
// box, an unchanged document and a closed link.
TEST_P(TransferErrorTest, ShowsOneErrorBoxAndCloses)
{
    const ErrorCase& c = GetParam();
    StartRadio(MarkedMemory(), c.radioArgs);
    WriteSettings(c.setup);
    StartApp();
    const Memory before = DocBytes();

    // One OK starts the read. Nothing in these cases should reopen the dialog for a retry.
    RunCommand(ID_READ_RADIO, [&](QWidget* dialog) {
        ClickNow(dialog, IDOK);
        return true;
    });

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Text(c.textKey));
    EXPECT_EQ(boxes[0].caption, Text("IDS_ERROR"));
    EXPECT_EQ(boxes[0].type, MB_OK | MB_ICONERROR);
    EXPECT_TRUE(DocBytes() == before);
    EXPECT_FALSE(App()->GetSerialLink().IsOpen());
}

// A silent radio and an empty identification both count as no connection. A five-byte
// identification gives the type error. The radio is given password 1234 while the settings set
// password to "1", which gives the password error.
INSTANTIATE_TEST_SUITE_P(Outcomes, TransferErrorTest,
    ::testing::Values(ErrorCase { "SilentRadio", { "--silent" }, {}, "IDS_ERROR_PORTCONN" },
        ErrorCase { "EmptyIdentification", { "--ident-length", "0" }, {}, "IDS_ERROR_PORTCONN" },
        ErrorCase { "ShortIdentification", { "--ident-length", "5" }, {}, "IDS_ERROR_TYPE" },
        ErrorCase {
            "OtherReadPassword", { "--password", "1234" }, { { "password", "1" } }, "IDS_ERROR_PASSWORD" }),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// A port that is no radio's gets a box that names it and says what is wrong;
// the dialog closes, in bounded time even when the port never stops sending.
struct PortCase
{
    const char* name;
    bool streamingRadio; // otherwise COM1 is a regular file
    const char* textKey;
};

void PrintTo(const PortCase& c, std::ostream* out)
{
    *out << c.name;
}

class TransferPortTest : public TransferDlgTest, public ::testing::WithParamInterface<PortCase>
{
};

TEST_P(TransferPortTest, NamesThePortInItsBox)
{
    const PortCase& c = GetParam();
    // By default COM1 points at this regular file. Its content is checked afterwards to show the
    // write never reached it.
    const std::string notes = home.file("notes.txt");
    TempDir::WriteFile(notes, "my notes\n");
    std::string device = notes;
    if (c.streamingRadio) {
        StartRadio(MarkedMemory(), { "--stream" });
        device = radio->path();
    }
    // The second argument maps port number 1 to the device path.
    WriteSettings({}, { { 1, device } });
    StartApp();
    const Memory before = DocBytes();

    // Both commands run against the same bad port, and each must produce its own box, so two boxes
    // are expected.
    for (const int command : { ID_READ_RADIO, ID_WRITE_RADIO })
        ConfirmCommand(command);

    ASSERT_EQ(boxes.size(), 2u);
    for (const MessageBoxRecord& box : boxes) {
        // The placeholder is filled with the port label followed by its device path in
        // parentheses.
        EXPECT_EQ(box.text, FillLangText(Text(c.textKey), { "COM1 (" + device + ")" }));
        EXPECT_EQ(box.type, MB_OK | MB_ICONERROR);
    }
    EXPECT_TRUE(DocBytes() == before);
    EXPECT_EQ(TempDir::ReadFile(notes), "my notes\n") << "nothing was written into the file";
    EXPECT_FALSE(App()->GetSerialLink().IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Ports, TransferPortTest,
    ::testing::Values(PortCase { "KeepsSending", true, "IDS_ERROR_PORT_STREAMING" },
        PortCase { "IsARegularFile", false, "IDS_ERROR_PORT_NOT_TTY" }),
    [](const ::testing::TestParamInfo<PortCase>& info) { return std::string(info.param.name); });

// A read that skipped a block still completes, and says which channels keep
// the values they had in the document.
TEST_F(TransferDlgTest, ReadThatSkipsABlockSaysWhatKeptItsEarlierValues)
{
    const Memory radioMemory = MarkedMemory();
    // The radio answers the block at 0x10 with a wrong address, so the read skips that block and
    // keeps going.
    StartRadio(radioMemory, { "--wrong-address", "0x10" });
    WriteSettings();
    StartApp();
    const Memory before = DocBytes();
    // This precondition is needed because the kept-bytes check below could not tell a skip from a
    // read if these bytes matched.
    ASSERT_FALSE(SameBytes(before, radioMemory, 0x10, 0x18)) << "the radio's channel 1 is marked";

    ConfirmCommand(ID_READ_RADIO);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, FillLangText(Text("IDS_READ_SKIPPED"), { "1", "channel 1" }));
    // The exclamation icon, not the error icon, marks a read that completed with a warning.
    EXPECT_EQ(boxes[0].type, MB_OK | MB_ICONEXCLAMATION);
    const Memory after = DocBytes();
    EXPECT_TRUE(SameBytes(after, before, 0x10, 0x18)) << "the skipped block keeps the document's bytes";
    EXPECT_TRUE(SameBytes(after, radioMemory, 0, 0x10));
    EXPECT_TRUE(SameBytes(after, radioMemory, 0x18, kTransferBytes));
}

TEST_F(TransferDlgTest, SearchFindsTheRadioOnAnotherPortAndTheStatusBarFollows)
{
    const Memory radioMemory = MarkedMemory();
    StartRadio(radioMemory);
    // COM2 opens but nothing answers there: the search spends its ten
    // handshake tries on it before it reaches the radio on COM3.
    Pty silent;
    // Searching is switched on. COM1 has no device mapped, COM2 is the silent pty and COM3 is the
    // radio.
    WriteSettings({ { "searchcom", "1" } }, { { 2, silent.path() }, { 3, radio->path() } });
    StartApp();
    ASSERT_EQ(Frame()->PortText(), QStringLiteral("COM1"));

    QSet<QString> statusTexts;
    QSet<QString> portTexts;
    RunCommand(ID_READ_RADIO, [&](QWidget* dialog) {
        auto* transfer = qobject_cast<CTransferDlg*>(dialog);
        if (!transfer)
            return false;
        // An idle worker with OK enabled means the dialog is waiting. Clicking OK starts the
        // search, and returning false keeps the callback watching.
        if (!transfer->IsRunning() && transfer->GetDlgItem(IDOK)->isEnabled()) {
            ClickNow(dialog, IDOK);
            return false;
        }
        statusTexts.insert(transfer->StatusText());
        // The status-bar port text is sampled on every check, so a passing port such as COM2 gets
        // recorded.
        portTexts.insert(Frame()->PortText());
        return false; // watch until the dialog closes
    });

    EXPECT_TRUE(statusTexts.contains(QString::fromStdString(Text("IDS_SEARCHCOMPORT") + "..")))
        << "two dots while port 2 is tried";
    EXPECT_TRUE(portTexts.contains(QStringLiteral("COM2")));
    EXPECT_EQ(Frame()->PortText(), QStringLiteral("COM3"));
    // After a successful search the found port is stored as the configured one.
    EXPECT_EQ(SetupValue("com"), "3");
    EXPECT_TRUE(SameBytes(Doc()->Image().bytes, radioMemory, 0, kTransferBytes));
    EXPECT_TRUE(boxes.empty());
}

struct CancelCase
{
    const char* name;
    std::vector<std::string> radioArgs;
    bool waitForBlocks;
};

void PrintTo(const CancelCase& c, std::ostream* out)
{
    *out << c.name;
}

class TransferCancelTest : public TransferDlgTest, public ::testing::WithParamInterface<CancelCase>
{
};

TEST_P(TransferCancelTest, CancelReturnsAtOnceAndLeavesTheDocument)
{
    const CancelCase& c = GetParam();
    StartRadio(MarkedMemory(), c.radioArgs);
    WriteSettings();
    StartApp();
    const Memory before = DocBytes();

    int step = 0;
    qint64 cancelMs = -1;
    RunCommand(ID_READ_RADIO, [&](QWidget* dialog) {
        auto* transfer = qobject_cast<CTransferDlg*>(dialog);
        if (!transfer)
            return false;
        if (step == 0) {
            ClickNow(dialog, IDOK);
            step = 1;
            return false;
        }
        // Mid-handshake once the radio has logged the first try; mid-blocks
        // once a percentage shows.
        const bool ready = c.waitForBlocks ? transfer->StatusText().contains(QLatin1Char('%'))
                                           : CountPcFrames(pc_frame::Handshake("VLMPROG")) >= 1;
        if (!ready)
            return false;
        // Only the Cancel click is timed, so the measurement covers the wait on the worker and
        // nothing else.
        QElapsedTimer cancel;
        cancel.start();
        ClickNow(dialog, IDCANCEL);
        cancelMs = cancel.elapsed();
        return true;
    });

    EXPECT_GE(cancelMs, 0);
    EXPECT_LT(cancelMs, 500) << "Cancel waits for the worker only as long as one short wait";
    EXPECT_TRUE(DocBytes() == before);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(App()->GetSerialLink().IsOpen());
    // Frames starting with 0x52 are the read requests. Cancel must stop them before all 126 are
    // sent, and those that were sent must be the leading part of the normal sequence.
    const std::vector<WireFrame> requestFrames = PcFramesStartingWith(0x52);
    const int requests = static_cast<int>(requestFrames.size());
    EXPECT_LT(requests, 126);
    EXPECT_EQ(requestFrames, pc_frame::ReadRequests(0, requests));
    // During the handshake no request may have been sent yet, so only the blocks case needs at
    // least one.
    if (c.waitForBlocks) {
        EXPECT_GT(requests, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, TransferCancelTest,
    ::testing::Values(CancelCase { "DuringHandshake", { "--silent" }, false },
        CancelCase { "DuringBlocks", { "--pace" }, true }),
    [](const ::testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

TEST_F(TransferDlgTest, AFailedSearchLeavesTheStatusBarOnTheConfiguredPort)
{
    Pty silent;
    // No radio is started. COM2 is the only other mapped port and it never answers, so the search
    // fails.
    WriteSettings({ { "searchcom", "1" } }, { { 2, silent.path() } });
    StartApp();

    QSet<QString> portTexts;
    RunCommand(ID_READ_RADIO, [&](QWidget* dialog) {
        auto* transfer = qobject_cast<CTransferDlg*>(dialog);
        if (!transfer)
            return false;
        if (!transfer->IsRunning() && transfer->GetDlgItem(IDOK)->isEnabled()) {
            ClickNow(dialog, IDOK);
            return false;
        }
        portTexts.insert(Frame()->PortText());
        return false;
    });

    EXPECT_TRUE(portTexts.contains(QStringLiteral("COM2"))) << "the pane followed the search";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, Text("IDS_ERROR_PORTCONN"));
    // After the failed search the pane is back on the configured COM1, and the stored "com"
    // setting is left unchanged.
    EXPECT_EQ(Frame()->PortText(), QStringLiteral("COM1"));
    EXPECT_EQ(SetupValue("com"), "1");
}

// A port another program holds is named as such in the box, whichever
// command found it held; the command line says the same.
class HeldPortTest : public TransferDlgTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(HeldPortTest, TheBoxSaysThePortIsInUseAndNamesIt)
{
    Pty port;
    WriteSettings({}, { { 1, port.path() } });
    // A second descriptor holds an exclusive non-blocking flock on the pty. The app must find the
    // port held when it tries to open it.
    const int holder = ::open(port.path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    StartApp();

    RunCommand(GetParam(), [&](QWidget* dialog) {
        ClickNow(dialog, IDOK);
        return true;
    });
    ::close(holder);

    ASSERT_EQ(boxes.size(), 1u);
    std::string expected = Text("IDS_ERROR_PORT_BUSY");
    // Only the first "%1" in the text is replaced with the port label.
    expected.replace(expected.find("%1"), 2, "COM1 (" + port.path() + ")");
    EXPECT_EQ(boxes[0].text, expected);
    EXPECT_EQ(boxes[0].type, MB_OK | MB_ICONERROR);
    EXPECT_FALSE(App()->GetSerialLink().IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Commands, HeldPortTest,
    ::testing::Values(ID_READ_RADIO, ID_WRITE_RADIO, ID_VERIFY_RADIO),
    [](const ::testing::TestParamInfo<int>& info) {
        // Any value other than read or write is named "Verify", which matches the three values
        // listed above.
        return std::string(info.param == ID_READ_RADIO ? "Read"
                : info.param == ID_WRITE_RADIO         ? "Write"
                                                       : "Verify");
    });
