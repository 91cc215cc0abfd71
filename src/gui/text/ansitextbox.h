#pragma once

#include <QPlainTextEdit>

#include <string>
#include <string_view>

namespace gvt {

// A textblock's text as the box shows it, and back, byte for byte: a CR LF
// is a line break, a lone LF or CR its code page 437 glyph followed by a line
// break, every other control character its glyph (ESC an arrow); bytes 128
// and up through code page 437.
QString shownAnsiText(std::string_view bytes);
std::string storedAnsiText(const QString& shown);

// The multi-line box of a textblock's text. Text the program puts in shows
// every byte and comes back unchanged however it is browsed; Enter types
// CR LF. Typing stops at the limit (counted in stored bytes); a paste or an
// insert that would pass it is refused whole, and said so through
// overLimit, rather than cut or left for the save to fail on.
class AnsiTextBox : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit AnsiTextBox(QWidget* parent = nullptr);

    void setStoredText(std::string_view bytes);
    std::string storedText() const;
    // Inserts the bytes at the caret (a selection stays and is not
    // replaced), leaving the caret after them and the focus in the box.
    void insertAtCaret(std::string_view bytes);
    void setByteLimit(int limit) { m_limit = limit; }
    // The height the box asks for; it may be given less, down to its minimum.
    void setPreferredHeight(int height) { m_preferredHeight = height; }
    QSize sizeHint() const override;

  signals:
    // The person changed the text (not the program).
    void edited();
    // A paste (or, when not `pasted`, an insert) was refused: the text
    // would have been `length` stored bytes long, past the limit.
    void overLimit(int length, bool pasted);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

  private:
    // The stored length of the text with `text` put in place of the
    // selection (or, when not `replacing`, at the caret); emits overLimit
    // and returns false when that passes the limit.
    bool fits(const QString& text, bool replacing, bool pasted);

    int m_limit = 1999;
    int m_preferredHeight = 0;
    bool m_setting = false;
};

} // namespace gvt
