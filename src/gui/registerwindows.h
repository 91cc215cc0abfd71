#pragma once

namespace gvt {

class MainWindow;

// Makes every window and menu command of the editor known to the main window.
void registerAllWindows(MainWindow& window);

// Each subsystem registers its own windows and commands.
void registerSequentialEditors(MainWindow& window);
void registerListEditors(MainWindow& window);
void registerToolCommands(MainWindow& window);
void registerMonsterSpellShopEditors(MainWindow& window);
void registerRoomEditors(MainWindow& window);
void registerMapWindows(MainWindow& window);
void registerTextWindows(MainWindow& window);
void registerPeopleEditors(MainWindow& window);
void registerExchangeWindows(MainWindow& window);
void registerSettingsWindows(MainWindow& window);

} // namespace gvt
