#pragma once

#include <QString>

namespace gvt {

// The Room editor owns the room being worked on: the map view and the map
// editor have no record of their own and move it only through this. Each of
// these windows is a registered child of the main window; a window finds the
// other by its form name (WindowHost::window) and a dynamic_cast.
inline constexpr const char* RoomEditorForm = "frmRoom";
inline constexpr const char* MapViewForm = "frmMap";
inline constexpr const char* MapEditorForm = "frmMapEditor";
inline constexpr const char* MapLegendForm = "frmMapLegend";

class RoomEditorHost {
  public:
    virtual ~RoomEditorHost() = default;

    // The key and name of the shown room, as the boxes hold them.
    virtual int shownMap() const = 0;
    virtual int shownRoom() const = 0;
    virtual QString shownName() const = 0;
    // Set once a room has been shown; cleared when the opening read failed.
    virtual bool isRoomShown() const = 0;
    // Saves the shown room; false (the user told why) when it could not be
    // saved, and the typed values stay in the controls.
    virtual bool saveShownRoom() = 0;
    // Values were typed into the shown room and not saved yet: showing the
    // stored room now would drop them.
    virtual bool hasTypedValues() const = 0;
    // Fills the goto boxes and presses Goto: the shown room is saved first
    // and the room of that key shown. False when nothing moved.
    virtual bool gotoRoom(int map, int room) = 0;
    // Reads the room of that key and shows it WITHOUT saving the shown room
    // first: the map editor calls it right after writing rooms itself, when
    // a save of the controls would write the old exits back over its new
    // ones. False, with "cmdGoto_Click(), BGETEQUAL, Room, Error: " and the
    // status text shown, when it could not be read.
    virtual bool showStoredRoom(int map, int room) = 0;
    // The map editor switches the editor's moving buttons off while it is
    // open, and on again when it closes.
    virtual void setMapEditorOpen(bool open) = 0;
    virtual bool mapEditorOpen() const = 0;
};

// What the Room editor asks of an open map editor.
class MapEditorPanel {
  public:
    virtual ~MapEditorPanel() = default;
    // Redraws the exits and the mini map of the Room editor's shown room.
    virtual void loadExits() = 0;
};

} // namespace gvt
