#pragma once

#include "core/game/changenotifier.h"
#include "core/rooms/roomsession.h"
#include "gui/editors/form/bindingtable.h"
#include "gui/rooms/roomwindows.h"

#include <QWidget>

#include <map>
#include <string>

class QLineEdit;
class QPushButton;

namespace gvt {

class Game;
class MainWindow;

// The Room editor: one room at a time, moved through in key order or by its
// two-part key, saved before every move. It owns the room the map windows
// work on.
class RoomEditor : public QWidget, public RoomView, public RoomEditorHost {
    Q_OBJECT
  public:
    RoomEditor(Game& game, MainWindow& main, QWidget* parent = nullptr);
    ~RoomEditor() override;

    // The opening read; run once the window is built.
    void load();
    RoomSession& session() { return m_session; }
    // Saves typed values of the shown room (Edit > Undo does so first);
    // false when they could not be saved and stay in the controls.
    Q_INVOKABLE bool saveShownRecord();

    // RoomView
    bool hasTypedChanges() const override { return m_modified; }
    void showRecord(const WorkingRecord& record) override;
    void copyToRecord(WorkingRecord& record) override;
    void copySavedFields(const WorkingRecord& from, WorkingRecord& to) const override;
    std::string fieldText(std::string_view field) const override;
    std::string gotoMapText() const override;
    std::string gotoRoomText() const override;

    // RoomEditorHost
    int shownMap() const override;
    int shownRoom() const override;
    QString shownName() const override;
    bool isRoomShown() const override { return m_session.recordShown(); }
    bool saveShownRoom() override;
    bool hasTypedValues() const override { return m_modified && m_session.recordShown(); }
    bool gotoRoom(int map, int room) override;
    bool showStoredRoom(int map, int room) override;
    void setMapEditorOpen(bool open) override;
    bool mapEditorOpen() const override { return m_mapEditorOpen; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    QWidget* buildButtons();
    void addDescriptionButtons();
    void setRecordModified(bool modified);
    // Redraws an open map editor's exits.
    void loadExits();
    void openMapEditor();
    void openMapView();
    void clearDescription();
    void followChanges();
    void applyChange(ChangeKind kind);
    int shownKeyPart(std::string_view field) const;

    Game& m_game;
    MainWindow& m_main;
    RoomSession m_session;
    BindingTable m_bindings;
    std::map<std::string, QLineEdit*> m_fieldBoxes;
    QLineEdit* m_gotoMap = nullptr;
    QLineEdit* m_gotoRoom = nullptr;
    bool m_modified = false;
    bool m_mapEditorOpen = false;
    ChangeNotifier::Subscription m_changes;
    bool m_changeQueued = false;
};

} // namespace gvt
