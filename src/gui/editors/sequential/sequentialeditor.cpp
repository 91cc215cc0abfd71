#include "gui/editors/sequential/sequentialeditor.h"

#include "gui/editors/editorframe.h"
#include "gui/editors/storedtextguard.h"

#include "core/base/charset.h"

#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPalette>
#include <QPushButton>

#include <utility>

namespace gvt {

namespace {

using Step = void (SequentialSession::*)();

constexpr int WideBox = 40;

Step stepOf(const QString& name)
{
    static const QHash<QString, Step> steps = {
        {QStringLiteral("cmdGoto"), &SequentialSession::gotoRecord},
        {QStringLiteral("cmdFirst"), &SequentialSession::first},
        {QStringLiteral("cmdPrevious"), &SequentialSession::previous},
        {QStringLiteral("cmdNext"), &SequentialSession::next},
        {QStringLiteral("cmdLast"), &SequentialSession::last},
        {QStringLiteral("cmdInsert"), &SequentialSession::insert},
        {QStringLiteral("cmdDelete"), &SequentialSession::remove},
        {QStringLiteral("cmdSave"), &SequentialSession::save},
        {QStringLiteral("cmdDiscard"), &SequentialSession::discard},
    };
    return steps.value(name, nullptr);
}

QString shown(std::string_view bytes)
{
    return QString::fromStdString(bytesToUtf8(bytes));
}

std::string stored(const QString& text)
{
    return utf8ToBytes(text.toStdString());
}

} // namespace

SequentialEditor::SequentialEditor(Game& game, SequentialKind kind, const QString& formName,
                                   const QString& caption, QWidget* parent)
    : QWidget(parent), m_session(game, std::move(kind), *this)
{
    setObjectName(formName);
    setWindowTitle(caption);
}

SequentialEditor::~SequentialEditor() = default;

void SequentialEditor::load()
{
    m_session.load();
}

QPushButton* SequentialEditor::button(const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    if (const Step step = stepOf(name))
        connect(b, &QPushButton::clicked, this, [this, step] { (m_session.*step)(); });
    return b;
}

QLineEdit* SequentialEditor::textBox(const QString& name, int limit, int shownChars)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    if (limit > 0)
        box->setMaxLength(limit);
    guardStoredText(box);
    // QLineEdit's own hint is 17 'x' wide plus its margins.
    const QFontMetrics fm = box->fontMetrics();
    const int x = fm.horizontalAdvance(QLatin1Char('x'));
    const int width = box->sizeHint().width() - 17 * x + shownChars * x;
    // Short boxes keep their width; the long text boxes take the row.
    if (shownChars < WideBox)
        box->setFixedWidth(width);
    else
        box->setMinimumWidth(width);
    // Disabled boxes show record values: keep them as legible as the rest.
    QPalette palette = box->palette();
    palette.setColor(QPalette::Disabled, QPalette::Text, palette.color(QPalette::Active, QPalette::Text));
    box->setPalette(palette);
    if (name == QLatin1String("txtGoto"))
        connect(box, &QLineEdit::returnPressed, this, [this] { m_session.gotoRecord(); });
    m_boxes.insert(name, box);
    m_limits.insert(name, limit);
    return box;
}

QLabel* SequentialEditor::label(const QString& text, bool bold)
{
    auto* l = new QLabel(text, this);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

void SequentialEditor::setFixedLayout(QLayout* layout)
{
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setLayout(layout);
}

std::string SequentialEditor::controlText(std::string_view control) const
{
    const QLineEdit* box =
        m_boxes.value(QString::fromUtf8(control.data(), static_cast<qsizetype>(control.size())));
    return box ? stored(box->text()) : std::string();
}

void SequentialEditor::setControlText(std::string_view control, std::string_view bytes)
{
    const QString name = QString::fromUtf8(control.data(), static_cast<qsizetype>(control.size()));
    QLineEdit* box = m_boxes.value(name);
    if (!box)
        return;
    const QString text = shown(bytes);
    // The limit is for typing: a longer stored value must show, and save, whole.
    const int limit = m_limits.value(name);
    if (limit > 0)
        box->setMaxLength(std::max(limit, static_cast<int>(text.size())));
    box->setText(text);
    box->setCursorPosition(0);
}

void SequentialEditor::closeEvent(QCloseEvent* event)
{
    if (m_session.close())
        event->accept();
    else
        event->ignore();
}

bool SequentialEditor::event(QEvent* event)
{
    keepFixedEditorFrame(*this, *event);
    return QWidget::event(event);
}

} // namespace gvt
