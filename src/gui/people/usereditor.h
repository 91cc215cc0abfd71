#pragma once

#include "core/editing/userinventory.h"
#include "core/editing/usersession.h"
#include "gui/editors/list/listeditor.h"

#include <QString>

#include <memory>

class QLineEdit;
class QTabWidget;
class QTreeWidget;

namespace gvt {

class FormBuilder;
class Game;
class WindowHost;

// frmUser: every player character listed by first name and account, the
// selected one's fields on seven tabs, with Save, Discard, Delete and Copy
// to another account. There is no Insert: characters are made in the game.
class UserEditor : public ListEditor {
    Q_OBJECT
  public:
    UserEditor(Game& game, WindowHost& main, QWidget* parent = nullptr);
    ~UserEditor() override;

    UserSession& session() { return static_cast<UserSession&>(ListEditor::session()); }

  private:
    QWidget* buildFields();
    QWidget* buildLists();
    QWidget* buildSpellbook();
    // The item, key and spell lists from the window's copies.
    void showLists();
    void editSlot(QTreeWidget* list, bool (UserInventory::*edit)(int, Prompter&));
    void clearSlots(void (UserInventory::*clear)());
    void clearBoxes(const char* number, const char* name, int count, const char* extra1 = nullptr,
                    const char* extra2 = nullptr);
    QLineEdit* box(const QString& name) const;

    // The form's controls, by their names.
    std::unique_ptr<FormBuilder> m_form;
    UserInventory m_inventory;
    QTabWidget* m_tabs = nullptr;
    QTreeWidget* m_items = nullptr;
    QTreeWidget* m_keys = nullptr;
    QTreeWidget* m_spells = nullptr;
};

} // namespace gvt
