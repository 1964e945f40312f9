#pragma once
// Runs a view's print jobs as the document framework does: OnPreparePrinting,
// then OnBeginPrinting, OnPrint once per page and OnEndPrinting, on the
// application's printer, in a print preview or into a PDF file. The one
// application printer keeps the printer, paper and orientation chosen in
// print setup for every later job, PDF files included. UI thread only.

#include <string>

class CView;
class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;
struct CPrintInfo;

// The application's printer, made on first use; it lives until the process ends.
QPrinter& AppPrinter();

// OnBeginPrinting, OnPrint for each page of info's chosen range (a new
// device page between them), then OnEndPrinting. painter is open on device.
void RunPrintPages(CView& view, QPainter& painter, QPagedPaintDevice& device, CPrintInfo& info);

// File Print Setup (57606): the page setup dialog on the application's printer.
void RunPrintSetup(QWidget* owner);

// Writes the pages of info's range into a PDF file with the paper and
// resolution of info's printer (the application's when none), saved by the
// rules of every file (platform/atomic_file.h): the file is replaced only when
// the whole document was written, and never when it is the view's own
// document file. false, with the reason in the user's language in error.
bool PrintPagesToPdfFile(CView& view, CPrintInfo& info, const std::string& path, std::string* error);

// OnPreparePrinting for a direct job, then PrintPagesToPdfFile: the pages a
// print of view would give. false, with the reason in error, when the view
// refused the job or the file could not be written.
bool PrintViewToPdf(CView& view, const std::string& path, std::string* error);
