#include "gui/registerwindows.h"

namespace gvt {

// The settings dialog.
void registerSettingsWindows(MainWindow& window)
{
    (void)window;
}

} // namespace gvt
