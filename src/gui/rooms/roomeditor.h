#pragma once

#include "gui/editors/recordeditorwindow.h"
#include "core/rooms/roomsession.h"
#include "gui/editors/form/bindingtable.h"
#include "gui/rooms/roomwindows.h"

#include <QWidget>

#include <map>
#include <vector>
#include <string>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace gvt {

class Game;
class WindowHost;

// The Room editor: one room at a time, moved through in key order or by its
// two-part key, saved before every move. It owns the room the map windows
// work on.
class RoomEditor : public RecordEditorWindow, public RoomView, public RoomEditorHost {
    Q_OBJECT
  public:
    RoomEditor(Game& game, WindowHost& main, QWidget* parent = nullptr);
    ~RoomEditor() override;

    // The opening read; run once the window is built.
    void load();
    RoomSession& session() { return m_session; }

    // RoomView
    bool hasTypedChanges() const override { return recordModified(); }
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
    bool hasTypedValues() const override { return recordModified() && m_session.recordShown(); }
    bool gotoRoom(int map, int room) override;
    bool showStoredRoom(int map, int room) override;
    void setMapEditorOpen(bool open) override;
    bool mapEditorOpen() const override { return m_mapEditorOpen; }

  protected:
    bool recordShown() const override { return m_session.recordShown(); }
    bool saveShown() override { return m_session.base().saveShown(); }
    bool closeSession() override { return m_session.base().close(); }
    // The map editor works through this window: it closes first.
    bool closeCompanionsFirst() override;
    // Another write to the shown room (an undo, another window) shows it
    // again; never over typed, unsaved values.
    bool noticed(const RecordChange& change) override { return noticedByShown(m_session.base(), change); }
    void applyChanges() override { showAgain(m_session.base()); }
    bool event(QEvent* event) override;

  private:
    QWidget* buildButtons();
    void addDescriptionButtons(QGroupBox* description);
    // Redraws an open map editor's exits.
    void loadExits();
    void openMapEditor();
    void openMapView();
    void clearDescription();
    int shownKeyPart(std::string_view field) const;

    WindowHost& m_main;
    RoomSession m_session;
    BindingTable m_bindings;
    std::map<std::string, QLineEdit*> m_fieldBoxes;
    std::vector<QLineEdit*> m_descLines;
    // The buttons the map editor switches off while it is open.
    std::vector<QPushButton*> m_moving;
    QLineEdit* m_gotoMap = nullptr;
    QLineEdit* m_gotoRoom = nullptr;
    bool m_mapEditorOpen = false;
};

} // namespace gvt
