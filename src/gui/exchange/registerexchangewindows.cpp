/*
 * Gives the registry a factory for each of the three exchange windows, which builds the window
 * when called.
 */
#include "gui/exchange/deletewindow.h"
#include "gui/exchange/exportwindow.h"
#include "gui/exchange/importwindow.h"
#include "gui/registerwindows.h"
#include "gui/shell/windowhost.h"

namespace gvt {

// The exporter, the importer and the database deleter.
void registerExchangeWindows(WindowRegistry& window)
{
    // The same name that ExportWindow passes to its base class. The Game argument is unused, since
    // these windows take only the host.
    window.registerWindow("frmDatabaseExport",
                          [](Game&, WindowHost& main) { return new ExportWindow(main); });
    window.registerWindow("frmDatabaseImport",
                          [](Game&, WindowHost& main) { return new ImportWindow(main); });
    window.registerWindow("frmDatabaseDeleter",
                          [](Game&, WindowHost& main) { return new DeleteWindow(main); });
}

} // namespace gvt
