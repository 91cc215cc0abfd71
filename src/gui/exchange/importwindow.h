#pragma once

#include "gui/exchange/exchangewindow.h"

class QListWidget;
class QRadioButton;

namespace gvt {

// The Database Importer: the kinds, the folder holding the exchange
// database, what happens to existing records and what goes to the log.
class ImportWindow : public ExchangeWindow {
  public:
    explicit ImportWindow(WindowHost& main);

  protected:
    void go() override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void showLog();
    void refreshFiles();

    std::vector<std::pair<ExchangeKind, QCheckBox*>> m_kinds;
    QListWidget* m_files = nullptr;
    QRadioButton* m_skip = nullptr;
    QRadioButton* m_update = nullptr;
    QRadioButton* m_logAll = nullptr;
    QRadioButton* m_logErrorsAndSkips = nullptr;
    QRadioButton* m_logErrors = nullptr;
};

} // namespace gvt
