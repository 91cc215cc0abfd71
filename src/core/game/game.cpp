/*
 * Opens, holds and closes the game's files, and keeps the race and class names and a second
 * look-up position per file in step with them. openAll reads the settings, builds the field maps
 * and resets the names before openFiles tries the files in turn, asking whether to go on when one
 * fails. After that, m_open and m_openStatus tell which files can be used. Later changes only mark
 * names stale, and the next raceNames or classNames call reloads them.
 */
#include "core/game/game.h"

#include "core/base/codecs.h"
#include "core/base/prompter.h"
#include "core/game/gamefilekeys.h"
#include "core/game/legacyopen.h"
#include "core/game/lookups.h"
#include "core/storage/status.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace gvt {

namespace {

constexpr std::array<std::uint8_t, 14> TextblockFiller = {0x63, 0x20, 0x63, 0x6C, 0x00, 0x00, 0x73,
                                                          0x0D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// Call letters that would make the path leave the game folder or name
// something else than a game file.
bool unsafeCallLetters(const std::string& letters)
{
    return std::any_of(letters.begin(), letters.end(), [](char c) {
        // Without the cast, a byte such as 0xE9 would be -23 where char is signed and count as a
        // control character.
        auto u = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || c == '.' || u < 32 || u == 127;
    });
}

// Refuses (closes) a file that opened but cannot hold its kind's records.
bool fileLayoutRefused(DatFile& f, RecordManager& rm, std::string& problem)
{
    FileInfo info;
    // A layout that cannot be read is no ground for refusal: the file stays open.
    if (rm.fileLayout(f.pos, info) != status::Ok)
        return false;
    problem = gameFileLayoutProblem(f.id(), info.recordLength, info.variableLength, info.segments);
    if (problem.empty())
        return false;
    f.call(rm, op::Close);
    return true;
}

std::string trimRight(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

} // namespace

// Files and records are stored at the index of their enum value, which file() and record() rely
// on. Look-up records are made per file rather than per kind, so lookupRecord can use the file's
// index.
Game::Game(Settings& settings, Prompter& prompter) : m_settings(settings), m_prompter(prompter)
{
    for (int i = 0; i < FileCount; ++i)
        m_files.push_back(std::make_unique<DatFile>(fileDef(static_cast<FileId>(i))));
    for (int i = 0; i < RecordKindCount; ++i)
        m_records.push_back(std::make_unique<WorkingRecord>(layoutOf(static_cast<RecordKind>(i))));
    for (int i = 0; i < FileCount; ++i) {
        const FileDef& def = fileDef(static_cast<FileId>(i));
        m_lookupFiles.push_back(std::make_unique<DatFile>(def));
        m_lookupRecords.push_back(std::make_unique<WorkingRecord>(layoutOf(def.record)));
    }
    m_openStatus.fill(status::FileNotOpen);
    m_lookupStatus.fill(status::FileNotOpen);
    resetTextblockKey();
    // The callback only sets flags, so no file is read while a change is being announced. It
    // captures this, which is sound because m_namesFollow is declared last and so is destroyed,
    // and unsubscribed, before the other members.
    m_namesFollow = notifier().subscribe([this](const RecordChange& change) {
        if (change.file == FileId::Race)
            m_raceNamesStale = true;
        else if (change.file == FileId::Class)
            m_classNamesStale = true;
    });
}

NameArray& Game::raceNames()
{
    // The mark is cleared before the reload and even when the file is closed, so a reload that
    // fails is not repeated until another change arrives.
    if (std::exchange(m_raceNamesStale, false) && m_open[static_cast<std::size_t>(FileId::Race)])
        guarded(m_prompter, [&] { LoadRaceArray(*this).showTo(m_prompter); });
    return m_raceNames;
}

NameArray& Game::classNames()
{
    if (std::exchange(m_classNamesStale, false) && m_open[static_cast<std::size_t>(FileId::Class)])
        guarded(m_prompter, [&] { LoadClassArray(*this).showTo(m_prompter); });
    return m_classNames;
}

Game::~Game() = default;

void Game::resetTextblockKey()
{
    // Leaves zeros in the part (bytes 0-1) and the number (bytes 16-19), with the filler in bytes
    // 2-15.
    m_textblockKey.fill(0);
    std::copy(TextblockFiller.begin(), TextblockFiller.end(), m_textblockKey.begin() + 2);
}

void Game::rowToRecord(FileId id)
{
    record(fileDef(id).record).fromRow(file(id).buffer.data());
}

void Game::recordToRow(FileId id)
{
    record(fileDef(id).record).toRow(file(id).buffer.data());
}

DatFile& Game::lookupFile(FileId id, int* openStatus)
{
    const auto i = static_cast<std::size_t>(id);
    DatFile& f = *m_lookupFiles[i];
    // The look-up position lives as long as the file's own: a file closed
    // meanwhile is closed for look-ups too.
    const PositionBlock closed{};
    // m_open changes only in openFiles and closeAll, so the position block is compared as well: an
    // all-zero one counts as closed.
    const bool mainOpen = m_open[i] && m_files[i]->pos.bytes != closed.bytes;
    if (!mainOpen && m_lookupStatus[i] == status::Ok) {
        f.call(m_rm, op::Close);
        m_lookupStatus[i] = status::FileNotOpen;
    }
    // A failed open leaves the status other than Ok, so the next look-up tries again.
    if (m_lookupStatus[i] != status::Ok && mainOpen) {
        const DatFile& main = *m_files[i];
        f.path = main.path;
        std::vector<std::uint8_t> key(f.path.begin(), f.path.end());
        key.push_back(0);
        m_lookupStatus[i] =
            f.call(m_rm, op::Open, static_cast<void*>(key.data()), static_cast<int>(key.size()));
    }
    if (openStatus)
        *openStatus = mainOpen ? m_lookupStatus[i] : status::FileNotOpen;
    // Returned even when it is not open, so the caller has to check openStatus before reading.
    return f;
}

WorkingRecord& Game::lookupRecord(FileId id)
{
    WorkingRecord& rec = *m_lookupRecords[static_cast<std::size_t>(id)];
    // Each file has one look-up record: a reference kept from an earlier call shows the new row
    // from here on.
    rec.fromRow(m_lookupFiles[static_cast<std::size_t>(id)]->buffer.data());
    return rec;
}

bool Game::openAll()
{
    m_writes.clearJournal();
    // A failure in the ability database is reported there and loading goes on.
    if (m_beforeOpen)
        guarded(m_prompter, [&] { m_beforeOpen(*this); });

    std::string letters = "cc";
    guarded(m_prompter, [&] {
        letters = m_settings.read("Settings", "DatCallLetters");
        m_gamePath = m_settings.read("Settings", "WGPath");
    });
    // Exactly two characters: "a" becomes "a " and "abc" becomes "ab".
    letters.resize(2, ' ');
    m_callLetters = letters;

    guarded(m_prompter, [&] {
        for (int i = 0; i < RecordKindCount; ++i)
            layoutOf(static_cast<RecordKind>(i)).buildMap(m_maps[static_cast<std::size_t>(i)]);
    });

    // Names of a game that failed to open must not stay from the game before.
    m_raceNames.reset();
    m_classNames.reset();
    // Marks from the game before are dropped, as openFiles loads both arrays itself.
    m_raceNamesStale = m_classNamesStale = false;
    return openFiles();
}

void Game::closeLookupFiles()
{
    for (std::size_t i = 0; i < m_lookupFiles.size(); ++i)
        if (m_lookupStatus[i] == status::Ok)
            m_lookupFiles[i]->call(m_rm, op::Close);
    m_lookupStatus.fill(status::FileNotOpen);
}

bool Game::openFiles()
{
    // Look-ups of a game opened before must not read its files on.
    closeLookupFiles();
    const bool badLetters = unsafeCallLetters(m_callLetters);
    for (int i = 0; i < FileCount; ++i) {
        DatFile& f = *m_files[static_cast<std::size_t>(i)];
        // Remains the status when the call letters are refused and no open is tried.
        int st = status::InvalidLocation;
        m_openProblem[static_cast<std::size_t>(i)].clear();
        f.keyArea.fill(0);
        if (badLetters) {
            f.path.clear();
        } else {
            f.path = m_gamePath + "w" + m_callLetters + f.def().suffix;
            // The key area carries the path when it fits; a longer path goes
            // in a key buffer of its own size, never cut.
            std::memcpy(f.keyArea.data(), f.path.data(), std::min(f.path.size(), f.keyArea.size() - 1));
            std::vector<std::uint8_t> key(f.path.begin(), f.path.end());
            // At least one zero ends the path: 20 bytes are padded to 256, 300 bytes become 301.
            key.resize(std::max(key.size() + 1, f.keyArea.size()), 0);
            Result<std::string> prepared = prepareLegacyGameFile(f.path, f.id(), m_prompter);
            prepared.outcome.showTo(m_prompter);
            // Kept aside because it is shown only for a file that opens; otherwise the reason for
            // the failure takes its place.
            const std::string converted = std::move(prepared.value);
            st = f.call(m_rm, op::Open, static_cast<void*>(key.data()), static_cast<int>(key.size()));
            // When this is true the file is already closed and its problem text filled in, so only
            // the status is left to change.
            if (st == status::Ok && fileLayoutRefused(f, m_rm, m_openProblem[static_cast<std::size_t>(i)]))
                st = status::NotAGameFile;
            else if (st != status::Ok)
                m_openProblem[static_cast<std::size_t>(i)] = m_rm.openProblem();
            else
                m_openProblem[static_cast<std::size_t>(i)] = converted;
        }
        m_openStatus[static_cast<std::size_t>(i)] = st;
        m_open[static_cast<std::size_t>(i)] = st == status::Ok;
        if (st == status::Ok) {
            if (f.id() == FileId::Race)
                guarded(m_prompter, [&] { LoadRaceArray(*this).showTo(m_prompter); });
            else if (f.id() == FileId::Class)
                guarded(m_prompter, [&] { LoadClassArray(*this).showTo(m_prompter); });
            continue;
        }
        std::string shown = trimRight(removeChar(f.path, std::string(1, '\0')));
        const std::string text = std::string("Form_Load, BOPEN, ") + f.kindWord() + ", Error: " + shown +
                                 "\r\n\r\n" + statusText(st) + "\r\n\r\nContinue Loading?";
        // The question is asked for the bank file too, but a No there does not stop the loading.
        // For another file, No leaves those opened so far open until closeAll.
        if (!m_prompter.askYesNo(text) && f.id() != FileId::Bank)
            return false;
    }
    return true;
}

void Game::closeAll()
{
    m_writes.clearJournal();
    for (auto& f : m_files)
        f->call(m_rm, op::Close);
    // Has to run before the stop below, as these closes still go through the record manager.
    closeLookupFiles();
    for (auto& problem : m_openProblem)
        problem.clear();
    m_open.fill(false);
    m_openStatus.fill(status::FileNotOpen);
    PositionBlock none;
    std::uint32_t zero = 0;
    m_rm.call(op::Stop, none, nullptr, zero, nullptr, 0, 0);
}

} // namespace gvt
