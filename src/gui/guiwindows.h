#pragma once

namespace gvt {

class MainWindow;

// Hooks every editor, tool and help window of the program into the main
// window's menu (MainWindow::registerWindow, registerCommand). The one place
// that knows them all; the main window itself knows none.
void registerGuiWindows(MainWindow& window);

} // namespace gvt
