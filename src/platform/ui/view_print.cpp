// The printing half of CView: the framework's print and preview commands
// around the view's four printing overrides.

#include "platform/ui/message_box.h"
#include "platform/ui/print_driver.h"
#include "platform/ui/print_info.h"
#include "platform/ui/view.h"
#include "shell/lang_string.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <algorithm>

bool CView::OnPreparePrinting(CPrintInfo& info)
{
    // The dialog's page limits are read from info when DoPreparePrinting runs, so an override sees
    // its page counts offered only if it sets them before calling this.
    return DoPreparePrinting(info);
}

void CView::OnBeginPrinting(QPainter&, CPrintInfo&) { }

void CView::OnPrint(QPainter&, CPrintInfo&) { }

void CView::OnEndPrinting(QPainter&, CPrintInfo&) { }

bool CView::DoPreparePrinting(CPrintInfo& info)
{
    // A caller that gave no printer gets the application's shared printer, so every later step can
    // dereference m_printer.
    if (!info.m_printer)
        info.m_printer = &AppPrinter();
    // Preview and direct jobs skip the print dialog; the preview shows its own dialog in
    // OnFilePrintPreview.
    if (info.m_bPreview || info.m_bDirect)
        return true;

    QPrinter& printer = *info.m_printer;
    QPrintDialog dialog(&printer, window());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(info.GetMinPage(), info.GetMaxPage());
    // A range left from an earlier job may lie beyond this document's pages.
    printer.setPrintRange(QPrinter::AllPages);
    // From and to of 0 mean that no range is set, which the check after the dialog relies on.
    printer.setFromTo(0, 0);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Only a chosen range with a real first page narrows the job, and it is clamped into the
    // document's pages. With pages 1 to 5, a range of 4 to 9 becomes 4 to 5, and 7 to 9 becomes 5
    // to 5.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        info.m_nFromPage = std::clamp(printer.fromPage(), info.GetMinPage(), info.GetMaxPage());
        info.m_nToPage = std::clamp(printer.toPage(), info.m_nFromPage, info.GetMaxPage());
    }
    return true;
}

void CView::OnFilePrint()
{
    CPrintInfo info;
    info.m_printer = &AppPrinter();
    // An override can cancel here, by returning false, before anything is drawn.
    if (!OnPreparePrinting(info))
        return;
    // Printing to a file is saving a file: the same rules and messages.
    if (info.m_printer->outputFormat() == QPrinter::PdfFormat
        && !info.m_printer->outputFileName().isEmpty()) {
        std::string error;
        // On failure, the error text the writer reports replaces the %s of the language text.
        if (!PrintPagesToPdfFile(*this, info, info.m_printer->outputFileName().toStdString(), &error)) {
            QString text = QString::fromStdString(LoadLangString("IDS_ERROR_PDF_WRITE"));
            text.replace(QStringLiteral("%s"), QString::fromStdString(error));
            ShowMessageBox(window(), text.toStdString(), LoadLangString("IDS_ERROR"), MB_OK | MB_ICONERROR);
        }
        return;
    }
    QPainter painter;
    if (!painter.begin(info.m_printer)) {
        ShowMessageBox(
            window(), LoadLangString("IDS_ERROR_PRINT"), LoadLangString("IDS_ERROR"), MB_OK | MB_ICONERROR);
        return;
    }
    // The print driver runs the view's printing overrides over the pages of this job.
    RunPrintPages(*this, painter, *info.m_printer, info);
    painter.end();
}

void CView::OnFilePrintPreview()
{
    CPrintInfo info;
    info.m_bPreview = true;
    info.m_printer = &AppPrinter();
    if (!OnPreparePrinting(info))
        return;

    QPrintPreviewDialog dialog(info.m_printer, window());
    if (auto* preview = dialog.findChild<QPrintPreviewWidget*>()) {
        // The preview shows one page when info asks for a single preview page, and facing pages
        // otherwise.
        preview->setViewMode(info.m_nNumPreviewPages == 1 ? QPrintPreviewWidget::SinglePageView
                                                          : QPrintPreviewWidget::FacingPagesView);
    }
    // The preview asks again after every change of its page setup; each time
    // is a whole job over every page.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this, &info](QPrinter* printer) {
        // Each request works on a copy with its range reset to 0, so every repaint covers all
        // pages and the captured info stays unchanged between requests.
        CPrintInfo job = info;
        job.m_nFromPage = 0;
        job.m_nToPage = 0;
        QPainter painter;
        // If the painter cannot start on the preview's printer, this request draws nothing.
        if (!painter.begin(printer))
            return;
        RunPrintPages(*this, painter, *printer, job);
        painter.end();
    });
    // The lambda refers to info on this stack frame; exec returns only when the preview closes,
    // while info is still alive.
    dialog.exec();
}
