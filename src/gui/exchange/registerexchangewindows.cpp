#include "gui/registerwindows.h"

namespace gvt {

// The exporter, the importer and the database deleter.
void registerExchangeWindows(MainWindow& window)
{
    (void)window;
}

} // namespace gvt
