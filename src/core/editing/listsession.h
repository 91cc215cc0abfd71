#pragma once

#include "core/editing/listkind.h"
#include "core/editing/listview.h"
#include "core/game/recordchange.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gvt {

class DatFile;
class Game;
class Prompter;
class WorkingRecord;

// The record behaviour of a list editor: the whole file listed as number and
// name, the selected record shown, and the shown record written back before
// the selection moves, an insert, or the window closes.
//
// The shown record is the one entry whose fields the controls hold. A fetch
// that fails keeps it (and the selection) where it was, so the fields are
// never saved over another record; with no record shown, Save, Discard and
// Delete do nothing.
//
// The file's position is shared with every lookup and window, so each write
// fetches its record again by number first.
class ListSession {
  public:
    // Missing: the shown record is no longer in the file (another program
    // deleted it), so there is nothing to keep the typed values for.
    enum class SaveResult { Saved, Missing, FetchFailed, UpdateFailed };

    ListSession(Game& game, const ListKind& kind, ListView& view);
    virtual ~ListSession() = default;
    ListSession(const ListSession&) = delete;
    ListSession& operator=(const ListSession&) = delete;

    const ListKind& kind() const { return m_kind; }
    const std::vector<ListEntry>& entries() const { return m_entries; }
    bool recordShown() const { return m_shown; }
    // The entry whose record the controls show; -1 for none.
    int shownIndex() const { return m_shown ? m_shownIndex : -1; }

    // Fills the list (nothing shown meanwhile) and selects the first entry,
    // or the last with "Jump to Last".
    void load();
    // Selects an entry and runs the list click.
    void select(int index);
    // The list click: the shown record saved, the selected one shown. A save
    // that fails (a typed value that does not fit, a file another program
    // holds) ends it with the selection put back and the typed values kept.
    void listClick();
    // Reads the name of every entry of the changed record again, and tells
    // the view. Nothing is shown or saved.
    void refreshEntries(const RecordChange& change);
    // Selects the first entry of that number; nothing happens without one.
    void gotoNumber(std::int32_t number);
    // Selects the first entry of the same record as `like` (same number, or
    // same key); nothing happens without one.
    void selectSame(const ListEntry& like);
    // Whether an entry is the record a change notice is about.
    bool sameRecord(const ListEntry& entry, const RecordChange& change) const;
    bool sameRecord(const ListEntry& a, const ListEntry& b) const;

    void save();
    void discard();
    // Saves the shown record first; a failed save stops it like a list click.
    void insert();
    void remove();
    // The closing steps: the shown record saved. False when a typed value
    // did not fit: the window then stays open with the typed values, to be
    // put right or discarded. Any other failure has been shown and cannot be
    // put right by the user, so the window may close.
    bool close();

    // The save that every move starts with (and Edit > Undo): the shown
    // record saved, its failure shown. False when the move must stop, the
    // typed values kept; true with nothing shown or the record gone.
    bool saveShown();

    // The save routine on an entry. A typed value that does not fit throws
    // RuntimeError before anything is written.
    SaveResult saveEntry(int index);

  protected:
    Game& game() { return m_game; }
    ListView& view() { return m_view; }
    DatFile& file();
    WorkingRecord& record();
    Prompter& prompter();
    // Get equal on the entry's record, unpacked into the working record.
    int fetch(const ListEntry& entry);
    void report(const char* prefix, int status);
    void display();

  private:
    std::vector<ListEntry> readAll();
    // Insert's default answer for kinds that offer the next number.
    std::string nextNumberText() const;
    // The name prompt, asked again while the answer is too long; false when
    // it was left empty. The name comes back in the file's code page, its
    // leading spaces gone (editorText drops the trailing ones).
    bool askNewName(std::string& name);
    // The stored width of the kind's name field.
    std::size_t nameFieldWidth();

    Game& m_game;
    const ListKind& m_kind;
    ListView& m_view;
    std::vector<ListEntry> m_entries;
    bool m_shown = false;
    int m_shownIndex = -1;
};

} // namespace gvt
