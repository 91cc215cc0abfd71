/*
 * Registers the function that builds the settings window under its form name, passing it the game
 * and host.
 */
#include "gui/registerwindows.h"
#include "gui/settings/settingswindow.h"
#include "gui/shell/windowhost.h"

namespace gvt {

// The settings dialog.
void registerSettingsWindows(WindowRegistry& window)
{
    window.registerWindow(QStringLiteral("frmSettings"), [](Game& game, WindowHost& main) -> QWidget* {
        return new SettingsWindow(game, main);
    });
}

} // namespace gvt
