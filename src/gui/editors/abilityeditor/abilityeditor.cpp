/*
 * Shows the ability database in a window with two tabs, a scrolling list of coloured names and a
 * form that edits one row at a time. The rows are reached through an AbilityEditSession, and the
 * widgets hold only copies of its text. showEdit loads the session's current row into the boxes
 * and remembers what it put there; edit compares the boxes with that and hands the differences to
 * the session when a navigation button is pressed. fillList redraws the list from the scroll bar's
 * position. Both tabs must be built before any of these run, because building them creates the
 * widgets they use.
 */
#include "gui/editors/abilityeditor/abilityeditor.h"

#include "core/base/codecs.h"
#include "core/base/prompter.h"
#include "core/game/game.h"
#include "core/settings/settings.h"
#include "gui/editors/abilityeditor/limitedtextedit.h"
#include "gui/editors/editorframe.h"
#include "gui/editors/form/typinglimit.h"
#include "gui/editors/storedtextguard.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace gvt {

namespace {

constexpr int kNameLimit = 25;
constexpr int kColourLimit = 3;
constexpr int kDescriptionLimit = 255;

// Clamping comes before the cast, so a number too large for int is never converted: 300 gives 255,
// -5 gives 0 and 12.7 gives 12.
int clampColour(double v)
{
    return static_cast<int>(std::clamp(v, 0.0, 255.0));
}

// Text that leadingValue rejects with a RuntimeError counts as 0. The colour preview calls this
// while the user is still typing, so a half-typed value must not throw out of a Qt slot.
double valueOf(const QString& text)
{
    try {
        return leadingValue(text.toStdString());
    } catch (const RuntimeError&) {
        return 0.0;
    }
}

// Changes two roles in a copy of the widget's palette and sets the copy back, so the other roles
// stay as they were.
void paint(QWidget* w, QPalette::ColorRole backRole, const QColor& back, QPalette::ColorRole textRole,
           const QColor& text)
{
    QPalette p = w->palette();
    p.setColor(backRole, back);
    p.setColor(textRole, text);
    w->setPalette(p);
}

// Stored components can lie outside the range QColor accepts, so each is clamped to 0-255 first;
// otherwise the colour would be invalid.
QColor colourOf(const AbilityRow& row)
{
    return QColor(clampColour(static_cast<double>(row.red)), clampColour(static_cast<double>(row.green)),
                  clampColour(static_cast<double>(row.blue)));
}

} // namespace

AbilityEditor::AbilityEditor(Game& game, QWidget* parent)
    : QWidget(parent), m_game(game), m_session(game.abilities(), game.prompter()),
      m_tabs(new QTabWidget(this))
{
    setObjectName(QStringLiteral("frmAbilityEdit"));
    setWindowTitle(QStringLiteral("Ability Editor"));
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    m_tabs->addTab(viewTab(), QStringLiteral("View"));
    m_tabs->addTab(editTab(), QStringLiteral("Edit"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);

    m_scroll->setMaximum(m_session.scrollMaximum());
    fillList();
    m_session.showFirst();
    showEdit();
    // Connected only after both tabs are added: adding the first tab already emits currentChanged,
    // and showEdit would then run before the edit boxes exist. Switching tabs returns to the first
    // row and reloads the boxes without calling edit(), unlike the navigation buttons.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        m_session.showFirst();
        showEdit();
    });
    // A fixed window, as small as its contents allow: stretched, the ten
    // bars and the empty box look broken.
    setFixedSize(minimumSizeHint());
    // Asked last, when the window is filled and has its final size.
    showWarning();
}

bool AbilityEditor::event(QEvent* event)
{
    keepFixedEditorFrame(*this, *event);
    return QWidget::event(event);
}

// The preferred size equals the minimum, the same size the constructor fixes the window to.
QSize AbilityEditor::sizeHint() const
{
    return minimumSizeHint();
}

QWidget* AbilityEditor::viewTab()
{
    auto* tab = new QWidget;
    auto* row = new QHBoxLayout(tab);

    auto* list = new QGroupBox(QStringLiteral("Ability"));
    list->installEventFilter(this);
    auto* ll = new QHBoxLayout(list);
    auto* labels = new QVBoxLayout;
    labels->setSpacing(1);
    // The width is measured on a sample caption, not on the rows, so it does not depend on which
    // names are loaded.
    const int width = fontMetrics().horizontalAdvance(QStringLiteral("000 - Resist Lightning Damage"));
    for (int i = 0; i < 10; ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("lblAbilityList(%1)").arg(i));
        // Without this QLabel guesses the format, and a name that looks like markup would be
        // rendered instead of shown as it is stored.
        l->setTextFormat(Qt::PlainText);
        // A label does not fill its own background by default, so the black and blue set through
        // paint() would not appear.
        l->setAutoFillBackground(true);
        l->setMinimumWidth(width);
        l->setContentsMargins(3, 0, 3, 0);
        // QLabel has no clicked signal; eventFilter turns mouse releases on these labels into
        // clickLabel calls.
        l->installEventFilter(this);
        m_labels[static_cast<std::size_t>(i)] = l;
        labels->addWidget(l);
    }
    ll->addLayout(labels, 1);
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName(QStringLiteral("scrListAbility"));
    // One page equals the ten labels, so a page step from row 0 shows the rows from 10 on.
    m_scroll->setPageStep(10);
    m_scroll->setSingleStep(1);
    connect(m_scroll, &QScrollBar::valueChanged, this, [this] { fillList(); });
    ll->addWidget(m_scroll);
    row->addWidget(list);

    auto* desc = new QGroupBox(QStringLiteral("Description"));
    auto* dl = new QVBoxLayout(desc);
    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QStringLiteral("txtDescription"));
    m_description->setReadOnly(true);
    m_description->setMinimumWidth(24 * fontMetrics().horizontalAdvance(QLatin1Char('x')));
    paint(m_description, QPalette::Base, Qt::black, QPalette::Text, Qt::white);
    dl->addWidget(m_description);
    row->addWidget(desc, 1);
    return tab;
}

QWidget* AbilityEditor::editTab()
{
    auto* tab = new QWidget;
    auto* grid = new QGridLayout(tab);
    // A limit of 0 sets no typing limit. Boxes of up to 6 characters get a fixed width, as the
    // number and colour boxes do; wider ones, such as the name with 22, get a minimum and may
    // grow.
    auto box = [this](const QString& name, int limit, int chars) {
        auto* b = new QLineEdit(this);
        b->setObjectName(name);
        if (limit > 0)
            setTypingLimit(b, limit);
        const int width = chars * b->fontMetrics().horizontalAdvance(QLatin1Char('x')) + 14;
        if (chars <= 6)
            b->setFixedWidth(width);
        else
            b->setMinimumWidth(width);
        return b;
    };

    auto* info = new QGroupBox(QStringLiteral("Information"));
    auto* il = new QGridLayout(info);
    m_number = box(QStringLiteral("txtNumber"), 0, 6);
    m_number->setReadOnly(true);
    m_name = box(QStringLiteral("txtName"), kNameLimit, 22);
    // The ability database keeps any character; a name is still one line.
    guardStoredText(m_name, std::nullopt);
    paint(m_name, QPalette::Base, Qt::black, QPalette::Text, Qt::white);
    il->addWidget(new QLabel(QStringLiteral("Number:")), 0, 0);
    il->addWidget(m_number, 0, 1, Qt::AlignLeft);
    il->addWidget(new QLabel(QStringLiteral("Name:")), 1, 0);
    il->addWidget(m_name, 1, 1);
    grid->addWidget(info, 0, 0);

    auto* colour = new QGroupBox(QStringLiteral("Color"));
    auto* cl = new QHBoxLayout(colour);
    const char* captions[] = {"Red:", "Green:", "Blue:"};
    // The order red, green, blue is the index order that showEdit, previewColour and edit rely on,
    // although all three object names begin with txtRed.
    for (int i = 0; i < 3; ++i) {
        QLineEdit* b = box(QStringLiteral("txtRed(%1)").arg(i), kColourLimit, 4);
        m_colour[static_cast<std::size_t>(i)] = b;
        connect(b, &QLineEdit::textChanged, this, [this] { previewColour(); });
        cl->addWidget(new QLabel(QString::fromLatin1(captions[i])));
        cl->addWidget(b);
    }
    cl->addStretch(1);
    grid->addWidget(colour, 1, 0);

    auto* desc = new QGroupBox(QStringLiteral("Description"));
    auto* dl = new QVBoxLayout(desc);
    m_des = new LimitedTextEdit(kDescriptionLimit, this);
    m_des->setObjectName(QStringLiteral("txtDes"));
    m_des->setMinimumWidth(26 * fontMetrics().horizontalAdvance(QLatin1Char('x')));
    dl->addWidget(m_des);
    grid->addWidget(desc, 0, 1, 2, 1);

    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    auto* buttons = new QHBoxLayout;
    QPushButton* add = button("cmdNew", QStringLiteral("Add New"));
    QPushButton* remove = button("cmdRemove", QStringLiteral("Remove Last"));
    connect(add, &QPushButton::clicked, this, [this] {
        m_session.addNew();
        showEdit();
        refreshView();
    });
    // The number of rows may change here, so the scroll range is refreshed as well as the list;
    // adding a row does the same.
    connect(remove, &QPushButton::clicked, this, [this] {
        m_session.removeLast();
        showEdit();
        refreshView();
    });
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);

    using Move = void (AbilityEditSession::*)(const AbilityEdit&);
    auto nav = [&](const char* name, const char* caption, Move step) {
        QPushButton* b = button(name, QString::fromLatin1(caption));
        b->setMaximumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("<<")) + 24);
        // The click handler outlives this function, so it captures the step by value and not by
        // reference like the enclosing lambda. edit() has to read the boxes before showEdit
        // overwrites them with the row moved to.
        connect(b, &QPushButton::clicked, this, [this, step] {
            (m_session.*step)(edit());
            showEdit();
            fillList();
        });
        buttons->addWidget(b);
    };
    nav("cmdFirst", "<<", &AbilityEditSession::first);
    nav("cmdPrev", "<", &AbilityEditSession::previous);
    // A read-only box that takes no focus, serving as a caption between the backward and forward
    // buttons.
    auto* select = new QLineEdit(QStringLiteral("SELECT"), this);
    select->setObjectName(QStringLiteral("txtSelect"));
    select->setReadOnly(true);
    select->setAlignment(Qt::AlignCenter);
    select->setFocusPolicy(Qt::NoFocus);
    select->setFixedWidth(select->fontMetrics().horizontalAdvance(QStringLiteral("SELECT")) + 16);
    buttons->addWidget(select);
    nav("cmdNext", ">", &AbilityEditSession::next);
    nav("cmdLast", ">>", &AbilityEditSession::last);
    grid->addLayout(buttons, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    return tab;
}

// Repaints every label from the page at the scroll position, which also removes the blue mark of a
// clicked one. With three rows on the page, labels 0 to 2 are filled and the others are blanked,
// so no text stays from the previous page. A row without a number starts with the dash.
void AbilityEditor::fillList()
{
    const std::vector<const AbilityRow*> rows = m_session.page(m_scroll->value());
    for (std::size_t i = 0; i < m_labels.size(); ++i) {
        QLabel* l = m_labels[i];
        if (i < rows.size()) {
            const AbilityRow& r = *rows[i];
            paint(l, QPalette::Window, Qt::black, QPalette::WindowText, colourOf(r));
            l->setText((r.number ? QString::number(*r.number) : QString()) + QStringLiteral(" - ") +
                       QString::fromStdString(r.name));
        } else {
            paint(l, QPalette::Window, Qt::black, QPalette::WindowText, Qt::white);
            l->clear();
        }
    }
}

// Refilling first clears the earlier mark, so at most one label is blue. A click on a blank label
// still marks it and empties the description. k must be a valid label index, as eventFilter
// guarantees.
void AbilityEditor::clickLabel(int k)
{
    fillList();
    const auto i = static_cast<std::size_t>(k);
    paint(m_labels[i], QPalette::Window, Qt::blue, QPalette::WindowText, Qt::white);
    const std::vector<const AbilityRow*> rows = m_session.page(m_scroll->value());
    m_description->setPlainText(i < rows.size() ? QString::fromStdString(rows[i]->description) : QString());
}

// Lowering the maximum can move the scroll value and so refill the list through valueChanged. The
// explicit call covers the case where the value stays the same but the rows changed.
void AbilityEditor::refreshView()
{
    m_scroll->setMaximum(m_session.scrollMaximum());
    fillList();
}

// Loads the session's current row and records the shown number, name and description as the
// baseline for edit(). With no current row every box is emptied.
void AbilityEditor::showEdit()
{
    const AbilityRow* row = m_session.shown();
    m_shownNumber = row && row->number ? QString::number(*row->number) : QString();
    m_shownName = row ? QString::fromStdString(row->name) : QString();
    m_number->setText(m_shownNumber);
    setShownText(m_name, m_shownName);
    m_des->setShownText(row ? QString::fromStdString(row->description) : QString());
    // Read back from the box instead of taken from the row, because a text box can return line
    // breaks in another form than it was given, and edit() would then see a change nobody typed.
    m_shownDes = m_des->toPlainText();
    const std::int64_t values[] = {row ? row->red : 0, row ? row->green : 0, row ? row->blue : 0};
    for (std::size_t i = 0; i < m_colour.size(); ++i)
        setShownText(m_colour[i], row ? QString::number(values[i]) : QString());
    previewColour();
}

// Colours the name with the values typed so far. Only the preview is clamped: 999 is drawn as 255,
// while edit() still passes on "999".
void AbilityEditor::previewColour()
{
    if (!m_name)
        return;
    const QColor c(clampColour(valueOf(m_colour[0]->text())), clampColour(valueOf(m_colour[1]->text())),
                   clampColour(valueOf(m_colour[2]->text())));
    paint(m_name, QPalette::Base, Qt::black, QPalette::Text, c);
}

// Number, name and description are set only when they differ from what showEdit displayed, so
// untouched fields keep their defaults in the result. The three colours are passed each time, as
// raw text.
AbilityEdit AbilityEditor::edit() const
{
    AbilityEdit e;
    if (m_number->text() != m_shownNumber)
        e.number = m_number->text().toStdString();
    if (m_name->text() != m_shownName)
        e.name = m_name->text().toStdString();
    if (m_des->toPlainText() != m_shownDes)
        e.description = m_des->toPlainText().toStdString();
    e.red = m_colour[0]->text().toStdString();
    e.green = m_colour[1]->text().toStdString();
    e.blue = m_colour[2]->text().toStdString();
    return e;
}

void AbilityEditor::showWarning()
{
    Prompter& prompter = m_game.prompter();
    guarded(prompter, [&] {
        Settings& settings = m_game.settings();
        if (leadingValue(settings.read("Settings", "ShowAbilityEditWarning")) == 0.0)
            return;
        const bool again = prompter.askYesNo(
            "NOTE: Changes you make in the ability editor don't actually effect the game.\r\n"
            "This is only used resolve ability numbers to names when making edits.\r\n\r\n"
            "Show this message again?");
        // Answering No stores "0", which makes the check above return before the question the next
        // time the editor opens.
        if (!again)
            settings.write("Settings", "ShowAbilityEditWarning", "0");
    });
}

bool AbilityEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        for (std::size_t i = 0; i < m_labels.size(); ++i) {
            // The release must be of the left button and still inside the label, so pressing on a
            // label and dragging off it cancels the click. The position and rect() are both in the
            // label's own coordinates.
            if (watched == m_labels[i] && mouse->button() == Qt::LeftButton &&
                m_labels[i]->rect().contains(mouse->position().toPoint())) {
                clickLabel(static_cast<int>(i));
                return true;
            }
        }
    } else if (event->type() == QEvent::Wheel && qobject_cast<QGroupBox*>(watched)) {
        // The wheel over the list turns its scroll bar.
        QApplication::sendEvent(m_scroll, event);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace gvt
