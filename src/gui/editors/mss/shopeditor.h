#pragma once

#include "gui/editors/list/listeditor.h"

class QGroupBox;
class QPushButton;

namespace gvt {

// frmShop: every shop of the shop file listed by number and name; the
// selected shop's number and name, with its General frame and its twenty
// items sold (two pages of ten) in one place, switched by `cmdOther`.
class ShopEditor : public ListEditor {
    Q_OBJECT
  public:
    ShopEditor(Game& game, WindowHost& main, QWidget* parent = nullptr);

  private:
    void switchFrames();
    void showPage(bool first);

    QGroupBox* m_general = nullptr;
    QGroupBox* m_sold = nullptr;
    QGroupBox* m_pages[2] = {nullptr, nullptr};
    QPushButton* m_other = nullptr;
    QPushButton* m_pageButtons[2] = {nullptr, nullptr};
};

} // namespace gvt
