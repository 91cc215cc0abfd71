#pragma once

#include <QPlainTextEdit>

namespace gvt {

// A multi-line box whose typing stops at a number of characters, while text
// the program puts there shows whole (the user may shorten a longer text,
// not lengthen it).
class LimitedTextEdit : public QPlainTextEdit {
    Q_OBJECT
  public:
    LimitedTextEdit(int limit, QWidget* parent = nullptr);

    void setShownText(const QString& text);

  private:
    void textEdited();

    int m_limit;
    int m_allowed;
    bool m_setting = false;
};

} // namespace gvt
