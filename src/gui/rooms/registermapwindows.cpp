#include "gui/registerwindows.h"
#include "gui/rooms/mapeditorwindow.h"
#include "gui/rooms/maplegend.h"
#include "gui/rooms/mapview.h"
#include "gui/rooms/roomwindows.h"
#include "gui/shell/mainwindow.h"

namespace gvt {

// The map view, its legend and the map editor.
void registerMapWindows(MainWindow& window)
{
    window.registerWindow(QString::fromLatin1(MapViewForm),
                          [](Game& game, MainWindow& main) -> QWidget* { return new MapView(game, main); });
    window.registerWindow(
        QString::fromLatin1(MapLegendForm), [](Game&, MainWindow&) -> QWidget* { return new MapLegend; },
        QStringLiteral("MapLegendTop"), QStringLiteral("MapLegendLeft"));
    window.registerWindow(
        QString::fromLatin1(MapEditorForm),
        [](Game& game, MainWindow& main) -> QWidget* { return new MapEditorWindow(game, main); },
        QStringLiteral("MapEditorTop"), QStringLiteral("MapEditorLeft"));
}

} // namespace gvt
