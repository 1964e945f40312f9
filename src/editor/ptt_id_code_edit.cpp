/*
 * A PTT-ID code field: its KeyFilter both validates text and drops disallowed keys, SetCode and
 * GetCode convert between stored code bytes and text, and a focus loss other than to a pop-up
 * emits KillFocus so the view commits.
 */
#include "editor/ptt_id_code_edit.h"

#include "editor/key_filter.h"
#include "model/symbol_code.h"

#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>

namespace {
// ASCII digits and the letters A to D in either case; the current text is not consulted.
bool AcceptsPttCode(QChar c, const QString&)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('D'))
        || (c >= QLatin1Char('a') && c <= QLatin1Char('d'));
}
}

CPttIdCodeEdit::CPttIdCodeEdit(QWidget* parent)
    : QLineEdit(parent)
    , m_filter(new KeyFilter(AcceptsPttCode, this))
{
    setValidator(m_filter);
}

void CPttIdCodeEdit::SetCode(const std::uint8_t* code, int length)
{
    // The count stays within PttCodeBytes and the limit never falls below 1, so a length of 0
    // still allows one character.
    const int count = std::clamp(length, 0, static_cast<int>(PttCodeBytes().size()));
    setMaxLength(std::max(count, 1));
    setText(QString::fromStdString(PttCodeToText(code, static_cast<std::size_t>(count))));
}

void CPttIdCodeEdit::GetCode(std::uint8_t* code, int length) const
{
    const PttCodeBytes bytes = PttCodeFromText(text().toStdString());
    const int count = std::clamp(length, 0, static_cast<int>(bytes.size()));
    std::copy_n(bytes.begin(), count, code);
}

void CPttIdCodeEdit::keyPressEvent(QKeyEvent* event)
{
    if (m_filter->Drops(event, text())) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CPttIdCodeEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A focus loss to a pop-up, such as a context menu, leaves the code uncommitted.
    if (event->reason() != Qt::PopupFocusReason)
        Q_EMIT KillFocus();
}

void CPttIdCodeEdit::dropEvent(QDropEvent* event)
{
    // The validator filters dropped text like typed text. The field takes the
    // focus, so that leaving it stores the code as after typing.
    QLineEdit::dropEvent(event);
    if (event->isAccepted())
        setFocus(Qt::OtherFocusReason);
}
