#include "gui/registerwindows.h"

namespace gvt {

// The User, Classes and Race editors.
void registerPeopleEditors(MainWindow& window)
{
    (void)window;
}

} // namespace gvt
