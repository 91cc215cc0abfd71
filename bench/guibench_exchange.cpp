// The exporter run from its window (progress and events at most every few
// tens of milliseconds) against the same run headless.
#include "benchwindow.h"

#include "core/base/prompter.h"
#include "core/exchange/exporter.h"
#include "core/game/game.h"
#include "core/settings/settings.h"
#include "gui/registerwindows.h"
#include "gui/shell/guiprompter.h"
#include "gui/shell/mainwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

using namespace gvt;
namespace fs = std::filesystem;

namespace {

// Both benchmarks export from this one copy into the same output folder; the static makes the two
// folders at the first call and later calls only return the path.
const std::string& exchangeWindowWorld()
{
    static const std::string folder = [] {
        fs::create_directories(bench::benchFolder() / "exchangewindow-out");
        return bench::copyOfWorld("exchangewindow-game");
    }();
    return folder;
}

void BM_ExportText_Headless(benchmark::State& state)
{
    Settings settings{bench::benchFolder() / "exchangewindow-headless.ini", "", exchangeWindowWorld()};
    settings.createDefaults();
    bench::QuietPrompter prompter;
    Game game(settings, prompter);
    game.openAll();
    ExportOptions o;
    // All kinds are chosen, as the click on cmdAll does in the window benchmark.
    o.kinds.fill(true);
    o.folder = bench::benchFolder() / "exchangewindow-out";
    for (auto _ : state)
        if (!runExport(game, prompter, {}, o)) {
            state.SkipWithError(prompter.lastMessage.c_str());
            break;
        }
    game.closeAll();
}
// Wall-clock time is reported, so waiting for the disk counts as well as processor time.
BENCHMARK(BM_ExportText_Headless)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportText_Window(benchmark::State& state)
{
    Settings settings{bench::benchFolder() / "exchangewindow-window.ini", "", exchangeWindowWorld()};
    settings.createDefaults();
    bench::AnsweringGuiPrompter prompter;
    Game game(settings, prompter);
    {
        // The inner block destroys the window while the game and the prompter still exist, and
        // before closeAll runs.
        MainWindow window(game, prompter);
        prompter.setHost(window.mdiArea());
        registerAllWindows(window);
        window.resize(1024, 768);
        window.show();
        game.openAll();
        QWidget* w = window.openWindow(QStringLiteral("frmDatabaseExport"));
        w->findChild<QLineEdit*>(QStringLiteral("Dir1"))
            ->setText(QString::fromStdString((bench::benchFolder() / "exchangewindow-out").string()));
        w->findChild<QAbstractButton*>(QStringLiteral("cmdAll"))->click();
        // Events left over from showing and filling the window are handled here, outside the timed
        // loop.
        QCoreApplication::processEvents();
        auto* go = w->findChild<QAbstractButton*>(QStringLiteral("cmdGo"));
        for (auto _ : state) {
            // Cleared before each click, so that the text compared afterwards can only come from
            // this pass; an old "Export Complete." would hide a failed run.
            prompter.lastMessage.clear();
            go->click();
            if (prompter.lastMessage != "Export Complete.") {
                // The library needs the loop left after SkipWithError, hence the break.
                state.SkipWithError(prompter.lastMessage.c_str());
                break;
            }
        }
    }
    game.closeAll();
}
BENCHMARK(BM_ExportText_Window)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
