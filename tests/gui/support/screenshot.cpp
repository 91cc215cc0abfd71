#include "support/screenshot.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTextEdit>
#include <QWidget>

namespace gvt::test {

namespace {

bool isControl(const QWidget* w)
{
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QProgressBar*>(w) || qobject_cast<const QTabBar*>(w);
}

// Parts of another control (a combo box's line, a list's scroll bar) or
// of a scrolled area (the windows in the main window's work area) are that
// control's business.
bool isOwnControl(const QWidget* w, const QWidget* window)
{
    if (!isControl(w) || qobject_cast<const QScrollBar*>(w))
        return false;
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (isControl(p) || qobject_cast<const QAbstractScrollArea*>(p) || qobject_cast<const QStatusBar*>(p))
            return false;
    return true;
}

QString nameOf(const QWidget* w)
{
    QString name = w->objectName();
    if (name.isEmpty()) {
        name = QString::fromLatin1(w->metaObject()->className());
        if (const auto* l = qobject_cast<const QLabel*>(w))
            name += QStringLiteral(" \"%1\"").arg(l->text().left(30));
        else if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            name += QStringLiteral(" \"%1\"").arg(b->text());
    }
    return name;
}

} // namespace

QStringList layoutFaults(QWidget* window)
{
    QStringList faults;
    QList<QWidget*> shown;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // An empty label without a frame shows nothing that could be covered.
        if (auto* l = qobject_cast<QLabel*>(w);
            l && l->text().isEmpty() && l->pixmap().isNull() && l->frameShape() == QFrame::NoFrame)
            continue;
        // A dialog or menu of its own is a window of its own.
        if (w->isVisible() && w->window() == window->window() && isOwnControl(w, window))
            shown << w;
    }
    const QRect inside = window->rect();
    for (QWidget* w : shown) {
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!inside.contains(r))
            faults << QStringLiteral("%1 outside the window").arg(nameOf(w));
        // Text that does not fit: the control wants more room than it has.
        const bool wraps = qobject_cast<QLabel*>(w) && static_cast<QLabel*>(w)->wordWrap();
        const bool texty = (qobject_cast<QLabel*>(w) && static_cast<QLabel*>(w)->pixmap().isNull()) ||
                           qobject_cast<QPushButton*>(w) || qobject_cast<QCheckBox*>(w) ||
                           qobject_cast<QRadioButton*>(w);
        if (texty && !wraps) {
            QString text = qobject_cast<QLabel*>(w) ? static_cast<QLabel*>(w)->text()
                                                    : static_cast<QAbstractButton*>(w)->text();
            // A push button's own minimum width is no text of its own.
            int needWidth = w->sizeHint().width();
            if (auto* b = qobject_cast<QPushButton*>(w)) {
                QString caption = text;
                caption.remove(QRegularExpression(QStringLiteral("&(?!&)")));
                needWidth = b->fontMetrics().horizontalAdvance(caption) + 4 +
                            (b->icon().isNull() ? 0 : b->iconSize().width() + 4);
            }
            // A push button's own minimum height is the style's, not its text's.
            const int needHeight =
                qobject_cast<QPushButton*>(w) ? w->fontMetrics().height() : w->minimumSizeHint().height();
            if (!text.isEmpty() && (needWidth > w->width() || needHeight > w->height()))
                faults << QStringLiteral("%1 cut (%2x%3 for %4x%5)")
                              .arg(nameOf(w))
                              .arg(w->width())
                              .arg(w->height())
                              .arg(needWidth)
                              .arg(needHeight);
        }
        // A box lower than its text clips the descenders.
        if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
             qobject_cast<QAbstractSpinBox*>(w)) &&
            w->height() < w->minimumSizeHint().height())
            faults << QStringLiteral("%1 squashed (%2 high for %3)")
                          .arg(nameOf(w))
                          .arg(w->height())
                          .arg(w->minimumSizeHint().height());
        // A box the person types into shows whole what it holds.
        if (auto* line = qobject_cast<QLineEdit*>(w);
            line && !line->text().isEmpty() && !line->isReadOnly()) {
            const int need = line->fontMetrics().horizontalAdvance(line->text()) + 8;
            if (need > line->width())
                faults << QStringLiteral("%1 shows \"%2\" cut").arg(nameOf(w), line->text());
        }
    }
    for (int i = 0; i < shown.size(); ++i)
        for (int j = i + 1; j < shown.size(); ++j) {
            const QRect a(shown[i]->mapTo(window, QPoint(0, 0)), shown[i]->size());
            const QRect b(shown[j]->mapTo(window, QPoint(0, 0)), shown[j]->size());
            if (a.intersects(b))
                faults << QStringLiteral("%1 and %2 overlap").arg(nameOf(shown[i]), nameOf(shown[j]));
        }
    return faults;
}

QString saveScreenshot(QWidget& widget, const QString& name)
{
    const QString folder = QDir::temp().filePath(QStringLiteral("gvt-screens"));
    if (!QDir().mkpath(folder))
        return {};
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    return widget.grab().save(path) ? path : QString();
}

QStringList screenshotFaults(QWidget& widget, const QString& name)
{
    // As the screen shows it: with the layouts a change asked for done.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QStringList faults = layoutFaults(&widget);
    if (saveScreenshot(widget, name).isEmpty())
        faults << QStringLiteral("the screenshot %1 could not be saved").arg(name);
    return faults;
}

} // namespace gvt::test
