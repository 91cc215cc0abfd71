// The map of the rooms around a room on the full-size world: built headless
// (as gvt-cli map does) and from the map window's Reload button, through
// the window program's progress window and event loop.
#include "benchworld.h"

#include "core/base/prompter.h"
#include "core/game/game.h"
#include "core/rooms/mapgrid.h"
#include "core/rooms/mappicture.h"
#include "core/settings/settings.h"
#include "gui/registerwindows.h"
#include "gui/rooms/mapview.h"
#include "gui/rooms/roomwindows.h"
#include "gui/shell/guiprompter.h"
#include "gui/shell/mainwindow.h"

#include <QApplication>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

using namespace gvt;
namespace fs = std::filesystem;

namespace {

// The three benchmarks start from this same map and room, so their times are for the same piece of
// the world.
constexpr int kMap = 1;
constexpr int kRoom = 1;

fs::path settingsPath(const char* name)
{
    return bench::benchFolder() / name;
}

// The Room editor standing on one room.
class StandingRoom : public QWidget, public RoomEditorHost {
  public:
    // The answers are fixed and saves and moves report success without doing anything, so a map
    // window gets its starting room without the cost of a real editor.
    int shownMap() const override { return kMap; }
    int shownRoom() const override { return kRoom; }
    QString shownName() const override { return QStringLiteral("Start"); }
    bool isRoomShown() const override { return true; }
    bool saveShownRoom() override { return true; }
    bool hasTypedValues() const override { return false; }
    bool gotoRoom(int, int) override { return true; }
    bool showStoredRoom(int, int) override { return true; }
    void setMapEditorOpen(bool) override {}
    bool mapEditorOpen() const override { return false; }
};

void BM_MapBuild_Headless(benchmark::State& state)
{
    Settings settings{settingsPath("map-headless.ini"), "", bench::worldFolder()};
    settings.createDefaults();
    bench::QuietPrompter prompter;
    Game game(settings, prompter);
    game.openAll();
    MapGrid grid;
    for (auto _ : state) {
        // The game is opened once before the loop, but the room reader is made in each pass and so
        // is part of the time; the grid object is reused.
        grid.build(gameRoomReader(game), kMap, kRoom, "Start", mapgeo::openingCell(false), {});
        benchmark::DoNotOptimize(grid.cells().data());
    }
    // The window benchmark reports a counter of the same name, which shows whether both builds
    // covered equally many rooms.
    state.counters["explored"] = grid.explored();
    game.closeAll();
}
BENCHMARK(BM_MapBuild_Headless)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same build drawn as the window's picture, for the cost of drawing.
void BM_MapBuild_HeadlessWithPicture(benchmark::State& state)
{
    Settings settings{settingsPath("map-picture.ini"), "", bench::worldFolder()};
    settings.createDefaults();
    bench::QuietPrompter prompter;
    Game game(settings, prompter);
    game.openAll();
    MapGrid grid;
    for (auto _ : state) {
        grid.build(gameRoomReader(game), kMap, kRoom, "Start", mapgeo::openingCell(false), {});
        // Taking the time of BM_MapBuild_Headless from this one leaves the cost of drawMap.
        const MapPicture picture = drawMap(grid);
        benchmark::DoNotOptimize(picture.rgb.data());
    }
    game.closeAll();
}
BENCHMARK(BM_MapBuild_HeadlessWithPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MapBuild_Window(benchmark::State& state)
{
    Settings settings{settingsPath("map-window.ini"), "", bench::worldFolder()};
    settings.createDefaults();
    GuiPrompter prompter;
    Game game(settings, prompter);
    int explored = 0;
    {
        MainWindow window(game, prompter);
        prompter.setHost(window.mdiArea());
        registerAllWindows(window);
        // Puts StandingRoom under the Room editor's form name, after registerAllWindows, so that
        // the map is opened beside the fixed room.
        window.registerWindow(QString::fromLatin1(RoomEditorForm),
                              [](Game&, WindowHost&) -> QWidget* { return new StandingRoom; });
        window.resize(1024, 900);
        window.show();
        game.openAll();
        // The room window comes first, so that a shown room exists when the map window opens.
        window.openWindow(QString::fromLatin1(RoomEditorForm));
        // The cast is unchecked: the window registered under MapViewForm must be a MapView.
        auto* view = static_cast<MapView*>(window.openWindow(QString::fromLatin1(MapViewForm)));
        // Events from opening the windows are handled before timing starts.
        QCoreApplication::processEvents();
        auto* reload = view->findChild<QPushButton*>(QStringLiteral("cmdReload"));
        for (auto _ : state)
            reload->click();
        // Read while the window still lives; the closing brace destroys it, so the number is kept
        // in a variable declared outside the block.
        explored = view->grid().explored();
    }
    state.counters["explored"] = explored;
    game.closeAll();
}
BENCHMARK(BM_MapBuild_Window)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
