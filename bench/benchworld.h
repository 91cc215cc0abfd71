#pragma once

#include "core/base/prompter.h"
#include "core/game/game.h"
#include "core/settings/settings.h"

#include <filesystem>
#include <memory>
#include <string>

namespace gvt::bench {

// The full-size demo world, written once per run into a temporary folder
// (with "/" at the end), and its settings file.
const std::string& worldFolder();
std::filesystem::path settingsFile();

// The game file of a suffix ("item2.dat") as the record manager stores it.
std::string storedFile(const std::string& suffix);

// The world ten times the full one (300,000 rooms, 25,000 items), written
// at its first use into benchFolder() / "huge" (with "/" at the end).
const std::string& hugeWorldFolder();

// The folder that holds the world, where a benchmark keeps its own files.
std::filesystem::path benchFolder();
// A copy of the full-size world in benchFolder() / `name`, made anew (with
// "/" at the end), so that a benchmark's writes stay away from the others.
std::string copyOfWorld(const std::string& name);

// The raw SQLite equal of deleting every record of a game file: every row
// read in key order, then deleted by id one at a time, in one transaction.
void rawDeleteAllInKeyOrder(const std::string& file);

// Shows nothing: says `yes` to every question, answers every input box with
// `answer`, and keeps the last message.
class QuietPrompter : public Prompter {
  public:
    bool yes = true;
    std::string answer;
    std::string lastMessage;
    void message(const std::string& text, MessageIcon, const std::string&) override { lastMessage = text; }
    bool askYesNo(const std::string&, const std::string&, DefaultButton) override { return yes; }
    std::string input(const std::string&, const std::string&, const std::string&) override { return answer; }
    void progressOpen(const std::string&, const std::string&) override {}
    void progressValue(int) override {}
    void progressPanel(int, const std::string&) override {}
    void progressClose() override {}
};

// A game opened headless on `folder` (a copy of the world), with a settings
// file `settingsName` of its own in benchFolder() and a quiet prompter.
struct OpenGame {
    OpenGame(const std::string& settingsName, const std::string& folder);
    ~OpenGame();
    OpenGame(const OpenGame&) = delete;
    OpenGame& operator=(const OpenGame&) = delete;

    Settings settings;
    QuietPrompter prompter;
    std::unique_ptr<Game> game;
};

} // namespace gvt::bench
