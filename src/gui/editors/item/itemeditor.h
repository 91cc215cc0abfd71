#pragma once

#include "gui/editors/list/listeditor.h"

#include <cstdint>

namespace gvt {

// frmItem: every item of the item file listed by number and name, the
// selected item's fields on five tabs, its twenty ability slots among them.
class ItemEditor : public ListEditor {
    Q_OBJECT
  public:
    ItemEditor(Game& game, WindowHost& main, QWidget* parent = nullptr);

    // Opens the Item editor if needed and shows that item.
    static void GotoItem(WindowHost& main, std::int32_t number);

  protected:
    void showExtras(const WorkingRecord& record) override;
};

} // namespace gvt
