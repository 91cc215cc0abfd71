#include "core/tools/updatefilecompiler.h"

#include "core/base/prompter.h"
#include "core/game/game.h"
#include "core/storage/keydefinition.h"
#include "core/storage/recordmanager.h"
#include "core/storage/sqliterecordfile.h"
#include "core/storage/status.h"
#include "core/tools/toolhooks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace gvt {

namespace fs = std::filesystem;

namespace {

constexpr std::array<UpdateSource, 10> Sources = {{
    {FileId::Message, 8, 256, 10},
    {FileId::Textblock, 9, 2024, 10},
    {FileId::Race, 1, 126, 2},
    {FileId::Class, 2, 156, 3},
    {FileId::Spell, 6, 260, 5},
    {FileId::Item, 5, 1948, 10},
    {FileId::Shop, 4, 504, 5},
    {FileId::Monster, 7, 756, 10},
    {FileId::Room, 3, 1512, 5},
    {FileId::Action, 10, 1010, -1},
}};

// The rooms file is long; the bar moves on inside it at these counts.
struct RoomStep {
    int count;
    int raise;
};
constexpr std::array<RoomStep, 4> RoomSteps = {{{5000, 10}, {10000, 10}, {15000, 10}, {20000, 5}}};

// Characters that would lead the file name out of the game folder; the game
// files are not opened with such call letters either.
bool leavesFolder(const std::string& letters)
{
    return std::any_of(letters.begin(), letters.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || c == '.' || u < 32 || u == 127;
    });
}

void put32(std::uint8_t* at, std::int32_t value)
{
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>((u >> (8 * i)) & 0xFF);
}

int statusOfFileError(const std::error_code& ec)
{
    if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ||
        ec == std::errc::read_only_file_system)
        return status::AccessDenied;
    if (ec == std::errc::no_space_on_device)
        return status::DiskFull;
    return status::IoError;
}

// Removes a storage file and its rollback journal.
void removeStorage(const std::string& db)
{
    std::error_code ec;
    fs::remove(db, ec);
    fs::remove(db + "-journal", ec);
}

enum class PassEnd { Done, Stopped, Failed };

// The update file while it is being built: its own position block, record
// and key area (its path), as a game file has.
struct UpdateFile {
    RecordManager& rm;
    PositionBlock pos;
    std::vector<std::uint8_t> record = std::vector<std::uint8_t>(UpdateRecordLength, 0);
    std::vector<std::uint8_t> key;
    bool open = false;
    bool inBatch = false;

    UpdateFile(RecordManager& manager, const std::string& path) : rm(manager)
    {
        // Never shorter than the usual 255 bytes, and never cutting the path.
        key.assign(std::max<std::size_t>(255, path.size() + 1), 0);
        std::memcpy(key.data(), path.data(), path.size());
    }
    int keyLength() const { return static_cast<int>(key.size()); }
    int call(int operation, std::uint32_t dataLength, const void* data = nullptr)
    {
        return rm.call(operation, pos, const_cast<void*>(data ? data : record.data()), dataLength, key.data(),
                       keyLength(), 0);
    }
};

// A read snapshot of one file for as long as the scope lasts.
struct SnapshotScope {
    RecordManager& rm;
    PositionBlock& pos;
    int result;
    SnapshotScope(RecordManager& manager, PositionBlock& p)
        : rm(manager), pos(p), result(manager.beginSnapshot(p))
    {
    }
    ~SnapshotScope()
    {
        if (result == status::Ok)
            rm.endSnapshot(pos);
    }
    SnapshotScope(const SnapshotScope&) = delete;
    SnapshotScope& operator=(const SnapshotScope&) = delete;
};

// The database page size the update file is written with.
constexpr int UpdateStoragePageSize = 16384;

constexpr int keyAreaLength = static_cast<int>(std::tuple_size_v<decltype(DatFile::keyArea)>);

} // namespace

std::span<const UpdateSource> updateSources()
{
    return Sources;
}

std::vector<std::uint8_t> updateFileDefinition()
{
    KeySegment sequence;
    sequence.offset = 0;
    sequence.length = 4;
    sequence.attributes = keyflag::Extended;
    sequence.dataType = keytype::Autoincrement;
    return RecordManager::createDefinition(static_cast<int>(UpdateRecordLength), 4096, {sequence}, 0x1200);
}

bool compileUpdateFile(Game& game, Prompter& prompter, const ToolHooks& hooks)
{
    const std::string letters = game.callLetters();
    const std::string fileName = "w" + letters + "upda2.dat";
    RecordManager& rm = game.recordManager();

    bool mainWindowOff = false;
    bool progressShown = false;
    bool complete = false;
    std::string tempDb, finalDb;
    std::unique_ptr<UpdateFile> update;

    guarded(prompter, [&] {
        if (!prompter.askYesNo(
                "This will close all open forms and compile a " + fileName +
                    ", are you sure?\r\n\r\nNOTE: This will also take anywhere from 1-10 minutes.",
                "Compile an update file?"))
            return;
        // A window that stayed open said why; the run does not start.
        if (hooks.unloadAllExcept && !hooks.unloadAllExcept("none"))
            return;
        if (hooks.enableMainWindow) {
            hooks.enableMainWindow(false);
            mainWindowOff = true;
        }

        // The open game's folder: the settings may name another game by now
        // (recreated, or saved while the re-open was refused).
        const std::string& folder = game.gamePath();
        // Built beside the old file under a name of its own; the old file
        // stays until the new one is whole.
        const std::string tempPath = folder + "w" + letters + "upda2-new.dat";
        update = std::make_unique<UpdateFile>(rm, tempPath);
        if (leavesFolder(letters)) {
            prompter.message("Create update file, Error: " + statusText(status::InvalidLocation));
            return;
        }
        finalDb = RecordManager::storagePath(folder + fileName);
        tempDb = RecordManager::storagePath(tempPath);
        // A journal left by a run that was cut off must not be played into the new file.
        removeStorage(tempDb);

        const std::vector<std::uint8_t> definition = updateFileDefinition();
        int created =
            update->call(op::Create, static_cast<std::uint32_t>(definition.size()), definition.data());
        // Eight of its rows fill a 16 KiB page (up to two million rows);
        // with SQLite's 4 KiB pages each row would take a page of its own.
        if (created == status::Ok)
            created = SqliteRecordFile::setPageSize(tempDb, UpdateStoragePageSize);
        if (int st = created; st != status::Ok) {
            prompter.message("Create update file, Error: " + statusText(st));
            return;
        }
        int st = update->call(op::Open, UpdateDataLength);
        if (st == status::Ok) {
            update->open = true;
            st = rm.beginBatch(update->pos);
            update->inBatch = st == status::Ok;
        }
        if (st != status::Ok) {
            prompter.message("Form_Load, BOPEN, wccupda2.dat, Error: " + statusText(st));
            return;
        }

        prompter.progressOpen("Compiling Update File", "Compiling Update File...");
        progressShown = true;
        int bar = 1;
        prompter.progressValue(bar);
        prompter.progressPanel(1, "");
        prompter.progressPanel(2, "");
        prompter.processEvents();

        std::int32_t sequence = 1;
        std::vector<std::uint8_t> scratch(UpdateDataLength, 0);
        for (const UpdateSource& source : Sources) {
            DatFile& file = game.file(source.file);
            const std::string sourceName = "w" + letters + file.def().suffix;
            prompter.progressPanel(1, sourceName);
            int count = 1;
            prompter.processEvents();
            put32(update->record.data() + 4, source.kind);
            std::fill(scratch.begin(), scratch.end(), 0);

            // The whole pass reads one snapshot of the file: another program
            // writing meanwhile lands wholly before or after it.
            SnapshotScope snapshot(rm, file.pos);
            int operation = op::GetFirst;
            std::uint32_t length = source.dataLength;
            int fetched = snapshot.result;
            if (fetched == status::Ok)
                fetched = rm.call(operation, file.pos, scratch.data(), length, file.keyArea.data(),
                                  keyAreaLength, 0);
            while (fetched == status::Ok) {
                put32(update->record.data(), sequence);
                std::memcpy(update->record.data() + 8, scratch.data(), UpdateDataLength);
                if (int ins = update->call(op::Insert, UpdateRecordLength); ins != status::Ok) {
                    prompter.message("Update Insert Error: " + statusText(ins));
                    if (prompter.askYesNo("Do you want to stop the process?", "Stop update file creation?"))
                        return;
                }
                std::fill(scratch.begin(), scratch.end(), 0);
                operation = op::GetNext;
                length = source.dataLength;
                fetched = rm.call(operation, file.pos, scratch.data(), length, file.keyArea.data(),
                                  keyAreaLength, 0);
                ++sequence;
                ++count;
                prompter.progressPanel(2, std::to_string(count));
                if (source.file == FileId::Room) {
                    for (const RoomStep& step : RoomSteps)
                        if (count == step.count) {
                            bar += step.raise;
                            prompter.progressValue(bar);
                        }
                }
                prompter.processEvents();
            }
            if (fetched != status::EndOfFile) {
                // A file that could not be read to its end would be missing
                // from the update file.
                prompter.message("Update file, " + operationName(operation) + ", " + sourceName +
                                 ", Error: " + statusText(fetched));
                return;
            }
            bar = source.progressAfter < 0 ? 100 : bar + source.progressAfter;
            prompter.progressValue(bar);
        }
        prompter.progressValue(100);
        prompter.processEvents();
        complete = true;
    });

    // Finish: however the run ended, the update file is closed once, the
    // main window switched on and the progress window closed.
    guarded(prompter, [&] {
        if (update && update->open) {
            if (update->inBatch) {
                update->inBatch = false;
                const int st = complete ? rm.commitBatch(update->pos) : rm.rollbackBatch(update->pos);
                if (complete && st != status::Ok) {
                    prompter.message("BCLOSE, Update file Error: " + statusText(st));
                    complete = false;
                }
            }
            if (int st = update->call(op::Close, UpdateRecordLength); st != status::Ok) {
                prompter.message("BCLOSE, Update file Error: " + statusText(st));
                complete = false;
            }
            update->open = false;
        }
        if (complete) {
            std::error_code ec;
            fs::rename(tempDb, finalDb, ec);
            if (ec) {
                prompter.message("Create update file, Error: " + statusText(statusOfFileError(ec)));
                complete = false;
            }
        }
        if (!complete && !tempDb.empty())
            removeStorage(tempDb);
    });
    if (mainWindowOff)
        hooks.enableMainWindow(true);
    if (progressShown)
        prompter.progressClose();
    if (complete)
        prompter.message("Update file compiled successfully.", MessageIcon::Information);
    return complete;
}

} // namespace gvt
