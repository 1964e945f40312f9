/*
 * A dialog that writes the document's radio image to several radios at once, on the serial ports
 * the user ticks, through a FleetWriter that drives those ports. Each row in m_rows pairs a COM
 * number, or 0 for a device without one, with its device path and tree item. OnStart validates the
 * options, gives new devices a COM number in the settings file, releases the caller's port and
 * starts the writer. A 50 ms timer then polls status and results into the rows, the result list
 * and an optional CSV log. Finished joins the writer, collects the last results and unlocks the
 * options; OnCancel and done both go through it while a writer exists.
 */
#include "radio/ui/fleet_dlg.h"

#include "framework/file_dialog.h"
#include "framework/message_box.h"
#include "framework/translate_window.h"
#include "model/symbol_code.h"
#include "platform/atomic_file.h"
#include "platform/com_ports.h"
#include "platform/profile.h"
#include "radio/fleet_log.h"
#include "radio/fleet_text.h"
#include "radio/port_diagnosis.h"
#include "radio/serial_devices.h"
#include "radio/serial_link.h"
#include "settings/file_error_text.h"
#include "settings/lang_string.h"
#include "settings/lang_text.h"
#include "settings/settings_file.h"
#include "templates/command_ids.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>

namespace {
constexpr int kPortsId = 1201;
constexpr int kOnceId = 1203;
constexpr int kEachId = 1204;
constexpr int kCountLabelId = 1205;
constexpr int kCountId = 1206;
constexpr int kVerifyId = 1207;
constexpr int kPttCheckId = 1208;
constexpr int kPttId = 1209;
constexpr int kLogId = 1211;
constexpr int kBrowseId = 1212;
constexpr int kSummaryId = 1215;
constexpr int kStartId = 1216;
constexpr int kStopId = 1217;
constexpr int kCloseId = 1218;
// Controls that set up a run; locked while one goes.
constexpr int kOptionIds[]
    = { kOnceId, kEachId, kCountLabelId, kCountId, kVerifyId, kPttCheckId, kPttId, 1210, kLogId, kBrowseId };
// Polling period for writer status and results; the timer runs only between OnStart and Finished.
constexpr int kTimerMs = 50;
// Used only to test whether a port opens while the list is built.
constexpr int kBaud = 9600;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// For example, 3 gives "COM3".
std::string PortName(int port)
{
    return "COM" + std::to_string(port);
}

// The device a path leads to, so that two names of one device are one row.
std::string RealDevice(const std::string& path)
{
    // When the path cannot be resolved, for instance because the device is gone, the path itself
    // becomes the key.
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(path, ec);
    return ec ? path : real.string();
}

QWidget* MakeControl(const ControlTemplate& c, QWidget* parent)
{
    // Builds only the port list. Every other control gets null.
    if (c.kind != ControlKind::Custom || c.id != kPortsId)
        return nullptr;
    auto* tree = new QTreeWidget(parent);
    tree->setColumnCount(CFleetDlg::kColumnCount);
    tree->setRootIsDecorated(false);
    // Rows are chosen by their check box, not by selection.
    tree->setSelectionMode(QAbstractItemView::NoSelection);
    tree->setAllColumnsShowFocus(true);
    return tree;
}

std::string PhaseText(const FleetPortStatus& s)
{
    switch (s.phase) {
    case FleetPhase::Starting:
        return LangText("IDS_FLEET_STARTING", "starting");
    case FleetPhase::WaitingForDevice:
        return LangText("IDS_FLEET_WAIT_DEVICE", "waiting for the device");
    case FleetPhase::WaitingForRadio:
        return LangText("IDS_FLEET_WAIT_RADIO", "waiting for a radio");
    case FleetPhase::Writing:
        return LangText("IDS_FLEET_WRITING", "radio %d: writing", { s.radio });
    case FleetPhase::Verifying:
        return LangText("IDS_FLEET_VERIFYING", "radio %d: reading back", { s.radio });
    case FleetPhase::WaitingForRemoval:
        return LangText("IDS_FLEET_WAIT_REMOVAL", "radio %d done: take it off", { s.radio });
    case FleetPhase::Finished:
        return LangText("IDS_FLEET_FINISHED", "finished");
    }
    // Reached only for a phase value the switch does not list.
    return {};
}
}

CFleetDlg::CFleetDlg(
    const RadioImage& image, std::string documentPath, std::function<void()> releasePort, QWidget* parent)
    : CDialog(IDD_FLEET, parent, MakeControl)
    , m_image(image)
    , m_documentPath(std::move(documentPath))
    , m_releasePort(std::move(releasePort))
{
    m_timer.setInterval(kTimerMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    // Button ids paired with their handlers; any id without a button in the template is skipped.
    const std::pair<int, void (CFleetDlg::*)()> buttons[] = {
        { kStartId, &CFleetDlg::OnStart },
        { kStopId, &CFleetDlg::OnStop },
        { kBrowseId, &CFleetDlg::OnBrowse },
        { kCloseId, &CFleetDlg::OnCancel },
        { kOnceId, &CFleetDlg::UpdateOptions },
        { kEachId, &CFleetDlg::UpdateOptions },
        { kPttCheckId, &CFleetDlg::UpdateOptions },
    };
    for (const auto& [id, handler] : buttons) {
        if (auto* button = GetDlgItemAs<QAbstractButton>(id))
            connect(button, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    }
}

CFleetDlg::~CFleetDlg()
{
    // The timer stops before the writer is released, so no tick can reach a writer that is being
    // torn down.
    m_timer.stop();
    m_writer.reset();
}

QTreeWidget* CFleetDlg::Ports() const
{
    return GetDlgItemAs<QTreeWidget>(kPortsId);
}

QListWidget* CFleetDlg::Results() const
{
    return GetDlgItemAs<QListWidget>(1214);
}

QTreeWidgetItem* CFleetDlg::PortRow(int port) const
{
    // Returns the first match. Every unnumbered device has port 0, so a lookup of 0 finds only the
    // first such row.
    for (const Row& row : m_rows) {
        if (row.port == port)
            return row.item;
    }
    return nullptr;
}

CFleetDlg::Row* CFleetDlg::RowOf(int port)
{
    for (Row& row : m_rows) {
        if (row.port == port)
            return &row;
    }
    return nullptr;
}

bool CFleetDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    TranslateWindow(this, IDD_FLEET);
    if (auto* once = GetDlgItemAs<QAbstractButton>(kOnceId))
        once->setChecked(true);
    if (auto* count = GetDlgItemAs<QLineEdit>(kCountId))
        count->setText(QStringLiteral("0"));
    if (QTreeWidget* tree = Ports()) {
        tree->setHeaderLabels({ Q(LangText("IDS_FLEET_COL_PORT", "Port")),
            Q(LangText("IDS_FLEET_COL_DEVICE", "Device")), Q(LangText("IDS_FLEET_COL_PROGRESS", "Progress")),
            Q(LangText("IDS_FLEET_COL_DONE", "Written / failed")),
            Q(LangText("IDS_FLEET_COL_STATE", "State")) });
        tree->header()->setStretchLastSection(true);
    }
    // Frees the caller's port before ListPorts probes, so the caller's own port is not listed as
    // in use.
    if (m_releasePort)
        m_releasePort();
    if (QListWidget* results = Results()) {
        // A result names the radio, its identification and what it holds:
        // it wraps rather than hides its end.
        results->setWordWrap(true);
        results->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    ListPorts();
    UpdateOptions();
    return true;
}

// Every COM number that leads to an existing device (one row per device),
// then the detected devices none leads to; those that cannot be opened now
// are shown greyed with the reason.
void CFleetDlg::ListPorts()
{
    QTreeWidget* tree = Ports();
    if (!tree)
        return;
    // Each candidate is opened and closed right away, purely as a test.
    SerialLink probe;
    probe.SetSettingsPath(SettingsFile());
    std::vector<std::string> seen;
    // The first row for a device wins. COM numbers are added before unmapped devices, so a device
    // that has a number never appears again as "new".
    const auto add = [&](int port, const std::string& device, const std::string& description) {
        const std::string real = RealDevice(device);
        if (std::find(seen.begin(), seen.end(), real) != seen.end())
            return;
        seen.push_back(real);
        auto* item = new QTreeWidgetItem(tree);
        item->setText(kPortColumn, Q(port > 0 ? PortName(port) : LangText("IDS_FLEET_NEW_PORT", "new")));
        item->setText(kDeviceColumn, Q(description));
        item->setToolTip(kDeviceColumn, Q(device));
        // Only rows that open are checkable. The rest get NoItemFlags, which SetRunning and
        // OnStart use to recognise unusable rows.
        const bool opens = port > 0 ? probe.Open(port, kBaud) : probe.OpenDevice(device, kBaud);
        probe.Close();
        if (opens) {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(kPortColumn, Qt::Unchecked);
        } else {
            item->setFlags(Qt::NoItemFlags);
            item->setText(kStateColumn, Q(LangText("IDS_FLEET_CANNOT_OPEN", "missing or in use")));
        }
        auto* bar = new QProgressBar(tree);
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(true);
        bar->setEnabled(opens);
        tree->setItemWidget(item, kProgressColumn, bar);
        m_rows.push_back({ port, device, item });
    };
    // A COM number whose device path no longer exists gets no row.
    for (const int port : ListComPorts(SettingsFile())) {
        const std::string device = ComPortDevice(port, SettingsFile());
        std::error_code ec;
        if (std::filesystem::exists(device, ec))
            add(port, device, device);
    }
    const std::string uart = LoadLangString("IDS_PORT_UART");
    // Devices with no COM number are added with port 0; NumberNewDevices numbers them only if
    // ticked.
    for (const SerialDevice& found : UnmappedSerialDevices(SettingsFile(), SystemDeviceRoots()))
        add(0, found.path, DescribeSerialDevice(found, uart));
    // Room beyond the widest text, so that neighbouring columns never touch.
    const int gap = tree->fontMetrics().averageCharWidth() * 2;
    // Every column except the last, which stretches to fill the remaining width.
    for (int column = 0; column < kColumnCount - 1; ++column) {
        tree->resizeColumnToContents(column);
        tree->setColumnWidth(column, tree->columnWidth(column) + gap);
    }
    // The bar and the count need room before anything runs.
    tree->setColumnWidth(kProgressColumn, std::max(tree->columnWidth(kProgressColumn), 110));
    // Wide enough for three-digit counts, for example "128 / 3", plus 12 pixels.
    tree->setColumnWidth(kDoneColumn,
        std::max(tree->columnWidth(kDoneColumn),
            tree->fontMetrics().horizontalAdvance(QStringLiteral("000 / 000")) + 12));
}

void CFleetDlg::UpdateOptions()
{
    const auto* each = GetDlgItemAs<QAbstractButton>(kEachId);
    const auto* ptt = GetDlgItemAs<QAbstractButton>(kPttCheckId);
    const bool running = IsRunning();
    // The count is enabled only in "each" mode and only while idle. The PTT code field follows its
    // check box the same way.
    for (const int id : { kCountLabelId, kCountId }) {
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(!running && each && each->isChecked());
    }
    if (QWidget* code = GetDlgItem(kPttId))
        code->setEnabled(!running && ptt && ptt->isChecked());
}

void CFleetDlg::SetRunning(bool running)
{
    // Greyed rows keep NoItemFlags. Usable rows lose their check box while running, so the set of
    // ticked ports cannot change mid-run.
    for (const int id : kOptionIds) {
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(!running);
    }
    for (Row& row : m_rows) {
        if (row.item->flags() == Qt::NoItemFlags)
            continue;
        row.item->setFlags(running ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    }
    if (QWidget* start = GetDlgItem(kStartId))
        start->setEnabled(!running);
    if (QWidget* stop = GetDlgItem(kStopId))
        stop->setEnabled(running);
    UpdateOptions();
}

bool CFleetDlg::ReadOptions(FleetOptions& options, std::string& log)
{
    // The first failing check shows its message and returns false; options may already be partly
    // filled by then.
    const auto fail = [this](const std::string& text) {
        ShowMessageBox(this, text, LoadLangString("IDS_ERROR"), MB_OK | MB_ICONERROR);
        return false;
    };
    const auto* each = GetDlgItemAs<QAbstractButton>(kEachId);
    const auto* verify = GetDlgItemAs<QAbstractButton>(kVerifyId);
    const auto* pttCheck = GetDlgItemAs<QAbstractButton>(kPttCheckId);
    const auto* countEdit = GetDlgItemAs<QLineEdit>(kCountId);
    const auto* codeEdit = GetDlgItemAs<QLineEdit>(kPttId);
    const auto* logEdit = GetDlgItemAs<QLineEdit>(kLogId);
    options.settingsPath = SettingsFile();
    options.image = m_image;
    options.mode = each && each->isChecked() ? FleetMode::Each : FleetMode::Once;
    options.verify = verify && verify->isChecked();
    // The count is read only in "each" mode. Empty text counts as valid and means 0 (until Stop).
    // For example, "12" gives 12, while "-1" or "abc" is refused.
    if (options.mode == FleetMode::Each && countEdit) {
        const QString text = countEdit->text().trimmed();
        bool ok = text.isEmpty();
        const int count = ok ? 0 : text.toInt(&ok);
        if (!ok || count < 0)
            return fail(LangText("IDS_FLEET_BAD_COUNT",
                "The number of radios after which to stop must be a whole number (0: until Stop), not "
                "\"%s\".",
                { text.toStdString() }));
        options.count = count;
    }
    if (pttCheck && pttCheck->isChecked() && codeEdit) {
        options.pttIdFrom = codeEdit->text().trimmed().toUpper().toStdString();
        // Offset 0 checks the start code itself. The next check, with offset count - 1 (9 for 10
        // radios), makes sure the last radio's code still fits.
        if (!CountPttCode(options.pttIdFrom, 0))
            return fail(LangText("IDS_FLEET_BAD_PTT",
                "A PTT-ID start code is up to 15 of 0-9 and A-D and ends in a digit, which is counted up "
                "for each radio; \"%s\" is not one.",
                { options.pttIdFrom }));
        if (options.count > 0
            && !CountPttCode(options.pttIdFrom, static_cast<std::uint64_t>(options.count - 1)))
            return fail(LangText("IDS_FLEET_PTT_ROOM",
                "Counted up from %s, the PTT-ID codes of %d radios do not fit into 15 characters.",
                { options.pttIdFrom, options.count }));
    }
    log = logEdit ? logEdit->text().trimmed().toStdString() : std::string();
    if (!log.empty()) {
        // The log must not be the document file.
        if (!m_documentPath.empty() && IsSameFile(log, m_documentPath))
            return fail(FileErrorText({ FileFault::SameAsInput, log }));
        // Refused before any radio is written, so that no record is lost.
        if (FileError error; !CheckWritableTarget(log, &error))
            return fail(FileErrorText(error));
    }
    return true;
}

bool CFleetDlg::NumberNewDevices(std::vector<int>& ports)
{
    // Each ticked device without a number takes the first free COM number, recorded under [ports]
    // in the settings file. The first failure stops the loop, and rows numbered before it keep
    // their numbers.
    for (Row& row : m_rows) {
        if (row.port > 0 || row.item->checkState(kPortColumn) != Qt::Checked)
            continue;
        const int port = FirstFreeComPort(SettingsFile());
        FileError error;
        // A number below 1 means no free COM number, which gets its own message instead of the
        // file error.
        if (port < 1
            || !WritePrivateProfileString("ports", PortName(port), row.device, SettingsFile(), &error)) {
            ShowMessageBox(this,
                port < 1 ? LoadLangString("IDS_ERROR_PORTCONN")
                         : FileErrorMessage("IDS_ERROR_PORT_WRITE", error),
                LoadLangString("IDS_ERROR"), MB_OK | MB_ICONERROR);
            return false;
        }
        // The row keeps the new number, so a later start reuses it and does not number the device
        // again.
        row.port = port;
        row.item->setText(kPortColumn, Q(PortName(port)));
    }
    for (const Row& row : m_rows) {
        if (row.port > 0 && row.item->checkState(kPortColumn) == Qt::Checked)
            ports.push_back(row.port);
    }
    // The writer receives the ticked port numbers in ascending order.
    std::sort(ports.begin(), ports.end());
    return true;
}

void CFleetDlg::OnStart()
{
    if (IsRunning())
        return;
    const bool ticked = std::any_of(m_rows.begin(), m_rows.end(),
        [](const Row& row) { return row.item->checkState(kPortColumn) == Qt::Checked; });
    if (!ticked) {
        ShowMessageBox(this, LangText("IDS_FLEET_NONE_TICKED", "Tick the ports of the radios to write."),
            LoadLangString("IDS_PROMPT"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    FleetOptions options;
    std::string log;
    if (!ReadOptions(options, log))
        return;
    std::vector<int> ports;
    if (!NumberNewDevices(ports))
        return;
    // Released again in case the caller reopened its port since the dialog opened.
    if (m_releasePort)
        m_releasePort();
    m_mode = options.mode;
    m_pttIdFrom = options.pttIdFrom;
    m_log = log;
    m_logFailed = false;
    // Used only by the "once" summary, as in "3 of 4 radio(s) written".
    m_started = static_cast<int>(ports.size());
    m_written = 0;
    m_failed = 0;
    m_incomplete.clear();
    if (QListWidget* results = Results())
        results->clear();
    // Clears bars and counts on every row. State text is cleared only on usable rows, so greyed
    // rows keep their reason.
    for (Row& row : m_rows) {
        if (auto* bar = qobject_cast<QProgressBar*>(Ports()->itemWidget(row.item, kProgressColumn)))
            bar->setValue(0);
        row.item->setText(kDoneColumn, {});
        if (row.item->flags() != Qt::NoItemFlags)
            row.item->setText(kStateColumn, {});
    }
    const std::string settings = SettingsFile();
    // Each call returns a new SerialLink set to the settings path. The path is captured by value,
    // so the factory does not depend on the dialog.
    m_writer = std::make_unique<FleetWriter>(options, [settings] {
        auto link = std::make_unique<SerialLink>();
        link->SetSettingsPath(settings);
        return link;
    });
    m_writer->Start(ports);
    SetRunning(true);
    if (auto* summary = GetDlgItemAs<QLabel>(kSummaryId))
        summary->clear();
    m_timer.start();
}

void CFleetDlg::OnStop()
{
    if (!m_writer)
        return;
    // Only asks the ports to stop. The timer notices when the writer has ended and calls Finished.
    m_writer->Stop();
    if (auto* summary = GetDlgItemAs<QLabel>(kSummaryId))
        summary->setText(Q(LangText("IDS_FLEET_STOPPING", "Stopping: every port ends at its next block...")));
}

void CFleetDlg::OnBrowse()
{
    FileDialogRequest request;
    request.save = true;
    request.append = true;
    request.filter = LangText("IDS_FLEET_LOG_FILTER", "CSV Files(*.csv)");
    request.defaultName = "radios.csv";
    const std::string path = AskFileName(this, request);
    if (auto* edit = GetDlgItemAs<QLineEdit>(kLogId); edit && !path.empty())
        edit->setText(Q(path));
}

void CFleetDlg::OnTimer()
{
    if (!m_writer)
        return;
    // Results after the status, so that a radio's end is what its row keeps.
    ShowStatus(m_writer->Status());
    TakeResults();
    // Once the writer has ended, Finished collects whatever arrived after this tick.
    if (!m_writer->Running())
        Finished();
}

void CFleetDlg::TakeResults()
{
    QListWidget* list = Results();
    // Each result is handed over once, so the counters and the list see every radio exactly once.
    for (const FleetRadio& radio : m_writer->TakeResults()) {
        // A port that did not open is told as the other dialogs tell it.
        const std::string line = radio.outcome == FleetOutcome::PortUnusable
            ? PortName(radio.port) + ": " + PortErrorMessage(radio.port, SettingsFile())
            : FleetResultLine(radio, PortName(radio.port), m_pttIdFrom);
        if (IsFleetSuccess(radio.outcome)) {
            ++m_written;
            // The last status taken may be from just before the end.
            if (const Row* row = RowOf(radio.port))
                if (auto* bar = qobject_cast<QProgressBar*>(Ports()->itemWidget(row->item, kProgressColumn)))
                    bar->setValue(100);
        } else {
            ++m_failed;
        }
        // A cancelled radio with a number above 0 is named again in the summary as incomplete.
        if (radio.outcome == FleetOutcome::Cancelled && radio.number > 0)
            m_incomplete.push_back(PortName(radio.port) + ": " + FleetRadioName(radio.number));
        if (list) {
            auto* item = new QListWidgetItem(Q(line), list);
            item->setToolTip(Q(line));
            if (!IsFleetSuccess(radio.outcome))
                item->setForeground(palette().color(QPalette::Active, QPalette::Link).darker(150));
            list->scrollToItem(item);
        }
        // After the first failed append the log is left alone for the rest of the run.
        if (m_log.empty() || m_logFailed)
            continue;
        if (FileError error; !AppendFleetLog(m_log, radio, &error)) {
            // Radios written without a record would be lost to the crew: no
            // further radio is taken on.
            m_logFailed = true;
            m_writer->Finish();
            ShowMessageBox(this, FileErrorText(error), LoadLangString("IDS_ERROR"), MB_OK | MB_ICONERROR);
        }
    }
}

void CFleetDlg::ShowStatus(const std::vector<FleetPortStatus>& status)
{
    QTreeWidget* tree = Ports();
    for (const FleetPortStatus& s : status) {
        const Row* row = RowOf(s.port);
        if (!row || !tree)
            continue;
        if (auto* bar = qobject_cast<QProgressBar*>(tree->itemWidget(row->item, kProgressColumn))) {
            // The bar follows progress only while writing or verifying, and drops to 0 when the
            // port waits for a radio. Other phases leave it as it was.
            if (s.phase == FleetPhase::Writing || s.phase == FleetPhase::Verifying)
                bar->setValue(std::clamp(s.progress, 0, 100));
            else if (s.phase == FleetPhase::WaitingForRadio)
                bar->setValue(0);
        }
        // Written and failed counts for this port, for example "3 / 1".
        row->item->setText(kDoneColumn, Q(std::to_string(s.written) + " / " + std::to_string(s.failed)));
        const QString state = Q(PhaseText(s));
        row->item->setText(kStateColumn, state);
        row->item->setToolTip(kStateColumn, state);
    }
}

void CFleetDlg::Finished()
{
    m_timer.stop();
    // Joined before the final status and results are taken, so nothing the writer produced after
    // the last tick is lost.
    m_writer->Join();
    ShowStatus(m_writer->Status());
    TakeResults();
    // Once m_writer is null, OnTimer, OnStop, OnCancel and done all treat the run as over.
    m_writer.reset();
    // The "each" summary counts failures. The "once" summary compares writes with the number of
    // ports started.
    std::string summary = m_mode == FleetMode::Each
        ? LangText("IDS_CLI_FLEET_SUMMARY_EACH", "%d radio(s) written, %d failed", { m_written, m_failed })
        : LangText("IDS_CLI_FLEET_SUMMARY_ONCE", "%d of %d radio(s) written", { m_written, m_started });
    if (!m_incomplete.empty()) {
        std::string list;
        // Items are joined with "; ".
        for (const std::string& item : m_incomplete)
            list.append(list.empty() ? "" : "; ").append(item);
        const std::string incomplete = LangText("IDS_CLI_FLEET_INCOMPLETE_LIST",
            "incomplete radios (they hold only part of the file; write them again): %s", { list });
        if (QListWidget* results = Results()) {
            auto* item = new QListWidgetItem(Q(incomplete), results);
            item->setToolTip(Q(incomplete));
            results->scrollToItem(item);
        }
        // Appended in two steps: "\n" + a temporary string trips GCC 12's
        // -Wrestrict in optimised builds.
        summary += '\n';
        summary += LangText("IDS_FLEET_INCOMPLETE_COUNT",
            "%d radio(s) incomplete: they hold only part of the file (see the results)",
            { static_cast<int>(m_incomplete.size()) });
    }
    if (auto* label = GetDlgItemAs<QLabel>(kSummaryId)) {
        label->setText(Q(summary));
        label->setToolTip(Q(summary));
    }
    SetRunning(false);
}

// Enter in an edit field must not start writing radios.
void CFleetDlg::OnOK() { }

void CFleetDlg::OnCancel()
{
    // Finished joins the writer, so closing waits until every port has stopped. It also resets
    // m_writer, so done does not stop and finish a second time if closing reaches it.
    if (m_writer) {
        m_writer->Stop();
        Finished();
    }
    CDialog::OnCancel();
}

void CFleetDlg::done(int result)
{
    // Covers closes that do not go through OnCancel, with the same stop and finish.
    if (m_writer) {
        m_writer->Stop();
        Finished();
    }
    CDialog::done(result);
}
