// Program → Write to Several Radios against four virtual radios, each on its
// own pseudo-terminal: the ticked ports are written at once (or one radio
// after another up to a count, read back, with counted PTT-ID codes and a
// record), every radio ends up holding the document's image, and Stop ends
// every port part way and names the radios left incomplete.

#include "radio_ui/radio_ui_fixture.h"

#include "model/radio_image.h"
#include "model/symbol_code.h"
#include "model/velmar_doc.h"
#include "radio/ui/fleet_dlg.h"
#include "support/temp_dir.h"
#include "templates/command_ids.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTreeWidget>

#include <algorithm>
#include <ostream>
#include <set>

namespace {

// Four radios, one on each of COM1 to COM4.
constexpr int kRadios = 4;
// Each dump file holds this header followed by the radio's 4096 bytes of memory.
constexpr std::size_t kHeaderSize = 48;
constexpr int kStartId = 1216;
constexpr int kStopId = 1217;
constexpr int kCloseId = 1218;

// Drives the fleet dialog against several virtual radios and reads what each radio kept from its
// dump file.
class FleetDlgTest : public RadioUiFixture
{
protected:
    void StartRadios(const std::vector<std::string>& extra = {})
    {
        std::map<int, std::string> ports;
        for (int n = 1; n <= kRadios; ++n) {
            // Each radio logs and dumps to its own file, so its frames and memory can be checked
            // on their own.
            std::vector<std::string> args { "--log", LogOf(n), "--dump", DumpOf(n) };
            args.insert(args.end(), extra.begin(), extra.end());
            radios[n] = std::make_unique<RadioSimProcess>(args);
            ASSERT_TRUE(radios[n]->Started()) << "virtual radio " << n << " did not start";
            ports[n] = radios[n]->path();
        }
        // The settings map COM1 to COM4 to the four radios before the app starts and reads them.
        WriteSettings({}, ports);
        StartApp();
        // An image no radio holds already.
        RadioImage& image = Doc()->Image();
        // The document's cloned range is filled with a pattern no radio holds, so a written radio
        // can be told from an untouched one.
        for (std::size_t i = 0; i < RadioImage::kClonedSize; ++i)
            image.bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }

    std::string LogOf(int n) const { return home.file("radio" + std::to_string(n) + ".log"); }
    std::string DumpOf(int n) const { return home.file("dump" + std::to_string(n) + ".dig"); }

    // What radio n holds once stopped.
    std::vector<unsigned char> MemoryOf(int n)
    {
        // Stopping first makes the radio write its dump, which is then read without its header. A
        // short file yields an empty vector, which matches no expected memory.
        radios[n]->Stop();
        const std::string bytes = TempDir::ReadFile(DumpOf(n));
        EXPECT_EQ(bytes.size(), kHeaderSize + 4096) << "radio " << n;
        return bytes.size() > kHeaderSize
            ? std::vector<unsigned char>(bytes.begin() + kHeaderSize, bytes.end())
            : std::vector<unsigned char>();
    }

    // The image in the range that travels, code (when given) in it, the rest
    // the fresh radio's own.
    std::vector<unsigned char> Expected(const std::string& code)
    {
        // Starts from a fresh radio's memory, since bytes past the cloned range never travel and
        // keep their fresh values.
        const std::string& fresh = FreshRadioDump();
        std::vector<unsigned char> memory(fresh.begin() + kHeaderSize, fresh.end());
        const RadioImage& image = Doc()->Image();
        std::copy(image.bytes.begin(), image.bytes.begin() + RadioImage::kClonedSize, memory.begin());
        if (!code.empty()) {
            // A given PTT-ID code is written at kTxStartCode, over the image's own bytes there.
            const PttCodeBytes bytes = PttCodeFromText(code);
            std::copy(bytes.begin(), bytes.end(), memory.begin() + RadioImage::kTxStartCode);
        }
        return memory;
    }

    static void TickPorts(QWidget* dialog)
    {
        auto* fleet = qobject_cast<CFleetDlg*>(dialog);
        ASSERT_NE(fleet, nullptr);
        for (int n = 1; n <= kRadios; ++n) {
            // Each port row must exist and be checkable before it is ticked in the port column.
            QTreeWidgetItem* row = fleet->PortRow(n);
            ASSERT_NE(row, nullptr) << "no row for COM" << n;
            ASSERT_TRUE(row->flags() & Qt::ItemIsUserCheckable) << "COM" << n << " cannot be ticked";
            row->setCheckState(CFleetDlg::kPortColumn, Qt::Checked);
        }
    }

    static QStringList ResultLines(QWidget* dialog)
    {
        QStringList lines;
        // Returns an empty list if the dialog has no results list.
        if (const QListWidget* list = qobject_cast<CFleetDlg*>(dialog)->Results()) {
            for (int i = 0; i < list->count(); ++i)
                lines << list->item(i)->text();
        }
        return lines;
    }

    // Reads a port's progress bar from the port tree. It returns -1 when the row has no bar, which
    // also counts as below 10 in the Stop test.
    static int BarValue(QWidget* dialog, int port)
    {
        auto* fleet = qobject_cast<CFleetDlg*>(dialog);
        auto* bar = qobject_cast<QProgressBar*>(
            fleet->Ports()->itemWidget(fleet->PortRow(port), CFleetDlg::kProgressColumn));
        return bar ? bar->value() : -1;
    }

    // After the fixture tears down, each radio's log is checked, so a malformed PC frame fails the
    // test even if everything else passed.
    void TearDown() override
    {
        RadioUiFixture::TearDown();
        for (int n = 1; n <= kRadios; ++n) {
            for (const LoggedFrame& f : ProtocolFaults(LogOf(n)))
                ADD_FAILURE() << "radio " << n << " found a frame of the PC malformed: " << f.note;
        }
    }

    std::map<int, std::unique_ptr<RadioSimProcess>> radios;
};

struct RunCase
{
    const char* name;
    // When true, the test also ticks the per-radio option and sets a count of four.
    bool each; // one radio after another, stopping after four
    bool verify;
    const char* pttFrom; // "" keeps the image's code
    bool log;
};

void PrintTo(const RunCase& c, std::ostream* os)
{
    *os << c.name;
}

class FleetDlgRun : public FleetDlgTest, public ::testing::WithParamInterface<RunCase>
{
};

// Checks that one run through the dialog writes the document's image into every ticked radio.
TEST_P(FleetDlgRun, EveryTickedRadioHoldsTheImage)
{
    const RunCase& c = GetParam();
    StartRadios();
    const std::string record = home.file("radios.csv");
    QStringList lines;
    QString summary;
    QStringList rows;
    bool started = false;
    // The callback runs again and again until it returns true. The first call sets up and starts,
    // later calls wait until the dialog stops running, and the last call collects the results.
    RunCommand(ID_WRITE_FLEET, [&](QWidget* dialog) {
        auto* fleet = qobject_cast<CFleetDlg*>(dialog);
        if (!fleet)
            return false;
        if (!started) {
            TickPorts(dialog);
            if (c.each) {
                ClickNow(dialog, 1204);
                fleet->findChild<QLineEdit*>(QStringLiteral("ctl1206"))->setText(QStringLiteral("4"));
            }
            if (c.verify)
                ClickNow(dialog, 1207);
            if (*c.pttFrom) {
                ClickNow(dialog, 1208);
                fleet->findChild<QLineEdit*>(QStringLiteral("ctl1209"))
                    ->setText(QString::fromUtf8(c.pttFrom));
            }
            if (c.log)
                fleet->findChild<QLineEdit*>(QStringLiteral("ctl1211"))
                    ->setText(QString::fromStdString(record));
            // Start is clicked only after every option is set, because the run reads them when it
            // begins.
            ClickNow(dialog, kStartId);
            started = true;
            EXPECT_TRUE(fleet->IsRunning());
            return false;
        }
        if (fleet->IsRunning())
            return false;
        lines = ResultLines(dialog);
        summary = ControlText(dialog, 1215);
        for (int n = 1; n <= kRadios; ++n)
            rows << fleet->PortRow(n)->text(CFleetDlg::kDoneColumn);
        EXPECT_EQ(BarValue(dialog, 1), 100);
        // Close is clicked later rather than now, so the callback returns before the dialog goes
        // away.
        ClickLater(dialog, kCloseId);
        return true;
    });
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes.front().text);
    ASSERT_EQ(lines.size(), kRadios) << lines.join(QLatin1Char('\n')).toStdString();
    for (const QString& line : lines)
        EXPECT_TRUE(line.contains(QString::fromStdString(c.verify ? "read back the same" : "written in")))
            << line.toStdString();
    // The two modes word the summary differently.
    EXPECT_EQ(summary.toStdString(), c.each ? "4 radio(s) written, 0 failed" : "4 of 4 radio(s) written");
    for (const QString& row : rows)
        EXPECT_EQ(row.toStdString(), "1 / 0");

    std::set<std::string> codes;
    for (int n = 1; n <= kRadios; ++n) {
        const std::vector<unsigned char> memory = MemoryOf(n);
        std::string code;
        if (*c.pttFrom) {
            // Which radio got which code depends on which answered first.
            for (const char* candidate : { "0099", "0100", "0101", "0102" }) {
                if (memory == Expected(candidate))
                    code = candidate;
            }
            EXPECT_FALSE(code.empty()) << "radio " << n << " does not hold the image with one of the codes";
            codes.insert(code);
        } else {
            EXPECT_TRUE(memory == Expected("")) << "radio " << n << " does not hold the image";
        }
    }
    if (*c.pttFrom) {
        // Four distinct codes mean no code was handed to two radios.
        EXPECT_EQ(codes.size(), static_cast<std::size_t>(kRadios)) << "a code was given twice";
    }
    if (c.log) {
        const std::string text = TempDir::ReadFile(record);
        // The record has a header line starting with "time," plus one line per radio, which makes
        // five newlines.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kRadios + 1) << text;
        EXPECT_EQ(text.rfind("time,", 0), 0u) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, FleetDlgRun,
    ::testing::Values(RunCase { "OncePerPort", false, false, "", false },
        RunCase { "RadioAfterRadioReadBackNumberedAndRecorded", true, true, "0099", true }),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

TEST_F(FleetDlgTest, StopEndsEveryPortPartWayAndNamesTheIncompleteRadios)
{
    // Paced radios take long enough for Stop to land while every write is part way through.
    StartRadios({ "--pace" });
    QStringList lines;
    QString summary;
    bool started = false;
    bool stopped = false;
    RunCommand(
        ID_WRITE_FLEET,
        [&](QWidget* dialog) {
            auto* fleet = qobject_cast<CFleetDlg*>(dialog);
            if (!fleet)
                return false;
            if (!started) {
                TickPorts(dialog);
                ClickNow(dialog, kStartId);
                started = true;
                return false;
            }
            if (!stopped) {
                // Every radio part way through its write.
                for (int n = 1; n <= kRadios; ++n) {
                    // Stop is clicked only once every bar reaches 10%, so each radio has received
                    // something.
                    if (BarValue(dialog, n) < 10)
                        return false;
                }
                ClickNow(dialog, kStopId);
                stopped = true;
                return false;
            }
            if (fleet->IsRunning())
                return false;
            lines = ResultLines(dialog);
            summary = ControlText(dialog, 1215);
            ClickLater(dialog, kCloseId);
            return true;
        },
        30000);
    ASSERT_TRUE(stopped);
    // One "stopped at" line per radio, then a final line listing the incomplete radios.
    ASSERT_EQ(lines.size(), kRadios + 1) << lines.join(QLatin1Char('\n')).toStdString();
    for (int i = 0; i < kRadios; ++i)
        EXPECT_TRUE(lines[i].contains(QStringLiteral("incomplete: stopped at"))) << lines[i].toStdString();
    const std::string incomplete = lines.back().toStdString();
    EXPECT_EQ(incomplete.rfind("incomplete radios", 0), 0u) << incomplete;
    for (int n = 1; n <= kRadios; ++n)
        EXPECT_NE(incomplete.find("COM" + std::to_string(n) + ": radio "), std::string::npos) << incomplete;
    EXPECT_EQ(summary.toStdString(),
        "0 of 4 radio(s) written\n4 radio(s) incomplete: they hold only part of the file (see the results)");
    for (int n = 1; n <= kRadios; ++n) {
        const std::vector<unsigned char> memory = MemoryOf(n);
        // Each radio holds neither the full image nor its fresh memory: it was partly written.
        EXPECT_FALSE(memory == Expected("")) << "radio " << n << " was written to the end after Stop";
        const std::string& fresh = FreshRadioDump();
        EXPECT_FALSE(std::equal(memory.begin(), memory.end(), fresh.begin() + kHeaderSize, fresh.end()))
            << "radio " << n << " was not written at all";
    }
}

// What Start refuses before any radio is touched: the run would write what
// was not meant, or radios without their record.
struct RefusedCase
{
    const char* name;
    bool tick;
    const char* pttCode; // nullptr: the box stays unticked
    const char* log; // relative to the test's home; "" for none
    const char* message; // what the box says
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class FleetDlgRefuses : public FleetDlgTest, public ::testing::WithParamInterface<RefusedCase>
{
};

// For each case, Start must refuse and the dialog must not run.
TEST_P(FleetDlgRefuses, StartWritesNothing)
{
    const RefusedCase& c = GetParam();
    StartRadios();
    bool running = true;
    RunCommand(ID_WRITE_FLEET, [&](QWidget* dialog) {
        auto* fleet = qobject_cast<CFleetDlg*>(dialog);
        if (!fleet)
            return false;
        if (c.tick)
            TickPorts(dialog);
        if (c.pttCode) {
            ClickNow(dialog, 1208);
            fleet->findChild<QLineEdit*>(QStringLiteral("ctl1209"))->setText(QString::fromUtf8(c.pttCode));
        }
        // An empty log path leaves the record field untouched.
        if (*c.log)
            fleet->findChild<QLineEdit*>(QStringLiteral("ctl1211"))
                ->setText(QString::fromStdString(home.file(c.log)));
        ClickNow(dialog, kStartId);
        running = fleet->IsRunning();
        ClickLater(dialog, kCloseId);
        return true;
    });
    EXPECT_FALSE(running);
    // Exactly one message box explains the refusal.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes.front().text.find(c.message), std::string::npos) << boxes.front().text;
    // Every radio still holds its fresh memory: nothing was written before the refusal.
    for (int n = 1; n <= kRadios; ++n)
        EXPECT_TRUE(MemoryOf(n)
            == std::vector<unsigned char>(FreshRadioDump().begin() + kHeaderSize, FreshRadioDump().end()))
            << "radio " << n << " was written";
}

// Cases: no port ticked, a code whose last character is a letter, a code 16 characters long, a
// record in a folder that does not exist, and a record path that is a folder.
INSTANTIATE_TEST_SUITE_P(Inputs, FleetDlgRefuses,
    ::testing::Values(RefusedCase { "NoPortTicked", false, nullptr, "", "Tick the ports" },
        RefusedCase { "PttCodeNotEndingInADigit", true, "12A", "", "A PTT-ID start code is" },
        RefusedCase { "PttCodeTooLong", true, "1234567890123456", "", "A PTT-ID start code is" },
        RefusedCase {
            "RecordInAMissingFolder", true, nullptr, "missing/radios.csv", "the folder does not exist" },
        RefusedCase { "RecordIsAFolder", true, nullptr, ".", "is a folder" }),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

} // namespace
