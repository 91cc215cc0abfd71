#include "gui/registerwindows.h"

namespace gvt {

// The Textblock editor and the quest organizer.
void registerTextWindows(MainWindow& window)
{
    (void)window;
}

} // namespace gvt
