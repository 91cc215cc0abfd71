#pragma once

#include "core/game/changenotifier.h"
#include "core/game/datfile.h"
#include "core/game/recordchange.h"

#include <QWidget>

namespace gvt {

class Game;
class SequentialSession;

// What every editor window of a kind's records shares, whatever its shape
// (a list beside the fields, First/Previous/Next/Last, a room, a textblock):
// the game and the kind's file, the modified mark on the window's frame,
// the save of typed values, the close, and following the writes of other
// windows and runs to the kind's file.
//
// The main window reaches an editor through this class alone.
class RecordEditorWindow : public QWidget {
    Q_OBJECT
  public:
    // Whether the shown record has typed, unsaved changes.
    bool recordModified() const { return m_modified; }
    FileId file() const { return m_file; }
    // Saves the typed values of the shown record (Edit > Undo, a settings
    // change and the tools that close windows do so first). With nothing
    // typed nothing is written. False when they could not be saved and stay
    // in the controls, the reason shown.
    bool saveShownRecord();

  protected:
    RecordEditorWindow(Game& game, FileId file, QWidget* parent);

    Game& game() const { return m_game; }
    // Marks the window's frame while the shown record has typed, unsaved
    // changes; the editor's own title stays the kind's caption.
    void setRecordModified(bool modified);

    // The session's part of the contract.
    virtual bool recordShown() const = 0;
    // Saves the shown record's typed values; false when refused.
    virtual bool saveShown() = 0;
    // The session's close: saves or asks; false keeps the window open.
    virtual bool closeSession() = 0;
    // Windows that work through this one close before it (the map editor
    // before the Room editor); false keeps both open.
    virtual bool closeCompanionsFirst() { return true; }
    // After the window has accepted its close.
    virtual void closed() {}

    // Starts following writes to the kind's file: `noticed` sees each one
    // as it is written and says whether the window must act on it; `apply`
    // then runs once, after the step that wrote has finished (which may be
    // this window's own), however many notices came.
    void followChanges();
    virtual bool noticed(const RecordChange& change) = 0;
    virtual void applyChanges() = 0;
    // For windows showing one record of a sequential session: a write to
    // the shown record (the same key 0, or many records at once) shows it
    // again, or the first record when it was deleted.
    bool noticedByShown(const SequentialSession& session, const RecordChange& change);
    void showAgain(SequentialSession& session);

    void closeEvent(QCloseEvent* event) final;

  private:
    Game& m_game;
    FileId m_file;
    bool m_modified = false;
    bool m_changeQueued = false;
    bool m_shownDeleted = false;
    ChangeNotifier::Subscription m_changes;
};

} // namespace gvt
