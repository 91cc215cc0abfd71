#pragma once

#include "gui/exchange/exchangewindow.h"

#include <QHash>

class QRadioButton;

namespace gvt {

// The Database Exporter: the kinds with their ranges, the folder and the
// format; the folder and ranges are remembered.
class ExportWindow : public ExchangeWindow {
  public:
    explicit ExportWindow(WindowHost& main);

  protected:
    void go() override;
    void closeEvent(QCloseEvent* event) override;

  private:
    struct Row {
        ExchangeKind kind;
        QCheckBox* check = nullptr;
        QCheckBox* all = nullptr;
        QLineEdit* from = nullptr;
        QLineEdit* to = nullptr;
        QLineEdit* map = nullptr;
    };
    void allClicked(Row& row);
    void formatChanged();
    void updateNote();
    void saveSettings();

    std::vector<Row> m_rows;
    QRadioButton* m_text = nullptr;
    QRadioButton* m_database = nullptr;
    QLabel* m_note = nullptr;
};

} // namespace gvt
