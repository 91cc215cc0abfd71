#pragma once

#include "gui/exchange/exchangewindow.h"

namespace gvt {

// The Database Deleter: every record of the chosen kinds, or a range of
// their numbers. It keeps no settings.
class DeleteWindow : public ExchangeWindow {
  public:
    explicit DeleteWindow(WindowHost& main);

  protected:
    void go() override;

  private:
    struct Row {
        ExchangeKind kind;
        QCheckBox* check = nullptr;
        QCheckBox* all = nullptr;
        QLineEdit* from = nullptr;
        QLineEdit* to = nullptr;
    };
    std::vector<Row> m_rows;
};

} // namespace gvt
