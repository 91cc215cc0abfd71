/*
 * Draws a character-cell screen through a QPainter, one fixed-size cell at a time. The constructor
 * sets the font and measures the cell from it. paint() lays down each filled cell's background,
 * then a block or shade made of rectangles, or else a glyph from a table. image() runs the same
 * painting over a black picture of its own.
 */
#include "gui/text/ansipainter.h"

#include "core/text/ansiscreen.h"
#include "core/text/cp437glyphs.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>

namespace gvt {

namespace {

QColor colour(Rgb c)
{
    return QColor(c.r, c.g, c.b);
}

const std::array<QString, 256>& glyphs()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid; with 256 entries, every 8-bit code is a valid index.
    static const std::array<QString, 256> table = [] {
        std::array<QString, 256> t;
        for (int i = 0; i < 256; ++i) {
            const char32_t u = cp437Glyph(static_cast<std::uint8_t>(i));
            t[static_cast<std::size_t>(i)] = QString::fromUcs4(&u, 1);
        }
        return t;
    }();
    return table;
}

// Blocks and shades fill their cell exactly, as on a terminal, whatever the
// font's own ascent and descent.
bool drawBlock(QPainter& p, const QRect& r, std::uint8_t code, const QColor& fg, const QColor& bg)
{
    switch (code) {
    case 219:
        p.fillRect(r, fg);
        return true;
    case 220:
        // The odd pixel goes to the lower half: in a cell 17 high, code 223 takes 8 rows and code
        // 220 the other 9, so the two meet without a gap or overlap. Codes 221 and 222 split the
        // width the same way.
        p.fillRect(r.x(), r.y() + r.height() / 2, r.width(), r.height() - r.height() / 2, fg);
        return true;
    case 223:
        p.fillRect(r.x(), r.y(), r.width(), r.height() / 2, fg);
        return true;
    case 221:
        p.fillRect(r.x(), r.y(), r.width() / 2, r.height(), fg);
        return true;
    case 222:
        p.fillRect(r.x() + r.width() / 2, r.y(), r.width() - r.width() / 2, r.height(), fg);
        return true;
    case 176:
    case 177:
    case 178: {
        // Shades: the foreground dotted over the background, tiled from the
        // screen's origin so neighbouring cells join up.
        const Qt::BrushStyle dots = code == 176   ? Qt::Dense6Pattern
                                    : code == 177 ? Qt::Dense4Pattern
                                                  : Qt::Dense2Pattern;
        p.fillRect(r, bg);
        p.fillRect(r, QBrush(fg, dots));
        return true;
    }
    default:
        return false;
    }
}

} // namespace

AnsiPainter::AnsiPainter() : m_font(QStringLiteral("DejaVu Sans Mono"))
{
    m_font.setPixelSize(14);
    m_font.setStyleHint(QFont::TypeWriter);
    m_font.setBold(false);
    m_font.setItalic(false);
    m_font.setUnderline(false);
    const QFontMetrics fm(m_font);
    m_cell = QSize(fm.horizontalAdvance(QLatin1Char('M')), fm.height());
}

void AnsiPainter::paint(QPainter& p, const AnsiScreen& screen, int rows, bool cursor) const
{
    p.setFont(m_font);
    const int w = m_cell.width();
    const int h = m_cell.height();
    const int ascent = QFontMetrics(m_font).ascent();
    const auto& table = glyphs();
    const int kept = std::min(rows, screen.rowCount());
    for (int y = 0; y < kept; ++y) {
        for (int x = 0; x < AnsiScreen::Columns; ++x) {
            const AnsiCell& c = screen.cell(x, y);
            // Skipped cells keep whatever lies beneath, so the caller must lay down the black
            // first.
            if (!c.filled)
                continue;
            const QRect r(x * w, y * h, w, h);
            const QColor fg = colour(c.fg), bg = colour(c.bg);
            p.fillRect(r, bg);
            if (c.code == ' ' || drawBlock(p, r, c.code, fg, bg))
                continue;
            p.setPen(fg);
            // drawText takes the baseline, not the top edge; without the ascent the glyph would
            // stand in the cell above.
            p.drawText(QPoint(r.x(), r.y() + ascent), table[c.code]);
        }
    }
    if (cursor) {
        const QRect r(screen.cursorX() * w, screen.cursorY() * h, w, h);
        // XOR with white inverts each colour, so a black cell turns white. The normal mode is put
        // back because the painter belongs to the caller.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(r, Qt::white);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
}

QImage AnsiPainter::image(const AnsiScreen& screen) const
{
    const int rows = std::max(AnsiScreen::Rows, screen.rowCount());
    QImage img(AnsiScreen::Columns * m_cell.width(), rows * m_cell.height(), QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    paint(p, screen, rows, false);
    return img;
}

} // namespace gvt
