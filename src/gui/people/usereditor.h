#pragma once

#include "core/editing/userinventory.h"
#include "core/editing/usersession.h"
#include "gui/editors/form/bindingtable.h"

#include <QString>
#include <QWidget>

#include <vector>

class QCheckBox;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QTabWidget;
class QTreeWidget;

namespace gvt {

class Game;
class MainWindow;

// frmUser: every player character listed by first name and account, the
// selected one's fields on seven tabs, with Save, Discard, Delete and Copy
// to another account. There is no Insert: characters are made in the game.
class UserEditor : public QWidget, public UserView {
    Q_OBJECT
  public:
    UserEditor(Game& game, MainWindow& main, QWidget* parent = nullptr);
    ~UserEditor() override;

    UserSession& session() { return m_session; }
    // Saves typed values of the shown user (Edit > Undo does so first);
    // false when they could not be saved and stay in the controls.
    Q_INVOKABLE bool saveShownRecord();

    bool hasTypedChanges() const override { return m_modified; }
    void setEntries(const std::vector<UserEntry>& entries) override;
    int selectedIndex() const override;
    void setSelectedIndex(int index) override;
    bool jumpToLast() const override;
    void showRecord(const WorkingRecord& record) override;
    void copyToRecord(WorkingRecord& record) override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* buildFields();
    QWidget* buildLists();
    QWidget* buildSpellbook();
    void addButtons();
    // The item, key and spell lists from the window's copies.
    void showLists();
    void editSlot(QTreeWidget* list, bool (UserInventory::*edit)(int, Prompter&));
    void clearSlots(void (UserInventory::*clear)());
    void clearBoxes(const char* number, const char* name, int count, const char* extra1 = nullptr,
                    const char* extra2 = nullptr);
    void setRecordModified(bool modified);
    void searchKeyReleased(const QKeyEvent& key);
    QLineEdit* box(const QString& name) const;

    Game& m_game;
    MainWindow& m_main;
    UserSession m_session;
    BindingTable m_bindings;
    UserInventory m_inventory;
    QTabWidget* m_tabs = nullptr;
    QLineEdit* m_search;
    QListWidget* m_list;
    QCheckBox* m_jumpLast;
    QTreeWidget* m_items = nullptr;
    QTreeWidget* m_keys = nullptr;
    QTreeWidget* m_spells = nullptr;
    QString m_prefix;
    QString m_searchedText;
    bool m_settingSelection = false;
    bool m_modified = false;
};

} // namespace gvt
