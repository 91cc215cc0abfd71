#pragma once

#include "core/base/charset.h"

#include <optional>

class QLineEdit;
class QString;

namespace gvt {

// Makes a one-line box that holds stored text show what it stores. Text the
// user types, pastes or drops in is put right as it arrives:
// - TAB, CR and LF become spaces (a one-line box shows them as spaces; stored,
//   they would break the lines the game prints);
// - characters `charset` cannot hold are left out, with a hint beside the
//   box naming them, instead of being stored as "?" without a word.
// Text the program puts into the box, such as a stored record with control
// characters in it, is kept as it is, and so is what the user does not touch.
// With no charset (text kept outside the game files) any character is taken.
// Call once per box, after any typing limit is set.
void guardStoredText(QLineEdit* box, std::optional<Charset> charset = Charset::Cp437);

// The hint shown when characters were left out of `box`, or the empty text.
QString storedTextHint(const QLineEdit* box);

} // namespace gvt
