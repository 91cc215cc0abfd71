#pragma once

#include "core/rooms/mapgrid.h"

#include <QWidget>

class QCheckBox;
class QPushButton;

namespace gvt {

class Game;
class WindowHost;
class MapCanvas;
class RoomEditorHost;

// The map view: the rooms around the Room editor's shown room on a 41 x 41
// grid. Clicking a room moves the Room editor there; right-clicking draws
// the map again around the clicked room.
class MapView : public QWidget {
    Q_OBJECT
  public:
    MapView(Game& game, WindowHost& main, QWidget* parent = nullptr);

    // Builds the map around the Room editor's shown room at the current
    // starting cell, with the check boxes as they are now.
    void buildMap();

    const MapGrid& grid() const { return m_grid; }
    int startCell() const { return m_startCell; }
    MapCanvas* canvas() const { return m_canvas; }
    // A click on a cell as the mouse gives it.
    void clickCell(int cell, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    RoomEditorHost* roomHost() const;
    void toggleHidden();
    void showRoomAndPanels(int map, int room, bool focusRoomEditor);
    void fitFrame();

    Game& m_game;
    WindowHost& m_main;
    MapGrid m_grid;
    int m_startCell;
    bool m_hidden = false;
    bool m_placed = false;
    bool m_closed = false;
    MapCanvas* m_canvas;
    QPushButton* m_legend;
    QPushButton* m_hide;
    QPushButton* m_reload;
    QCheckBox* m_small;
    QCheckBox* m_noColors;
    QCheckBox* m_follow;
};

} // namespace gvt
