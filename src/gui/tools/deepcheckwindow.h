#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;

namespace gvt {

class WindowHost;

// The deep check's report: a summary line and one line per problem, the
// same lines the command line's check --deep prints.
class DeepCheckWindow : public QDialog {
  public:
    DeepCheckWindow(const std::vector<std::string>& lines, QWidget* parent);

  private:
    QLabel* m_summary;
    QPlainTextEdit* m_report;
};

// Checks the open game's files (reading only) and shows the report.
void showDeepCheck(WindowHost& window);

} // namespace gvt
