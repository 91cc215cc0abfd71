#pragma once

#include "core/rooms/mapediting.h"
#include "gui/rooms/roomwindows.h"

#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;

namespace gvt {

class Game;
class WindowHost;

// The map editor: walks the room file through exits with direction
// buttons or the keypad, creating and linking rooms where there are none.
// The Room editor shows the room it stands in.
class MapEditorWindow : public QWidget, public MapEditorPanel, public MapEditorSeat {
    Q_OBJECT
  public:
    MapEditorWindow(Game& game, WindowHost& main, QWidget* parent = nullptr);
    ~MapEditorWindow() override;

    void loadExits() override;
    bool keypadMode() const { return m_keypad; }
    MapEditing& editing() { return *m_editing; }
    // A direction button or key.
    void moveTo(int direction);

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // The room the editor stands in, moved through the Room editor.
    std::int32_t shownMap() const override;
    std::int32_t shownRoom() const override;
    bool saveShown() override;
    void showRoom(std::int32_t map, std::int32_t room) override;

  private:
    RoomEditorHost* host() const;
    void setKeypad(bool on);
    void setSmallForm(bool small);
    bool bigFormFits() const;
    void showSwitches();
    void takeNextNew();
    void showNextNew();
    QWidget* buildMiniMap();
    QWidget* buildMarkers();

    Game& m_game;
    WindowHost& m_main;
    std::unique_ptr<MapEditing> m_editing;
    bool m_keypad = true;
    bool m_placed = false;
    bool m_closed = false;
    // The small form was taken because the big one does not fit the work
    // area, not by the person: the stored choice stays as it was.
    bool m_smallToFit = false;
    std::array<QCheckBox*, MapSwitchCount> m_switches{};
    QLineEdit* m_next;
    QLineEdit* m_gotoMap;
    QLineEdit* m_gotoRoom;
    QPushButton* m_goto;
    QPushButton* m_keypadButton;
    QRadioButton* m_small;
    QRadioButton* m_big;
    QWidget* m_gotoRow;
    QGroupBox* m_miniMap;
    QWidget* m_markers;
    std::array<QFrame*, 11> m_panels{};
    std::array<QLabel*, 10> m_info{}, m_names{}, m_types{};
    QLabel* m_centreInfo = nullptr;
    QLabel* m_centreName = nullptr;
    QLabel* m_exits = nullptr;
    std::array<QFrame*, 11> m_marks{};
};

} // namespace gvt
