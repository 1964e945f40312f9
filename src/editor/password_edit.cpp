/*
 * A masked password field: its KeyFilter both validates text and drops disallowed keys, SetCode
 * and GetCode convert between stored bytes and text, and a focus loss other than to a pop-up emits
 * KillFocus so the view commits.
 */
#include "editor/password_edit.h"

#include "editor/key_filter.h"
#include "model/symbol_code.h"

#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>

namespace {
// ASCII digits and letters of either case; the current text is not consulted.
bool AcceptsPassword(QChar c, const QString&)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}
}

CPasswordEdit::CPasswordEdit(QWidget* parent)
    : QLineEdit(parent)
    , m_filter(new KeyFilter(AcceptsPassword, this))
{
    setValidator(m_filter);
}

void CPasswordEdit::SetCode(const std::uint8_t* code, int length)
{
    // The count stays within PasswordBytes and the limit never falls below 1, so a length of 0
    // still allows one character.
    const int count = std::clamp(length, 0, static_cast<int>(PasswordBytes().size()));
    setMaxLength(std::max(count, 1));
    setText(QString::fromStdString(PasswordToText(code, static_cast<std::size_t>(count))));
}

void CPasswordEdit::GetCode(std::uint8_t* code, int length) const
{
    const PasswordBytes bytes = PasswordFromText(text().toStdString());
    const int count = std::clamp(length, 0, static_cast<int>(bytes.size()));
    std::copy_n(bytes.begin(), count, code);
}

void CPasswordEdit::keyPressEvent(QKeyEvent* event)
{
    // A dropped key is accepted so it goes no further.
    if (m_filter->Drops(event, text())) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CPasswordEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        Q_EMIT KillFocus();
}

void CPasswordEdit::dropEvent(QDropEvent* event)
{
    // The validator filters dropped text like typed text. The field takes the
    // focus, so that leaving it stores the code as after typing.
    QLineEdit::dropEvent(event);
    if (event->isAccepted())
        setFocus(Qt::OtherFocusReason);
}
