// Widgets built from dialog templates: IDs, order, geometry in dialog units,
// TranslateWindow, and the message box answered by a test handler.

#include "app/shell_fixture.h"
#include "editor/velmar_view.h"
#include "framework/dialog_builder.h"
#include "framework/message_box.h"
#include "framework/translate_window.h"
#include "grid/grid_ctrl.h"
#include "settings/settings_file.h"
#include "templates/command_ids.h"
#include "templates/dialog_template.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Collects direct children that carry a controlId, in child order. The form test pairs them by
// index with the template's controls, so the builder must create them in template order.
std::vector<QWidget*> ControlChildren(const QWidget* host)
{
    std::vector<QWidget*> result;
    for (QObject* child : host->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && w->property("controlId").isValid())
            result.push_back(w);
    }
    return result;
}

// Dialog units to pixels as the template format defines them: x and widths in
// quarters of the average character width, y and heights in eighths of the
// character height, rounded to the nearest pixel.
QRect UnitsToPixels(int x, int y, int cx, int cy, QSize base)
{
    // Adding half the divisor before dividing rounds to the nearest pixel. For example, 7 units at
    // width 6 give (84 + 4) / 8 = 11, and 131 units at height 13 give (3406 + 8) / 16 = 213.
    const auto scale = [](int units, int unitPixels, int parts) {
        return (2 * units * unitPixels + parts) / (2 * parts);
    };
    return QRect(scale(x, base.width(), 4), scale(y, base.height(), 8), scale(cx, base.width(), 4),
        scale(cy, base.height(), 8));
}

// The next widget after w that Tab would reach.
QWidget* NextTabStop(QWidget* w)
{
    // Follows the focus chain past widgets that take no Tab focus. It returns w itself when no
    // other tab stop exists.
    QWidget* next = w->nextInFocusChain();
    while (next != w && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    return next;
}
}

TEST(DialogTemplates, FormControlsFollowTemplateWithIdsAndDialogUnitGeometry)
{
    const DialogTemplate* form = FindDialogTemplate(IDD_VELMAR_FORM);
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->controlCount, 39u);
    CVelmarView view;
    const QSize base = DialogBuilder::BaseUnits(DialogBuilder::DialogFont(*form));
    // The view's size is the template's 568 by 387 units converted with the form font's base
    // units.
    EXPECT_EQ(view.size(), UnitsToPixels(0, 0, 568, 387, base).size());

    EXPECT_EQ(view.GetDlgItem(1016), view.Grid());
    EXPECT_NE(qobject_cast<CGridCtrl*>(view.GetDlgItem(1016)), nullptr);
    const std::vector<QWidget*> children = ControlChildren(&view);
    ASSERT_EQ(children.size(), form->controlCount);
    QWidget* previousFocusable = nullptr;
    // Control i of the template must be child i. It must match the ID, the object name "ctl" plus
    // the ID, and position and width in pixels, with visibility and enabled state from CS_HIDDEN
    // and CS_DISABLED.
    for (std::size_t i = 0; i < form->controlCount; ++i) {
        const ControlTemplate& c = form->controls[i];
        QWidget* w = children[i];
        EXPECT_EQ(DialogBuilder::ControlId(w), c.id);
        EXPECT_EQ(w->objectName().toStdString(), "ctl" + std::to_string(c.id));
        const QRect expected = UnitsToPixels(c.x, c.y, c.cx, c.cy, base);
        EXPECT_EQ(w->pos(), expected.topLeft()) << c.id;
        EXPECT_EQ(w->width(), expected.width()) << c.id;
        // Drop lists are checked for position and width only; their height is not held to the
        // template.
        if (c.kind != ControlKind::ComboDropList) {
            EXPECT_EQ(w->height(), expected.height()) << c.id;
        }
        EXPECT_EQ(w->isVisibleTo(&view), !(c.style & CS_HIDDEN)) << c.id;
        EXPECT_EQ(w->isEnabled(), !(c.style & CS_DISABLED)) << c.id;
        // Each tab-focusable control must be the next tab stop after the previous one, so Tab
        // order equals template order.
        if (w->focusPolicy() & Qt::TabFocus) {
            if (previousFocusable) {
                EXPECT_EQ(NextTabStop(previousFocusable), w) << c.id;
            }
            previousFocusable = w;
        }
    }
}

TEST(DialogTemplates, DialogUnitsScaleByAverageWidthAndHeight)
{
    // With base 6 by 13, 4 and 8 units become 6 and 13 pixels. Width 568 becomes (6816 + 4) / 8 =
    // 852, and height 387 becomes (10062 + 8) / 16 = 629.
    const QSize base(6, 13);
    EXPECT_EQ(DialogBuilder::ToPixels(QRect(4, 8, 568, 387), base), QRect(6, 13, 852, 629));
    EXPECT_EQ(DialogBuilder::ToPixels(QRect(7, 131, 551, 246), base), QRect(11, 213, 827, 400));
}

TEST(DialogTemplates, SortedListInsertsAlphabetically)
{
    QWidget host;
    const DialogTemplate* dlg = FindDialogTemplate(IDD_LANGUAGE);
    ASSERT_NE(dlg, nullptr);
    DialogBuilder::Build(&host, *dlg);
    auto* list = qobject_cast<QComboBox*>(DialogBuilder::FindControl(&host, 1014));
    ASSERT_NE(list, nullptr);
    // The names are added in mixed order and must come back sorted whatever the insertion order,
    // with the non-ASCII name last.
    for (const char* name : {"中文", "english", "Deutsch", "-----"})
        DialogBuilder::AddString(list, QString::fromUtf8(name));
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    EXPECT_EQ(items, (QStringList{QStringLiteral("-----"), QStringLiteral("Deutsch"),
                         QStringLiteral("english"), QString::fromUtf8("中文")}));
}

TEST(TranslateWindowTest, SetsCaptionAndDirectChildrenOnlyWhereKeysExist)
{
    ShellFixture f;
    // The language file holds a caption key, texts for controls 1013 and 1, a 65535 entry and a
    // 1050 entry. Control 2 has no entry.
    f.WriteFile("t.lang", "[Resource]\n131=Pick\n1013=Language:\n1=Fine\n65535=Static\n1050=Deep\n");
    SetLanguageFile(f.Path("t.lang"));

    QWidget host;
    DialogBuilder::Build(&host, *FindDialogTemplate(IDD_LANGUAGE));
    auto* unnamed = new QLabel(QStringLiteral("before"), &host);
    // A controlId of -1 picks up the entry under 65535, the same bits read as an unsigned 16-bit
    // number.
    unnamed->setProperty("controlId", -1);
    auto* grandchild = new QLabel(QStringLiteral("inner"), DialogBuilder::FindControl(&host, 1013));
    grandchild->setProperty("controlId", 1050);

    TranslateWindow(&host, IDD_LANGUAGE);
    EXPECT_EQ(host.windowTitle().toStdString(), "Pick");
    EXPECT_EQ(qobject_cast<QLabel*>(DialogBuilder::FindControl(&host, 1013))->text().toStdString(), "Language:");
    EXPECT_EQ(qobject_cast<QPushButton*>(DialogBuilder::FindControl(&host, 1))->text().toStdString(), "Fine");
    // With no entry for control 2, the button keeps its template text.
    EXPECT_EQ(qobject_cast<QPushButton*>(DialogBuilder::FindControl(&host, 2))->text().toStdString(), "取消");
    EXPECT_EQ(unnamed->text().toStdString(), "Static");
    // The nested label keeps its text although its ID has an entry, because only direct children
    // are translated.
    EXPECT_EQ(grandchild->text().toStdString(), "inner");
}

struct BoxCase {
    const char* name;
    unsigned type;
    // What the test handler returns; result is what ShowMessageBox must hand back after limiting
    // that answer to the box's buttons.
    int handlerAnswer;
    int result;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const BoxCase& c, std::ostream* out)
{
    *out << c.name;
}

class MessageBoxAnswer : public ::testing::TestWithParam<BoxCase> {};

TEST_P(MessageBoxAnswer, HandlerAnswerIsLimitedToTheBoxButtons)
{
    std::vector<MessageBoxRecord> seen;
    // The handler must be called exactly once with the text, caption and type as given. The
    // previous handler is put back before the assertions.
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRecord& r) {
        seen.push_back(r);
        return GetParam().handlerAnswer;
    });
    EXPECT_EQ(ShowMessageBox(nullptr, "text", "caption", GetParam().type), GetParam().result);
    SetMessageBoxHandler(previous);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "text");
    EXPECT_EQ(seen[0].caption, "caption");
    EXPECT_EQ(seen[0].type, GetParam().type);
}

// An answer that is one of the box's buttons passes through. Any other answer becomes IDOK for an
// OK-only box and IDCANCEL for boxes with a Cancel button.
INSTANTIATE_TEST_SUITE_P(Cases, MessageBoxAnswer,
    ::testing::Values(BoxCase{"OkOnlyIsAlwaysOk", MB_OK | MB_ICONERROR, IDCANCEL, IDOK},
        BoxCase{"OkCancelOk", MB_OKCANCEL | MB_ICONEXCLAMATION, IDOK, IDOK},
        BoxCase{"OkCancelCancel", MB_OKCANCEL | MB_ICONEXCLAMATION, IDCANCEL, IDCANCEL},
        BoxCase{"OkCancelStrayAnswer", MB_OKCANCEL, IDYES, IDCANCEL},
        BoxCase{"YesNoCancelNo", MB_YESNOCANCEL, IDNO, IDNO},
        BoxCase{"YesNoCancelStrayOk", MB_YESNOCANCEL, IDOK, IDCANCEL}),
    [](const auto& info) { return std::string(info.param.name); });
