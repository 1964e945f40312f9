/*
 * Builds the About box from template IDD_ABOUTBOX and translates its texts when it opens.
 */
#include "shell/about_dlg.h"

#include "framework/translate_window.h"
#include "templates/command_ids.h"

CAboutDlg::CAboutDlg(QWidget* parent)
    : CDialog(IDD_ABOUTBOX, parent)
{
}

bool CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    TranslateWindow(this, IDD_ABOUTBOX);
    return true;
}
