#include "platform/ui/drop_list_style.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>

DropListStyle::DropListStyle() = default;

int DropListStyle::styleHint(
    StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const
{
    // A menu-like popup ignores the row limit and covers the screen's height.
    if (hint == SH_ComboBox_Popup)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QRect DropListStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
    SubControl subControl, const QWidget* widget) const
{
    QRect rect = QProxyStyle::subControlRect(control, option, subControl, widget);
    const auto* combo = qobject_cast<const QComboBox*>(widget);
    if (control != CC_ComboBox || subControl != SC_ComboBoxListBoxPopup || !combo || !combo->view())
        return rect;
    // The entries, the frames of the list and of the popup around it, and a
    // scroll bar when the list is longer than the rows shown.
    const QAbstractItemView* view = combo->view();
    int needed = view->sizeHintForColumn(0) + 2 * view->frameWidth() + 2 * pixelMetric(PM_DefaultFrameWidth);
    if (combo->count() > combo->maxVisibleItems())
        needed += pixelMetric(PM_ScrollBarExtent, nullptr, view);
    if (needed > rect.width())
        rect.setWidth(needed);
    return rect;
}

void DropListStyle::Install()
{
    if (!qobject_cast<DropListStyle*>(QApplication::style()))
        QApplication::setStyle(new DropListStyle);
}
