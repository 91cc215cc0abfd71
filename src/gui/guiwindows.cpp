#include "gui/guiwindows.h"

#include "gui/shell/mainwindow.h"

namespace gvt {

void registerGuiWindows(MainWindow& window)
{
    // One line per window or command, for example:
    //   window.registerWindow("frmItem", [](Game& g, MainWindow& m) { return new ItemEditor(g, m); });
    //   window.registerCommand("mnuNoLimited", [&window] { runNoLimitedItems(window); });
    (void)window;
}

} // namespace gvt
