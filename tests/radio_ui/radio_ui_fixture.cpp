/*
 * Builds the environment every radio UI test runs in: setting.ini in a private home, an optional
 * virtual radio started as a child process from a memory file, then the application itself. Drive
 * runs a blocking modal call while a 10 ms timer hands the active modal widget to a tick callback.
 * The callback scripts the dialog, and anything still open after the time limit is rejected.
 * Controls are found by the object name ctl followed by their id. The frame helpers read the
 * radio's log file, and TearDown fails a test for any protocol fault the radio logged.
 */
#include "radio_ui/radio_ui_fixture.h"

#include "framework/command_actions.h"
#include "model/radio_image.h"
#include "model/velmar_doc.h"
#include "platform/profile.h"
#include "settings/lang_string.h"
#include "shell/main_frame.h"
#include "shell/velmar_app.h"
#include "support/radio_settings.h"
#include "templates/command_ids.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace {
// Both the fresh dump and the dump file begin with 48 header bytes before the 4096 memory bytes.
// MarkedMemory, StartRadio and StopAndReadMemory all skip or keep exactly this many.
constexpr std::size_t kHeaderSize = 48;

QWidget* Control(QWidget* dialog, int id)
{
    // The lookup checks direct children only: id 1182 looks for a child named ctl1182. A null
    // dialog or a missing control gives null, which ClickLater and ClickNow turn into failures.
    return dialog ? dialog->findChild<QWidget*>(QStringLiteral("ctl%1").arg(id), Qt::FindDirectChildrenOnly)
                  : nullptr;
}
}

Pty::Pty()
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    // ptsname is only valid after posix_openpt, grantpt and unlockpt have all succeeded. On any
    // failure m_path stays empty.
    if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0)
        m_path = ptsname(m_master);
}

Pty::~Pty()
{
    // Only the master side is held, and closing it ends the pseudo-terminal.
    if (m_master >= 0)
        ::close(m_master);
}

std::string Text(const char* key)
{
    return LoadLangString(key);
}

RadioUiFixture::RadioUiFixture()
{
    // The English language file is installed before any test body runs, so Text and the
    // application can load its strings.
    home.WriteEnglish();
}

RadioUiFixture::~RadioUiFixture()
{
    // The application is destroyed before the radio process, while the radio it may still hold a
    // link to is alive.
    m_app.reset();
    radio.reset();
}

Memory RadioUiFixture::MarkedMemory()
{
    Memory memory {};
    const std::string& dump = FreshRadioDump();
    EXPECT_EQ(dump.size(), kHeaderSize + memory.size());
    // A dump of the wrong size is reported as a failure and leaves the memory all zero rather than
    // half copied.
    if (dump.size() == kHeaderSize + memory.size())
        std::copy(dump.begin() + kHeaderSize, dump.end(), memory.begin());
    // Channel 1 receives on 146.52000 MHz; squelch level 3.
    const std::uint8_t rx[] = { 0x00, 0x20, 0x65, 0x14 };
    // The bytes go at offset kChannelSize, the second channel record, which the comment above
    // calls channel 1.
    std::copy(std::begin(rx), std::end(rx), memory.begin() + RadioImage::kChannelSize);
    memory[RadioImage::kSquelchLevel] = 3;
    const std::uint8_t calibration[] = { 0, 255, 10, 20, 30, 40, 5, 0x77 };
    // Eight bytes go at 0x3F0. The tests read the first six back as calibration rows 0 to 5.
    std::copy(std::begin(calibration), std::end(calibration), memory.begin() + 0x3F0);
    return memory;
}

void RadioUiFixture::StartRadio(const Memory& memory, std::vector<std::string> args)
{
    // The radio's memory file keeps the fresh dump's header and replaces only the memory after it.
    std::string file = FreshRadioDump().substr(0, kHeaderSize);
    file.append(memory.begin(), memory.end());
    TempDir::WriteFile(memoryFile, file);
    // The fixture's options come first and the caller's after them, so { "--short-block", "0x300"
    // } ends up after the memory file.
    args.insert(args.begin(), { "--log", logFile, "--dump", dumpFile, "--memory", memoryFile });
    radio = std::make_unique<RadioSimProcess>(args);
    // A failed ASSERT returns only from StartRadio; the calling test goes on with a radio whose
    // path is empty.
    ASSERT_FALSE(radio->path().empty()) << "the virtual radio did not start";
}

void RadioUiFixture::WriteSettings(const std::map<std::string, std::string>& setup)
{
    // When no radio has been started, COM1 maps to an empty path.
    WriteSettings(setup, { { 1, radio ? radio->path() : std::string() } });
}

void RadioUiFixture::WriteSettings(
    const std::map<std::string, std::string>& setup, const std::map<int, std::string>& ports)
{
    std::map<std::string, std::string> keys { { "com", "1" }, { "searchcom", "0" },
        { "communication", "VLMPROG" }, { "password", "0" }, { "testpw", "secret" },
        { "language", "english" }, { "channel", "16" } };
    // Each key in setup overwrites its default, and keys it does not name keep theirs. For example
    // { com: 12 } still writes searchcom=0.
    for (const auto& [k, v] : setup)
        keys[k] = v;
    WriteRadioSettings(ini, keys, "data0=00400052\nFreq0=400-520MHz\ndata1=60134017\nFreq1=136-174MHz\n",
        ports, home.path());
}

void RadioUiFixture::StartApp()
{
    m_app = std::make_unique<CVelmarApp>();
    ASSERT_TRUE(m_app->InitInstance());
    ASSERT_NE(Frame(), nullptr);
    ASSERT_NE(Doc(), nullptr);
}

CMainFrame* RadioUiFixture::Frame() const
{
    return m_app ? m_app->GetMainFrame() : nullptr;
}

CVelmarDoc* RadioUiFixture::Doc() const
{
    return m_app ? m_app->GetVelmarDoc() : nullptr;
}

void RadioUiFixture::Drive(
    const std::function<void()>& modal, const std::function<bool(QWidget*)>& tick, int limitMs)
{
    bool scripted = false;
    bool shown = false;
    bool timedOut = false;
    QElapsedTimer clock;
    clock.start();
    // The timer fires on the UI thread, so ticks only run while modal sits in a nested event loop.
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        // Once past the limit, the active dialog is rejected on every tick until modal returns. A
        // modal widget that is not a QDialog is left open.
        if (clock.elapsed() > limitMs) {
            timedOut = true;
            if (auto* d = qobject_cast<QDialog*>(dialog))
                d->reject();
            return;
        }
        shown = shown || dialog;
        // After tick returns true it is never called again, though shown still records later
        // dialogs.
        if (!scripted && dialog)
            scripted = tick(dialog);
    });
    timer.start();
    // This blocks until the command or DoModal returns, with ticks running inside it.
    modal();
    timer.stop();
    EXPECT_TRUE(shown) << "no dialog showed";
    EXPECT_FALSE(timedOut) << "a dialog was still open after " << limitMs << " ms";
}

void RadioUiFixture::RunCommand(int commandId, const std::function<bool(QWidget*)>& tick, int limitMs)
{
    ASSERT_NE(Frame(), nullptr);
    // The command is fired through its QAction, the same object the frame's command table holds
    // for it.
    QAction* action = Frame()->Commands()->FindAction(commandId);
    ASSERT_NE(action, nullptr);
    Drive([action] { action->trigger(); }, tick, limitMs);
}

void RadioUiFixture::ClickLater(QWidget* dialog, int id)
{
    QPointer<QWidget> control = Control(dialog, id);
    ASSERT_FALSE(control.isNull()) << "no control " << id;
    // The click runs on a later event loop pass, after the tick has returned. QPointer skips it if
    // the control is gone by then.
    QTimer::singleShot(0, [control] {
        if (control)
            QTest::mouseClick(control, Qt::LeftButton);
    });
}

void RadioUiFixture::ClickNow(QWidget* dialog, int id)
{
    QWidget* control = Control(dialog, id);
    ASSERT_NE(control, nullptr) << "no control " << id;
    // The click happens inside the tick. If it opens a modal dialog, this call does not return
    // until that dialog closes.
    QTest::mouseClick(control, Qt::LeftButton);
}

QString RadioUiFixture::ControlText(QWidget* dialog, int id)
{
    QWidget* control = Control(dialog, id);
    // Labels, buttons and line edits are tried in turn; any other control, or none, gives an empty
    // string.
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    return {};
}

std::vector<LoggedFrame> RadioUiFixture::Frames() const
{
    return ReadFrameLog(logFile);
}

std::vector<WireFrame> RadioUiFixture::PcFrames() const
{
    return ::PcFrames(logFile);
}

std::vector<WireFrame> RadioUiFixture::PcFramesStartingWith(unsigned char first) const
{
    return ::PcFramesStartingWith(logFile, first);
}

int RadioUiFixture::CountPcFrames(const WireFrame& frame) const
{
    return ::CountPcFrames(logFile, frame);
}

bool RadioUiFixture::WaitForPcFrames(const WireFrame& frame, int count, int ms) const
{
    // This is true only if at least count matching frames were logged before the wait ended.
    return ::WaitForPcFrames(logFile, frame, count, ms) >= count;
}

void RadioUiFixture::WaitIdle() const
{
    ASSERT_NE(radio, nullptr);
    ASSERT_TRUE(radio->WaitIdle(logFile)) << "the radio gave no idle mark";
}

void RadioUiFixture::TearDown()
{
    // TearDown also runs after failed test bodies, so protocol faults are reported alongside other
    // failures.
    for (const LoggedFrame& f : ProtocolFaults(logFile))
        ADD_FAILURE() << "the radio found a frame of the PC at fault: " << f.note;
}

Memory RadioUiFixture::StopAndReadMemory()
{
    Memory memory {};
    // The radio is stopped before its dump file is read.
    if (radio)
        radio->Stop();
    const std::string bytes = TempDir::ReadFile(dumpFile);
    EXPECT_EQ(bytes.size(), kHeaderSize + memory.size());
    if (bytes.size() == kHeaderSize + memory.size())
        std::copy(bytes.begin() + kHeaderSize, bytes.end(), memory.begin());
    return memory;
}

std::string RadioUiFixture::SetupValue(const std::string& key) const
{
    // This reads key from the [setup] section; a missing key gives an empty string.
    return GetPrivateProfileString("setup", key, "", 100, ini);
}
