/*
 * Keeps typed or pasted text within a character count by cutting the excess after each change,
 * while text set through setShownText may be longer. The allowance is the larger of the limit and
 * the present length.
 */
#include "gui/editors/abilityeditor/limitedtextedit.h"

#include <QTextCursor>

#include <algorithm>

namespace gvt {

LimitedTextEdit::LimitedTextEdit(int limit, QWidget* parent)
    : QPlainTextEdit(parent), m_limit(limit), m_allowed(limit)
{
    connect(this, &QPlainTextEdit::textChanged, this, &LimitedTextEdit::textEdited);
}

void LimitedTextEdit::setShownText(const QString& text)
{
    m_setting = true;
    setPlainText(text);
    m_setting = false;
    m_allowed = std::max(m_limit, static_cast<int>(toPlainText().size()));
}

void LimitedTextEdit::textEdited()
{
    // Removing the excess below emits textChanged again; the flag stops that from re-entering the
    // trimming.
    if (m_setting)
        return;
    const int excess = static_cast<int>(toPlainText().size()) - m_allowed;
    if (excess > 0) {
        // What did not fit is dropped from just before the cursor, the end of
        // what was typed or pasted.
        m_setting = true;
        QTextCursor c = textCursor();
        const int end = c.position();
        c.setPosition(std::max(0, end - excess));
        c.setPosition(end, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        setTextCursor(c);
        m_setting = false;
    }
    // With a limit of 50, a shown text of 80 cut to 70 can then grow to 70 at most.
    m_allowed = std::max(m_limit, static_cast<int>(toPlainText().size()));
}

} // namespace gvt
