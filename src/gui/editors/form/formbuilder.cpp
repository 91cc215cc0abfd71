/*
 * Turns a form table into widgets and the bindings that carry values between them and a record.
 * build() walks the table once: it finds or opens the page and frame of each line, places the
 * control in the frame's grid and queues its binding. Afterwards it sets the stretches, sorts the
 * queued bindings into the save order and hands them to the binding table, with the editor's own
 * bindings last. The save order and the edit callback must be set before build(), which reads
 * both. The look-ups by name or field answer from maps that build() fills, so they find nothing
 * earlier.
 */
#include "gui/editors/form/formbuilder.h"

#include "core/game/game.h"
#include "core/records/workingrecord.h"
#include "gui/editors/abilityslot.h"
#include "gui/editors/form/bindingtable.h"
#include "gui/editors/form/checkbinding.h"
#include "gui/editors/form/choicebinding.h"
#include "gui/editors/form/linebinding.h"
#include "gui/editors/form/refbinding.h"
#include "gui/editors/form/slotbinding.h"
#include "gui/editors/form/typinglimit.h"
#include "gui/editors/storedtextguard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

namespace gvt {

namespace {

// A disabled box shows its text in the active colour, readable rather than
// greyed out; kept so when the desktop changes its colours while the window
// is open (a pinned colour would stay dark on a dark background).
class DisabledTextFollowsActive : public QObject {
  public:
    // The filter is a child of the box and is deleted with it. The colour is also set at once,
    // since no palette change need follow.
    static void install(QWidget* box)
    {
        box->installEventFilter(new DisabledTextFollowsActive(box));
        follow(box);
    }

  protected:
    // Returns false so that the box still handles the event itself.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange)
            follow(static_cast<QWidget*>(watched));
        return false;
    }

  private:
    using QObject::QObject;

    static void follow(QWidget* box)
    {
        QPalette palette = box->palette();
        const QColor active = palette.color(QPalette::Active, QPalette::Text);
        // setPalette() below raises another PaletteChange, which comes back here through the
        // filter. By then the two colours match, and this test ends the recursion.
        if (palette.color(QPalette::Disabled, QPalette::Text) == active)
            return;
        palette.setColor(QPalette::Disabled, QPalette::Text, active);
        box->setPalette(palette);
    }
};

// Names the field a control shows, so a window that points at a field (the
// reference check) can find its control.
void markField(QWidget* control, const std::string& field)
{
    if (!field.empty())
        control->setProperty("gvtField", QString::fromStdString(field));
}

// Boxes narrower than this keep their width; wider ones take their row.
constexpr int WideBox = 40;

// A control that shows its field and never writes it back.
class ShownOnly : public ControlBinding {
  public:
    explicit ShownOnly(std::unique_ptr<ControlBinding> inner) : m_inner(std::move(inner)) {}
    void show(const WorkingRecord& record) override { m_inner->show(record); }
    // With this false, store() skips the field. storeShown() is empty as well because it can be
    // called without that test. savedFields() is not passed on, so the base's empty list stands.
    bool changed() const override { return false; }
    void storeShown(WorkingRecord&, Outcome&) override {}

  private:
    std::unique_ptr<ControlBinding> m_inner;
};

// A character of a box's width: dates, times and numbers are digits, which
// are wider than an 'x' in most fonts.
int charWidth(const QWidget* w)
{
    const QFontMetrics& fm = w->fontMetrics();
    return std::max(fm.horizontalAdvance(QLatin1Char('x')), fm.horizontalAdvance(QLatin1Char('0')));
}

// A box `chars` characters wide. Disabled boxes show record values, so they
// stay as legible as the rest.
QLineEdit* makeBox(QWidget& owner, const QString& name, int typingLimit, int chars, bool stretch)
{
    auto* box = new QLineEdit(&owner);
    box->setObjectName(name);
    // A limit of 0 leaves typing unlimited, as for the name box of a reference.
    if (typingLimit > 0)
        setTypingLimit(box, typingLimit);
    guardStoredText(box);
    // QLineEdit's own hint is 17 'x' wide plus its margins.
    const int x = charWidth(box);
    // Taking 17 'x' off the hint leaves the margins, to which the wanted characters are added, at
    // least two. With an 'x' of 7 pixels, a '0' of 8 and a hint of 131, the margins are 131 - 119
    // = 12, and a box of 5 characters is 12 + 40 = 52 wide.
    const int width = box->sizeHint().width() - 17 * box->fontMetrics().horizontalAdvance(QLatin1Char('x')) +
                      std::max(chars, 2) * x;
    // Up to 39 characters the width is fixed. From 40, or for a stretching box, it is only the
    // least width, and the layout may give more.
    if (chars < WideBox && !stretch)
        box->setFixedWidth(width);
    else
        box->setMinimumWidth(width);
    DisabledTextFollowsActive::install(box);
    return box;
}

QPushButton* jumpButton(QWidget& owner, const QString& name, const QString& tip)
{
    auto* b = new QPushButton(QStringLiteral(">"), &owner);
    b->setObjectName(name);
    // In a dialog a push button is auto-default unless told otherwise, and Enter in a text box
    // could then press it.
    b->setAutoDefault(false);
    // A click leaves the focus where it was, while the Tab key still reaches the button.
    b->setFocusPolicy(Qt::TabFocus);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    const int side = b->fontMetrics().height() + 6;
    b->setFixedSize(side, side);
    return b;
}

// One frame of a tab: a grid of label and control column pairs.
struct Frame {
    QGridLayout* grid = nullptr;
    // -1 until the frame's first line opens row 0.
    int row = -1;
    int column = 0; // the next column pair in the row
    // The most column pairs a row has used, which places the filler column at the end. Slot lines
    // set it to 0, meaning no filler.
    int columns = 1;
    // 2 when a caption stands above its control, so that the next row starts below both.
    int height = 1;         // grid rows the current row takes
    int stretchColumn = -1; // the column of a box that takes the width left
    // Set once the slot headings are in place, so a frame gets them once.
    bool slotHeader = false;
};

} // namespace

QLineEdit* FormBuilder::boxOf(const std::string& field) const
{
    // Line and reference boxes are found here. When two show the same field, the first in the
    // table is kept, because emplace() does not replace an entry.
    const auto it = m_boxes.find(field);
    return it == m_boxes.end() ? nullptr : it->second;
}

QGroupBox* FormBuilder::frame(const QString& name) const
{
    const auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : it->second;
}

const RecordLayout& FormBuilder::layout() const
{
    return m_bindings.layout();
}

QWidget* FormBuilder::control(const QString& name) const
{
    // The looked-up name box of a reference is found too, under its own name. Labels, headings and
    // ability slots are not entered.
    const auto it = m_controls.find(name);
    return it == m_controls.end() ? nullptr : it->second;
}

QWidget* FormBuilder::build(const FormTable& table, const QString& tabsName)
{
    const RecordLayout& layout = m_bindings.layout();
    // Held back with their field names until the table is read, because the save order can only be
    // applied to the whole set.
    std::vector<std::pair<std::string, std::unique_ptr<ControlBinding>>> bound;
    // Lines bound by the editor's own rule, made once every control is.
    std::vector<std::pair<const FormField*, QWidget*>> ruled;
    // A shown-only field is wrapped but still queued under its name, so the save order may name
    // it.
    auto bind = [&](const FormField& f, std::unique_ptr<ControlBinding> b) {
        if (!f.stored)
            b = std::make_unique<ShownOnly>(std::move(b));
        bound.emplace_back(f.field, std::move(b));
    };
    // The builder is gone by the time the user types: each connection
    // holds its own copy of the callback.
    auto edited = [this](auto* sender, auto signal) {
        // The signals passed here come from the user's actions, not from a binding setting text or
        // an index, so showing a record does not count as an edit. With m_owner as context the
        // connection ends when the window does.
        if (m_edited)
            QObject::connect(sender, signal, &m_owner, [callback = m_edited] { callback(); });
    };

    // Pages and frames in the order the table first names them.
    const bool tabbed =
        std::any_of(table.begin(), table.end(), [](const FormField& f) { return !f.tab.isEmpty(); });
    QTabWidget* tabs = nullptr;
    QWidget* single = nullptr;
    // One line with a tab makes the whole form tabbed. A line without one then lands on a page
    // whose caption is empty.
    if (tabbed) {
        tabs = new QTabWidget(&m_owner);
        tabs->setObjectName(tabsName);
    } else {
        single = new QWidget(&m_owner);
        new QVBoxLayout(single);
        single->layout()->setContentsMargins(0, 0, 0, 0);
    }
    std::map<QString, QWidget*> pages;
    std::map<QString, QTabWidget*> innerTabs;  // by the tab they sit on
    std::map<QString, QHBoxLayout*> frameRows; // the page's row of frames last opened
    std::map<std::pair<QString, QString>, Frame> frames;
    auto newPage = [&](QTabWidget* on, const QString& caption, const QString& key) {
        // Made without a parent; addTab() gives the page to the tab widget.
        auto* page = new QWidget;
        new QVBoxLayout(page);
        on->addTab(page, caption);
        pages.emplace(key, page);
        return page;
    };
    // A page is named by its tab, and by its inner tab after a line feed.
    auto pageKey = [](const FormField& f) {
        return f.subtab.isEmpty() ? f.tab : f.tab + QLatin1Char('\n') + f.subtab;
    };
    auto pageOf = [&](const FormField& f) -> QWidget* {
        if (!tabbed)
            return single;
        auto it = pages.find(f.tab);
        QWidget* page = it != pages.end() ? it->second : newPage(tabs, f.tab, f.tab);
        if (f.subtab.isEmpty())
            return page;
        if (auto inner = pages.find(pageKey(f)); inner != pages.end())
            return inner->second;
        // Each outer tab has one inner tab widget, made by the first line that needs it. That
        // line's `subtabs` names it, and later lines' `subtabs` are not read.
        QTabWidget*& inner = innerTabs[f.tab];
        if (!inner) {
            inner = new QTabWidget(page);
            inner->setObjectName(f.subtabs);
            static_cast<QVBoxLayout*>(page->layout())->addWidget(inner);
        }
        return newPage(inner, f.subtab, pageKey(f));
    };
    // A std::function, so that the lambda can call itself for the outer frame. The references it
    // returns stay good while further frames are added, since a std::map does not move its
    // elements.
    std::function<Frame&(const FormField&)> frameOf = [&](const FormField& f) -> Frame& {
        const QString where = pageKey(f);
        const QString frameName = f.subframe.isEmpty() ? f.frame : f.frame + QLatin1Char('\n') + f.subframe;
        // The page is part of the key, so frames of the same name on two tabs are separate grids.
        // m_frames, keyed by name alone, keeps the first.
        const auto key = std::make_pair(where, frameName);
        auto it = frames.find(key);
        if (it != frames.end())
            return it->second;
        auto* grid = new QGridLayout;
        grid->setVerticalSpacing(3);
        if (!f.subframe.isEmpty()) {
            // A frame inside a frame takes a row of its own there.
            FormField outerField = f;
            outerField.subframe.clear();
            Frame& outer = frameOf(outerField);
            // Steps past the rows in use: from -1 to 0 in a new frame, or from row 2 to row 4 when
            // row 2 has a caption above its control.
            outer.row += outer.row < 0 ? 1 : outer.height;
            outer.height = 1;
            outer.column = 0;
            auto* box = new QGroupBox(f.subframe, &m_owner);
            box->setLayout(grid);
            m_frames.emplace(f.subframe, box);
            // The column span of -1 carries the box to the grid's last column.
            outer.grid->addWidget(box, outer.row, 0, 1, -1);
            return frames.emplace(key, Frame{grid}).first->second;
        }
        QWidget* page = pageOf(f);
        QHBoxLayout*& row = frameRows[where];
        // The first frame of a page opens a row even when it asks to sit beside another.
        if (!f.frameBeside || !row) {
            row = new QHBoxLayout;
            // The cast holds because each page, the single one included, is given a QVBoxLayout
            // when made.
            static_cast<QVBoxLayout*>(page->layout())->addLayout(row);
        }
        // A line without a frame name goes into a bare grid, which frame() cannot find.
        if (f.frame.isEmpty()) {
            row->addLayout(grid);
        } else {
            auto* box = new QGroupBox(f.frame, page);
            box->setLayout(grid);
            m_frames.emplace(f.frame, box);
            row->addWidget(box);
        }
        return frames.emplace(key, Frame{grid}).first->second;
    };

    for (const FormField& f : table) {
        Frame& fr = frameOf(f);
        // `beside` on the first line of a frame has nothing to stand next to, so row 0 is opened
        // all the same.
        if (!f.beside || fr.row < 0) {
            fr.row += fr.row < 0 ? 1 : fr.height;
            fr.height = 1;
            fr.column = 0;
        }
        // A caption above its control takes the label column's row; the
        // control goes below it across the pair.
        const int controlRow = f.captionAbove ? fr.row + 1 : fr.row;
        // Set for the whole row, so one such line moves the next row down by two, whatever its
        // neighbours are.
        if (f.captionAbove)
            fr.height = 2;
        // A pair is two grid columns. For pair 1 with a span of 2 the label is in column 2 and the
        // control covers 3 columns, 3 to 5. fr.column becomes 3, so the next pair starts at column
        // 6.
        const int labelColumn = fr.column * 2;
        const int controlColumn = labelColumn + 1;
        const int controlSpan = f.span * 2 - 1;
        fr.column += f.span;
        fr.columns = std::max(fr.columns, fr.column);
        const auto left = Qt::AlignLeft | Qt::AlignVCenter;
        // These put the caption on or in the control itself, so a label before it would show it
        // twice.
        const bool ownCaption =
            f.control == FormField::Control::Check || f.control == FormField::Control::Label ||
            f.control == FormField::Control::Button || f.control == FormField::Control::Heading;
        if (!f.caption.isEmpty() && !ownCaption) {
            auto* caption = new QLabel(f.caption, &m_owner);
            if (f.bold) {
                QFont font = caption->font();
                font.setBold(true);
                caption->setFont(font);
            }
            if (f.captionAbove)
                fr.grid->addWidget(caption, fr.row, labelColumn, 1, controlSpan + 1);
            else
                fr.grid->addWidget(caption, fr.row, labelColumn);
        }
        const int boxColumn = f.captionAbove ? labelColumn : controlColumn;
        const int boxSpan = f.captionAbove ? controlSpan + 1 : controlSpan;

        switch (f.control) {
        case FormField::Control::Label: {
            auto* label = new QLabel(f.caption, &m_owner);
            if (f.wrapWidth > 0) {
                label->setWordWrap(true);
                label->setMaximumWidth(f.wrapWidth);
            }
            fr.grid->addWidget(label, fr.row, labelColumn, 1, controlSpan + 1);
            break;
        }
        case FormField::Control::Heading:
            // The numbers are grid columns, not column pairs, so the pair worked out above plays
            // no part.
            for (const auto& [column, text] : f.headings)
                fr.grid->addWidget(new QLabel(text, &m_owner), fr.row, column,
                                   Qt::AlignLeft | Qt::AlignBottom);
            break;
        case FormField::Control::Button: {
            auto* b = new QPushButton(f.caption, &m_owner);
            b->setObjectName(f.name);
            b->setAutoDefault(false);
            b->setEnabled(f.enabled);
            // The callback is copied, so a click does not depend on the table still existing.
            if (f.pressed)
                QObject::connect(b, &QPushButton::clicked, &m_owner, [pressed = f.pressed] { pressed(); });
            fr.grid->addWidget(b, fr.row, labelColumn, 1, controlSpan + 1, left);
            m_controls.emplace(f.name, b);
            break;
        }
        case FormField::Control::Line: {
            QLineEdit* box = makeBox(m_owner, f.name, f.typingLimit, f.chars, f.stretch);
            box->setEnabled(f.enabled);
            box->setFrame(!f.frameless);
            // Without an alignment the box fills its cells; aligned left it keeps its own width.
            fr.grid->addWidget(box, controlRow, boxColumn, 1, boxSpan, f.stretch ? Qt::Alignment() : left);
            // The last column the box covers takes the frame's spare width. If several lines
            // stretch, the last one decides.
            if (f.stretch)
                fr.stretchColumn = boxColumn + boxSpan - 1;
            edited(box, &QLineEdit::textEdited);
            if (!f.hint.isEmpty()) {
                box->setPlaceholderText(f.hint);
                box->setToolTip(f.hint);
            }
            m_controls.emplace(f.name, box);
            markField(box, f.field);
            if (!f.field.empty())
                m_boxes.emplace(f.field, box);
            // The editor's rule goes before the field: with both given, the field marks the box
            // and boxOf() finds it, but no LineBinding is made.
            if (f.makeBinding)
                ruled.emplace_back(&f, box);
            else if (!f.field.empty())
                bind(f, std::make_unique<LineBinding>(box, layout.at(f.field), f.as));
            break;
        }
        case FormField::Control::Choice: {
            auto* list = new QComboBox(&m_owner);
            list->setObjectName(f.name);
            // The entries go in before the binding is made below, which expects a filled list.
            list->addItems(f.choices ? f.choices(m_game) : QStringList());
            list->setMaxVisibleItems(20);
            if (f.choiceChars > 0) {
                list->setMinimumContentsLength(f.choiceChars);
                // The width now follows `choiceChars` instead of the longest entry, so one long
                // name cannot widen the form.
                list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            }
            list->setEnabled(f.enabled);
            if (f.typable) {
                list->setEditable(true);
                // Typed text must not become an entry of its own, because an entry's position
                // stands for a stored value.
                list->setInsertPolicy(QComboBox::NoInsert);
            }
            fr.grid->addWidget(list, fr.row, controlColumn, 1, controlSpan, left);
            edited(list, &QComboBox::activated);
            markField(list, f.field);
            m_controls.emplace(f.name, list);
            if (f.makeBinding) {
                ruled.emplace_back(&f, list);
            } else if (!f.field.empty()) {
                auto binding = std::make_unique<ChoiceBinding>(list, layout.at(f.field), f.rewrite, f.merge);
                // Following needs the callback as well as the file, since a refill asks it for the
                // entries again.
                if (f.entriesFollow && f.choices)
                    binding->follow(m_game, *f.entriesFollow, f.choices);
                bind(f, std::move(binding));
            }
            break;
        }
        case FormField::Control::Check: {
            auto* box = new QCheckBox(f.caption, &m_owner);
            box->setObjectName(f.name);
            box->setEnabled(f.enabled);
            fr.grid->addWidget(box, fr.row, labelColumn, 1, controlSpan + 1, left);
            edited(box, &QCheckBox::clicked);
            markField(box, f.field);
            m_controls.emplace(f.name, box);
            if (!f.field.empty())
                bind(f, std::make_unique<CheckBinding>(box, layout.at(f.field), f.rewrite));
            break;
        }
        case FormField::Control::Ref: {
            auto* row = new QHBoxLayout;
            row->setSpacing(4);
            QPushButton* jump = f.button.isEmpty() ? nullptr : jumpButton(m_owner, f.button, f.jumpTip);
            if (jump)
                row->addWidget(jump);
            QLineEdit* number = makeBox(m_owner, f.name, f.typingLimit, f.chars, false);
            number->setEnabled(f.enabled);
            row->addWidget(number);
            QLineEdit* name = nullptr;
            if (!f.nameBox.isEmpty()) {
                // Shows the looked-up name only: no typing limit, never enabled, and it takes the
                // width left beside the number.
                name = makeBox(m_owner, f.nameBox, 0, f.nameChars, true);
                name->setEnabled(false);
                row->addWidget(name, 1);
            } else {
                // Without a name box, this empty space keeps the number at the left.
                row->addStretch(1);
            }
            fr.grid->addLayout(row, fr.row, controlColumn, 1, controlSpan);
            if (f.stretch && name)
                fr.stretchColumn = controlColumn + controlSpan - 1;
            edited(number, &QLineEdit::textEdited);
            markField(number, f.field);
            m_boxes.emplace(f.field, number);
            m_controls.emplace(f.name, number);
            if (name)
                m_controls.emplace(f.nameBox, name);
            auto ref =
                std::make_unique<RefBinding>(m_game, f, layout.at(f.field), number, name, jump, m_navigator);
            // Taken before the move. The object keeps its address as its ownership passes on, also
            // when ShownOnly wraps it.
            m_refs.push_back(ref.get());
            bind(f, std::move(ref));
            break;
        }
        case FormField::Control::Slot: {
            // The headings take the row opened for the first slot, and the slot moves one down. In
            // a new frame they are in row 0, the first slot in row 1 and the next in row 2.
            if (!fr.slotHeader) {
                fr.slotHeader = true;
                fr.grid->addWidget(new QLabel(QStringLiteral("#"), &m_owner), fr.row, 0, Qt::AlignHCenter);
                fr.grid->addWidget(new QLabel(QStringLiteral("Name"), &m_owner), fr.row, 1, Qt::AlignHCenter);
                fr.grid->addWidget(new QLabel(QStringLiteral("Value"), &m_owner), fr.row, 2,
                                   Qt::AlignHCenter);
                ++fr.row;
                fr.grid->setColumnStretch(1, 1);
            }
            auto* slot = new AbilitySlot(m_game.abilities(), f.slot, &m_owner);
            m_slots.push_back(slot);
            markField(slot->numberBox(), "Ability " + std::to_string(f.slot));
            fr.grid->addWidget(slot->numberBox(), fr.row, 0);
            fr.grid->addWidget(slot->nameBox(), fr.row, 1);
            fr.grid->addWidget(slot->valueBox(), fr.row, 2);
            // The name column already takes the spare width, so the filler column at the end is
            // left out.
            fr.columns = 0;
            edited(slot->numberBox(), &QLineEdit::textEdited);
            edited(slot->valueBox(), &QLineEdit::textEdited);
            const std::string index = std::to_string(f.slot);
            FormField keyed = f;
            // Slot lines made by form::slot() carry no field name, so a copy gets one. The save
            // order can then rank the slot by "Ability 3", for instance, and its value goes along,
            // since one binding covers both fields.
            keyed.field = "Ability " + index;
            bind(keyed, std::make_unique<SlotBinding>(slot, layout.at("Ability " + index),
                                                      layout.at("Ability Value " + index),
                                                      f.as == ShownAs::Unsigned16));
            break;
        }
        }
    }

    // Controls keep to the left, unless a box in the frame takes the width
    // left; and to the top, so frames side by side line their rows up.
    for (auto& [key, fr] : frames) {
        // The filler is the column after the last pair: two pairs use columns 0 to 3, and column 4
        // takes the spare width.
        if (fr.stretchColumn >= 0)
            fr.grid->setColumnStretch(fr.stretchColumn, 1);
        else if (fr.columns > 0)
            fr.grid->setColumnStretch(fr.columns * 2, 1);
        // rowCount() is the index just past the last row, so an empty row takes the spare height.
        fr.grid->setRowStretch(fr.grid->rowCount(), 1);
    }
    if (tabbed)
        for (auto& [name, page] : pages)
            static_cast<QVBoxLayout*>(page->layout())->addStretch(1);

    // A save order naming a field the form does not bind is a slip in the
    // declaration (a misspelt name would quietly be ranked last).
    for (const std::string& field : m_storeOrder)
        if (std::none_of(bound.begin(), bound.end(), [&](const auto& b) { return b.first == field; }))
            throw std::logic_error("the save order names \"" + field + "\", which the form does not bind");
    if (!m_storeOrder.empty()) {
        // A field not in the order ranks after the last one named. These all tie, and the stable
        // sort keeps them in table order: with the order B, A and a table of A, C, B, D, the ranks
        // 1, 2, 0, 2 give B, A, C, D.
        auto rank = [this](const std::string& field) {
            const auto it = std::find(m_storeOrder.begin(), m_storeOrder.end(), field);
            return static_cast<std::size_t>(it - m_storeOrder.begin());
        };
        std::stable_sort(bound.begin(), bound.end(),
                         [&](const auto& a, const auto& b) { return rank(a.first) < rank(b.first); });
    }
    // Added in sorted order, which is the order the fields are to be saved in.
    for (auto& [field, b] : bound)
        m_bindings.add(std::move(b));
    // By now the maps are filled, so a rule may ask for any named control, even one further down
    // the table. These bindings take no part in the sort, and a field bound only by a rule makes
    // the check above throw if the save order names it.
    for (const auto& [f, control] : ruled) {
        std::unique_ptr<ControlBinding> b = f->makeBinding(*control, *this);
        // bind() is not used here, so the shown-only wrapping is done again.
        if (!f->stored)
            b = std::make_unique<ShownOnly>(std::move(b));
        m_bindings.add(std::move(b));
    }
    // The cast gives both branches the same pointer type. The widget belongs to m_owner, but
    // placing it in the window's layout is left to the caller.
    return tabbed ? static_cast<QWidget*>(tabs) : single;
}

} // namespace gvt
