/*
 * Gives core tests an opened game in temporary folders, built either from the demo world or from
 * newly created empty files. Both setups make the settings first, then the game on top of them,
 * and open the files last. The tool hooks append to one shared list, so a test can check in which
 * order windows were closed or unloaded and the main window switched.
 */
#include "toolfixture.h"

#include "core/demo/demoworld.h"
#include "core/game/gamefilekeys.h"
#include "core/storage/status.h"
#include "support/unannounced.h"

#include <algorithm>

namespace gvt::test {

void WatchingPrompter::processEvents()
{
    ScriptedPrompter::processEvents();
    if (onEvents)
        onEvents();
}

void DemoGameFixture::SetUp()
{
    std::string error;
    ASSERT_TRUE(writeDemoWorld(dir.path() / "demo", DemoOptions{}, &error)) << error;
    settings = std::make_unique<Settings>(dir.path() / "settings.ini", dir.folder(), dir.folder() + "demo/");
    settings->createDefaults();
    game = std::make_unique<Game>(*settings, prompter);
    game->openAll();
    ASSERT_TRUE(prompter.shown.empty());
}

void ToolFixture::SetUp()
{
    // The settings file sits in a folder of its own, apart from the game files in `dir`.
    settings = std::make_unique<Settings>(config.path() / "settings.ini", config.folder(), dir.folder());
    settings->createDefaults();
    RecordManager rm;
    for (int i = 0; i < FileCount; ++i) {
        const auto id = static_cast<FileId>(i);
        ASSERT_EQ(createGameFile(rm, path(id), id), status::Ok);
    }
    game = std::make_unique<Game>(*settings, prompter);
    ASSERT_TRUE(game->openAll());
    prompter.clear(); // the empty race and class files were reported
    hooks.closeWindow = [this](const std::string& form) {
        hookCalls.push_back("close " + form);
        return windowsClose;
    };
    hooks.unloadAllExcept = [this](const std::string& form) {
        hookCalls.push_back("unload " + form);
        return windowsClose;
    };
    hooks.enableMainWindow = [this](bool on) { hookCalls.push_back(on ? "on" : "off"); };
}

void ToolFixture::TearDown()
{
    game->closeAll();
}

std::string ToolFixture::path(FileId id) const
{
    return dir.folder() + "wcc" + fileDef(id).suffix;
}

void ToolFixture::insert(FileId id, const std::function<void(WorkingRecord&)>& set, std::uint8_t fill)
{
    WorkingRecord& rec = game->record(fileDef(id).record);
    // The working record belongs to the game and is reused, so the fill wipes what an earlier
    // insert left in it before `set` runs.
    std::fill(rec.bytes().begin(), rec.bytes().end(), fill);
    set(rec);
    game->recordToRow(id);
    ASSERT_EQ(gvt::test::writeUnannounced(game->recordManager(), game->file(id), op::Insert), status::Ok);
}

} // namespace gvt::test
