#pragma once

#include "gui/editors/list/listeditor.h"

#include <array>
#include <cstdint>

class QLineEdit;
class QComboBox;
class QTabWidget;
class QWidget;

namespace gvt {

class AbilitySlot;

// frmItem: every item of the item file listed by number and name, the
// selected item's fields on five tabs, its twenty ability slots among them.
class ItemEditor : public ListEditor {
    Q_OBJECT
  public:
    ItemEditor(Game& game, MainWindow& main, QWidget* parent = nullptr);

    // Opens the Item editor if needed and shows that item.
    static void GotoItem(MainWindow& main, std::int32_t number);

  protected:
    void showExtras(const WorkingRecord& record) override;

  private:
    QWidget* generalTab();
    QWidget* descriptionTab();
    QWidget* negateTab();
    QWidget* abilityTab(int first);
    void bindFields();
    void jumpToMessage(QLineEdit* box);
    void jumpToSpell(int k);

    QTabWidget* m_tabs;
    QComboBox* m_costType = nullptr;
    struct Message {
        QLineEdit* number;
        QLineEdit* name;
    };
    std::array<Message, 4> m_messages{}; // Hit, Read, Miss, Destruct
    std::array<QLineEdit*, 5> m_negate{};
    std::array<QLineEdit*, 5> m_negateName{};
    std::array<QComboBox*, 10> m_classes{};
    std::array<QComboBox*, 10> m_races{};
    std::array<AbilitySlot*, 20> m_slots{};
};

} // namespace gvt
