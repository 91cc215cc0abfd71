#include "gui/registerwindows.h"

namespace gvt {

// The Room editor and the mass room editor.
void registerRoomEditors(MainWindow& window)
{
    (void)window;
}

} // namespace gvt
