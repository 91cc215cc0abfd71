/*
 * Gives the window registry a form name and a factory for each of three map windows, so that a
 * window is built when its factory is called, not at registration.
 */
#include "gui/registerwindows.h"
#include "gui/rooms/mapeditorwindow.h"
#include "gui/rooms/maplegend.h"
#include "gui/rooms/mapview.h"
#include "gui/rooms/roomwindows.h"
#include "gui/shell/windowhost.h"

namespace gvt {

// The map view, its legend and the map editor.
void registerMapWindows(WindowRegistry& window)
{
    window.registerWindow(QString::fromLatin1(MapViewForm),
                          [](Game& game, WindowHost& main) -> QWidget* { return new MapView(game, main); });
    // The legend needs neither the game nor the host, so its factory ignores both arguments.
    window.registerWindow(
        QString::fromLatin1(MapLegendForm), [](Game&, WindowHost&) -> QWidget* { return new MapLegend; },
        QStringLiteral("MapLegendTop"), QStringLiteral("MapLegendLeft"));
    window.registerWindow(
        QString::fromLatin1(MapEditorForm),
        [](Game& game, WindowHost& main) -> QWidget* { return new MapEditorWindow(game, main); },
        QStringLiteral("MapEditorTop"), QStringLiteral("MapEditorLeft"));
}

} // namespace gvt
