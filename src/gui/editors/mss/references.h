#pragma once

#include "gui/editors/form/formfield.h"

namespace gvt {

// The reference fields these editors share: a number box, the name of the
// record it numbers beside it, and a jump to that record's editor.
namespace refs {

// An item: its name; the jump takes the whole 32-bit number.
FormField item(const QString& caption, const QString& button, const QString& box, const QString& nameBox,
               std::string field);
// A spell: its name; the jump takes a 16-bit number.
FormField spell(const QString& caption, const QString& button, const QString& box, const QString& nameBox,
                std::string field);
// A message: the line `line` (1-3) of it.
FormField message(const QString& caption, const QString& button, const QString& box, const QString& display,
                  std::string field, int line);
// A textblock: the start of its text.
FormField textblock(const QString& caption, const QString& button, const QString& box, const QString& display,
                    std::string field);

} // namespace refs

} // namespace gvt
