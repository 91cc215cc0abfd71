// A game file whose last write was cut off by a killed program.
#include "core/demo/demoworld.h"
#include "core/storage/recordmanager.h"
#include "core/storage/status.h"
#include "core/storage/storagecheck.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

using namespace gvt;

namespace {

// A program that began changing the file and was killed before its commit:
// the file keeps a hot journal.
void killMidWrite(const std::string& db)
{
    const pid_t child = ::fork();
    if (child == 0) {
        sqlite3* h = nullptr;
        sqlite3_open(db.c_str(), &h);
        sqlite3_exec(h, "PRAGMA cache_size=1; BEGIN; UPDATE data_t SET data = data || x'00'", nullptr, nullptr,
                     nullptr);
        ::_exit(0);
    }
    int st = 0;
    ::waitpid(child, &st, 0);
}

} // namespace

// The deep check only reads: it says the write was interrupted and what to
// do, and once the game was opened the file checks clean.
TEST(InterruptedWrite, TheDeepCheckTellsAnInterruptedWriteAndWhatToDo)
{
    test::TempDir world;
    std::string error;
    ASSERT_TRUE(writeDemoWorld(world.path(), DemoOptions{}, &error)) << error;
    const std::string game = (world / "wccitem2.dat").string();
    const std::string db = RecordManager::storagePath(game);
    ASSERT_TRUE(checkStorageFile(db).empty());

    killMidWrite(db);
    ASSERT_TRUE(std::filesystem::exists(db + "-journal"));
    const auto problems = checkStorageFile(db);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].position, -1);
    EXPECT_EQ(problems[0].text, "a write to this file was interrupted (its journal " + db +
                                    "-journal is still there): open the game once in the editor, or run "
                                    "gvt-cli check, to roll the unfinished write back, then check again");

    // Opening the file rolls the unfinished write back.
    RecordManager rm;
    PositionBlock pos;
    char key[256] = {};
    game.copy(key, game.size());
    std::uint8_t buf[4096];
    std::uint32_t len = sizeof buf;
    ASSERT_EQ(rm.call(op::Open, pos, buf, len, key, 255, 0), status::Ok);
    len = sizeof buf;
    rm.call(op::Close, pos, buf, len, key, 255, 0);
    EXPECT_FALSE(std::filesystem::exists(db + "-journal"));
    EXPECT_TRUE(checkStorageFile(db).empty());
}
