// The port dialog: probing with the application's link closed first, ports
// that cannot be opened disabled, the stored choice and the search switch.

#include "radio_ui/radio_ui_fixture.h"

#include "model/velmar_doc.h"
#include "platform/profile.h"
#include "radio/serial_link.h"
#include "radio/ui/port_dlg.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/velmar_app.h"
#include "support/fake_devices.h"
#include "templates/command_ids.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace {
// Control id of the search check box. The test looks it up with GetDlgItemAs, not through the
// fixture's ctl lookup.
constexpr int kSearchId = 1012;
// Control id of the assign button. RunDialog presses it through ClickNow, which finds the child
// named ctl1182.
constexpr int kAssignId = 1182;

// One port button as it stood when the dialog first showed, before the test's script touched
// anything. The tooltip holds the device path that button stands for.
struct ButtonState {
    bool enabled;
    bool checked;
    QString tooltip;
};

class PortDlgTest : public RadioUiFixture {
protected:
    // Opens the port dialog, records every radio button, then presses button.
    std::vector<ButtonState> RunDialog(int button, const std::function<void(CPortDlg*)>& before = {})
    {
        // The tick callback fills this while the modal dialog is up, so it is only complete once
        // RunCommand has returned.
        std::vector<ButtonState> states;
        RunCommand(ID_PORT, [&](QWidget* dialog) {
            auto* port = qobject_cast<CPortDlg*>(dialog);
            // The first active modal widget need not be the port dialog. Returning false keeps the
            // driver ticking until it is.
            if (!port)
                return false;
            // Buttons are numbered from 1, so states[0] is COM1 and states[7] is COM8. The tests
            // index with n - 1.
            for (int n = 1; n <= 8; ++n) {
                const QAbstractButton* b = port->PortButton(n);
                states.push_back({ b->isEnabled(), b->isChecked(), b->toolTip() });
            }
            // This runs after the states are captured. A click it makes changes the settings
            // written by OK, but not the recorded states.
            if (before)
                before(port);
            // The click happens inside this tick and closes the dialog. Returning true stops
            // further ticks.
            ClickNow(dialog, button);
            return true;
        });
        return states;
    }
};
}

TEST_F(PortDlgTest, ProbesEachPortWithTheApplicationsLinkClosedFirst)
{
    // Both are openable pseudo-terminals. Only the second SerialLink opened below makes held the
    // busy one.
    Pty free;
    Pty held;
    StartRadio(MarkedMemory());
    // COM1 goes to the virtual radio and COM2 and COM3 to the two pseudo-terminals. COM4 to COM8
    // get no mapping here, so their buttons must come out disabled.
    WriteSettings({ { "com", "1" } }, { { 1, radio->path() }, { 2, free.path() }, { 3, held.path() } });
    StartApp();
    // The application holds COM1 open; another program holds COM3.
    ASSERT_EQ(App()->GetSerialLink().Open(1, 9600), 1);
    // A second link on the same settings file plays another program, keeping COM3 open for the
    // whole dialog.
    SerialLink other;
    other.SetSettingsPath(ini);
    ASSERT_EQ(other.Open(3, 9600), 1);

    bool listHidden = false;
    const std::vector<ButtonState> states
        = RunDialog(IDCANCEL, [&](CPortDlg* dialog) { listHidden = dialog->DeviceList()->isHidden(); });

    ASSERT_EQ(states.size(), 8u);
    EXPECT_TRUE(states[0].enabled && states[0].checked) << "COM1 was freed for probing and is the choice";
    EXPECT_TRUE(states[1].enabled && !states[1].checked);
    EXPECT_FALSE(states[2].enabled) << "COM3 is held by another open";
    for (int n = 4; n <= 8; ++n)
        EXPECT_FALSE(states[static_cast<std::size_t>(n - 1)].enabled) << "COM" << n << " does not exist";
    EXPECT_EQ(states[0].tooltip.toStdString(), radio->path());
    EXPECT_EQ(states[2].tooltip.toStdString(), held.path());
    // Probing does not reopen the application's link afterwards.
    EXPECT_FALSE(App()->GetSerialLink().IsOpen());
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(listHidden) << "nothing to list: the dialog stays as it was";
}

TEST_F(PortDlgTest, OkStoresAChangedPortAndTheStatusBarShowsIt)
{
    Pty one;
    Pty two;
    WriteSettings({ { "com", "1" } }, { { 1, one.path() }, { 2, two.path() } });
    StartApp();

    // Clicking button 2 moves the choice away from the stored COM1. OK then has to write com=2 and
    // update the status bar.
    RunDialog(IDOK, [](CPortDlg* dialog) { dialog->PortButton(2)->click(); });

    EXPECT_EQ(SetupValue("com"), "2");
    EXPECT_EQ(Frame()->PortText(), QStringLiteral("COM2"));
}

TEST_F(PortDlgTest, OkWithoutAChangeLeavesTheSettingsFileAlone)
{
    Pty one;
    WriteSettings({ { "com", "1" } }, { { 1, one.path() } });
    StartApp();
    // The whole file is snapshotted, so the comparison also catches a rewrite with the same value
    // but different order or spacing.
    const std::string before = TempDir::ReadFile(ini);

    RunDialog(IDOK);

    EXPECT_EQ(TempDir::ReadFile(ini), before);
    EXPECT_EQ(Frame()->PortText(), QStringLiteral("COM1"));
}

TEST_F(PortDlgTest, APortBeyondTheEightStaysWhenNothingIsChosen)
{
    Pty one;
    // COM12 is beyond the eight buttons, so none can show it checked. OK with no click keeps 12
    // instead of falling back to a button.
    WriteSettings({ { "com", "12" } }, { { 1, one.path() } });
    StartApp();

    const std::vector<ButtonState> states = RunDialog(IDOK);

    for (const ButtonState& s : states)
        EXPECT_FALSE(s.checked);
    EXPECT_EQ(SetupValue("com"), "12");
    EXPECT_EQ(Frame()->PortText(), QStringLiteral("COM12"));
}

TEST_F(PortDlgTest, TheHiddenSearchBoxShowsAndStoresSearchcom)
{
    // With searchcom=0 the box starts unchecked; the click toggles it, which should store 1.
    WriteSettings({ { "searchcom", "0" } }, {});
    StartApp();

    bool hidden = false;
    bool checkedAtStart = true;
    RunDialog(IDCANCEL, [&](CPortDlg* dialog) {
        // The box is hidden but is still a child control, so it can be found by id and clicked
        // from code.
        auto* search = dialog->GetDlgItemAs<QAbstractButton>(kSearchId);
        hidden = search->isHidden();
        checkedAtStart = search->isChecked();
        search->click();
    });

    EXPECT_TRUE(hidden);
    EXPECT_FALSE(checkedAtStart);
    EXPECT_EQ(SetupValue("searchcom"), "1") << "stored at once; Cancel does not undo it";
}

// The serial devices no COM number leads to stand beside the ports; one click
// gives the chosen one the first free number by its by-id name and makes it
// the configured port; the read that follows reaches it, and the next time
// only the device still without a number is listed.
TEST_F(PortDlgTest, ADeviceWithoutANumberGetsOneInOneClick)
{
    // The memory is kept so the read through the newly assigned port can be compared with what the
    // radio holds.
    const Memory memory = MarkedMemory();
    StartRadio(memory);
    Pty adapter;
    FakeDevices devices;
    // The cable's device forwards to the virtual radio, so once it has a COM number a read through
    // that number reaches the radio.
    const std::string cable
        = devices.AddCdc("ttyACM0", "usb-Example_Inc._Programming_Cable_0001-if00", radio->path());
    // This device forwards to a silent pseudo-terminal and is never assigned, which is why it is
    // the only row listed the second time.
    const std::string usb
        = devices.AddUsbSerial("ttyUSB0", "usb-FTDI_FT232R_USB_UART_A5-if00-port0", adapter.path());
    DeviceRootScope scope(devices.Root());
    // The ports map is empty, so no COM line names either device. Both count as devices without a
    // number.
    WriteSettings({ { "com", "2" } }, {});
    // Free: no line of the user's, and nothing at their default devices.
    WritePrivateProfileString("ports", "COM6", "", ini);
    WritePrivateProfileString("ports", "COM7", "", ini);
    StartApp();

    QStringList rows;
    QStringList tips;
    QString assign;
    int narrow = 0;
    int wide = 0;
    // Row 0 is selected in the script before the assign button is pressed, so the assignment acts
    // on the first device.
    RunDialog(kAssignId, [&](CPortDlg* dialog) {
        QListWidget* list = dialog->DeviceList();
        for (int i = 0; i < list->count(); ++i) {
            rows << list->item(i)->text();
            tips << list->item(i)->toolTip();
        }
        assign = dialog->AssignButton()->text();
        // Control 1011 is used only for its right edge, as the width of the narrow dialog to
        // compare the widened one against.
        narrow = dialog->GetDlgItem(1011)->geometry().right();
        wide = dialog->width();
        list->setCurrentRow(0);
    });

    EXPECT_EQ(rows,
        QStringList({ QStringLiteral("ttyACM0 (USB 2341:0043 Example Inc. Programming Cable)"),
            QStringLiteral("ttyUSB0 (USB 0403:6001 FTDI FT232R USB UART)") }));
    ASSERT_EQ(tips.size(), 2);
    EXPECT_TRUE(tips[0].startsWith(QString::fromStdString(cable))) << tips[0].toStdString();
    EXPECT_TRUE(tips[1].startsWith(QString::fromStdString(usb))) << tips[1].toStdString();
    // COM6 is offered because its ports entry was written empty above.
    EXPECT_EQ(assign, QStringLiteral("Use as COM6"));
    EXPECT_GT(wide, 2 * narrow) << "the dialog widened for the list";
    // The stored entry is the by-id path AddCdc returned, not the short ttyACM0 name.
    EXPECT_EQ(GetPrivateProfileString("ports", "COM6", "", 4096, ini), cable);
    EXPECT_EQ(SetupValue("com"), "6");
    EXPECT_EQ(Frame()->PortText(), QStringLiteral("COM6"));
    EXPECT_TRUE(boxes.empty());

    // Reading through COM6 shows that the stored path opens the cable. OK in the read dialog
    // starts the read.
    RunCommand(ID_READ_RADIO, [](QWidget* dialog) {
        ClickNow(dialog, IDOK);
        return true;
    });
    // Only the bytes below 0x3F0 are compared; MarkedMemory puts its calibration values from 0x3F0
    // on.
    EXPECT_TRUE(std::equal(memory.begin(), memory.begin() + 0x3F0, Doc()->Image().bytes.begin()));

    // rows is reused, so it is cleared and the second dialog's list stands alone.
    rows.clear();
    RunDialog(IDCANCEL, [&](CPortDlg* dialog) {
        for (int i = 0; i < dialog->DeviceList()->count(); ++i)
            rows << dialog->DeviceList()->item(i)->text();
        assign = dialog->AssignButton()->text();
    });
    EXPECT_EQ(rows, QStringList({ QStringLiteral("ttyUSB0 (USB 0403:6001 FTDI FT232R USB UART)") }));
    // COM6 now belongs to the cable, so the next free number offered is COM7.
    EXPECT_EQ(assign, QStringLiteral("Use as COM7"));
    // Cancel on the second dialog leaves the stored port at 6.
    EXPECT_EQ(SetupValue("com"), "6");
}
