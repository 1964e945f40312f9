/*
 * Checks the typed test-mode password against the settings file and, on a match, reads the radio
 * into a copy of the document's image. Only a read that ends Ok replaces the document's image and
 * then opens the calibration dialog modally over this one. A failed read shows its outcome and
 * leaves the document unchanged.
 */
#include "radio/ui/test_password_dlg.h"

#include "framework/message_box.h"
#include "framework/translate_window.h"
#include "model/velmar_doc.h"
#include "radio/serial_link.h"
#include "radio/test_mode_radio.h"
#include "radio/ui/radio_host.h"
#include "radio/ui/test_mode_dlg.h"
#include "radio/ui/test_mode_messages.h"
#include "radio/ui/wait_cursor.h"
#include "settings/lang_string.h"
#include "settings/settings_file.h"
#include "templates/command_ids.h"

#include <QLineEdit>

namespace {
constexpr int kPasswordId = 1171;
}

CTestPasswordDlg::CTestPasswordDlg(QWidget* parent)
    : CDialog(IDD_TEST_PASSWORD, parent)
{
}

QLineEdit* CTestPasswordDlg::PasswordEdit() const
{
    return GetDlgItemAs<QLineEdit>(kPasswordId);
}

bool CTestPasswordDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    TranslateWindow(this, IDD_TEST_PASSWORD);
    return true;
}

void CTestPasswordDlg::OnOK()
{
    const QLineEdit* edit = PasswordEdit();
    const std::string typed = edit ? edit->text().toStdString() : std::string();
    if (!TestModeRadio::PasswordMatches(typed, SettingsFile())) {
        ShowMessageBox(this, LoadLangString("IDS_ERROR_PASSWORD"), LoadLangString("IDS_ERROR"),
            MB_OK | MB_ICONERROR);
        return;
    }
    RadioHost* host = FindRadioHost(this);
    CVelmarDoc* document = host ? host->RadioDocument() : nullptr;
    // Without a host document there is nothing to read into, and the dialog stays open without a
    // message.
    if (!document)
        return;
    // The read goes into a copy first: a radio that stops answering half way
    // must not leave the document a mix of two memories.
    RadioImage image = document->Image();
    TestModeOutcome outcome;
    {
        CWaitCursor wait;
        TestModeRadio radio(host->RadioLink(), SettingsFile(), image.bytes.data());
        outcome = radio.FullRead();
    }
    if (outcome != TestModeOutcome::Ok) {
        ShowTestModeOutcome(this, outcome);
        return;
    }
    document->Image() = image;
    // This dialog stays open under the calibration dialog and is still open after that dialog
    // closes.
    CTestModeDlg calibration(this);
    calibration.DoModal();
}
