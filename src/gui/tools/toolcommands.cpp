#include "gui/registerwindows.h"

namespace gvt {

void registerToolCommands(MainWindow&) {}

} // namespace gvt
