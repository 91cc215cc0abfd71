// The exporter run from its window (progress and events at most every few
// tens of milliseconds) against the same run headless.
#include "benchworld.h"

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

const std::string& exchangeWindowWorld()
{
    static const std::string folder = [] {
        const fs::path world = fs::path(bench::worldFolder()).parent_path();
        const fs::path copy = world.parent_path() / "exchangewindow-game";
        fs::remove_all(copy);
        fs::copy(world, copy, fs::copy_options::recursive);
        fs::create_directories(world.parent_path() / "exchangewindow-out");
        return copy.string() + "/";
    }();
    return folder;
}

fs::path base()
{
    return fs::path(exchangeWindowWorld()).parent_path().parent_path();
}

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

class AnsweringGuiPrompter : public GuiPrompter {
  public:
    std::string lastMessage;
    void message(const std::string& text, MessageIcon, const std::string&) override { lastMessage = text; }
    bool askYesNo(const std::string&, const std::string&, DefaultButton) override { return true; }
};

void BM_ExportText_Headless(benchmark::State& state)
{
    Settings settings{base() / "exchangewindow-headless.ini", "", exchangeWindowWorld()};
    settings.createDefaults();
    HeadlessPrompter prompter;
    Game game(settings, prompter);
    game.openAll();
    ExportOptions o;
    o.kinds.fill(true);
    o.folder = base() / "exchangewindow-out";
    for (auto _ : state)
        if (!runExport(game, prompter, {}, o)) {
            state.SkipWithError(prompter.lastMessage.c_str());
            break;
        }
    game.closeAll();
}
BENCHMARK(BM_ExportText_Headless)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportText_Window(benchmark::State& state)
{
    Settings settings{base() / "exchangewindow-window.ini", "", exchangeWindowWorld()};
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
        QWidget* w = window.openWindow(QStringLiteral("frmDatabaseExport"));
        w->findChild<QLineEdit*>(QStringLiteral("Dir1"))
            ->setText(QString::fromStdString((base() / "exchangewindow-out").string()));
        w->findChild<QAbstractButton*>(QStringLiteral("cmdAll"))->click();
        QCoreApplication::processEvents();
        auto* go = w->findChild<QAbstractButton*>(QStringLiteral("cmdGo"));
        for (auto _ : state) {
            prompter.lastMessage.clear();
            go->click();
            if (prompter.lastMessage != "Export Complete.") {
                state.SkipWithError(prompter.lastMessage.c_str());
                break;
            }
        }
    }
    game.closeAll();
}
BENCHMARK(BM_ExportText_Window)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
