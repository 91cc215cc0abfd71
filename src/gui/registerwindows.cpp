#include "gui/registerwindows.h"

namespace gvt {

void registerAllWindows(MainWindow& window)
{
    registerSequentialEditors(window);
    registerListEditors(window);
    registerToolCommands(window);
}

} // namespace gvt
