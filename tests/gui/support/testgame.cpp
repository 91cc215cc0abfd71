/*
 * Builds the whole application for a GUI test inside a temporary folder. The files come first,
 * then settings, game, ability database and main window, because each stage uses what the earlier
 * ones made. The options leave out single stages, so a test can start without a demo world or a
 * settings file. Failing to prepare the folder, the demo world or the abilities ends the program.
 */
#include "support/testgame.h"

#include "core/abilities/abilitystartup.h"
#include "core/demo/demoworld.h"
#include "gui/registerwindows.h"

#include <QtGlobal>

namespace gvt::test {

TestGame::TestGame(const TestGameOptions& options)
{
    if (!m_dir.isValid())
        qFatal("TestGame: no temporary folder");
    if (options.writeDemo) {
        std::string error;
        DemoOptions demo;
        demo.scale = DemoScale::Small;
        if (!writeDemoWorld(demoFolder(), demo, &error))
            qFatal("TestGame: demo world: %s", error.c_str());
    }
    if (options.writeAbilities) {
        std::string error;
        if (!writeDefaultAbilities(folder() + "ability.sqlite", &error))
            qFatal("TestGame: abilities: %s", error.c_str());
    }
    m_settings = std::make_unique<Settings>(settingsFile(), folder(), demoFolder());
    if (options.writeSettings)
        m_settings->createDefaults();
    m_game = std::make_unique<Game>(*m_settings, m_prompter);
    attachAbilityDatabase(*m_game, m_abilities);
    m_window = std::make_unique<MainWindow>(*m_game, m_prompter);
    if (options.registerWindows)
        registerAllWindows(*m_window);
    if (options.startUp)
        m_window->startUp();
}

TestGame::~TestGame()
{
    // The window was built on the game, so it is destroyed before the game's files are closed.
    m_window.reset();
    if (m_game)
        m_game->closeAll();
}

std::string TestGame::folder() const
{
    return m_dir.path().toStdString() + "/";
}

std::string TestGame::demoFolder() const
{
    return folder() + "demo/";
}

std::filesystem::path TestGame::settingsFile() const
{
    return folder() + "settings.ini";
}

} // namespace gvt::test
