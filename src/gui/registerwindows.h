#pragma once

namespace gvt {

class WindowRegistry;

// Makes every window and menu command of the editor known to the main window.
void registerAllWindows(WindowRegistry& window);

// Each subsystem registers its own windows and commands.
void registerSequentialEditors(WindowRegistry& window);
void registerListEditors(WindowRegistry& window);
void registerToolCommands(WindowRegistry& window);
void registerMonsterSpellShopEditors(WindowRegistry& window);
void registerRoomEditors(WindowRegistry& window);
void registerMapWindows(WindowRegistry& window);
void registerTextWindows(WindowRegistry& window);
void registerPeopleEditors(WindowRegistry& window);
void registerExchangeWindows(WindowRegistry& window);
void registerSettingsWindows(WindowRegistry& window);

} // namespace gvt
