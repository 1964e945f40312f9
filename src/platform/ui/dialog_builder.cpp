/*
 * Builds Qt widgets from a dialog template whose positions and sizes are in dialog units, turned
 * into pixels from the base units of the template's font. Build asks the caller's factory for each
 * control first and falls back to a standard widget for its kind. Each widget is tagged with its
 * control id as a dynamic property, which ControlId and FindControl read back later. Combo boxes
 * carry a second property that tells AddString to keep their entries in order. Every widget is
 * parented to the host, and the tab order follows template order.
 */
#include "platform/ui/dialog_builder.h"

#include "platform/ui/drop_list_style.h"
#include "platform/ui/wheel_focus.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {
// Dynamic property names that Build and MakeStandard write and ControlId, FindControl and
// AddString read, so writer and reader must use the same strings.
const char* const kControlIdProperty = "controlId";
const char* const kSortedProperty = "sortedList";

// Multiplies in 64 bits, so the product cannot overflow int, and rounds half away from zero:
// MulDiv(5, 7, 4) is (35 + 2) / 4 = 9 and MulDiv(-5, 7, 4) is (-35 - 2) / 4 = -9.
int MulDiv(int value, int numerator, int denominator)
{
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : (product - half) / denominator);
}

// A null text pointer gives an empty string.
QString Text(const ControlTemplate& c)
{
    return c.text ? QString::fromUtf8(c.text) : QString();
}

Qt::Alignment LabelAlignment(unsigned style)
{
    // CS_CENTER is tested before CS_RIGHT, so a style with both centres the text.
    if (style & CS_CENTER)
        return Qt::AlignHCenter | Qt::AlignTop;
    if (style & CS_RIGHT)
        return Qt::AlignRight | Qt::AlignTop;
    return Qt::AlignLeft | Qt::AlignTop;
}

QWidget* MakeStandard(const ControlTemplate& c, QWidget* parent, const QSize& base)
{
    switch (c.kind) {
    case ControlKind::Label: {
        auto* label = new QLabel(Text(c), parent);
        label->setAlignment(LabelAlignment(c.style));
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        if (c.style & CS_BORDER)
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Statics never take clicks, as on the original platform.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        return label;
    }
    case ControlKind::Icon: {
        auto* label = new QLabel(parent);
        // The icon is square, with the smaller of the control's pixel width and height as its side
        // and 16 as the least: with cx 10, cy 20 and base 6 x 13 that is min(15, 33) = 15, so it
        // is drawn at 16.
        const int side = std::min(MulDiv(c.cx, base.width(), 4), MulDiv(c.cy, base.height(), 8));
        label->setPixmap(QApplication::windowIcon().pixmap(std::max(side, 16)));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        return label;
    }
    case ControlKind::GroupBox: {
        auto* box = new QGroupBox(Text(c), parent);
        // A frame drawn around siblings must not swallow their clicks.
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        box->setFocusPolicy(Qt::NoFocus);
        return box;
    }
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: {
        auto* button = new QPushButton(Text(c), parent);
        // With autoDefault off, focus does not make a button the default; only a DefPushButton is.
        button->setAutoDefault(false);
        button->setDefault(c.kind == ControlKind::DefPushButton);
        return button;
    }
    case ControlKind::CheckBox:
        return new QCheckBox(Text(c), parent);
    case ControlKind::RadioButton:
        return new QRadioButton(Text(c), parent);
    case ControlKind::Edit: {
        auto* edit = new QLineEdit(Text(c), parent);
        if (c.style & CS_PASSWORD)
            edit->setEchoMode(QLineEdit::Password);
        edit->setReadOnly(c.style & CS_READONLY);
        return edit;
    }
    case ControlKind::ComboDropList:
    case ControlKind::ComboDropDown: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(c.kind == ControlKind::ComboDropDown);
        // The sort flag is kept as a property because AddString, not the combo, places each new
        // entry.
        combo->setProperty(kSortedProperty, (c.style & CS_SORT) != 0);
        return combo;
    }
    case ControlKind::ListBox: {
        auto* list = new QListWidget(parent);
        list->setSortingEnabled(c.style & CS_SORT);
        return list;
    }
    case ControlKind::ProgressBar: {
        auto* bar = new QProgressBar(parent);
        bar->setTextVisible(false);
        bar->setRange(0, 100);
        bar->setValue(0);
        return bar;
    }
    case ControlKind::ScrollBarHorz:
        return new QScrollBar(Qt::Horizontal, parent);
    case ControlKind::ScrollBarVert:
        return new QScrollBar(Qt::Vertical, parent);
    case ControlKind::Custom:
        break;
    }
    // A custom class nobody registered: an empty placeholder of the right size.
    auto* placeholder = new QWidget(parent);
    placeholder->setAutoFillBackground(true);
    return placeholder;
}

bool IsCombo(const ControlTemplate& c)
{
    return c.kind == ControlKind::ComboDropList || c.kind == ControlKind::ComboDropDown;
}
}

QFont DialogBuilder::DialogFont(const DialogTemplate& t)
{
    // The font substitutions are registered once per process, by the static's initialiser on the
    // first call.
    static const bool substituted = [] {
        // The condensed face has the original dialog font's base units (6 x 13
        // at 8 points), so forms keep their designed size.
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
            {QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans"),
                QStringLiteral("WenQuanYi Micro Hei")});
        return true;
    }();
    (void)substituted;
    // A template with no font name or a size of zero or less gets the 8-point default face.
    QFont font(QString::fromUtf8(t.fontName ? t.fontName : "MS Sans Serif"));
    font.setPointSize(t.pointSize > 0 ? t.pointSize : 8);
    return font;
}

QSize DialogBuilder::BaseUnits(const QFont& font)
{
    // The platform's own rule: the width of the 52 letters, halved twice with
    // rounding, and the full character height.
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // For a 52-letter width of 312 pixels: 312 / 26 = 12, then (12 + 1) / 2 = 6. Both units are at
    // least 1, so Build's division by base.height() cannot be by zero.
    return QSize(std::max(1, (width / 26 + 1) / 2), std::max(1, metrics.height()));
}

QRect DialogBuilder::ToPixels(const QRect& units, const QSize& baseUnits)
{
    // x and width scale by a quarter of the base width, y and height by an eighth of the base
    // height: with base 6 x 13, a height of 14 units is (182 + 4) / 8 = 23 pixels.
    return QRect(MulDiv(units.x(), baseUnits.width(), 4), MulDiv(units.y(), baseUnits.height(), 8),
        MulDiv(units.width(), baseUnits.width(), 4), MulDiv(units.height(), baseUnits.height(), 8));
}

QSize DialogBuilder::Build(QWidget* host, const DialogTemplate& t, const ControlFactory& factory)
{
    const QFont font = DialogFont(t);
    host->setFont(font);
    const QSize base = BaseUnits(font);
    // The pixel size of the template's client area; host itself is not resized here.
    const QSize client = ToPixels(QRect(0, 0, t.cx, t.cy), base).size();

    QWidget* previous = nullptr;
    for (std::size_t i = 0; i < t.controlCount; ++i) {
        const ControlTemplate& c = t.controls[i];
        QWidget* w = factory ? factory(c, host) : nullptr;
        if (!w)
            w = MakeStandard(c, host, base);
        // A factory may create its widget under another parent. Moving it to host lets
        // FindControl, which searches only host's direct children, find it.
        if (w->parentWidget() != host)
            w->setParent(host);
        w->setProperty(kControlIdProperty, c.id);
        w->setObjectName(QStringLiteral("ctl%1").arg(c.id));
        w->setFont(font);

        QRect r = ToPixels(QRect(c.x, c.y, c.cx, c.cy), base);
        // Only widgets of a combo kind get the row limit and the height cut. A template height of
        // 130 pixels with base height 13 allows 130 / 13 - 1 = 9 rows, kept within
        // 3..kMaxDroppedRows.
        if (auto* combo = qobject_cast<QComboBox*>(w); combo && IsCombo(c)) {
            // The template's height is that of the dropped list.
            combo->setMaxVisibleItems(std::clamp(r.height() / base.height() - 1, 3, kMaxDroppedRows));
            // The closed control is only as tall as its size hint, and never taller than the
            // template allows.
            r.setHeight(std::min(r.height(), w->sizeHint().height()));
        }
        w->setGeometry(r);
        // Every QComboBox, factory-made ones included, takes wheel events only while focused.
        if (qobject_cast<QComboBox*>(w))
            TakeWheelOnlyWithFocus(w);
        w->setVisible(!(c.style & CS_HIDDEN));
        w->setEnabled(!(c.style & CS_DISABLED));
        // Widgets are raised in creation order already; the tab order follows too.
        if (previous && w->focusPolicy() != Qt::NoFocus)
            QWidget::setTabOrder(previous, w);
        // Widgets without focus, such as group boxes, stay out of the chain, so the next focusable
        // control links to the last focusable one.
        if (w->focusPolicy() != Qt::NoFocus)
            previous = w;
    }
    return client;
}

int DialogBuilder::ControlId(const QWidget* widget)
{
    // A null widget, or one that Build never tagged, gives 0.
    const QVariant id = widget ? widget->property(kControlIdProperty) : QVariant();
    return id.isValid() ? id.toInt() : 0;
}

QWidget* DialogBuilder::FindControl(const QWidget* host, int id)
{
    if (!host)
        return nullptr;
    // Only direct children are searched, in children() order, and the first match is returned when
    // ids repeat.
    for (QObject* child : host->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && w->property(kControlIdProperty).isValid() && ControlId(w) == id)
            return w;
    }
    return nullptr;
}

int DialogBuilder::AddString(QComboBox* combo, const QString& text)
{
    // Unsorted combos append. Sorted ones insert before the first entry that compares greater, so
    // equal texts go after the ones already there: adding banana to apple, Cherry gives index 1.
    int index = combo->count();
    if (combo->property(kSortedProperty).toBool()) {
        // Case-insensitive, as the list control sorts.
        for (int i = 0; i < combo->count(); ++i) {
            if (QString::compare(text, combo->itemText(i), Qt::CaseInsensitive) < 0) {
                index = i;
                break;
            }
        }
    }
    combo->insertItem(index, text);
    return index;
}
