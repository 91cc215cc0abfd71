#include "gui/registerwindows.h"

namespace gvt {

// The map view, its legend and the map editor.
void registerMapWindows(MainWindow& window)
{
    (void)window;
}

} // namespace gvt
