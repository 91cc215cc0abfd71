/*
 * Hands one registry to each subsystem's registration function in turn; a new subsystem needs its
 * declaration in the header and a call here.
 */
#include "gui/registerwindows.h"

namespace gvt {

void registerAllWindows(WindowRegistry& window)
{
    registerSequentialEditors(window);
    registerListEditors(window);
    registerToolCommands(window);
    registerMonsterSpellShopEditors(window);
    registerRoomEditors(window);
    registerMapWindows(window);
    registerTextWindows(window);
    registerPeopleEditors(window);
    registerExchangeWindows(window);
    registerSettingsWindows(window);
}

} // namespace gvt
