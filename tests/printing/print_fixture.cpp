/*
 * Reads printed PDFs with the poppler tools pdfinfo, pdftotext and pdftoppm through RunShell,
 * answers modal dialogs from a polling timer, and sets up PrintFixture. SetUp installs the
 * settings text into a temporary home, creates a new document, attaches a view and runs its
 * initial update. UseChannels and UseGridRows then change what the view will print, and PrintPdf
 * prints it into a file in that home. TearDown deletes the view before releasing the document,
 * then the home, reversing the order of creation.
 */
#include "printing/print_fixture.h"

#include "framework/print_driver.h"
#include "grid/grid_ctrl.h"
#include "templates/command_ids.h"

#include <QApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>

#include <ctime>

namespace {
const char* const kSettings = "[setup]\nlanguage=english\nchannel=16\npassword=1\n\n[ModelInfo]\n"
                              "data0=00400052\nFreq0=400-520MHz\ndata1=60134017\nFreq1=136-174MHz\n";
}

// MultilineOption lets ^ match at any line, so "Pages:          3" yields 3. The function returns
// -1 when the tool fails or prints no Pages line, so a missing file never equals a real count.
int PdfPageCount(const std::string& pdf)
{
    const ShellRun info = RunShell("pdfinfo " + ShellQuote(pdf) + " 2>&1", kToolSeconds);
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
              .match(QString::fromStdString(info.out));
    return info.code == 0 && match.hasMatch() ? match.captured(1).toInt() : -1;
}

std::string PdfPageText(const std::string& pdf, int page)
{
    const std::string p = std::to_string(page);
    // -f and -l both name the page, so only that page is extracted. -layout keeps columns on one
    // line, and "-" sends the text to stdout.
    return RunShell("pdftotext -layout -f " + p + " -l " + p + " " + ShellQuote(pdf) + " -", kToolSeconds)
        .out;
}

QImage PdfPageImage(const std::string& pdf, int page, int dpi)
{
    const std::string p = std::to_string(page);
    const std::string prefix = pdf + "-page" + p;
    // The PNG is written beside the PDF as <pdf>-page<N>.png, and -singlefile keeps pdftoppm from
    // adding its own page suffix. A failed render leaves a null QImage.
    RunShell("pdftoppm -png -singlefile -r " + std::to_string(dpi) + " -f " + p + " -l " + p + " "
            + ShellQuote(pdf) + " " + ShellQuote(prefix),
        kToolSeconds);
    return QImage(QString::fromStdString(prefix + ".png"));
}

std::vector<int> PrintedLabels(const std::string& pageText)
{
    std::vector<int> labels;
    // A line counts only if it starts, after spaces, with digits and then whitespace. "  16
    // 446.12500" gives 16, and headings that start with letters are skipped.
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*(\\d+)\\s"));
    for (const QString& line : QString::fromStdString(pageText).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = leadingNumber.match(line);
        if (match.hasMatch())
            labels.push_back(match.captured(1).toInt());
    }
    return labels;
}

void WithModalDialog(const std::function<void()>& action, const std::function<void(QWidget*)>& check)
{
    bool seen = false;
    // Every 50 ms the timer looks for a modal widget. It fires inside the event loop the dialog
    // runs while action() is blocked. After 200 empty ticks, about 10 s, it stops, and seen stays
    // false.
    QTimer timer;
    timer.setInterval(50);
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            if (++ticks > 200)
                timer.stop();
            return;
        }
        // Stopped before check runs, so a dialog opened by check is not handled a second time.
        timer.stop();
        seen = true;
        check(modal);
        // Closes the dialog only if check left it open. A dialog that check accepted or rejected
        // is already gone.
        if (QApplication::activeModalWidget() == modal)
            modal->close();
    });
    timer.start();
    action();
    timer.stop();
    EXPECT_TRUE(seen) << "no dialog opened";
}

std::vector<std::string> DateLinesNearNow()
{
    std::vector<std::string> lines;
    const std::time_t now = std::time(nullptr);
    // Two lines, one for now and one for 60 seconds earlier, both in local time.
    for (std::time_t t : { now, now - 60 }) {
        std::tm local {};
        localtime_r(&t, &local);
        char text[128] = {};
        std::strftime(text, sizeof text, "%Y-%m-%d %A %H:%M", &local);
        lines.emplace_back(text);
    }
    return lines;
}

void PrintFixture::SetUp()
{
    m_home = std::make_unique<VelmarHome>();
    m_home->Install(kSettings);

    doc = std::make_unique<CVelmarDoc>();
    ASSERT_TRUE(doc->OnNewDocument());
    // A raw pointer. TearDown deletes the view before doc.reset(), so the view never outlives its
    // document.
    view = new CVelmarView;
    view->AttachDocument(doc.get());
    view->OnInitialUpdate();
    ASSERT_NE(Grid(), nullptr);
}

void PrintFixture::TearDown()
{
    delete view;
    view = nullptr;
    doc.reset();
    m_home.reset();
}

void PrintFixture::UseChannels(const std::vector<int>& inUse)
{
    // Every channel's true-flag text is cleared first. Each listed channel then gets the same text
    // under both flags, so channel 3 gets 433.12500.
    for (int ch = 1; ch <= 16; ++ch)
        doc->SetFreqText(ch, true, "");
    for (int ch : inUse) {
        const std::string freq = std::to_string(430 + ch) + ".12500";
        doc->SetFreqText(ch, true, freq);
        doc->SetFreqText(ch, false, freq);
    }
    // Makes the view show the changed document again before anything is printed.
    view->OnUpdate(nullptr, 0);
}

void PrintFixture::UseGridRows(int rows)
{
    CGridCtrl* grid = Grid();
    // One extra row for the heading at row 0. Column 1 is zero-padded, so row 7 reads F007.
    ASSERT_TRUE(grid->SetRows(rows + 1));
    for (int r = 1; r <= rows; ++r) {
        grid->SetRowSize(r, 21);
        grid->SetCellText(r, 0, QString::number(r));
        grid->SetCellText(r, 1, QStringLiteral("F%1").arg(r, 3, 10, QLatin1Char('0')));
    }
}

std::string PrintFixture::PrintPdf(const std::string& name)
{
    const std::string path = m_home->file(name);
    std::string error;
    // EXPECT rather than ASSERT, so the path is still returned on failure and later checks report
    // the missing file.
    EXPECT_TRUE(PrintViewToPdf(*view, path, &error)) << error;
    return path;
}

CGridCtrl* PrintFixture::Grid() const
{
    return view ? view->Grid() : nullptr;
}
