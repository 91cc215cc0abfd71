#include "gui/exchange/deletewindow.h"
#include "gui/exchange/exportwindow.h"
#include "gui/exchange/importwindow.h"
#include "gui/registerwindows.h"
#include "gui/shell/mainwindow.h"

namespace gvt {

// The exporter, the importer and the database deleter.
void registerExchangeWindows(MainWindow& window)
{
    window.registerWindow("frmDatabaseExport",
                          [](Game&, MainWindow& main) { return new ExportWindow(main); });
    window.registerWindow("frmDatabaseImport",
                          [](Game&, MainWindow& main) { return new ImportWindow(main); });
    window.registerWindow("frmDatabaseDeleter",
                          [](Game&, MainWindow& main) { return new DeleteWindow(main); });
}

} // namespace gvt
