/*
 * Paints the key to the map: colour samples with captions in a column, then lines of mouse hints.
 * The captions and hints come from two tables, which the size hint and the painting both walk with
 * the same row height and margins, so spacing changed in one has to change in the other. The
 * constructor fixes the window at the size hint, so a longer table or caption makes a larger
 * window without further work.
 */
#include "gui/rooms/maplegend.h"

#include "core/rooms/mapgrid.h"

#include <QPainter>

#include <algorithm>
#include <iterator>

namespace gvt {

namespace {

struct Entry {
    const char* text;
    int palette; // line sample colour; -1 for a cell sample
    // Read only when palette is negative; the line samples carry White just to fill the field.
    MapColour cell;
};

const Entry kEntries[] = {
    {"General", 0, MapColour::White},
    {"Map Change", 13, MapColour::White},
    {"Trap / Spell Trap", 12, MapColour::White},
    {"Text", 14, MapColour::White},
    {"Key / Item / Toll", 10, MapColour::White},
    {"Door / Gate", 9, MapColour::White},
    {"Remote Action / Action", 11, MapColour::White},
    {"Class / Race / Level / Alignment / Ability", 4, MapColour::White},
    {"Hidden", 5, MapColour::White},
    {"Timed", 8, MapColour::White},
    {"Starting Point", -1, MapColour::Red},
    {"Exit Down", -1, MapColour::Yellow},
    {"Exit Up", -1, MapColour::Green},
    {"Exit Up and Down", -1, MapColour::Cyan},
};

const char* const kNotes[] = {
    "-Left Click: Jump to room in Room / Map Editor",
    "-Right Click: Redraw map from selected room",
    "-Shift+Right Click: Redraw map using selected cell as the center",
    "-Hover over room to see Map & Room Number",
};

constexpr int kRow = 20;
constexpr int kMargin = 12;

QColor qcolor(MapRgb c)
{
    return QColor(c.r, c.g, c.b);
}

} // namespace

MapLegend::MapLegend(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(tr("Map Legend"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    setFixedSize(sizeHint());
}

// The 60 covers the caption's indent of 52 and leaves 8 spare. The three margins are the top, the
// gap between the lists and the bottom: 14 entries need 14 * 20 + 36 = 316 pixels before the hints
// are added.
QSize MapLegend::sizeHint() const
{
    const QFontMetrics fm(font());
    int width = 0;
    for (const Entry& e : kEntries)
        width = std::max(width, 60 + fm.horizontalAdvance(QString::fromLatin1(e.text)));
    for (const char* n : kNotes)
        width = std::max(width, fm.horizontalAdvance(QString::fromLatin1(n)));
    const int rows = static_cast<int>(std::size(kEntries));
    const int notes = static_cast<int>(std::size(kNotes));
    return {width + 2 * kMargin, kMargin * 3 + rows * kRow + notes * (fm.height() + 2)};
}

void MapLegend::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QFontMetrics fm(font());
    int y = kMargin;
    for (const Entry& e : kEntries) {
        // For the first row y is 12 and mid is 22, so the bar fills pixels 20 to 24, level with
        // the caption's middle.
        const int mid = y + kRow / 2;
        if (e.palette >= 0) {
            p.fillRect(kMargin, mid - 2, 40, 5, qcolor(paletteRgb(e.palette)));
        } else {
            p.fillRect(kMargin + 15, mid - 4, mapgeo::CellSize, mapgeo::CellSize, qcolor(rgbOf(e.cell)));
            p.setPen(Qt::black);
            // An outline drawn with a one pixel pen comes out a pixel larger than its rectangle,
            // hence the - 1 to keep it on the fill's edge.
            p.drawRect(kMargin + 15, mid - 4, mapgeo::CellSize - 1, mapgeo::CellSize - 1);
        }
        p.setPen(Qt::black);
        p.drawText(QRect(kMargin + 52, y, width(), kRow), Qt::AlignVCenter | Qt::AlignLeft,
                   QString::fromLatin1(e.text));
        y += kRow;
    }
    y += kMargin;
    for (const char* n : kNotes) {
        p.drawText(QRect(kMargin, y, width(), fm.height()), Qt::AlignVCenter | Qt::AlignLeft,
                   QString::fromLatin1(n));
        y += fm.height() + 2;
    }
}

} // namespace gvt
