#pragma once

#include "gui/editors/form/formfield.h"

namespace gvt {

// The Room editor's controls above its tabs: name, map and room.
FormTable roomHeaderForm();
// Its five tabs.
FormTable roomTabsForm();
// The mass room editor's tabs: the same controls without name look-ups and
// jumps, every one unbound (the window converts what is ticked).
FormTable massRoomTabsForm();

// The note beside the current monsters.
QString currentMonstersNote();
QString quantitiesNote();

} // namespace gvt
