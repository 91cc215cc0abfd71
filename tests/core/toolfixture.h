#pragma once

#include "core/game/game.h"
#include "core/settings/settings.h"
#include "core/tools/toolhooks.h"
#include "support/scriptedprompter.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gvt::test {

// A scripted prompter that also runs a callback whenever a run lets pending
// events through, so a test can act in the middle of a pass.
class WatchingPrompter : public ScriptedPrompter {
  public:
    std::function<void()> onEvents;
    void processEvents() override;
};

// A game of twelve empty files, opened, with tool hooks that log their calls.
class ToolFixture : public ::testing::Test {
  protected:
    TempDir dir;
    TempDir config;
    std::unique_ptr<Settings> settings;
    WatchingPrompter prompter;
    std::unique_ptr<Game> game;
    std::vector<std::string> hookCalls;
    // What the close hooks answer: false stands for a window that kept
    // edits it could not save.
    bool windowsClose = true;
    ToolHooks hooks;

    void SetUp() override;
    void TearDown() override;

    std::string path(FileId id) const;
    // Inserts a record whose bytes are all `fill` but for what `set` sets.
    void insert(FileId id, const std::function<void(WorkingRecord&)>& set, std::uint8_t fill = 0);
};

// The small demo world written into a temporary folder and opened, with no
// message shown.
class DemoGameFixture : public ::testing::Test {
  protected:
    TempDir dir;
    std::unique_ptr<Settings> settings;
    ScriptedPrompter prompter;
    std::unique_ptr<Game> game;

    void SetUp() override;
};

} // namespace gvt::test
