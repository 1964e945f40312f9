/*
 * Lets the user pick the serial port the application uses. Each of the eight numbered ports is
 * probed by opening it at 9600 baud, and a port that fails to open is disabled. Choices go to the
 * settings file: [setup] com for the port and [setup] searchcom for the search box, both through
 * WriteKey, which reports a failed write in a message box. Serial devices without a number are
 * listed beside the ports; OnAssign maps the chosen one under [ports] COM<n> with the first free n
 * and makes n the configured port. OnOK and OnAssign both close through EndWithPort.
 */
#include "radio/ui/port_dlg.h"

#include "platform/com_ports.h"
#include "platform/profile.h"
#include "platform/ui/dialog_builder.h"
#include "platform/ui/message_box.h"
#include "platform/ui/translate_window.h"
#include "radio/port_diagnosis.h"
#include "radio/serial_devices.h"
#include "radio/serial_link.h"
#include "shell/file_error_text.h"
#include "shell/lang_string.h"
#include "shell/settings_file.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/velmar_app.h"
#include "templates/command_ids.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>

namespace {
// Port n's radio button has control id kFirstPortButton + n, so COM1..COM8 are ids 1001..1008.
constexpr int kFirstPortButton = 1000;
constexpr int kPortCount = 8;
constexpr int kSearchId = 1012;
constexpr int kDevicesLabelId = 1180;
constexpr int kDeviceListId = 1181;
constexpr int kAssignId = 1182;
// The dialog's width in dialog units with the device list beside the ports.
constexpr int kWideWidth = 314;

// The stored [setup] com, or 1 when the key is absent. It is read again on each call, so it
// reflects a write made earlier in the same dialog.
int ConfiguredPort()
{
    return GetPrivateProfileInt("setup", "com", 1, SettingsFile());
}

// On failure it shows the file error and returns false, so a caller can stop before a later step
// that depends on the key.
bool WriteKey(QWidget* owner, const char* section, const std::string& key, const std::string& value)
{
    FileError error;
    if (WritePrivateProfileString(section, key, value, SettingsFile(), &error))
        return true;
    ShowMessageBox(owner, FileErrorMessage("IDS_ERROR_PORT_WRITE", error), LoadLangString("IDS_ERROR"),
        MB_OK | MB_ICONERROR);
    return false;
}

void WriteSetupKey(QWidget* owner, const char* key, const std::string& value)
{
    WriteKey(owner, "setup", key, value);
}

// The device, the node a stable /dev/serial/by-id name leads to, and for a USB
// cable the adapter's maker, product and IDs, so two cables can be told apart.
QString PortToolTip(const std::string& device)
{
    QStringList lines { QString::fromStdString(device) };
    std::error_code ec;
    // canonical follows a by-id symlink to its node; with the error_code overload a missing device
    // sets ec instead of throwing, and the arrow line is then left out.
    const std::string real = std::filesystem::canonical(device, ec).string();
    if (!ec && real != device)
        lines << QStringLiteral("-> ") + QString::fromStdString(real);
    const std::string adapter = DescribeUsbAdapter(ReadUsbAdapterInfo(device));
    if (!adapter.empty())
        lines << QString::fromStdString(adapter);
    return lines.join(QLatin1Char('\n'));
}
}

CPortDlg::CPortDlg(QWidget* parent)
    : CDialog(IDD_PORT, parent)
{
    if (auto* search = GetDlgItemAs<QAbstractButton>(kSearchId))
        connect(search, &QAbstractButton::clicked, this, [this] { OnSearchClicked(); });
    if (QAbstractButton* assign = AssignButton())
        connect(assign, &QAbstractButton::clicked, this, [this] { OnAssign(); });
    if (QListWidget* list = DeviceList())
        connect(list, &QListWidget::itemActivated, this, [this] { OnAssign(); });
}

QAbstractButton* CPortDlg::PortButton(int port) const
{
    return GetDlgItemAs<QAbstractButton>(kFirstPortButton + port);
}

QListWidget* CPortDlg::DeviceList() const
{
    return GetDlgItemAs<QListWidget>(kDeviceListId);
}

QAbstractButton* CPortDlg::AssignButton() const
{
    return GetDlgItemAs<QAbstractButton>(kAssignId);
}

bool CPortDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    TranslateWindow(this, IDD_PORT);
    // Read before the loop, because the probing below changes only the link, not the setting.
    const int com = ConfiguredPort();
    CVelmarApp* app = CVelmarApp::Instance();
    if (!app)
        return true;
    SerialLink& link = app->GetSerialLink();
    // The configured port must be free, or probing would find it busy.
    link.Close();
    for (int n = 1; n <= kPortCount; ++n) {
        QAbstractButton* button = PortButton(n);
        if (!button)
            continue;
        button->setToolTip(PortToolTip(link.DevicePath(n)));
        if (n == com)
            button->setChecked(true);
        // A port that opens is closed again at once. A port that cannot be opened is disabled so
        // it cannot be chosen, and the configured port keeps its check even then.
        if (link.Open(n, 9600)) {
            link.Close();
            button->setChecked(n == com);
        } else {
            button->setEnabled(false);
        }
    }
    if (auto* search = GetDlgItemAs<QAbstractButton>(kSearchId))
        search->setChecked(GetPrivateProfileInt("setup", "searchcom", 1, SettingsFile()) != 0);
    ShowUnmappedDevices();
    return true;
}

void CPortDlg::ShowUnmappedDevices()
{
    // m_freePort below 1 means no number is free; nothing is listed then, because Assign would
    // have no number to give.
    m_devices = UnmappedSerialDevices(SettingsFile(), SystemDeviceRoots());
    m_freePort = FirstFreeComPort(SettingsFile());
    QWidget* label = GetDlgItem(kDevicesLabelId);
    QListWidget* list = DeviceList();
    QAbstractButton* assign = AssignButton();
    const DialogTemplate* layout = FindDialogTemplate(IDD_PORT);
    if (m_devices.empty() || m_freePort < 1 || !label || !list || !assign || !layout)
        return;
    list->clear();
    // A maker's product name is long: a row wraps rather than hides its end.
    list->setWordWrap(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const std::string uart = LoadLangString("IDS_PORT_UART");
    for (const SerialDevice& device : m_devices) {
        auto* item = new QListWidgetItem(QString::fromStdString(DescribeSerialDevice(device, uart)), list);
        item->setToolTip(PortToolTip(device.path));
    }
    // The first device is preselected, so Assign works without a click in the list.
    list->setCurrentRow(0);
    assign->setText(QString::fromStdString(
        FillLangText(LoadLangString("IDS_PORT_ASSIGN"), { "COM" + std::to_string(m_freePort) })));
    label->show();
    list->show();
    assign->show();
    // The template's height is kept and only the width grows to kWideWidth, converted from dialog
    // units with the base units of the template's font.
    const QSize base = DialogBuilder::BaseUnits(DialogBuilder::DialogFont(*layout));
    setFixedSize(DialogBuilder::ToPixels(QRect(0, 0, kWideWidth, layout->cy), base).size());
}

// The chosen device takes the first free number and becomes the configured
// port; the dialog closes as with OK.
void CPortDlg::OnAssign()
{
    const QListWidget* list = DeviceList();
    const int row = list ? list->currentRow() : -1;
    // Nothing is done without a valid selection and a free number.
    if (row < 0 || row >= static_cast<int>(m_devices.size()) || m_freePort < 1)
        return;
    const std::string port = std::to_string(m_freePort);
    // The [ports] mapping is written first; if that fails, the configured port is left unchanged
    // and the dialog stays open.
    if (!WriteKey(this, "ports", "COM" + port, m_devices[static_cast<std::size_t>(row)].path))
        return;
    // The link is closed before the configured port changes, so it does not stay open on the old
    // port.
    if (CVelmarApp* app = CVelmarApp::Instance())
        app->GetSerialLink().Close();
    if (!WriteKey(this, "setup", "com", port))
        return;
    EndWithPort();
}

void CPortDlg::OnOK()
{
    CVelmarApp* app = CVelmarApp::Instance();
    // The first checked button wins. The setting is written only when it differs, and the link is
    // closed before that write, as in OnAssign.
    for (int n = 1; n <= kPortCount; ++n) {
        const QAbstractButton* button = PortButton(n);
        if (!button || !button->isChecked())
            continue;
        if (n != ConfiguredPort()) {
            if (app)
                app->GetSerialLink().Close();
            WriteSetupKey(this, "com", std::to_string(n));
        }
        break;
    }
    EndWithPort();
}

void CPortDlg::EndWithPort()
{
    CVelmarApp* app = CVelmarApp::Instance();
    // The port is read back from the settings, so the status bar shows what is stored, which is
    // the old port if the write in OnOK failed.
    if (CMainFrame* frame = app ? app->GetMainFrame() : nullptr)
        frame->ShowPort(ConfiguredPort());
    CDialog::OnOK();
}

void CPortDlg::OnSearchClicked()
{
    // The box is stored at each click rather than at OK, so the choice holds even if the dialog is
    // cancelled.
    if (const auto* search = GetDlgItemAs<QAbstractButton>(kSearchId))
        WriteSetupKey(this, "searchcom", search->isChecked() ? "1" : "0");
}
