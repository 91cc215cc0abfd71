// The update file compiler run from the main window's menu, through the
// window program's prompter and progress window, against the same run
// headless. The window run lets the progress window paint and the event
// loop turn, as a sysop sees it; both build the same file.
#include "benchworld.h"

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
    static const std::string folder = [] {
        const fs::path world = fs::path(bench::worldFolder()).parent_path();
        const fs::path copy = world.parent_path() / "compile-game";
        fs::remove_all(copy);
        fs::copy(world, copy, fs::copy_options::recursive);
        return copy.string() + "/";
    }();
    return folder;
}

fs::path settingsPath(const char* name)
{
    return fs::path(compileWorld()).parent_path().parent_path() / name;
}

// Says Yes and shows nothing: the command line's way.
class HeadlessPrompter : public Prompter {
  public:
    std::string lastMessage;
    void message(const std::string& text, MessageIcon, const std::string&) override { lastMessage = text; }
    bool askYesNo(const std::string&, const std::string&, DefaultButton) override { return true; }
    std::string input(const std::string&, const std::string&, const std::string&) override { return {}; }
    void progressOpen(const std::string&, const std::string&) override {}
    void progressValue(int) override {}
    void progressPanel(int, const std::string&) override {}
    void progressClose() override {}
};

// The window program's prompter with the question and the end message
// answered: the progress window and the event loop are its own.
class AnsweringGuiPrompter : public GuiPrompter {
  public:
    std::string lastMessage;
    void message(const std::string& text, MessageIcon, const std::string&) override { lastMessage = text; }
    bool askYesNo(const std::string&, const std::string&, DefaultButton) override { return true; }
};

void BM_CompileUpdateFile_Headless(benchmark::State& state)
{
    Settings settings{settingsPath("compile-headless.ini"), "", compileWorld()};
    settings.createDefaults();
    HeadlessPrompter prompter;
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
    AnsweringGuiPrompter prompter;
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
