#pragma once

#include <string>
#include <vector>

namespace gvt {

class DatFile;
class Game;
class Prompter;
class WorkingRecord;

// One player character in the User editor's list.
struct UserEntry {
    std::string firstName; // stored bytes up to the first NUL
    std::string bbsName;   // stored bytes up to the first NUL
    std::string key;       // the 30 stored key bytes
};

// What the User editor's window offers its record logic.
class UserView {
  public:
    virtual ~UserView() = default;
    // Whether the person typed into the shown user since it was shown.
    virtual bool hasTypedChanges() const { return true; }
    virtual void setEntries(const std::vector<UserEntry>& entries) = 0;
    virtual int selectedIndex() const = 0;
    // Moves the selection without running the list click.
    virtual void setSelectedIndex(int index) = 0;
    virtual bool jumpToLast() const = 0;
    virtual void showRecord(const WorkingRecord& record) = 0;
    // Copies the window into the record just read. A value that does not fit
    // throws RuntimeError; nothing is written then.
    virtual void copyToRecord(WorkingRecord& record) = 0;
};

// The record behaviour of the User editor: every character listed by first
// name and account, the selected one shown, the shown one saved before the
// selection moves or the window closes, deleted, or copied to another
// account. A character is found by its account name (the key), which each
// entry carries, so a first name holding " - " cannot mislead it.
class UserSession {
  public:
    enum class SaveResult { Saved, Missing, FetchFailed, UpdateFailed };

    UserSession(Game& game, UserView& view);

    const std::vector<UserEntry>& entries() const { return m_entries; }
    bool recordShown() const { return m_shown; }
    // The key of the shown character; empty with none shown.
    const std::string& shownKey() const { return m_shownKey; }
    int shownIndex() const;

    void load();
    void select(int index);
    // Saves the shown character, then shows the selected one. A failed save
    // puts the selection back and keeps the typed values.
    void listClick();
    void save();
    void discard();
    void remove();
    void copy();
    // False when a typed value did not fit: the window stays open.
    bool close();
    // False when a move must stop (the typed values stay).
    bool saveShown();
    // Throws RuntimeError before anything is written when a value does not fit.
    SaveResult saveShownUser();

  private:
    DatFile& file();
    WorkingRecord& record();
    Prompter& prompter();
    int fetch(const std::string& key);
    void report(const char* prefix, int status);
    void display();
    std::vector<UserEntry> readAll();
    // The copy to another account once the shown user is saved.
    void copyTo(const std::string& answer);

    Game& m_game;
    UserView& m_view;
    std::vector<UserEntry> m_entries;
    bool m_shown = false;
    std::string m_shownKey;
};

} // namespace gvt
