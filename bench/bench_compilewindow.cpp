// The update file compiler run from the main window's menu, through the
// window program's prompter and progress window, against the same run
// headless. The window run lets the progress window paint and the event
// loop turn, as a sysop sees it; both build the same file.
#include "benchwindow.h"

#include "core/base/prompter.h"
#include "core/game/game.h"
#include "core/settings/settings.h"
#include "core/tools/toolhooks.h"
#include "core/tools/updatefilecompiler.h"
#include "gui/registerwindows.h"
#include "gui/shell/guiprompter.h"
#include "gui/shell/mainwindow.h"

#include <QAction>
#include <QApplication>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

using namespace gvt;
namespace fs = std::filesystem;

namespace {

const char* const kCompiled = "Update file compiled successfully.";

// A copy of the full-size world of its own.
const std::string& compileWorld()
{
    static const std::string folder = bench::copyOfWorld("compile-game");
    return folder;
}

fs::path settingsPath(const char* name)
{
    return bench::benchFolder() / name;
}

void BM_CompileUpdateFile_Headless(benchmark::State& state)
{
    Settings settings{settingsPath("compile-headless.ini"), "", compileWorld()};
    settings.createDefaults();
    bench::QuietPrompter prompter;
    Game game(settings, prompter);
    game.openAll();
    for (auto _ : state) {
        if (!compileUpdateFile(game, prompter, ToolHooks{}) || prompter.lastMessage != kCompiled) {
            state.SkipWithError(prompter.lastMessage.c_str());
            break;
        }
    }
    game.closeAll();
}
BENCHMARK(BM_CompileUpdateFile_Headless)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CompileUpdateFile_Window(benchmark::State& state)
{
    Settings settings{settingsPath("compile-window.ini"), "", compileWorld()};
    settings.createDefaults();
    bench::AnsweringGuiPrompter prompter;
    Game game(settings, prompter);
    {
        MainWindow window(game, prompter);
        prompter.setHost(window.mdiArea());
        registerAllWindows(window);
        window.resize(1024, 768);
        window.show();
        game.openAll();
        QCoreApplication::processEvents();
        QAction* compile = window.findChild<QAction*>(QStringLiteral("mnuCompileUpdate"));
        for (auto _ : state) {
            prompter.lastMessage.clear();
            compile->trigger();
            if (prompter.lastMessage != kCompiled) {
                state.SkipWithError(prompter.lastMessage.c_str());
                break;
            }
        }
    }
    game.closeAll();
}
BENCHMARK(BM_CompileUpdateFile_Window)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
