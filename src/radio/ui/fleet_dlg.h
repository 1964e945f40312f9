#pragma once
// Write to Several Radios (template 140): the mapped COM ports that lead to a
// device and the detected devices no number leads to, one row each with a
// check box; the options (once per port, or radio after radio up to a count;
// read back; PTT-ID codes counted up; a CSV record); Start runs FleetWriter,
// the same core as velmar-cli write --ports/--each. Each row then shows what
// its port does, a progress bar and the radios written and failed; the result
// of every radio is listed as it comes and appended to the record. Stop ends
// every worker between blocks and names the radios left incomplete.
// UI thread only: the workers never call into the dialog; a timer on the UI
// thread takes their status and results from the writer, which locks them.

#include "framework/dialog.h"
#include "model/radio_image.h"
#include "radio/fleet_writer.h"

#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

class CFleetDlg : public CDialog
{
    Q_OBJECT
public:
    // image: what every radio gets; documentPath: its file (the record may
    // not be written over it); releasePort: closes the application's own link
    // so that its port can take part.
    CFleetDlg(const RadioImage& image, std::string documentPath, std::function<void()> releasePort,
        QWidget* parent = nullptr);
    ~CFleetDlg() override;

    // Columns of the port table.
    enum Column { kPortColumn, kDeviceColumn, kProgressColumn, kDoneColumn, kStateColumn, kColumnCount };

    QTreeWidget* Ports() const;
    QListWidget* Results() const;
    // The row of port n, or nullptr.
    QTreeWidgetItem* PortRow(int port) const;
    bool IsRunning() const { return m_writer != nullptr; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void done(int result) override;

private:
    struct Row
    {
        int port = 0; // 0 until a detected device is given a number
        std::string device; // the path to open and to store
        QTreeWidgetItem* item = nullptr;
    };

    void ListPorts();
    void OnStart();
    void OnStop();
    void OnBrowse();
    void OnTimer();
    void UpdateOptions();
    // The options the run needs, or false after saying what is wrong.
    bool ReadOptions(FleetOptions& options, std::string& log);
    // Gives the ticked detected devices the first free numbers in [ports].
    bool NumberNewDevices(std::vector<int>& ports);
    void TakeResults();
    void ShowStatus(const std::vector<FleetPortStatus>& status);
    // Joins the writer, shows the summary and lets the options be changed.
    void Finished();
    void SetRunning(bool running);
    Row* RowOf(int port);

    RadioImage m_image;
    std::string m_documentPath;
    std::function<void()> m_releasePort;
    std::vector<Row> m_rows;
    QTimer m_timer;
    std::unique_ptr<FleetWriter> m_writer;
    FleetMode m_mode = FleetMode::Once;
    std::string m_pttIdFrom;
    std::string m_log;
    bool m_logFailed = false;
    int m_started = 0;
    int m_written = 0;
    int m_failed = 0;
    std::vector<std::string> m_incomplete;
};
