/*
 * Shows a frameless start-up window: a dark gradient with the emblem in its upper half and three
 * centred labels below. The constructor builds the labels through one helper and takes the size
 * from sizeHint; paintEvent works out its positions from the current width and height. The labels
 * are child widgets, so Qt draws them over what paintEvent puts down.
 */
#include "gui/shell/splashwindow.h"

#include "gui/shell/programversion.h"
#include "gui/shell/twips.h"
#include "gui/shell/vanepainter.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace gvt {

namespace {

QLabel* styledLabel(const QString& name, const QString& text, double scale, bool bold, const QColor& color,
                    QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    QFont f = label->font();
    f.setPointSizeF(f.pointSizeF() * scale);
    f.setBold(bold);
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    // The splash window disables itself and its labels with it, so without this the text would
    // take the palette's disabled colour.
    p.setColor(QPalette::Disabled, QPalette::WindowText, color);
    label->setPalette(p);
    return label;
}

} // namespace

SplashWindow::SplashWindow(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    // Closing deletes the object, so it has to be made with new, and a plain pointer kept to it is
    // dead afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setEnabled(false);
    setCursor(Qt::WaitCursor);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 14);
    layout->addStretch(5);
    layout->addWidget(
        styledLabel(QStringLiteral("lblTitle"), programName(), 2.0, true, QColor(232, 200, 128), this));
    layout->addWidget(styledLabel(QStringLiteral("lblVersion"),
                                  QStringLiteral("v%1 BETA").arg(programVersion()), 1.1, false,
                                  QColor(190, 180, 160), this));
    layout->addStretch(1);
    layout->addWidget(styledLabel(QStringLiteral("lblLoading"), QStringLiteral("Loading ..."), 1.0, false,
                                  QColor(150, 150, 150), this));
    resize(sizeHint());
}

QSize SplashWindow::sizeHint() const
{
    return {twipsToPixels(5490, logicalDpiX()), twipsToPixels(4365, logicalDpiY())};
}

void SplashWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0.0, QColor(36, 32, 44));
    sky.setColorAt(0.6, QColor(14, 12, 18));
    sky.setColorAt(1.0, QColor(0, 0, 0));
    painter.fillRect(rect(), sky);
    // At a height of 291 the emblem is about 122 pixels square and starts near 17; it ends at 48%
    // of the height whatever the size.
    const double side = height() * 0.42;
    paintVane(painter, QRectF((width() - side) / 2, height() * 0.06, side, side));
    painter.setPen(QColor(90, 72, 40));
    // A one-pixel outline reaches one pixel past its rectangle at the right and bottom, so the
    // rectangle is made one smaller to keep those edges visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace gvt
