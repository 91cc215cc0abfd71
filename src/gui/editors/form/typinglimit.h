#pragma once

class QLineEdit;
class QString;

namespace gvt {

// Typing in `box` stops at `limit` characters, while text the program puts
// there shows whole: a stored value longer than the limit is neither cut
// when shown nor when saved, and the user may shorten it but not lengthen it.
void setTypingLimit(QLineEdit* box, int limit);
// Puts text into a box without the typing limit cutting it.
void setShownText(QLineEdit* box, const QString& text);

} // namespace gvt
