/*
 * Turns stored bytes into text in which control characters can be seen, turns it back, and keeps
 * the box within a byte limit. Typing, pasting and inserting each work out the whole text as it
 * would become, convert it to stored form and compare its length before the box changes. Loading a
 * text skips that check and raises m_setting, so that it does not count as an edit.
 */
#include "gui/text/ansitextbox.h"

#include "core/text/cp437glyphs.h"
#include "gui/editors/form/storedtext.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <cstdint>

namespace gvt {

namespace {

// Control characters show as the glyphs a DOS screen gives them (ESC as an
// arrow, LF as an inverse circle, CR as a note), which the terminal font has.
constexpr std::uint8_t Lf = 0x0A;
constexpr std::uint8_t Cr = 0x0D;

bool isControl(std::uint8_t b)
{
    return b < 0x20 || b == 0x7F;
}

QChar glyphOf(std::uint8_t b)
{
    return QChar(static_cast<char16_t>(cp437Glyph(b)));
}

// The control character a glyph stands for, or -1.
int controlOf(QChar c)
{
    // The reverse of glyphOf for bytes 1 to 31 and 127, built once on first use.
    static const QHash<char16_t, int> table = [] {
        QHash<char16_t, int> t;
        for (int b = 1; b < 0x80; ++b)
            if (isControl(static_cast<std::uint8_t>(b)))
                t.insert(glyphOf(static_cast<std::uint8_t>(b)).unicode(), b);
        return t;
    }();
    return table.value(c.unicode(), -1);
}

bool isBreak(QChar c)
{
    // Qt documents and pasted text may separate lines with the Unicode separators instead of a
    // newline, so all three count as a break.
    return c == QLatin1Char('\n') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

} // namespace

QString shownAnsiText(std::string_view bytes)
{
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()) + 16);
    std::string run;
    // Ordinary bytes are collected and converted together. The run has to be flushed before a
    // glyph or break is added, or the text after it would come out ahead of it.
    auto flush = [&] {
        if (!run.empty())
            out += shownText(run);
        run.clear();
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        if (!isControl(b)) {
            run.push_back(static_cast<char>(b));
            continue;
        }
        flush();
        // Only the pair becomes a bare break: "a\r\nb" shows as a, break, b. A lone LF gets its
        // glyph before the break, which is how storedAnsiText tells the two apart.
        if (b == Cr && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            out += QLatin1Char('\n');
            ++i;
        } else {
            out += glyphOf(b);
            if (b == Lf || b == Cr)
                out += QLatin1Char('\n');
        }
    }
    flush();
    return out;
}

std::string storedAnsiText(const QString& shown)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(shown.size()));
    QString run;
    auto flush = [&] {
        if (!run.isEmpty())
            out += storedBytes(run);
        run.clear();
    };
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar c = shown.at(i);
        if (isBreak(c)) {
            flush();
            // One shown break costs two bytes, so "a", break, "b" is three characters in the box
            // and four when stored.
            out += "\r\n";
            continue;
        }
        const int control = controlOf(c);
        if (control < 0) {
            run += c;
            continue;
        }
        flush();
        out.push_back(static_cast<char>(control));
        // The line break shown after a lone LF or CR belongs to it.
        if ((control == Lf || control == Cr) && i + 1 < shown.size() && isBreak(shown.at(i + 1)))
            ++i;
    }
    flush();
    return out;
}

QSize AnsiTextBox::sizeHint() const
{
    const QSize hint = QPlainTextEdit::sizeHint();
    // A preferred height of 0 leaves Qt's own hint in force.
    return m_preferredHeight > 0 ? QSize(hint.width(), m_preferredHeight) : hint;
}

AnsiTextBox::AnsiTextBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_setting)
            emit edited();
    });
}

void AnsiTextBox::setStoredText(std::string_view bytes)
{
    // setPlainText emits textChanged before it returns, so the flag has to be up around the call.
    m_setting = true;
    setPlainText(shownAnsiText(bytes));
    m_setting = false;
}

std::string AnsiTextBox::storedText() const
{
    return storedAnsiText(toPlainText());
}

// Converts the complete result instead of adding lengths, because a break that lands behind a lone
// LF or CR glyph is absorbed by it. A length equal to the limit still fits.
bool AnsiTextBox::fits(const QString& text, bool replacing, bool pasted)
{
    const QTextCursor c = textCursor();
    QString after = toPlainText();
    if (replacing)
        after.replace(c.selectionStart(), c.selectionEnd() - c.selectionStart(), text);
    else
        after.insert(c.position(), text);
    const std::size_t length = storedAnsiText(after).size();
    if (length <= static_cast<std::size_t>(m_limit))
        return true;
    emit overLimit(static_cast<int>(length), pasted);
    return false;
}

void AnsiTextBox::insertFromMimeData(const QMimeData* source)
{
    if (source && source->hasText() && !fits(source->text(), true, true))
        return;
    QPlainTextEdit::insertFromMimeData(source);
}

void AnsiTextBox::insertAtCaret(std::string_view bytes)
{
    const QString shown = shownAnsiText(bytes);
    if (!fits(shown, false, false))
        return;
    QTextCursor c = textCursor();
    // Works on a copy of the cursor: dropping the selection there keeps insertText from replacing
    // the selected text.
    c.clearSelection();
    c.insertText(shown);
    setTextCursor(c);
    setFocus(Qt::OtherFocusReason);
}

void AnsiTextBox::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QString typed = event->text();
    // Arrows, Backspace and the like insert nothing printable and go straight to the base class,
    // so a full box can still be moved through and shortened.
    const bool inserts = enter || (!typed.isEmpty() && typed.at(0).isPrint());
    if (inserts && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // The text as the key would leave it, counted in stored bytes.
        const QTextCursor c = textCursor();
        QString after = toPlainText();
        after.replace(c.selectionStart(), c.selectionEnd() - c.selectionStart(),
                      enter ? QStringLiteral("\n") : typed);
        // With 1998 bytes stored, a limit of 1999 and nothing selected, a plain letter still fits,
        // but Enter would make 2000 and is refused with a beep.
        if (storedAnsiText(after).size() > static_cast<std::size_t>(m_limit)) {
            QApplication::beep();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

} // namespace gvt
