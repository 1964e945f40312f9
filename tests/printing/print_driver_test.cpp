// The print driver around a view: the framework's call order, refusals and
// write failures, File > Export PDF with its file choice and error box, and
// the print preview and print dialog on the application's printer.

#include "printing/print_fixture.h"

#include "framework/print_driver.h"
#include "framework/print_info.h"
#include "framework/view.h"
#include "grid/grid_ctrl.h"

#include <QApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// A view that records the framework's calls and prints one line per page.
class RecordingView : public CView
{
public:
    // Empty, because the recorder has no document data to show.
    void OnUpdate(CDocumentView*, long) override { }
    // Records the call and sets the page count first. With refuse set, it returns false without
    // calling DoPreparePrinting, and the driver must stop after this step.
    bool OnPreparePrinting(CPrintInfo& info) override
    {
        calls.push_back("prepare");
        info.SetMaxPage(pages);
        return refuse ? false : DoPreparePrinting(info);
    }
    void OnBeginPrinting(QPainter&, CPrintInfo&) override { calls.push_back("begin"); }
    // Each page draws its own number, so PdfPageText can show which page landed where.
    void OnPrint(QPainter& dc, CPrintInfo& info) override
    {
        calls.push_back("print " + std::to_string(info.m_nCurPage));
        dc.drawText(100, 100, QStringLiteral("page %1").arg(info.m_nCurPage));
    }
    void OnEndPrinting(QPainter&, CPrintInfo&) override { calls.push_back("end"); }

    // Feeds SetMaxPage: 3 pages should produce print 1 to print 3 and a three-page PDF.
    int pages = 3;
    bool refuse = false;
    std::vector<std::string> calls;
};

TEST_F(PrintFixture, DriverCallsTheOverridesInFrameworkOrderOncePerPage)
{
    RecordingView recorder;
    const std::string pdf = HomeFile("order.pdf");
    std::string error;
    // error receives the driver's reason when it returns false, and it is shown if this assertion
    // fails.
    ASSERT_TRUE(PrintViewToPdf(recorder, pdf, &error)) << error;
    // Expected order: prepare, begin once, one print per page numbered from 1, then end once.
    EXPECT_EQ(recorder.calls,
        (std::vector<std::string> { "prepare", "begin", "print 1", "print 2", "print 3", "end" }));
    EXPECT_EQ(PdfPageCount(pdf), 3);
    // Page 2 of the file holds "page 2", so the pages are written in order.
    EXPECT_NE(PdfPageText(pdf, 2).find("page 2"), std::string::npos);
}

TEST_F(PrintFixture, RefusedOrUnwritableJobWritesNoFileAndSaysWhy)
{
    RecordingView recorder;
    recorder.refuse = true;
    std::string error;
    EXPECT_FALSE(PrintViewToPdf(recorder, HomeFile("refused.pdf"), &error));
    // Only prepare is recorded: after a refusal, begin, print and end never run.
    EXPECT_EQ(recorder.calls, std::vector<std::string> { "prepare" });
    EXPECT_FALSE(std::filesystem::exists(HomeFile("refused.pdf")));

    // The folder does not exist, so the write must fail and the error must name this path.
    const std::string lost = HomeFile("no-such-folder/table.pdf");
    error.clear();
    // *view is the fixture's real view here, not the recorder.
    EXPECT_FALSE(PrintViewToPdf(*view, lost, &error));
    EXPECT_NE(error.find(lost), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(lost));
}

TEST_F(PrintFixture, ExportPdfWritesThePrintedPagesToTheChosenFile)
{
    UseChannels({ 1, 2, 9 });
    const std::string pdf = HomeFile("export.pdf");
    chosenFiles.push_back(pdf);
    view->OnFileExportPdf();

    // Exactly one dialog is expected: a save dialog with the PDF filter and Item.pdf as the
    // suggested name.
    ASSERT_EQ(fileDialogs.size(), 1u);
    EXPECT_TRUE(fileDialogs[0].save);
    EXPECT_EQ(fileDialogs[0].filter, "PDF Files(*.pdf)");
    EXPECT_EQ(fileDialogs[0].defaultName, "Item.pdf");
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(PdfPageCount(pdf), 1);
    EXPECT_EQ(PrintedLabels(PdfPageText(pdf, 1)), (std::vector<int> { 1, 2, 9 }));
}

TEST_F(PrintFixture, ExportPdfReportsAFileItCannotWriteAndKeepsTheOldOne)
{
    // A folder where the file should be: the save cannot replace it.
    const std::string blocked = HomeFile("blocked.pdf");
    // A directory sits at the chosen path, which a PDF cannot replace.
    std::filesystem::create_directory(blocked);
    chosenFiles.push_back(blocked);
    view->OnFileExportPdf();

    ASSERT_EQ(boxes.size(), 1u);
    // rfind(text, 0) == 0 means the box text starts with this sentence.
    EXPECT_EQ(boxes[0].text.rfind("The PDF file could not be written", 0), 0u) << boxes[0].text;
    // The file named once, and why in the same language.
    const std::size_t named = boxes[0].text.find(blocked);
    EXPECT_NE(named, std::string::npos);
    // A second search, starting after the first hit, finds nothing, so the path appears only once.
    EXPECT_EQ(boxes[0].text.find(blocked, named + 1), std::string::npos) << boxes[0].text;
    EXPECT_TRUE(boxes[0].text.ends_with("\n" + blocked + " is a folder, not a file")) << boxes[0].text;
    EXPECT_EQ(boxes[0].caption, "Error");
    // Compared as unsigned because the box type is recorded as a flag set.
    EXPECT_EQ(boxes[0].type, static_cast<unsigned>(MB_OK | MB_ICONERROR));
    EXPECT_TRUE(std::filesystem::is_directory(blocked));

    // Cancelling the file choice does nothing at all.
    boxes.clear();
    // The queue's only path was used by the first call. This second call must show no message box.
    view->OnFileExportPdf();
    EXPECT_TRUE(boxes.empty());
}

// The document's own data file is never replaced by its printout, whether
// through Export PDF or a print to a file, however the path is spelled.
TEST_F(PrintFixture, PdfOverTheDocumentsOwnFileIsRefused)
{
    const std::string dig = HomeFile("radio.dig");
    ASSERT_TRUE(doc->OnSaveDocument(dig));
    const std::string before = TempDir::ReadFile(dig);
    // A relative symlink, resolved inside the home folder, so link.pdf leads to radio.dig.
    std::filesystem::create_symlink("radio.dig", HomeFile("link.pdf"));

    chosenFiles.push_back(HomeFile("link.pdf"));
    view->OnFileExportPdf();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.rfind("The PDF file could not be written", 0), 0u) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find(HomeFile("link.pdf") + " is the input file itself"), std::string::npos)
        << boxes[0].text;

    // The application's shared printer. Its format and file name are saved here and restored
    // below, so later tests see them unchanged.
    QPrinter& printer = AppPrinter();
    const QPrinter::OutputFormat format = printer.outputFormat();
    const QString previousFile = printer.outputFileName();
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The "/./" spelling again: the print path must be compared after resolving, not as written.
    printer.setOutputFileName(QString::fromStdString(Home() + "/./radio.dig"));
    // Accepts whatever dialog appears. The print must then be refused with a message box.
    WithModalDialog([this] { view->OnFilePrint(); },
        [](QWidget* modal) {
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->accept();
        });
    // Restored before any ASSERT, since a failed ASSERT returns at once and would skip the
    // restore.
    printer.setOutputFormat(format);
    printer.setOutputFileName(previousFile);
    ASSERT_EQ(boxes.size(), 2u);
    // boxes[1] is the print's box. boxes[0] came from the Export PDF attempt above.
    EXPECT_NE(boxes[1].text.find(" is the input file itself"), std::string::npos) << boxes[1].text;
    EXPECT_EQ(TempDir::ReadFile(dig), before);
}

TEST_F(PrintFixture, PreviewShowsEveryPageOneAtATime)
{
    // With no channels, the grid is filled directly with 36 numbered rows.
    UseChannels({});
    UseGridRows(36);
    int pageCount = -1;
    // Starts as AllPagesView, so the check reads the mode the dialog itself set.
    QPrintPreviewWidget::ViewMode mode = QPrintPreviewWidget::AllPagesView;
    WithModalDialog([this] { view->OnFilePrintPreview(); },
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            auto* preview = dialog->findChild<QPrintPreviewWidget*>();
            ASSERT_NE(preview, nullptr);
            // Read while the dialog is still open, because WithModalDialog closes it after check
            // returns.
            pageCount = preview->pageCount();
            mode = preview->viewMode();
        });
    EXPECT_EQ(pageCount, 2);
    EXPECT_EQ(mode, QPrintPreviewWidget::SinglePageView);
}

TEST_F(PrintFixture, PrintGoesThroughThePrintDialogToTheChosenPrinter)
{
    UseChannels({ 4, 6 });
    QPrinter& printer = AppPrinter();
    const QPrinter::OutputFormat format = printer.outputFormat();
    const QString previousFile = printer.outputFileName();
    const std::string pdf = HomeFile("printed.pdf");
    printer.setOutputFormat(QPrinter::PdfFormat);
    // Redirects the printer to a PDF file, so accepting the print dialog writes the pages to disk.
    printer.setOutputFileName(QString::fromStdString(pdf));

    bool dialogSeen = false;
    WithModalDialog([this] { view->OnFilePrint(); },
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<QPrintDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialogSeen = true;
            // With two channels in use, the dialog offers a single page.
            EXPECT_EQ(dialog->maxPage(), 1);
            dialog->accept();
        });
    printer.setOutputFormat(format);
    printer.setOutputFileName(previousFile);

    EXPECT_TRUE(dialogSeen);
    EXPECT_TRUE(boxes.empty());
    ASSERT_EQ(PdfPageCount(pdf), 1);
    EXPECT_EQ(PrintedLabels(PdfPageText(pdf, 1)), (std::vector<int> { 4, 6 }));
}

TEST_F(PrintFixture, CancelledPrintDialogPrintsNothing)
{
    RecordingView recorder;
    WithModalDialog([&] { recorder.OnFilePrint(); },
        [](QWidget* modal) {
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        });
    // Rejecting the dialog leaves only prepare recorded: no page is begun or printed.
    EXPECT_EQ(recorder.calls, std::vector<std::string> { "prepare" });
}

TEST_F(PrintFixture, PageFontIsTheSerifPrintFace)
{
    UseChannels({ 1 });
    const std::string pdf = PrintPdf();
    // pdffonts lists the fonts used in the file. The face name must contain Serif.
    const ShellRun fonts = RunShell("pdffonts " + ShellQuote(pdf), kToolSeconds);
    ASSERT_EQ(fonts.code, 0);
    EXPECT_NE(fonts.out.find("Serif"), std::string::npos) << fonts.out;
}

} // namespace
