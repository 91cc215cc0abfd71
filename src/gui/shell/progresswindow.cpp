/*
 * Builds a passive display for long jobs: a heading, a percentage bar and a status bar split into
 * two text panels, stacked in one vertical layout. The constructor makes each of them a Qt child
 * of the window, so none is deleted by hand. Afterwards the setters only pass their argument on to
 * a child, after a range or number check where one is needed, and may be called in any order.
 */
#include "gui/shell/progresswindow.h"

#include "gui/shell/twips.h"

#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

namespace gvt {

ProgressWindow::ProgressWindow(QWidget* parent)
    : QWidget(parent), m_caption(new QLabel(tr("Compiling Update File..."), this)),
      m_bar(new QProgressBar(this)), m_status(new QStatusBar(this)), m_panel1(new QLabel(this)),
      m_panel2(new QLabel(this))
{
    setObjectName(QStringLiteral("frmProgressBar"));
    setWindowTitle(tr("Compiling Update File"));
    setCursor(Qt::WaitCursor);
    // The runs switch the main window off while this window shows their
    // progress; it is only read, so it keeps its normal colours then.
    QPalette colours = palette();
    // Set on the window, these colours pass down to its child widgets too, so the labels do not
    // turn grey with a disabled parent.
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        colours.setColor(QPalette::Disabled, r, colours.color(QPalette::Active, r));
    }
    setPalette(colours);

    m_caption->setObjectName(QStringLiteral("lblCaption"));
    // Runs show record and file names here: text, never markup.
    for (QLabel* l : {m_caption, m_panel1, m_panel2})
        l->setTextFormat(Qt::PlainText);
    QFont big = m_caption->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.5);
    m_caption->setFont(big);

    m_bar->setObjectName(QStringLiteral("ProgressBar"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);

    m_status->setObjectName(QStringLiteral("StatusBar"));
    m_status->setSizeGripEnabled(false);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    m_panel2->setObjectName(QStringLiteral("Panel2"));
    for (QLabel* panel : {m_panel1, m_panel2}) {
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setContentsMargins(4, 0, 4, 0);
    }
    // Stretch 3 to 1: the first panel gets about three times the width of the second.
    m_status->addWidget(m_panel1, 3);
    m_status->addWidget(m_panel2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 0);
    layout->addWidget(m_caption);
    layout->addWidget(m_bar);
    layout->addStretch(1);
    layout->addWidget(m_status);
}

void ProgressWindow::setCaptionText(const QString& text)
{
    m_caption->setText(text);
}

void ProgressWindow::setValue(int value)
{
    // QProgressBar ignores a value outside its range and would keep the old one; clamped, 130
    // shows as 100.
    m_bar->setValue(std::clamp(value, 0, 100));
}

void ProgressWindow::setPanelText(int panel, const QString& text)
{
    if (panel == 1)
        m_panel1->setText(text);
    else if (panel == 2)
        m_panel2->setText(text);
}

QSize ProgressWindow::sizeHint() const
{
    // 6360 x 1785 twips including the frame; the frame is left to the host.
    const QSize wanted(twipsToPixels(6360, logicalDpiX()), twipsToPixels(1785, logicalDpiY()) - 20);
    // At 96 dpi the wanted size is 424 x 99 pixels (119 less 20). The layout's own hint wins in
    // either dimension where it is larger.
    return wanted.expandedTo(QWidget::sizeHint());
}

} // namespace gvt
