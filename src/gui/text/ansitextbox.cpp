#include "gui/text/ansitextbox.h"

#include "gui/editors/form/storedtext.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>

namespace gvt {

namespace {

constexpr char16_t ControlPictures = 0x2400;
constexpr char16_t DeletePicture = 0x2421;
constexpr char16_t LinePicture = ControlPictures + 0x0A;
constexpr char16_t ReturnPicture = ControlPictures + 0x0D;

bool isBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QChar::ParagraphSeparator;
}

} // namespace

QString shownAnsiText(std::string_view bytes)
{
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()) + 16);
    std::string run;
    auto flush = [&] {
        if (!run.empty())
            out += shownText(run);
        run.clear();
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x20 && b != 0x7F) {
            run.push_back(static_cast<char>(b));
            continue;
        }
        flush();
        if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            out += QLatin1Char('\n');
            ++i;
        } else if (b == '\n' || b == '\r') {
            out += QChar(ControlPictures + b);
            out += QLatin1Char('\n');
        } else if (b == 0x7F) {
            out += QChar(DeletePicture);
        } else {
            out += QChar(static_cast<char16_t>(ControlPictures + b));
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
        const char16_t u = c.unicode();
        if (isBreak(c)) {
            flush();
            out += "\r\n";
        } else if (u == LinePicture || u == ReturnPicture) {
            flush();
            out.push_back(static_cast<char>(u - ControlPictures));
            // The line break shown after it is part of the picture.
            if (i + 1 < shown.size() && isBreak(shown.at(i + 1)))
                ++i;
        } else if (u >= ControlPictures && u < ControlPictures + 0x20) {
            flush();
            out.push_back(static_cast<char>(u - ControlPictures));
        } else if (u == DeletePicture) {
            flush();
            out.push_back('\x7F');
        } else {
            run += c;
        }
    }
    flush();
    return out;
}

AnsiTextBox::AnsiTextBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_setting)
            emit edited();
    });
}

void AnsiTextBox::setStoredText(std::string_view bytes)
{
    m_setting = true;
    setPlainText(shownAnsiText(bytes));
    m_setting = false;
}

std::string AnsiTextBox::storedText() const
{
    return storedAnsiText(toPlainText());
}

void AnsiTextBox::insertAtCaret(std::string_view bytes)
{
    QTextCursor c = textCursor();
    c.clearSelection();
    c.insertText(shownAnsiText(bytes));
    setTextCursor(c);
    setFocus(Qt::OtherFocusReason);
}

void AnsiTextBox::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QString typed = event->text();
    const bool inserts = enter || (!typed.isEmpty() && typed.at(0).isPrint());
    if (inserts && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const std::size_t adding = enter ? 2 : storedAnsiText(typed).size();
        const std::size_t removing = storedAnsiText(textCursor().selectedText()).size();
        if (storedText().size() - std::min(removing, storedText().size()) + adding >
            static_cast<std::size_t>(m_limit)) {
            QApplication::beep();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

} // namespace gvt
