#pragma once

// The full-size world opened as the editor opens it, under a main window
// whose prompter answers nothing: the start of every window benchmark.
#include "benchworld.h"

#include "core/abilities/abilitydatabase.h"
#include "core/abilities/abilitystartup.h"
#include "core/game/game.h"
#include "core/settings/settings.h"
#include "gui/shell/guiprompter.h"
#include "gui/shell/mainwindow.h"
#include "support/scriptedprompter.h"

namespace gvt::bench {

// The window program's prompter with its questions and messages answered
// (Yes, and the last message kept): the progress window and the event loop
// are its own.
class AnsweringGuiPrompter : public GuiPrompter {
  public:
    std::string lastMessage;
    void message(const std::string& text, MessageIcon, const std::string&) override { lastMessage = text; }
    bool askYesNo(const std::string&, const std::string&, DefaultButton) override { return true; }
};

struct OpenWindowWorld {
    Settings settings;
    ScriptedPrompter prompter;
    AbilityDatabase abilities;
    Game game{settings, prompter};
    MainWindow window{game, prompter};
    // The world itself, or a copy of it (copyOfWorld) for a benchmark that writes.
    explicit OpenWindowWorld(const std::string& folder = worldFolder())
        : settings{settingsFile(), settingsFile().parent_path().string() + "/", folder}
    {
        attachAbilityDatabase(game, abilities);
        game.openAll();
    }
    ~OpenWindowWorld() { game.closeAll(); }
    OpenWindowWorld(const OpenWindowWorld&) = delete;
    OpenWindowWorld& operator=(const OpenWindowWorld&) = delete;
};

} // namespace gvt::bench
