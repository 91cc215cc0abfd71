#include "gui/registerwindows.h"

namespace gvt {

// The Monster, Spell and Shop editors.
void registerMonsterSpellShopEditors(MainWindow& window)
{
    (void)window;
}

} // namespace gvt
