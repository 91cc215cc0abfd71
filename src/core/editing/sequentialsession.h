#pragma once

#include "core/editing/sequentialkind.h"
#include "core/records/workingrecord.h"

#include <functional>
#include <string>

namespace gvt {

class DatFile;
class Game;
class Prompter;
class SequentialView;

// The record behaviour of a sequential editor: one record of a game file on
// screen, moved through in key order or fetched by key, and written back
// before every move, insert and close whether or not it was changed.
//
// The file's position is shared with every lookup and window, so the shown
// record is fetched again by its key before each write; that fetch is also
// what makes Next and Previous move from the record on screen.
//
// A save that fails (the record no longer fetches, a typed value does not
// fit, the update fails) stops the action that called it: the controls keep
// the typed values and Discard is the way to drop them.
class SequentialSession {
  public:
    SequentialSession(Game& game, SequentialKind kind, SequentialView& view);

    const SequentialKind& kind() const { return m_kind; }
    bool recordShown() const { return m_shown; }
    // The record as last shown.
    const WorkingRecord& shownRecord() const { return m_shownRecord; }

    // The opening read: the first record, or the flag cleared.
    void load();
    void first();
    void previous();
    void next();
    void last();
    void gotoRecord();
    // Goto with another key than the goto box's (a jump along a link): the
    // key is taken after the shown record is saved.
    void gotoRecord(const std::function<KeyBuffer(const SequentialView&)>& key);
    // The Save button.
    void save();
    // Shows the stored record again without saving. When it can no longer be
    // read the record counts as not shown, so the window can move and close.
    void discard();
    void insert();
    void remove();
    // The closing steps; false when the shown record could not be saved and
    // the window should stay open.
    bool close();

    // The save step: fetches the shown record by its key, sets the fields the
    // window edits from the controls, updates it and shows it again. False
    // when nothing was written.
    bool saveShown();
    // Shows the record in the file's record buffer.
    void display();

  private:
    DatFile& file();
    WorkingRecord& record();
    Prompter& prompter();
    int fetch(const KeyBuffer& key);
    void report(const std::string& prefix, int status);
    void move(int operation, const std::string& failure);
    void reportMove(const std::string& prefix, int status, const std::string& wholeText, int wholeStatus);
    void reshow();
    void reportReshow(int status);

    Game& m_game;
    SequentialKind m_kind;
    SequentialView& m_view;
    // The record as last shown; keys that the controls do not show come from it.
    WorkingRecord m_shownRecord;
    bool m_shown = false;
};

} // namespace gvt
