#pragma once

#include "core/game/datfile.h"
#include "core/game/writepath.h"
#include "core/records/workingrecord.h"
#include "core/storage/recordmanager.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gvt {

class AbilityDatabase;
class Prompter;
class Settings;

// One entry of the race or class name array.
struct NameEntry {
    std::int16_t number = 0;
    std::string name; // 29 stored bytes
};
struct NameArray {
    std::vector<NameEntry> entries{NameEntry{0, "None"}};
    int count = 1;
    void reset()
    {
        entries.assign(1, NameEntry{0, "None"});
        count = 1;
    }
};

// The open game: the twelve files, the thirteen working records and field
// maps, the key buffers, the name arrays and the settings. Every window and
// run gets it passed in.
class Game {
  public:
    Game(Settings& settings, Prompter& prompter);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    Settings& settings() { return m_settings; }
    Prompter& prompter() { return m_prompter; }
    RecordManager& recordManager() { return m_rm; }
    // Every insert, update and delete of a game file goes through here.
    WritePath& writes() { return m_writes; }
    ChangeNotifier& notifier() { return m_writes.notifier(); }

    DatFile& file(FileId id) { return *m_files[static_cast<std::size_t>(id)]; }
    WorkingRecord& record(RecordKind kind) { return *m_records[static_cast<std::size_t>(kind)]; }
    const FieldMap& fieldMap(RecordKind kind) const { return m_maps[static_cast<std::size_t>(kind)]; }

    // Two characters, cut or padded with spaces.
    const std::string& callLetters() const { return m_callLetters; }
    const std::string& gamePath() const { return m_gamePath; }

    // The race and class names by number. They follow every write to those
    // files (a rename, an insert, a delete, an import, an undo): a write
    // marks them stale, and they are read again when next asked for, once
    // the write's transaction has ended.
    NameArray& raceNames();
    NameArray& classNames();

    // Textblock key: part (2), 14 filler bytes, number (4). Room key: map, room.
    std::array<std::uint8_t, 20>& textblockKey() { return m_textblockKey; }
    std::array<std::uint8_t, 8>& roomKey() { return m_roomKey; }
    void resetTextblockKey();

    // The open sequence: settings, paths, field maps, the twelve opens with
    // their questions, the name arrays. Returns false when answered No.
    bool openAll();
    // Closes the twelve files and stops the record manager.
    void closeAll();
    bool isOpen(FileId id) const { return m_open[static_cast<std::size_t>(id)]; }
    int openStatus(FileId id) const { return m_openStatus[static_cast<std::size_t>(id)]; }

    // Called by the open sequence before the game files; the ability
    // database hooks in here.
    void setBeforeOpenHook(std::function<void(Game&)> hook) { m_beforeOpen = std::move(hook); }

    // The ability database living beside the game, or null when none is attached.
    AbilityDatabase* abilities() { return m_abilities; }
    void setAbilities(AbilityDatabase* abilities) { m_abilities = abilities; }

    // The file's second position, with a record buffer and working record of
    // its own, for name look-ups: they never move an editor's position or
    // working record. Opened on first use; its open status when that failed.
    DatFile& lookupFile(FileId id, int* openStatus);
    WorkingRecord& lookupRecord(FileId id);
    // Why the file's open failed beyond its status (a damaged record length,
    // a key outside the record, ...); empty when the status says it all.
    const std::string& openProblem(FileId id) const { return m_openProblem[static_cast<std::size_t>(id)]; }

    // Converts the file's record buffer into its kind's working record and back.
    void rowToRecord(FileId id);
    void recordToRow(FileId id);

  private:
    bool openFiles();
    void closeLookupFiles();

    Settings& m_settings;
    Prompter& m_prompter;
    RecordManager m_rm;
    WritePath m_writes{m_rm};
    std::vector<std::unique_ptr<DatFile>> m_files;
    std::vector<std::unique_ptr<WorkingRecord>> m_records;
    std::array<FieldMap, RecordKindCount> m_maps;
    std::array<bool, FileCount> m_open{};
    std::array<int, FileCount> m_openStatus{};
    std::array<std::string, FileCount> m_openProblem;
    std::vector<std::unique_ptr<DatFile>> m_lookupFiles;
    std::vector<std::unique_ptr<WorkingRecord>> m_lookupRecords;
    std::array<int, FileCount> m_lookupStatus{};
    std::string m_callLetters{"cc"};
    std::string m_gamePath;
    NameArray m_raceNames, m_classNames;
    std::array<std::uint8_t, 20> m_textblockKey{};
    std::array<std::uint8_t, 8> m_roomKey{};
    std::function<void(Game&)> m_beforeOpen;
    AbilityDatabase* m_abilities = nullptr;
    bool m_raceNamesStale = false;
    bool m_classNamesStale = false;
    ChangeNotifier::Subscription m_namesFollow;
};

} // namespace gvt
