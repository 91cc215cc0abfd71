#pragma once

#include "core/editing/listsession.h"
#include "core/editing/listview.h"
#include "core/game/changenotifier.h"
#include "gui/editors/form/bindingtable.h"
#include "gui/editors/form/formfield.h"
#include "gui/editors/recordeditorwindow.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace gvt {

class Game;
class WindowHost;

// The window of a list editor: the search box `txtSearch` over the list
// `lstDatabase`, "Jump to Last" and the Insert, Delete, Save and Discard
// buttons on the left, the kind's fields on the right. The record behaviour
// is the session's; each editor adds its fields and binds them.
class ListEditor : public RecordEditorWindow, public ListView {
    Q_OBJECT
  public:
    ~ListEditor() override;

    ListSession& session() { return *m_session; }
    bool hasTypedChanges() const override { return recordModified(); }
    // Shows the record of that number (GotoItem and its like).
    void gotoNumber(std::int32_t number);
    void setEntries(const std::vector<ListEntry>& entries) override;
    void entryChanged(int index, const ListEntry& entry) override;
    int selectedIndex() const override;
    void setSelectedIndex(int index) override;
    bool jumpToLast() const override;
    void showRecord(const WorkingRecord& record) override;
    void copyToRecord(WorkingRecord& record) override;
    void copyShownToRecord(WorkingRecord& record) override;

  protected:
    // Makes the session of the window; by default a plain list session.
    using SessionMaker = std::function<std::unique_ptr<ListSession>(Game&, ListView&)>;
    ListEditor(Game& game, WindowHost& host, const ListKind& kind, QWidget* parent = nullptr,
               const SessionMaker& makeSession = {});

    WindowHost& host() { return m_host; }
    BindingTable& bindings() { return m_bindings; }

    // Makes the kind's fields from its form table, binds them in `storeOrder`
    // and puts them beside the list.
    void buildForm(const FormTable& table, std::vector<std::string> storeOrder = {});
    // A frame the form table names, or null: where an editor adds what the
    // table does not declare.
    QGroupBox* frame(const char* name) const;
    // Puts fields built otherwise beside the list.
    void addFields(QWidget* fields);
    // A button under the list, in the grid of Insert, Delete, Save and
    // Discard (Insert takes row 0, column 0 for kinds that have one).
    QPushButton* addButton(const char* name, const QString& caption, int row, int column);
    // Fills the list and shows its first (or last) record: run once the
    // fields are built and bound.
    void load();
    // What the display routine shows beyond the bound fields.
    virtual void showExtras(const WorkingRecord& record);
    bool recordShown() const override;
    bool saveShown() override;
    bool closeSession() override;
    // Another write to this file (an undo, another window) re-shows the
    // shown record and, when records came or went, the list; never over
    // typed, unsaved values.
    bool noticed(const RecordChange& change) override;
    void applyChanges() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void searchKeyReleased(const QKeyEvent& key);
    QString entryText(const ListEntry& entry) const;
    // What the search box compares its prefix with.
    QString searchText(const QString& entryText) const;
    // Typing in controls no binding follows marks the record too.
    void followTyping();

    WindowHost& m_host;
    std::unique_ptr<ListSession> m_session;
    BindingTable m_bindings;
    QLineEdit* m_search;
    QListWidget* m_list;
    QCheckBox* m_jumpLast;
    QGridLayout* m_buttons;
    std::map<QString, QGroupBox*> m_frames;
    std::vector<QString> m_searchNames;
    QString m_prefix;
    // The box's text when the last search ended: a key that leaves it as it
    // is (Tab, Shift) does not search.
    QString m_searchedText;
    bool m_settingSelection = false;

    bool m_reloadList = false;
    bool m_reshow = false;
    std::vector<RecordChange> m_renamed;
};

} // namespace gvt
