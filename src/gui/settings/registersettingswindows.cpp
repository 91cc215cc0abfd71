#include "gui/registerwindows.h"
#include "gui/settings/settingswindow.h"
#include "gui/shell/mainwindow.h"

namespace gvt {

// The settings dialog.
void registerSettingsWindows(MainWindow& window)
{
    window.registerWindow(QStringLiteral("frmSettings"), [](Game& game, MainWindow& main) -> QWidget* {
        return new SettingsWindow(game, main);
    });
}

} // namespace gvt
