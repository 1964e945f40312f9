#include "editor/cell_editor_support.h"

void PlaceOverCell(QWidget* editor, const QRect& cell)
{
    editor->setGeometry(cell.left(), cell.top(), cell.right() - cell.left(), cell.bottom() - cell.top());
    // The editors come before the grid in the form, and a later sibling is
    // drawn over an earlier one: without this the grid would hide the editor
    // and take its clicks.
    editor->raise();
    editor->update();
}

void FocusOwner(QWidget* editor, QWidget* owner)
{
    QWidget* target = owner ? owner : editor->parentWidget();
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}
