#include "gui/registerwindows.h"

namespace gvt {

void registerSequentialEditors(MainWindow&) {}

} // namespace gvt
