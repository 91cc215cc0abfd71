#pragma once

#include "core/abilities/abilitydatabase.h"
#include "core/game/game.h"
#include "core/settings/settings.h"
#include "gui/shell/mainwindow.h"
#include "support/scriptedprompter.h"

#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <string>

namespace gvt::test {

struct TestGameOptions {
    // The twelve files of a small demo world in <folder>/demo/.
    bool writeDemo = true;
    // ability.sqlite with the default list in <folder>.
    bool writeAbilities = true;
    // <folder>/settings.ini written with its defaults (game path: the demo folder).
    bool writeSettings = true;
    // Every window of the program hooked into the menu, as the program does.
    bool registerWindows = true;
    // MainWindow::startUp() run, so the game files are open.
    bool startUp = true;
};

// A program in a temporary folder: a small demo game, its settings file, a
// scripted Prompter, the Game and the main window using both. The folder is
// removed at the end.
class TestGame {
  public:
    explicit TestGame(const TestGameOptions& options = {});
    ~TestGame();
    TestGame(const TestGame&) = delete;
    TestGame& operator=(const TestGame&) = delete;

    // The program folder with a trailing '/'; the settings file is in it.
    std::string folder() const;
    // The demo game's folder with a trailing '/' (the default game path).
    std::string demoFolder() const;
    std::filesystem::path settingsFile() const;

    Settings& settings() { return *m_settings; }
    ScriptedPrompter& prompter() { return m_prompter; }
    Game& game() { return *m_game; }
    // The ability database the open sequence opens from <folder>/ability.sqlite.
    AbilityDatabase& abilities() { return m_abilities; }
    MainWindow& mainWindow() { return *m_window; }

  private:
    QTemporaryDir m_dir;
    ScriptedPrompter m_prompter;
    std::unique_ptr<Settings> m_settings;
    AbilityDatabase m_abilities;
    std::unique_ptr<Game> m_game;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace gvt::test
