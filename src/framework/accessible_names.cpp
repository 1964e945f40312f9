/*
 * Gives screen-reader names to dialog controls that show no text of their own. A fixed table maps
 * three control IDs to [String] keys. Any other control takes the text of the nearest label to its
 * left on the same row, or else one aligned just above it, and that label becomes its buddy.
 * Toolbar buttons are named by the IDS_TIP_ string of their action's command ID.
 */
#include "framework/accessible_names.h"

#include "framework/dialog_builder.h"
#include "settings/lang_string.h"

#include <QAbstractButton>
#include <QAction>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QString>
#include <QToolBar>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

namespace {
// Controls that stand without a label of their own, and the [String] key that
// names them instead.
struct NamedControl
{
    int id;
    const char* key;
};
constexpr NamedControl kNamedControls[] = {
    { 1016, "IDS_ACC_CHANNELTABLE" },
    { 1009, "IDS_ACC_PROGRESS" },
    // Beside the check box that switches it on.
    { 1209, "IDS_ACC_FLEET_PTT" },
};

QString KeyName(int id)
{
    for (const NamedControl& control : kNamedControls) {
        if (control.id != id)
            continue;
        const std::string text = LoadLangString(control.key);
        // A "Not Found" text counts as no name, so the control falls back to a label beside it.
        return text == "Not Found" ? QString() : QString::fromStdString(text);
    }
    return {};
}

bool SpeaksOwnText(const QWidget* w)
{
    // Labels, buttons and group boxes speak their own text, so they keep it.
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w)
        || qobject_cast<const QGroupBox*>(w);
}

// Statics without a control ID are decoration (scale marks such as "0" and
// "255"); an empty label says nothing.
bool IsNamingLabel(const QLabel* label)
{
    return label && DialogBuilder::ControlId(label) > 0 && !label->text().trimmed().isEmpty();
}
}

QLabel* LabelBeside(const QWidget* control)
{
    const QWidget* host = control ? control->parentWidget() : nullptr;
    if (!host)
        return nullptr;
    const QRect c = control->geometry();
    // The floor of 1 keeps both limits positive when a font reports zero width.
    const int charWidth = std::max(1, QFontMetrics(control->font()).averageCharWidth());
    // Example: with 7-pixel characters, a left label may be up to 84 pixels away, and a label
    // above must start within 14 pixels of the control's left edge.
    const int maxLeftGap = 12 * charWidth;
    const int alignSlack = 2 * charWidth;

    QLabel* left = nullptr;
    int leftGap = INT_MAX;
    QLabel* above = nullptr;
    int aboveGap = INT_MAX;
    for (QObject* child : host->children()) {
        auto* label = qobject_cast<QLabel*>(child);
        if (!IsNamingLabel(label))
            continue;
        const QRect l = label->geometry();
        const bool sameRow = l.top() <= c.bottom() && l.bottom() >= c.top();
        if (sameRow && l.right() <= c.left() + 1) {
            const int gap = c.left() - l.right();
            if (gap <= maxLeftGap && gap < leftGap) {
                left = label;
                leftGap = gap;
            }
            continue;
        }
        const bool aligned = std::abs(l.left() - c.left()) <= alignSlack;
        if (aligned && l.bottom() <= c.top() + 1) {
            const int gap = c.top() - l.bottom();
            // The gap above may be at most the label's own height. A left label wins over one
            // above, whatever their gaps.
            if (gap <= l.height() && gap < aboveGap) {
                above = label;
                aboveGap = gap;
            }
        }
    }
    return left ? left : above;
}

void UpdateAccessibleNames(QWidget* window)
{
    if (!window)
        return;
    // Only direct children of the window are named; controls with ID 0 are skipped.
    for (QObject* child : window->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (!control || DialogBuilder::ControlId(control) == 0 || SpeaksOwnText(control))
            continue;
        const QString fromKey = KeyName(DialogBuilder::ControlId(control));
        if (!fromKey.isEmpty()) {
            control->setAccessibleName(fromKey);
            continue;
        }
        if (QLabel* label = LabelBeside(control)) {
            control->setAccessibleName(label->text());
            // As the buddy, the label's mnemonic moves the focus to this control.
            label->setBuddy(control);
        }
    }
}

void NameToolbarButtons(QWidget* frame)
{
    if (!frame)
        return;
    for (QToolBar* bar : frame->findChildren<QToolBar*>()) {
        for (QAction* action : bar->actions()) {
            const int id = action->data().toInt();
            QWidget* button = bar->widgetForAction(action);
            if (id == 0 || !button)
                continue;
            // The key is built from the command ID; for example, ID 32771 reads IDS_TIP_32771.
            button->setAccessibleName(
                QString::fromStdString(LoadLangString("IDS_TIP_" + std::to_string(id))));
        }
    }
}
