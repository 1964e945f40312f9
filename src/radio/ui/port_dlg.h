#pragma once
// The port dialog (template 130): COM1..COM8, each probed when the dialog
// opens so that a port that is missing or held elsewhere cannot be chosen;
// OK stores a changed choice under [setup] com. Beside them, when there are
// any, the serial devices no COM number leads to: one click gives the chosen
// one the first free number in [ports] (by its stable by-id name) and makes
// that the configured port. The application's link is left closed. UI thread
// only (the probing blocks it briefly).

#include "platform/ui/dialog.h"
#include "radio/serial_devices.h"

#include <vector>

class QAbstractButton;
class QListWidget;

class CPortDlg : public CDialog {
    Q_OBJECT
public:
    explicit CPortDlg(QWidget* parent = nullptr);

    // The radio button of port n (1..8), or nullptr.
    QAbstractButton* PortButton(int port) const;
    // The devices no COM number leads to, and the button that numbers one.
    QListWidget* DeviceList() const;
    QAbstractButton* AssignButton() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnSearchClicked();
    // Lists the devices no number leads to and widens the dialog for them;
    // leaves the dialog as it was when there are none.
    void ShowUnmappedDevices();
    void OnAssign();
    // Shows the configured port in the status bar and ends the dialog with OK.
    void EndWithPort();

    std::vector<SerialDevice> m_devices;
    int m_freePort = 0;
};
