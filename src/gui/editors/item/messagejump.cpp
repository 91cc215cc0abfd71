/*
 * Opens or finds the Message editor and works its goto box and button as a user would, then brings
 * the window forward.
 */
#include "gui/editors/item/messagejump.h"

#include "gui/shell/mainwindow.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <cmath>

namespace gvt {

namespace {
QString decimal(double v)
{
    // Whole numbers below 1e15 print as integers, 70000 as "70000"; others use up to 15
    // significant digits, so 2.5 stays "2.5".
    if (std::trunc(v) == v && std::fabs(v) < 1e15)
        return QString::number(static_cast<qint64>(v));
    return QString::number(v, 'g', 15);
}
} // namespace

void gotoMessage(MainWindow& main, double number)
{
    const QString form = QStringLiteral("frmMessage");
    QWidget* editor = main.window(form);
    if (!editor)
        editor = main.openWindow(form);
    // Without an editor window there is nothing to fill or activate.
    if (!editor)
        return;
    auto* box = editor->findChild<QLineEdit*>(QStringLiteral("txtGoto"));
    auto* go = editor->findChild<QAbstractButton*>(QStringLiteral("cmdGoto"));
    if (box && go) {
        const QString text = decimal(number);
        // The box's limit is for typing; the number goes in whole.
        box->setMaxLength(std::max(box->maxLength(), static_cast<int>(text.size())));
        box->setText(text);
        go->click();
    }
    if (QMdiSubWindow* frame = main.subWindow(form)) {
        // Restored before it is made active, so the message is not left hidden in a minimised
        // frame.
        if (frame->isMinimized())
            frame->showNormal();
        main.mdiArea()->setActiveSubWindow(frame);
    }
    editor->activateWindow();
}

} // namespace gvt
