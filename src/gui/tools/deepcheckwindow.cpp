/*
 * Runs the deep check on the open game's files and shows the resulting lines in a dialog.
 * showDeepCheck() finishes the check first and then hands the lines to the dialog, which copies
 * them into its widgets and keeps no reference to them. The dialog is shown without blocking and
 * deletes itself when closed.
 */
#include "gui/tools/deepcheckwindow.h"

#include "core/game/game.h"
#include "core/game/gamecheck.h"
#include "gui/shell/windowhost.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gvt {

DeepCheckWindow::DeepCheckWindow(const std::vector<std::string>& lines, QWidget* parent)
    : QDialog(parent), m_summary(new QLabel(this)), m_report(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("frmDeepCheck"));
    setWindowTitle(QStringLiteral("Check Game Files"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Nobody keeps a pointer to the dialog, so it frees itself; it must be created with new, never
    // on the stack.
    setAttribute(Qt::WA_DeleteOnClose);

    m_summary->setObjectName(QStringLiteral("lblSummary"));
    m_summary->setText(
        lines.empty() ? QStringLiteral("No problems found in the game files.")
                      : QStringLiteral("%1 %2 found in the game files:")
                            .arg(lines.size())
                            .arg(lines.size() == 1 ? QStringLiteral("problem") : QStringLiteral("problems")));
    m_report->setObjectName(QStringLiteral("txtReport"));
    m_report->setReadOnly(true);
    m_report->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_report->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QStringList text;
    for (const std::string& line : lines)
        text << QString::fromStdString(line);
    m_report->setPlainText(text.join(QLatin1Char('\n')));
    // With no problems the empty report box is hidden, and the smaller size below fits the summary
    // alone.
    m_report->setVisible(!lines.empty());

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("cmdClose"));
    // The Close button has the reject role, so it raises rejected, not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_report, 1);
    layout->addWidget(buttons);
    resize(lines.empty() ? QSize(360, 100) : QSize(760, 420));
}

void showDeepCheck(WindowHost& window)
{
    // The check runs on the GUI thread and blocks the window until it returns.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The open game's files: the settings may name another game by now.
    const Game& game = window.game();
    const std::vector<std::string> lines = deepCheckGame(game.gamePath(), game.callLetters());
    QApplication::restoreOverrideCursor();
    auto* report = new DeepCheckWindow(lines, window.workArea().window());
    report->show();
}

} // namespace gvt
