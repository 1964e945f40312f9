/*
 * Drives a view's print callbacks onto any paged device. For PDF output it draws the whole
 * document into memory and then saves it through WriteFileAtomically. The process-wide QPrinter
 * supplies the page layout and resolution whenever the job carries no printer of its own.
 */
#include "platform/ui/print_driver.h"

#include "platform/atomic_file.h"
#include "platform/document.h"
#include "platform/ui/print_info.h"
#include "platform/ui/view.h"
#include "shell/file_error_text.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QString>

#include <algorithm>

QPrinter& AppPrinter()
{
    // Never destroyed: a printer torn down after QApplication may reach into
    // the print plugin that is already gone.
    static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

void RunPrintPages(CView& view, QPainter& painter, QPagedPaintDevice& device, CPrintInfo& info)
{
    view.OnBeginPrinting(painter, info);
    // The chosen range is kept within the document's pages: from 0, min 1, to 9 and max 5 print
    // pages 1 to 5. When from ends up above to, no page is printed, but OnBeginPrinting and
    // OnEndPrinting still run.
    const int from = std::max(info.GetFromPage(), info.GetMinPage());
    const int to = std::min(info.GetToPage(), info.GetMaxPage());
    for (int page = from; page <= to; ++page) {
        if (page != from)
            device.newPage();
        info.m_nCurPage = page;
        // Each page starts from the painter state that came before it, so changes made by one
        // OnPrint do not carry into the next page.
        painter.save();
        view.OnPrint(painter, info);
        painter.restore();
    }
    view.OnEndPrinting(painter, info);
}

void RunPrintSetup(QWidget* owner)
{
    QPageSetupDialog dialog(&AppPrinter(), owner);
    dialog.exec();
}

bool PrintPagesToPdfFile(CView& view, CPrintInfo& info, const std::string& path, std::string* error)
{
    const auto fail = [error](const std::string& reason) {
        if (error)
            *error = reason;
        return false;
    };
    // The document's own file is never overwritten by its printout.
    if (const CDocument* doc = view.GetDocument(); doc && IsSameFile(doc->GetPathName(), path))
        return fail(FileErrorText({ FileFault::SameAsInput, path }));
    FileError target;
    // The target is checked before any page is drawn, so an unwritable path fails without running
    // the print callbacks.
    if (!CheckWritableTarget(path, &target))
        return fail(FileErrorText(target));

    const QString fileName = QString::fromStdString(path);
    // Pages are drawn into memory first; the file is touched only after painting has finished.
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    const QPrinter& printer = info.m_printer ? *info.m_printer : AppPrinter();
    QPdfWriter writer(&buffer);
    writer.setPageLayout(printer.pageLayout());
    writer.setResolution(printer.resolution());
    writer.setCreator(QCoreApplication::applicationName());
    writer.setTitle(QFileInfo(fileName).completeBaseName());

    QPainter painter;
    if (!painter.begin(&writer))
        return fail(path + ": the PDF could not be started");
    RunPrintPages(view, painter, writer, info);
    painter.end();
    // Saved like every file: a failed write (full disk, lost folder) leaves
    // any earlier file as it was.
    FileError written;
    if (!WriteFileAtomically(
            path, std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())), &written))
        return fail(FileErrorText(written));
    return true;
}

bool PrintViewToPdf(CView& view, const std::string& path, std::string* error)
{
    CPrintInfo info;
    info.m_bDirect = true;
    info.m_printer = &AppPrinter();
    // The view sees info first and may change it; a false return ends the job before any file is
    // written.
    if (!view.OnPreparePrinting(info)) {
        if (error)
            *error = "printing was refused";
        return false;
    }
    return PrintPagesToPdfFile(view, info, path, error);
}
