#pragma once

#include "gui/editors/form/formfield.h"

#include <QString>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QGroupBox;
class QLineEdit;
class QWidget;

namespace gvt {

class AbilitySlot;
class BindingTable;
class Navigator;
class RecordLayout;
class RefBinding;

// Makes an editor's controls from its form table, lays them out on their
// tabs and frames, and binds them to their fields.
class FormBuilder {
  public:
    FormBuilder(Game& game, QWidget& owner, BindingTable& bindings, Navigator* navigator)
        : m_game(game), m_owner(owner), m_bindings(bindings), m_navigator(navigator)
    {
    }

    // The order the save routine copies fields in (which decides which bad
    // value is reported first); fields it does not name follow in table order.
    void setStoreOrder(std::vector<std::string> fields) { m_storeOrder = std::move(fields); }
    // Called whenever the user edits a bound control.
    void onEdited(std::function<void()> edited) { m_edited = std::move(edited); }

    // The controls of the table: on a tab widget named `tabsName` when the
    // table names tabs, else on one page.
    QWidget* build(const FormTable& table, const QString& tabsName = QStringLiteral("SSTab1"));

    const std::vector<RefBinding*>& references() const { return m_refs; }
    const std::vector<AbilitySlot*>& abilitySlots() const { return m_slots; }
    // The text box showing that field (a reference field's number box), or null.
    QLineEdit* boxOf(const std::string& field) const;
    // The frame the table names so (the first of that name), or null: where
    // an editor adds what the table does not declare.
    QGroupBox* frame(const QString& name) const;
    const std::map<QString, QGroupBox*>& frames() const { return m_frames; }
    // The control a line of the table made, by the line's name (a reference
    // line: its number box), or null.
    QWidget* control(const QString& name) const;
    // The layout of the kind the form binds.
    const RecordLayout& layout() const;

  private:
    Game& m_game;
    QWidget& m_owner;
    BindingTable& m_bindings;
    Navigator* m_navigator;
    std::vector<std::string> m_storeOrder;
    std::function<void()> m_edited;
    std::vector<RefBinding*> m_refs;
    std::vector<AbilitySlot*> m_slots;
    std::map<std::string, QLineEdit*> m_boxes;
    std::map<QString, QGroupBox*> m_frames;
    std::map<QString, QWidget*> m_controls;
};

} // namespace gvt
