/*
 * Runs a list editor against the game's shared file buffer and working record, with the window
 * reached only through ListView. Loading reads the whole file into entries and selects one;
 * selecting runs the list click, which saves the shown record, fetches the wanted one and displays
 * it. Saving fetches the record again, lays the controls over it, packs it into the row and
 * updates the file. m_shown and m_shownIndex say which entry the controls belong to, so they
 * change only once a fetch has succeeded or the list is emptied.
 */
#include "core/editing/listsession.h"

#include "core/base/charset.h"
#include "core/base/codecs.h"
#include "core/base/prompter.h"
#include "core/editing/newrecord.h"
#include "core/game/game.h"
#include "core/game/recordidentity.h"
#include "core/records/workingrecord.h"
#include "core/storage/recordmanager.h"
#include "core/storage/status.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace gvt {

ListSession::ListSession(Game& game, const ListKind& kind, ListView& view)
    : m_game(game), m_kind(kind), m_view(view)
{
}

DatFile& ListSession::file()
{
    return m_game.file(m_kind.file);
}

WorkingRecord& ListSession::record()
{
    return m_game.record(fileDef(m_kind.file).record);
}

Prompter& ListSession::prompter()
{
    return m_game.prompter();
}

int ListSession::fetch(const ListEntry& entry)
{
    int st = 0;
    if (m_kind.keyField) {
        st = file().call(m_game.recordManager(), op::GetEqual, entry.key.data(),
                         static_cast<int>(entry.key.size()));
    } else {
        // The number's bytes are copied as they lie in memory, so on a little-endian machine 258
        // becomes 02 01 00 00, the order the key needs.
        std::uint8_t key[4];
        std::memcpy(key, &entry.number, sizeof key);
        st = file().call(m_game.recordManager(), op::GetEqual, key, m_kind.keyLength);
    }
    // Only a successful read is unpacked; after a failure the working record keeps its earlier
    // fields.
    if (st == status::Ok)
        m_game.rowToRecord(m_kind.file);
    return st;
}

bool ListSession::sameRecord(const ListEntry& entry, const RecordChange& change) const
{
    return RecordIdentity::of(m_kind.file).same(entry.key, change.key);
}

bool ListSession::sameRecord(const ListEntry& a, const ListEntry& b) const
{
    // An entry made from a number alone (a jump) has no key.
    if (a.key.empty() || b.key.empty())
        return !m_kind.keyField && a.number == b.number;
    return RecordIdentity::of(m_kind.file).same(a.key, b.key);
}

void ListSession::report(const char* prefix, int status)
{
    prompter().message(prefix + statusText(status));
}

void ListSession::display()
{
    m_shown = true;
    // A copy: lookups made while showing may refill the working records.
    const WorkingRecord shown = record();
    // The show's look-ups read each file once locked, as one view.
    ReadScope reads(m_game.recordManager());
    m_view.showRecord(shown);
}

std::vector<ListEntry> ListSession::readAll()
{
    std::vector<ListEntry> entries;
    DatFile& f = file();
    // The whole list from one view of the file, let go before a message.
    ReadScope reads(m_game.recordManager());
    int st = f.call(m_game.recordManager(), op::GetFirst);
    // Unlike in the loop below, end of file counts as a failure here and is reported.
    if (st != status::Ok) {
        reads.end();
        report(m_kind.fillFirstText, st);
        return entries;
    }
    WorkingRecord& rec = record();
    // Field positions are looked up once for the whole loop; -1 marks the one this kind does not
    // use.
    const int numberField = m_kind.keyField ? -1 : rec.layout().at("Number");
    const int keyField = m_kind.keyField ? rec.layout().at(m_kind.keyField) : -1;
    const int nameField = rec.layout().at(m_kind.nameField());
    const RecordIdentity& identity = RecordIdentity::of(m_kind.file);
    while (st == status::Ok) {
        m_game.rowToRecord(m_kind.file);
        ListEntry e;
        e.key = identity.keyOf(f.buffer);
        if (keyField < 0) {
            e.number = rec.integer(numberField);
            e.shownNumber = m_kind.numberUnsigned16 ? u16Read(static_cast<std::int16_t>(e.number)) : e.number;
        }
        e.name = cutAtNul(rec.text(nameField), m_kind.nameWidth);
        entries.push_back(std::move(e));
        st = f.call(m_game.recordManager(), op::GetNext);
        // One message for a failing read, and the entries read so far stay.
        if (st != status::Ok && st != status::EndOfFile) {
            reads.end();
            report(m_kind.fillNextText, st);
        }
    }
    return entries;
}

void ListSession::refreshEntries(const RecordChange& change)
{
    // Each fetch here refills the shared working record, so afterwards it need not hold the shown
    // one. Saving copes with that because it fetches its own record first.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (!sameRecord(m_entries[i], change))
            continue;
        // A record that no longer reads keeps its entry as it was; the
        // notice of its deletion reloads the list.
        if (fetch(m_entries[i]) != status::Ok)
            return;
        const WorkingRecord& rec = record();
        m_entries[i].name = cutAtNul(rec.text(m_kind.nameField()), m_kind.nameWidth);
        m_view.entryChanged(static_cast<int>(i), m_entries[i]);
    }
}

void ListSession::load()
{
    // Cleared before anything is selected: otherwise the list click would save the old controls
    // over whichever record now stands at the old index.
    m_shown = false;
    m_shownIndex = -1;
    m_entries.clear();
    m_view.setEntries(m_entries);
    m_view.setSelectedIndex(-1);
    guarded(prompter(), [&] {
        m_entries = readAll();
        m_view.setEntries(m_entries);
        if (m_entries.empty())
            return;
        select(m_view.jumpToLast() ? static_cast<int>(m_entries.size()) - 1 : 0);
    });
}

void ListSession::select(int index)
{
    m_view.setSelectedIndex(index);
    listClick();
}

void ListSession::listClick()
{
    // Taken before the save, so the click keeps its target even if the selection moves meanwhile.
    const int wanted = m_view.selectedIndex();
    const bool ran = guarded(prompter(), [&] {
        // The save has to come before the display, which overwrites the controls and with them the
        // only copy of the typed values.
        if (!saveShown()) {
            m_view.setSelectedIndex(shownIndex());
            return;
        }
        if (wanted < 0 || wanted >= static_cast<int>(m_entries.size()))
            return;
        if (const int st = fetch(m_entries[static_cast<std::size_t>(wanted)]); st != status::Ok) {
            report(m_kind.fetchText, st);
            m_view.setSelectedIndex(shownIndex());
            return;
        }
        // Moved only after the fetch succeeded, and before the display marks a record as shown.
        m_shownIndex = wanted;
        display();
    });
    if (!ran)
        m_view.setSelectedIndex(shownIndex());
}

void ListSession::gotoNumber(std::int32_t number)
{
    ListEntry like;
    like.number = number;
    selectSame(like);
}

void ListSession::selectSame(const ListEntry& like)
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (sameRecord(m_entries[i], like)) {
            // An entry already selected is not clicked again, which would save the shown record
            // for nothing.
            if (static_cast<int>(i) != m_view.selectedIndex())
                select(static_cast<int>(i));
            return;
        }
    }
}

ListSession::SaveResult ListSession::saveEntry(int index)
{
    // The fetch brings in the stored value of fields the controls do not cover and positions the
    // file for the update.
    if (const int st = fetch(m_entries.at(static_cast<std::size_t>(index))); st != status::Ok) {
        report(m_kind.saveFetchText, st);
        return st == status::KeyNotFound ? SaveResult::Missing : SaveResult::FetchFailed;
    }
    m_view.copyToRecord(record());
    m_game.recordToRow(m_kind.file);
    // Has to be said before the write it describes.
    if (!m_view.hasTypedChanges())
        m_game.writes().markIncidental();
    if (const int st = m_game.writes().write(file(), op::Update); st != status::Ok) {
        report(m_kind.saveUpdateText, st);
        return SaveResult::UpdateFailed;
    }
    // Shows the record again as it was just written, so the controls match what was stored.
    display();
    return SaveResult::Saved;
}

bool ListSession::saveShown()
{
    if (!m_shown)
        return true;
    SaveResult r = SaveResult::FetchFailed;
    if (!guarded(prompter(), [&] { r = saveEntry(m_shownIndex); }))
        return false;
    // A missing record lets the move go on, since no later save could succeed; a failed fetch or
    // update stops it.
    return r == SaveResult::Saved || r == SaveResult::Missing;
}

void ListSession::save()
{
    if (!m_shown)
        return;
    if (m_kind.saveButtonOnlySaves) {
        saveShown();
        return;
    }
    guarded(prompter(), [&] {
        if (m_kind.saveButtonSavesFirst && saveEntry(m_shownIndex) != SaveResult::Saved)
            return;
        listClick();
    });
}

void ListSession::discard()
{
    if (!m_shown)
        return;
    // Nothing is saved first: displaying the stored record is what drops the typed values.
    guarded(prompter(), [&] {
        const int index = m_view.selectedIndex();
        if (index < 0 || index >= static_cast<int>(m_entries.size()))
            return;
        if (const int st = fetch(m_entries[static_cast<std::size_t>(index)]); st != status::Ok) {
            report(m_kind.fetchText, st);
            m_view.setSelectedIndex(shownIndex());
            return;
        }
        m_shownIndex = index;
        display();
    });
}

std::string ListSession::nextNumberText() const
{
    // Starting at 0 makes an empty list offer 1. The 64-bit sum lets a highest number of
    // 2147483647 give 2147483648 instead of overflowing.
    std::int64_t highest = 0;
    for (const ListEntry& e : m_entries)
        highest = std::max<std::int64_t>(highest, e.shownNumber);
    return std::to_string(highest + 1);
}

std::size_t ListSession::nameFieldWidth()
{
    const RecordLayout& layout = record().layout();
    return layout.fields()[static_cast<std::size_t>(layout.at(m_kind.nameField()))].packing.length;
}

bool ListSession::askNewName(std::string& name)
{
    const std::size_t width = nameFieldWidth();
    for (;;) {
        const std::string answer = prompter().input(m_kind.namePrompt, m_kind.nameTitle, m_kind.newName);
        if (answer.empty())
            return false;
        // Converted before measuring, because the limit counts stored bytes and a UTF-8 answer can
        // be longer than its stored form.
        name = utf8ToBytes(answer);
        if (name.size() <= width)
            break;
        prompter().message(listtext::NameTooLong + std::to_string(width) + listtext::NameTooLongEnd);
    }
    const std::size_t first = name.find_first_not_of(' ');
    // An answer of spaces alone becomes an empty name, yet still counts as given, so the insert
    // goes on.
    name = first == std::string::npos ? std::string() : name.substr(first);
    return true;
}

void ListSession::insert()
{
    guarded(prompter(), [&] {
        if (!saveShown())
            return;
        // Needs a kind with an insertPrompt: a std::string cannot be built from the null that
        // Users holds.
        const std::string answer =
            prompter().input(std::string(m_kind.insertPrompt) + listtext::InsertHint, m_kind.insertTitle,
                             m_kind.insertOffersNextNumber ? nextNumberText() : std::string("0"));
        if (answer.empty())
            return;
        const std::int32_t number = insertNumber(m_kind.file, answer);
        std::string name = m_kind.newName;
        // Asked before the working record is touched, so giving up here changes nothing.
        if (m_kind.namePrompt && !askNewName(name))
            return;
        // Every other field stays as last read, so the new record starts as a
        // copy of the one shown.
        WorkingRecord& rec = record();
        rec.setInteger("Number", number);
        rec.setText(m_kind.nameField(), editorText(name, nameFieldWidth()));
        prepareNewRecord(m_kind.file, rec);
        m_game.recordToRow(m_kind.file);
        if (const int st = m_game.writes().write(file(), op::Insert); st != status::Ok) {
            report(listtext::InsertError, st);
            return;
        }
        load();
    });
}

void ListSession::remove()
{
    if (!m_shown)
        return;
    guarded(prompter(), [&] {
        const int index = m_shownIndex;
        // A failed update does not stop the delete: the record was found, so it can still be
        // removed.
        if (const SaveResult r = saveEntry(index); r == SaveResult::FetchFailed || r == SaveResult::Missing)
            return;
        if (!prompter().askYesNo(m_kind.deleteQuestion, m_kind.deleteTitle))
            return;
        // Positioned on the record again: the question may have let other
        // windows move the file.
        int st = fetch(m_entries.at(static_cast<std::size_t>(index)));
        if (st == status::Ok)
            st = m_game.writes().write(file(), op::Delete);
        if (st != status::Ok) {
            report(listtext::DeleteError, st);
            return;
        }
        load();
    });
}

bool ListSession::close()
{
    if (!m_shown)
        return true;
    // The save's result is ignored on purpose of closing; only steps that broke off, as on a value
    // that does not fit, keep the window open.
    if (!guarded(prompter(), [&] { saveEntry(m_shownIndex); }))
        return false;
    m_shown = false;
    return true;
}

} // namespace gvt
