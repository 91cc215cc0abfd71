#include "gui/registerwindows.h"

namespace gvt {

void registerListEditors(MainWindow&) {}

} // namespace gvt
