// velmar-manual-shots: the manual's pictures, taken at build time from the
// real program in one language, on the offscreen platform, with a fixed data
// file open, so they always show the window as it is built.
//
// usage: velmar-manual-shots RESOURCES LANGUAGE SAMPLE.dig OUTDIR
//   RESOURCES  the folder with setting.ini, the language files and
//              velmar-radio-sim (the build's bin/)
// Writes OUTDIR/LANGUAGE-{main-window,channel-edit,transfer-dialog,
// port-dialog,calibration-dialog}.png; exits non-zero when one is missing.

#include "editor/velmar_view.h"
#include "grid/grid_ctrl.h"
#include "platform/profile.h"
#include "platform/ui/command_actions.h"
#include "platform/ui/dialog_builder.h"
#include "radio/ui/port_dlg.h"
#include "radio/ui/test_mode_dlg.h"
#include "radio/ui/transfer_dlg.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/velmar_app.h"
#include "templates/command_ids.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFont>
#include <QFontMetrics>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QtTest/QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;

constexpr int kLimitMs = 20000;
// The screen the pictures are taken on.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
// How far the read dialog's progress bar has come in its picture, in per cent.
constexpr int kShownProgress = 30;
// The channel whose receive frequency the picture shows being typed, and the text.
constexpr int kEditedRow = 4;
constexpr int kRxFreqColumn = 1;
const char* const kTypedText = "439.1";

bool Save(const QPixmap& picture, const fs::path& file)
{
    if (picture.isNull() || !picture.save(QString::fromStdString(file.string()), "PNG")) {
        std::cerr << "velmar-manual-shots: cannot write " << file << '\n';
        return false;
    }
    return true;
}

// The window's picture under a plain title bar with its title, as a desktop
// frames it (the offscreen platform draws no frames).
QPixmap Framed(QWidget* window)
{
    const QPixmap inside = window->grab();
    QFont font = window->font();
    font.setBold(true);
    const int titleHeight = QFontMetrics(font).height() + 10;
    const QColor frame(0x4a, 0x4f, 0x55);
    QPixmap picture(inside.width() + 2, inside.height() + titleHeight + 1);
    picture.fill(frame);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, picture.width(), titleHeight), Qt::AlignCenter, window->windowTitle());
    painter.drawPixmap(1, titleHeight, inside);
    return picture;
}

// The main window's picture, refused while the form does not fit the window
// whole (a scroll bar would stand in the manual).
bool ShootMainWindow(CMainFrame* frame, const fs::path& file)
{
    const auto* scroller = frame->findChild<QScrollArea*>(QStringLiteral("viewScroller"));
    if (!scroller || scroller->horizontalScrollBar()->isVisible()
        || scroller->verticalScrollBar()->isVisible()) {
        std::cerr << "velmar-manual-shots: the window does not show the whole form for " << file << '\n';
        return false;
    }
    return Save(Framed(frame), file);
}

// Lets pending layout and paint events run, as a shown window gets them.
void Settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Runs modal (which opens one modal dialog), photographs that dialog once it
// is shown and ready says it is the one wanted in the state wanted, and closes
// it. start, when given, is called once with the shown dialog first. Any other
// dialog (a message box) is closed after the time limit, and nothing is saved.
bool ShootModal(const std::function<void()>& modal, const fs::path& file,
    const std::function<bool(QDialog*)>& ready, const std::function<void(QDialog*)>& start = {})
{
    bool started = false;
    bool saved = false;
    bool done = false;
    QElapsedTimer clock;
    clock.start();
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (done || !dialog || !dialog->isVisible()) {
            if (clock.elapsed() > kLimitMs && dialog)
                dialog->reject();
            return;
        }
        if (!started && start)
            start(dialog);
        started = true;
        if (!ready(dialog)) {
            if (clock.elapsed() > kLimitMs)
                dialog->reject();
            return;
        }
        done = true;
        Settle();
        saved = Save(Framed(dialog), file);
        dialog->reject();
    });
    timer.start();
    modal();
    timer.stop();
    if (!done)
        std::cerr << "velmar-manual-shots: no dialog for " << file << '\n';
    return saved;
}

bool ShootCommand(CMainFrame* frame, int commandId, const fs::path& file,
    const std::function<bool(QDialog*)>& ready, const std::function<void(QDialog*)>& start = {})
{
    QAction* action = frame->Commands()->FindAction(commandId);
    return action && ShootModal([action] { action->trigger(); }, file, ready, start);
}

// The read dialog part way through reading the virtual radio.
bool ShootTransfer(CMainFrame* frame, const fs::path& file)
{
    const auto start = [](QDialog* dialog) {
        if (auto* ok = qobject_cast<QAbstractButton*>(DialogBuilder::FindControl(dialog, IDOK)))
            ok->click();
    };
    const auto ready = [](QDialog* dialog) {
        auto* transfer = qobject_cast<CTransferDlg*>(dialog);
        const QProgressBar* bar = transfer ? transfer->Progress() : nullptr;
        return bar
            && (bar->value() - bar->minimum()) * 100 >= kShownProgress * (bar->maximum() - bar->minimum());
    };
    return ShootCommand(frame, ID_READ_RADIO, file, ready, start);
}

// The channel table with the receive frequency of one channel being typed.
bool ShootCellEdit(CMainFrame* frame, const fs::path& file)
{
    auto* view = qobject_cast<CVelmarView*>(frame->GetActiveView());
    CGridCtrl* grid = view ? view->GetGrid() : nullptr;
    QRect cell;
    if (!grid || !grid->CellRect(kEditedRow, kRxFreqColumn, cell))
        return false;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QWidget* editor = QApplication::focusWidget();
    if (!editor || editor == grid || editor == grid->viewport())
        return false;
    QTest::keyClicks(editor, QString::fromLatin1(kTypedText));
    Settle();
    // The editor floats over the table: take the table's area of the window.
    const QRect area(grid->mapTo(frame, QPoint(0, 0)), grid->size());
    const bool saved = Save(frame->grab(area), file);
    QTest::keyClick(editor, Qt::Key_Escape);
    return saved;
}

// The virtual radio at link, paced like a real cable so that the read dialog
// can be caught part way; it holds the sample file's memory.
bool StartRadio(QProcess& radio, const fs::path& program, const fs::path& sample, const fs::path& link)
{
    radio.setProgram(QString::fromStdString(program.string()));
    radio.setArguments(
        { QStringLiteral("--pace"), QStringLiteral("--memory"), QString::fromStdString(sample.string()),
            QStringLiteral("--link"), QString::fromStdString(link.string()) });
    radio.setStandardOutputFile(QProcess::nullDevice());
    radio.start();
    if (!radio.waitForStarted())
        return false;
    QElapsedTimer clock;
    clock.start();
    while (!fs::exists(link) && clock.elapsed() < kLimitMs)
        radio.waitForFinished(10);
    return fs::exists(link);
}

// The computer the pictures show besides the radio on COM1: a programming
// cable that appears as a CDC device no COM number leads to, as sysfs and
// udev show it below root, so the port dialog lists it; none of this
// machine's own serial ports.
void LayOutComputer(const fs::path& root)
{
    std::error_code ec;
    const fs::path usb = root / "sys/devices/pci0000:00/usb1/1-2";
    fs::create_directories(usb / "1-2:1.0", ec);
    fs::create_directories(root / "sys/class/tty/ttyACM0", ec);
    fs::create_directory_symlink(usb / "1-2:1.0", root / "sys/class/tty/ttyACM0/device", ec);
    const std::pair<const char*, const char*> attributes[] = { { "idVendor", "1a2b" },
        { "idProduct", "0c0d" }, { "manufacturer", "Example" }, { "product", "Programming Cable" } };
    for (const auto& [name, value] : attributes)
        std::ofstream(usb / name) << value << '\n';
    fs::create_directories(root / "dev/serial/by-id", ec);
    std::ofstream(root / "dev/ttyACM0").flush();
    fs::create_symlink("../../ttyACM0", root / "dev/serial/by-id/usb-Example_Programming_Cable-if00", ec);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "usage: velmar-manual-shots RESOURCES LANGUAGE SAMPLE.dig OUTDIR\n";
        return 2;
    }
    const fs::path resources = argv[1];
    const std::string language = argv[2];
    const fs::path sample = fs::absolute(argv[3]);
    const fs::path out = fs::absolute(argv[4]);

    // A private home: the shipped settings in the chosen language, and nothing
    // of the user's configuration.
    char pattern[] = "/tmp/velmar-manual-shots-XXXXXX";
    if (!::mkdtemp(pattern))
        return 1;
    const fs::path home = pattern;
    std::error_code ec;
    fs::create_directories(out, ec);
    for (const auto& entry : fs::directory_iterator(resources, ec)) {
        const fs::path& path = entry.path();
        if (path.filename() == "setting.ini" || path.extension() == ".lang")
            fs::copy_file(path, home / path.filename(), fs::copy_options::overwrite_existing, ec);
    }
    const std::string ini = (home / "setting.ini").string();
    const fs::path link = home / "radio";
    WritePrivateProfileString("setup", "language", language, ini);
    WritePrivateProfileString("setup", "searchcom", "0", ini);
    WritePrivateProfileString("setup", "com", "1", ini);
    WritePrivateProfileString("ports", "COM1", link.string(), ini);
    // The other ports lead nowhere, whatever this machine has plugged in.
    for (int port = 2; port <= 8; ++port)
        WritePrivateProfileString("ports", "COM" + std::to_string(port), (home / "none").string(), ini);
    LayOutComputer(home / "computer");
    setenv("VELMAR_DEVICE_ROOT", (home / "computer").c_str(), 1);
    setenv("VELMAR_HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    // A screen as large as a desktop's: the window fits itself to the whole
    // form, which the offscreen platform's own 800x800 screen cannot hold.
    const fs::path screens = home / "screens.json";
    std::ofstream(screens) << R"({"screens": [{"name": "shots", "x": 0, "y": 0, "width": )" << kScreenWidth
                           << R"(, "height": )" << kScreenHeight << R"(, "logicalDpi": 96}]})";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens.string()).c_str(), 1);

    int missing = 0;
    {
        QApplication qt(argc, argv);
        QProcess radio;
        if (!StartRadio(radio, resources / "velmar-radio-sim", sample, link)) {
            std::cerr << "velmar-manual-shots: the virtual radio did not start\n";
            fs::remove_all(home, ec);
            return 1;
        }
        CVelmarApp app;
        app.SetCommandLine({ QString::fromStdString(sample.string()) });
        CMainFrame* frame = app.InitInstance() ? app.GetMainFrame() : nullptr;
        if (!frame) {
            std::cerr << "velmar-manual-shots: the program did not start\n";
            radio.kill();
            radio.waitForFinished();
            fs::remove_all(home, ec);
            return 1;
        }
        frame->show();
        Settle();
        const auto name = [&](const char* what) { return out / (language + "-" + what + ".png"); };
        missing += !ShootMainWindow(frame, name("main-window"));
        missing += !ShootCellEdit(frame, name("channel-edit"));
        missing += !ShootTransfer(frame, name("transfer-dialog"));
        missing += !ShootCommand(frame, ID_PORT, name("port-dialog"), [](QDialog* dialog) {
            const auto* port = qobject_cast<CPortDlg*>(dialog);
            return port && port->DeviceList() && port->DeviceList()->isVisible();
        });
        CTestModeDlg calibration(frame);
        missing += !ShootModal([&] { calibration.DoModal(); }, name("calibration-dialog"),
            [&](QDialog* dialog) { return dialog == &calibration; });
        radio.terminate();
        radio.waitForFinished();
    }
    fs::remove_all(home, ec);
    return missing == 0 ? 0 : 1;
}
