/*
 * Runs the Verify Radio read. OnOK points a TransferJob at a scratch copy of the document's image
 * and starts TransferWorker on a thread of its own. A 20 ms timer then polls m_job's status and
 * progress on the UI thread. OnTimer shows search and read progress, and on a final status shuts
 * everything down and shows a box; on ReadDone it builds the box text with ResultText from the
 * document and the scratch image. Shutdown stops the timer, joins the worker and closes the link,
 * in that order, and OnOK, Cancel, done, the destructor and Finish all go through it or
 * StopWorker.
 */
#include "radio/ui/verify_dlg.h"

#include "model/image_diff.h"
#include "model/velmar_doc.h"
#include "platform/ui/message_box.h"
#include "platform/ui/translate_window.h"
#include "radio/clone_protocol.h"
#include "radio/port_diagnosis.h"
#include "radio/serial_link.h"
#include "radio/transfer_worker.h"
#include "shell/lang_string.h"
#include "shell/settings_file.h"
#include "shell/ui/main_frame.h"
#include "shell/ui/velmar_app.h"
#include "templates/command_ids.h"

#include <QLabel>
#include <QProgressBar>

#include <algorithm>

namespace {
constexpr int kStatusId = 1010;
constexpr int kProgressId = 1009;
constexpr int kTimerMs = 20;
constexpr int kProgressMax = 1024;
constexpr int kEndDialogResult = 5;

}

CVerifyDlg::CVerifyDlg(QWidget* parent)
    : CDialog(IDD_TRANSFER, parent)
{
    // The timer is connected once here; OnOK only starts it and Shutdown only stops it.
    m_timer.setInterval(kTimerMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
}

CVerifyDlg::~CVerifyDlg()
{
    // Joins the worker before m_job and m_image, which it writes through pointers, are destroyed;
    // destroying a std::thread that is still joinable would also terminate the program.
    Shutdown();
}

std::string CVerifyDlg::ResultText(
    const RadioImage& document, const RadioImage& radio, const std::vector<int>& skippedBlocks, bool* same)
{
    // A skipped block still holds the document's bytes in radio: it shows no
    // difference below, and must not pass for equal.
    const auto differences = DiffImages(document, radio, RadioImage::kClonedSize, true);
    // same is true only when nothing differs and no block was skipped, so an unread block makes
    // the result a mismatch even though it holds the document's bytes.
    if (same)
        *same = differences.empty() && skippedBlocks.empty();
    if (differences.empty() && skippedBlocks.empty())
        return LoadLangString("IDS_VERIFY_SAME");
    std::string text;
    if (!skippedBlocks.empty()) {
        text = FillLangText(LoadLangString("IDS_VERIFY_UNREAD"),
            { std::to_string(skippedBlocks.size()),
                NameImageBlocks(skippedBlocks, CloneProtocol::kBlockSize, true) });
        if (differences.empty())
            return text + "\n" + LoadLangString("IDS_VERIFY_REST_SAME");
        text += "\n";
    }
    const std::string file = LoadLangString("IDS_VERIFY_FILE");
    const std::string radioLabel = LoadLangString("IDS_VERIFY_RADIO");
    text += LoadLangString("IDS_VERIFY_DIFFERS");
    // With 25 differences, 20 lines are listed and the IDS_VERIFY_MORE line reports the other 5.
    const std::size_t shown = std::min(differences.size(), kShownDifferences);
    // Appended piece by piece: "\n" + a temporary string makes GCC 12 warn (-Wrestrict).
    for (std::size_t i = 0; i < shown; ++i) {
        text += '\n';
        text += FormatImageDifference(differences[i], file, radioLabel);
    }
    if (differences.size() > shown) {
        text += '\n';
        text += FillLangText(
            LoadLangString("IDS_VERIFY_MORE"), { std::to_string(differences.size() - shown) });
    }
    return text;
}

bool CVerifyDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    TranslateWindow(this, IDD_TRANSFER);
    setWindowTitle(QString::fromStdString(LoadLangString("IDS_VERIFYDATA")));
    // One line of status sits just above the bar; a second grows upwards.
    if (auto* status = GetDlgItemAs<QLabel>(kStatusId))
        status->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    if (auto* bar = GetDlgItemAs<QProgressBar>(kProgressId)) {
        bar->setRange(0, kProgressMax);
        bar->setValue(0);
    }
    // The zero-delay single shot runs OnOK from the event loop after OnInitDialog has returned,
    // not inside it.
    if (autoStart)
        QTimer::singleShot(0, this, [this] { OnOK(); });
    return true;
}

void CVerifyDlg::OnOK()
{
    // Joins any earlier worker first: assigning a new std::thread to a joinable one would
    // terminate the program, and the old worker must not still be writing m_job while it is reset.
    StopWorker();
    CVelmarApp* app = CVelmarApp::Instance();
    CVelmarDoc* document = app ? app->GetVelmarDoc() : nullptr;
    if (!document)
        return;
    // The scratch image starts as the document, so the read password check
    // compares the radio with the document as a read would.
    m_image = document->Image();
    SerialLink& link = app->GetSerialLink();
    link.SetBaudRate(9600);
    m_job.port = &link;
    m_job.settingsPath = SettingsFile();
    m_job.isRead = 1;
    m_job.status = Idle;
    // The worker writes what it reads into m_image, never into the document.
    m_job.image = m_image.bytes.data();
    m_job.progress = 0;
    m_job.cancel = 0;
    m_job.foundPort = -1;
    // Reset so Matched() stays false unless this run ends in ReadDone with equal images.
    m_matched = false;
    m_thread = std::thread([job = &m_job] { TransferWorker(job); });
    // OK stays disabled while the worker runs; ReadFailed enables it again so the user can retry.
    if (QWidget* ok = GetDlgItem(IDOK))
        ok->setEnabled(false);
    ShowStatus(LoadLangString("IDS_PROMPT_VERIFY"));
    m_timer.start();
}

void CVerifyDlg::OnCancel()
{
    Shutdown();
    CDialog::OnCancel();
}

void CVerifyDlg::done(int result)
{
    Shutdown();
    CDialog::done(result);
}

void CVerifyDlg::StopWorker()
{
    // Does nothing when no worker was started or it is already joined, so Shutdown may run more
    // than once.
    if (!m_thread.joinable())
        return;
    // Blocks the UI thread until the worker notices the cancel flag and returns.
    m_job.cancel = 1;
    m_thread.join();
}

void CVerifyDlg::Shutdown()
{
    // The timer goes first so OnTimer cannot run during the join, and the worker is joined before
    // the link is closed so it never uses a closed port.
    m_timer.stop();
    StopWorker();
    if (CVelmarApp* app = CVelmarApp::Instance())
        app->GetSerialLink().Close();
}

void CVerifyDlg::ShowStatus(const std::string& text)
{
    if (auto* label = GetDlgItemAs<QLabel>(kStatusId))
        label->setText(QString::fromStdString(text));
}

void CVerifyDlg::Finish(const std::string& text, const char* captionKey, unsigned type)
{
    // Shuts down before the box so the timer cannot call OnTimer again while the box is open.
    Shutdown();
    ShowMessageBox(this, text, LoadLangString(captionKey), type);
    EndDialog(kEndDialogResult);
}

void CVerifyDlg::OnTimer()
{
    CVelmarApp* app = CVelmarApp::Instance();
    // Read once so this tick shows one value even while the worker keeps updating it.
    const int progress = m_job.progress;
    if (m_job.foundPort > 0 && app && app->GetMainFrame())
        app->GetMainFrame()->ShowPort(progress);
    switch (m_job.status) {
    case Idle:
        break;
    case SearchingPort:
        // progress modulo 16 gives the dot count: progress 19 shows 3 dots, and the row starts
        // over after 15.
        ShowStatus(
            LoadLangString("IDS_SEARCHCOMPORT") + std::string(static_cast<std::size_t>(progress % 16), '.'));
        break;
    case Reading:
        ShowStatus(LoadLangString("IDS_PROMPT_VERIFY") + " " + std::to_string(progress) + "%");
        if (auto* bar = GetDlgItemAs<QProgressBar>(kProgressId))
            bar->setValue(std::clamp(progress * kProgressMax / 100, 0, kProgressMax));
        break;
    case PortError:
    case PortStreaming:
        // The port is named as the transfer dialog names it.
        Shutdown();
        Finish(
            NoRadioMessage(m_job.status == PortStreaming, SettingsFile()), "IDS_ERROR", MB_OK | MB_ICONERROR);
        break;
    case TypeError:
        Finish(LoadLangString("IDS_ERROR_TYPE"), "IDS_ERROR", MB_OK | MB_ICONERROR);
        break;
    case PasswordError:
        Finish(LoadLangString("IDS_ERROR_PASSWORD"), "IDS_ERROR", MB_OK | MB_ICONERROR);
        break;
    case ReadFailed:
        // The worker has ended; the dialog stays open with OK enabled, and the next OK starts a
        // fresh read.
        Shutdown();
        ShowStatus(LoadLangString("IDS_PROMPT_READFAIL"));
        if (QWidget* ok = GetDlgItem(IDOK))
            ok->setEnabled(true);
        break;
    case ReadDone: {
        Shutdown();
        CVelmarDoc* document = app ? app->GetVelmarDoc() : nullptr;
        if (!document) {
            EndDialog(kEndDialogResult);
            break;
        }
        // Compares the document as it is now with the scratch image and records the result for
        // Matched().
        const std::string text = ResultText(document->Image(), m_image, m_job.skippedBlocks, &m_matched);
        Finish(text, m_matched ? "IDS_PROMPT" : "IDS_ERROR",
            m_matched ? MB_OK | MB_ICONINFORMATION : MB_OK | MB_ICONEXCLAMATION);
        break;
    }
    default:
        // Any other status ends the dialog without a box.
        Shutdown();
        EndDialog(kEndDialogResult);
        break;
    }
}
