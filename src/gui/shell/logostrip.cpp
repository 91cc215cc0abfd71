/*
 * Paints a narrow banner: a dark gradient, the vane at the left, the program's name beside it and
 * the version at the far right. The layout follows the widget's current size.
 */
#include "gui/shell/logostrip.h"

#include "gui/shell/programversion.h"
#include "gui/shell/twips.h"
#include "gui/shell/vanepainter.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace gvt {

LogoStrip::LogoStrip(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmLogo"));
    setEnabled(false);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(sizeHint());
}

QSize LogoStrip::sizeHint() const
{
    // At 96 dpi, with 15 twips to the pixel, this is 394 x 15 pixels.
    return {twipsToPixels(5910, logicalDpiX()), twipsToPixels(225, logicalDpiY())};
}

void LogoStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient band(0, 0, width(), 0);
    band.setColorAt(0.0, QColor(0, 0, 0));
    band.setColorAt(0.35, QColor(40, 32, 20));
    band.setColorAt(1.0, QColor(0, 0, 0));
    painter.fillRect(rect(), band);

    const int h = height();
    paintVane(painter, QRectF(2, 0, h, h));

    QFont f = font();
    // A strip 15 pixels high gets 11 pixel letters; the floor of 8 keeps the size valid on a very
    // low strip.
    f.setPixelSize(std::max(8, h - 4));
    f.setBold(true);
    f.setLetterSpacing(QFont::PercentageSpacing, 115);
    painter.setFont(f);
    painter.setPen(QColor(214, 170, 84));
    // Both texts share this rectangle, aligned to opposite ends. The vane ends at h + 2, which
    // leaves 6 pixels before the name.
    const QRect text = rect().adjusted(h + 8, 0, -4, 0);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, programName().toUpper());
    f.setBold(false);
    f.setLetterSpacing(QFont::PercentageSpacing, 100);
    painter.setFont(f);
    painter.setPen(QColor(140, 130, 110));
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignRight,
                     QStringLiteral("MajorMUD game data editor  v%1").arg(programVersion()));
}

} // namespace gvt
