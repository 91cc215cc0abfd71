/*
 * Paints the about box: a gradient, a header with the vane and the program's name, and under it a
 * text that scrolls upwards in a loop. The timer runs from showEvent to hideEvent; on each tick
 * step moves m_offset on by one pixel and asks for a repaint, and paintEvent places the lines by
 * that offset. Both must use the same line height and scrollArea, or the text would jump when the
 * loop starts again.
 */
#include "gui/shell/aboutwindow.h"

#include "gui/shell/programversion.h"
#include "gui/shell/vanepainter.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace gvt {

namespace {
constexpr int kHeaderHeight = 96;
// 25 steps a second, each of one pixel.
constexpr int kTickMs = 40;
} // namespace

AboutWindow::AboutWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About %1").arg(programName()));
    // An empty string is a blank line and takes the full line height.
    m_lines = {
        programName(),
        QStringLiteral("v%1 BETA").arg(programVersion()),
        QString(),
        QStringLiteral("An editor for the game data of MajorMUD"),
        QString(),
        QStringLiteral("Items, monsters, rooms, spells, shops,"),
        QStringLiteral("classes, races, messages, textblocks,"),
        QStringLiteral("users, actions and bankbooks"),
        QString(),
        QStringLiteral("Maps, bulk tools, data exchange"),
        QStringLiteral("and the update file compiler"),
        QString(),
        QStringLiteral("Built with Qt and SQLite"),
        QString(),
        QStringLiteral("MajorMUD is a game for the Worldgroup"),
        QStringLiteral("bulletin board host; its names belong"),
        QStringLiteral("to their owners."),
        QString(),
        QStringLiteral("Thanks to every sysop who tried"),
        QStringLiteral("the beta and told us what broke."),
    };

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    layout->addLayout(row);

    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &AboutWindow::step);
}

QSize AboutWindow::sizeHint() const
{
    return {380, 340};
}

QRect AboutWindow::scrollArea() const
{
    // The 48 pixels kept free at the bottom are for the button row. At the hinted height of 340
    // the area is 340 - 96 - 48 = 196 high; in a very low window it is 0, not negative.
    return QRect(0, kHeaderHeight, width(), std::max(0, height() - kHeaderHeight - 48));
}

void AboutWindow::step()
{
    const int lineHeight = fontMetrics().height() + 2;
    // One round is the text's height plus the area's, so the last line has left at the top before
    // the first comes in again. With 20 lines of 18 pixels and an area of 196, that is 556 steps,
    // about 22 seconds.
    const int total = static_cast<int>(m_lines.size()) * lineHeight + scrollArea().height();
    m_offset = total > 0 ? (m_offset + 1) % total : 0;
    update(scrollArea());
}

void AboutWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_timer.start();
}

void AboutWindow::hideEvent(QHideEvent* event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

void AboutWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the window, as OK does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AboutWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient bg(0, 0, 0, height());
    bg.setColorAt(0.0, QColor(36, 32, 44));
    bg.setColorAt(1.0, QColor(0, 0, 0));
    painter.fillRect(rect(), bg);

    paintVane(painter, QRectF(12, 12, kHeaderHeight - 24, kHeaderHeight - 24));
    QFont title = font();
    title.setPointSizeF(title.pointSizeF() * 1.6);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(QColor(232, 200, 128));
    const QRect header(kHeaderHeight, 0, width() - kHeaderHeight - 8, kHeaderHeight);
    painter.drawText(header, Qt::AlignVCenter | Qt::AlignLeft, programName());

    const QRect area = scrollArea();
    // Keeps lines that are partly outside the area from being drawn over the header or the button
    // row.
    painter.setClipRect(area);
    painter.setFont(font());
    painter.setPen(QColor(200, 190, 170));
    const int lineHeight = fontMetrics().height() + 2;
    // At offset 0 the text starts at the area's bottom edge, and it rises as the offset grows:
    // with the bottom at 291 and an offset of 100, the first line is drawn at 191.
    int y = area.bottom() - m_offset;
    for (const QString& line : m_lines) {
        painter.drawText(QRect(0, y, width(), lineHeight), Qt::AlignHCenter | Qt::AlignVCenter, line);
        y += lineHeight;
    }
}

} // namespace gvt
