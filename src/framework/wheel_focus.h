#pragma once
// The wheel of the platform the system was written for: it goes to the
// control with the keyboard focus, so a list never changes merely because
// the pointer is over it. A control set up here takes wheel events only
// while it has the focus, and no longer takes the focus from the wheel;
// other wheel events go on to its parent (a scroll area around a form
// scrolls as before). UI thread only.

class QWidget;

void TakeWheelOnlyWithFocus(QWidget* control);
