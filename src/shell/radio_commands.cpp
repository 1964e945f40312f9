// The radio commands of the main frame (Read 32771, Write 32772, Test Mode
// 32779, Write to Several Radios 32790) and the application's port command
// (32773): each runs its dialog modally on the stack. UI thread only.

#include "framework/view.h"
#include "model/velmar_doc.h"
#include "radio/transfer_status.h"
#include "radio/ui/fleet_dlg.h"
#include "radio/ui/port_dlg.h"
#include "radio/ui/test_password_dlg.h"
#include "radio/ui/transfer_dlg.h"
#include "radio/ui/verify_dlg.h"
#include "shell/main_frame.h"
#include "shell/velmar_app.h"

void CMainFrame::OnReadRadio()
{
    CTransferDlg dialog(this);
    dialog.isRead = 1;
    dialog.DoModal();
}

void CMainFrame::OnWriteRadio()
{
    CTransferDlg dialog(this);
    dialog.isRead = 0;
    dialog.DoModal();
    if (dialog.Outcome() == WriteDone && dialog.VerifyAfterWrite()) {
        CVerifyDlg verify(this);
        verify.autoStart = true;
        verify.DoModal();
    }
}

void CMainFrame::OnWriteFleet()
{
    const CView* view = GetActiveView();
    const auto* document = view ? dynamic_cast<const CVelmarDoc*>(view->GetDocument()) : nullptr;
    if (!document)
        return;
    CFleetDlg dialog(
        document->Image(), document->GetPathName(), [this] { CloseSerialLink(); }, this);
    dialog.DoModal();
}

void CMainFrame::OnTestMode()
{
    CTestPasswordDlg dialog(this);
    dialog.DoModal();
}

void CVelmarApp::OnPortDialog()
{
    CPortDlg dialog(GetMainWnd());
    dialog.DoModal();
}
