/*
 * Installs on each control an event filter, owned by that control, which passes wheel events on to
 * the parent unless the control has focus.
 */
#include "framework/wheel_focus.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {
class WheelWithFocusFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Wheel && !static_cast<QWidget*>(watched)->hasFocus()) {
            // Ignored, the event travels on to the parent widget.
            event->ignore();
            return true;
        }
        return false;
    }
};
}

void TakeWheelOnlyWithFocus(QWidget* control)
{
    if (!control)
        return;
    // Under WheelFocus the wheel would still give the control focus, which would defeat the
    // filter.
    if (control->focusPolicy() == Qt::WheelFocus)
        control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new WheelWithFocusFilter(control));
}
