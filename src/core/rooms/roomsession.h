#pragma once

#include "core/editing/sequentialsession.h"
#include "core/editing/sequentialview.h"

#include <cstdint>
#include <string>

namespace gvt {

// What the Room editor's window offers beyond a sequential editor's: two
// goto boxes, map and room. The key of the shown room is the text of the
// controls showing "Map Number" and "Room Number".
class RoomView : public SequentialView {
  public:
    std::string gotoText() const override { return {}; }
    virtual std::string gotoMapText() const = 0;
    virtual std::string gotoRoomText() const = 0;
    // Copy 2 Exist: the stored bytes of every field the window saves, from
    // the shown room (saved first) to another.
    virtual void copySavedFields(const WorkingRecord& from, WorkingRecord& to) const = 0;
};

// The sequential behaviour of the Room editor: its file, texts and keys.
SequentialKind roomEditorKind();

// The Room editor's record behaviour: the sequential editor's moves, saves
// and delete, and the room's own steps, each saving the shown room first. A
// save that fails stops the step that called it; the typed values stay.
class RoomSession {
  public:
    RoomSession(Game& game, RoomView& view);

    SequentialSession& base() { return m_base; }
    bool recordShown() const { return m_base.recordShown(); }

    // Goto on the goto boxes; true when the room was shown.
    bool gotoRoom();
    // Shows the stored room of that key without saving the shown one first
    // (its boxes may hold exits another window has just rewritten).
    bool showStored(std::int32_t map, std::int32_t room);
    // The room numbered one above or below the shown one, on its map.
    bool step(int delta);
    // Insert: the shown room, as just saved, under a new key with the name
    // "New Room" and no current monsters.
    void insert();
    // Copy 2 New: the controls' room under a new key, without current monsters.
    void copyToNew();
    // Copy 2 Exist: the controls' room over an existing one, which keeps its
    // key and the fields the window does not show; no current monsters.
    void copyToExisting();
    // "Copy to ...": the seven description lines over an existing room's.
    void copyDescription();

  private:
    DatFile& file();
    int fetch(const KeyBuffer& key);
    void report(const std::string& prefix, int status);
    bool saveFirst();
    // The shown map and room as the controls hold them. May throw.
    std::int32_t shownMap() const;
    std::int32_t shownRoom() const;
    // Asks for a map and then a room number (defaults: the shown map and the
    // shown room + 1); false when either answer is empty.
    bool askKey(const std::string& mapPrompt, const std::string& roomPrompt, const std::string& title,
                std::int32_t& map, std::int32_t& room);
    // Inserts the working record as a new room and shows it.
    void insertWorkingRecord();
    // Reads the room of that key, lets `change` set it from the controls and
    // updates it; shows it when written.
    template <class Change> void overwrite(std::int32_t map, std::int32_t room, Change change);

    Game& m_game;
    RoomView& m_view;
    SequentialSession m_base;
};

} // namespace gvt
