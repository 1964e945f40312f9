/*
 * Drives the calibration dialog: six rows, each made of a label, a 0..255 scroll bar and an edit
 * showing the value, all found through the kRowIds table. Scroll-bar actions, arrow keys and mouse
 * releases all reach OnHScroll. During a movement it moves the value and shows it; on EndScroll it
 * writes the value to the document, marks the document modified and, in debug mode, sends the
 * value to the radio. An event filter on the dialog and every child routes keys to
 * PreTranslateMessage, so the arrows act on the selected row whichever control has focus. Closing
 * ends debug mode first.
 */
#include "radio/ui/test_mode_dlg.h"

#include "framework/message_box.h"
#include "framework/translate_window.h"
#include "model/velmar_doc.h"
#include "radio/serial_link.h"
#include "radio/ui/radio_host.h"
#include "radio/ui/test_mode_messages.h"
#include "radio/ui/wait_cursor.h"
#include "settings/lang_string.h"
#include "settings/settings_file.h"
#include "templates/command_ids.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QScrollBar>

#include <array>

namespace {
// Control ids of one row; the table's order is the row order that the calibration indexes use.
struct RowIds {
    int label;
    int bar;
    int edit;
};
constexpr std::array<RowIds, CTestModeDlg::kRows> kRowIds { {
    { 1110, 1163, 1116 },
    { 1118, 1164, 1121 },
    { 1122, 1165, 1125 },
    { 1111, 1166, 1117 },
    { 1126, 1167, 1129 },
    { 1130, 1168, 1133 },
} };
// The bar ids run 1163..1168 in row order, so id minus kFirstBarId gives the row: bar 1165 is row
// 2.
constexpr int kFirstBarId = 1163;
constexpr int kStartDebugId = 1169;
constexpr int kWriteAllId = 1170;
constexpr int kMaxValue = 255;

// Both helpers accept a parent with no host, because the constructor must still build m_radio.
CVelmarDoc* HostDocument(QWidget* parent)
{
    RadioHost* host = FindRadioHost(parent);
    return host ? host->RadioDocument() : nullptr;
}

SerialLink& HostLink(QWidget* parent)
{
    // Without a host there is no radio; a link that is never opened keeps
    // the procedures harmless.
    static SerialLink unused;
    RadioHost* host = FindRadioHost(parent);
    return host ? host->RadioLink() : unused;
}

// Without a document the radio works on a static scratch image, so the pointer it is given stays
// valid for the program's life.
unsigned char* ImageOf(CVelmarDoc* document)
{
    static RadioImage scratch;
    return document ? document->Image().bytes.data() : scratch.bytes.data();
}
}

// m_document is declared before m_radio, so it is already set when ImageOf reads it; reordering
// the fields would read it before it is initialised.
CTestModeDlg::CTestModeDlg(QWidget* parent)
    : CDialog(IDD_TEST_MODE, parent)
    , m_document(HostDocument(parent))
    , m_radio(HostLink(parent), SettingsFile(), ImageOf(m_document))
{
    for (int row = 0; row < kRows; ++row) {
        QScrollBar* bar = ScrollBar(row);
        if (!bar)
            continue;
        bar->setContextMenuPolicy(Qt::NoContextMenu);
        // Single steps become LineLeft or LineRight and a drag becomes ThumbTrack; the commit
        // comes later, from the mouse release caught in eventFilter.
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar](int action) {
            switch (action) {
            case QAbstractSlider::SliderSingleStepSub:
                OnHScroll(Scroll::LineLeft, bar);
                break;
            case QAbstractSlider::SliderSingleStepAdd:
                OnHScroll(Scroll::LineRight, bar);
                break;
            case QAbstractSlider::SliderMove:
                OnHScroll(Scroll::ThumbTrack, bar);
                break;
            default:
                // Page steps and jumps to the ends leave the value alone.
                bar->setSliderPosition(bar->value());
                break;
            }
        });
    }
    if (auto* start = GetDlgItemAs<QAbstractButton>(kStartDebugId))
        connect(start, &QAbstractButton::clicked, this, [this] { OnStartDebugMode(); });
    if (auto* writeAll = GetDlgItemAs<QAbstractButton>(kWriteAllId))
        connect(writeAll, &QAbstractButton::clicked, this, [this] { OnWriteAll(); });
    // Filters go on the children that exist at this point; the key handling sees events from these
    // widgets and from the dialog itself.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

QScrollBar* CTestModeDlg::ScrollBar(int row) const
{
    return row >= 0 && row < kRows ? GetDlgItemAs<QScrollBar>(kRowIds[static_cast<std::size_t>(row)].bar) : nullptr;
}

QLineEdit* CTestModeDlg::ValueEdit(int row) const
{
    return row >= 0 && row < kRows ? GetDlgItemAs<QLineEdit>(kRowIds[static_cast<std::size_t>(row)].edit) : nullptr;
}

QLabel* CTestModeDlg::RowLabel(int row) const
{
    return row >= 0 && row < kRows ? GetDlgItemAs<QLabel>(kRowIds[static_cast<std::size_t>(row)].label) : nullptr;
}

bool CTestModeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Ranges are set before any value, so a stored value such as 200 is not clamped by the bar's
    // default range.
    for (int row = 0; row < kRows; ++row) {
        if (QScrollBar* bar = ScrollBar(row)) {
            bar->setRange(0, kMaxValue);
            bar->setSingleStep(1);
            // No page: the thumb stays small, as it marks one value of 256.
            bar->setPageStep(1);
        }
    }
    TranslateWindow(this, IDD_TEST_MODE);
    for (int row = 0; row < kRows; ++row) {
        // Without a document every row starts at 0.
        const int value = m_document ? m_document->GetCalibration(row) : 0;
        if (QScrollBar* bar = ScrollBar(row))
            bar->setValue(value);
        ShowValue(row, value);
    }
    // The full read has just replaced the image behind the view's back.
    if (m_document)
        m_document->RefreshAll();
    m_currentScrollBar = ScrollBar(0);
    m_selectedRow = 0;
    // Row 0 starts selected; its bar takes focus only once the dialog is visible, so at this point
    // only the colours change.
    ApplyLabelColours();
    return true;
}

int CTestModeDlg::RowOf(const QScrollBar* bar) const
{
    for (int row = 0; row < kRows; ++row) {
        if (ScrollBar(row) == bar)
            return row;
    }
    return -1;
}

void CTestModeDlg::ShowValue(int row, int value)
{
    if (QLineEdit* edit = ValueEdit(row))
        edit->setText(QString::number(value));
}

void CTestModeDlg::OnHScroll(Scroll code, QScrollBar* bar)
{
    // A bar that is not in the table is ignored.
    const int row = RowOf(bar);
    if (row < 0)
        return;
    const int minimum = bar->minimum();
    const int maximum = bar->maximum();
    switch (code) {
    case Scroll::LineLeft: {
        // LineLeft from 0 wraps to 255, and LineRight from 255 wraps to 0.
        const int value = bar->value() - 1 < minimum ? maximum : bar->value() - 1;
        bar->setValue(value);
        ShowValue(row, value);
        break;
    }
    case Scroll::LineRight: {
        const int value = bar->value() + 1 > maximum ? minimum : bar->value() + 1;
        bar->setValue(value);
        ShowValue(row, value);
        break;
    }
    case Scroll::ThumbTrack:
        // During a drag only the edit follows the thumb; EndScroll later reads the bar's value.
        ShowValue(row, bar->sliderPosition());
        break;
    case Scroll::EndScroll: {
        const int value = bar->value();
        // The document index comes from the control id; with the consecutive ids it equals row.
        const int barRow = DialogBuilder::ControlId(bar) - kFirstBarId;
        if (m_document) {
            m_document->SetCalibration(barRow, value);
            m_document->SetCalibrationPoint(barRow);
        }
        // The value is sent only in debug mode; otherwise it stays in the document until it is
        // written.
        if (m_radio.DebugMode()) {
            CWaitCursor wait;
            m_radio.SendCalibration();
        }
        ShowValue(row, value);
        if (m_document)
            m_document->SetModifiedFlag(true);
        break;
    }
    }
}

bool CTestModeDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // The end of any mouse scroll on a bar (arrow, page area or thumb)
        // commits the bar's value, once.
        if (auto* bar = qobject_cast<QScrollBar*>(watched); bar && RowOf(bar) >= 0)
            OnHScroll(Scroll::EndScroll, bar);
        return false;
    }
    if (event->type() == QEvent::Wheel && qobject_cast<QScrollBar*>(watched))
        return true; // a wheel turn has no end to commit on
    // Events of the dialog and of its descendants go to the key handling; events of any other
    // object pass through untouched.
    if (watched == this || (watched->isWidgetType() && isAncestorOf(static_cast<QWidget*>(watched))))
        return PreTranslateMessage(event);
    return false;
}

bool CTestModeDlg::PreTranslateMessage(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up) {
            // Up from row 0 wraps to row 5, and Down from row 5 wraps to row 0.
            m_selectedRow = m_selectedRow == 0 ? kRows - 1 : m_selectedRow - 1;
            ApplyLabelColours();
            return true;
        }
        if (key->key() == Qt::Key_Down) {
            m_selectedRow = m_selectedRow == kRows - 1 ? 0 : m_selectedRow + 1;
            ApplyLabelColours();
            return true;
        }
        // Any other key first makes the selected row's bar current, so the release that follows
        // commits the same bar the press moved.
        m_currentScrollBar = ScrollBar(m_selectedRow);
        if (key->key() == Qt::Key_Left) {
            OnHScroll(Scroll::LineLeft, m_currentScrollBar);
            return true;
        }
        if (key->key() == Qt::Key_Right) {
            OnHScroll(Scroll::LineRight, m_currentScrollBar);
            return true;
        }
        return false;
    }
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A held key repeats its presses; it ends, and commits, when let go.
        if (!key->isAutoRepeat() && (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right))
            OnHScroll(Scroll::EndScroll, m_currentScrollBar);
        return true;
    }
    case QEvent::MouseButtonPress:
        update();
        return false;
    default:
        return false;
    }
}

void CTestModeDlg::ApplyLabelColours()
{
    for (int row = 0; row < kRows; ++row) {
        QLabel* label = RowLabel(row);
        if (!label)
            continue;
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, row == m_selectedRow ? QColor(255, 0, 0) : QColor(0, 0, 0));
        label->setPalette(palette);
    }
    // The selected row's bar takes the keyboard focus, so a screen reader
    // says which row the arrow keys now move; the keys stay the dialog's.
    if (QScrollBar* bar = ScrollBar(m_selectedRow); bar && isVisible())
        bar->setFocus(Qt::OtherFocusReason);
    update();
}

void CTestModeDlg::OnStartDebugMode()
{
    TestModeOutcome outcome;
    {
        CWaitCursor wait;
        // The busy cursor covers only the radio call, so the message box appears with the normal
        // cursor.
        outcome = m_radio.StartDebugMode();
    }
    ShowTestModeOutcome(this, outcome);
}

void CTestModeDlg::OnWriteAll()
{
    TestModeOutcome outcome;
    {
        CWaitCursor wait;
        outcome = m_radio.WriteAll();
    }
    // Success gets its own prompt here, because ShowTestModeOutcome shows nothing for Ok.
    if (outcome == TestModeOutcome::Ok) {
        ShowMessageBox(this, LoadLangString("IDS_PROMPT_WRITESUCC"), LoadLangString("IDS_PROMPT"), MB_OK);
        return;
    }
    ShowTestModeOutcome(this, outcome);
}

void CTestModeDlg::OnCancel()
{
    {
        CWaitCursor wait;
        // Debug mode is ended before the dialog closes, and its outcome is not shown.
        m_radio.EndDebugMode();
    }
    CDialog::OnCancel();
}
