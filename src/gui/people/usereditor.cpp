/*
 * Builds the tabs of a user record and keeps three slot lists, for items, keys and spells, in step
 * with one UserInventory held by the window. Plain fields come from form tables and are bound box
 * by box, while the lists are bound as one: showing a record fills the inventory, and the trees
 * are then refilled from it. Edits and clears change the inventory first, mark the record modified
 * and redraw, so the trees hold no data of their own. Boxes are found again by name, so the names
 * used here must match those in the form table.
 */
#include "gui/people/usereditor.h"

#include "core/base/codecs.h"
#include "core/base/prompter.h"
#include "core/editing/listsearch.h"
#include "core/game/game.h"
#include "core/game/lookups.h"
#include "core/records/workingrecord.h"
#include "gui/editors/form/formbuilder.h"
#include "gui/editors/form/storedtext.h"
#include "gui/editors/form/typinglimit.h"
#include "gui/people/userform.h"
#include "gui/shell/navigator.h"
#include "gui/shell/windowhost.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace gvt {

namespace {

QPushButton* makeButton(QWidget* owner, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, owner);
    b->setObjectName(QString::fromLatin1(name));
    // In a dialog Qt makes push buttons auto-default, which lets Enter press one from another
    // field; with this off, only a deliberate press counts.
    b->setAutoDefault(false);
    return b;
}

QTreeWidget* makeSlotList(QWidget* owner, const char* name, const QStringList& headings)
{
    auto* list = new QTreeWidget(owner);
    list->setObjectName(QString::fromLatin1(name));
    list->setHeaderLabels(headings);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Widths are counted in the list's own letter width, so they follow the font. The first three
    // columns take 6 + 10 + 8 = 24 of the minimum 50, which leaves about 26 for the name in the
    // last, stretching column.
    const int x = list->fontMetrics().horizontalAdvance(QLatin1Char('x'));
    list->setColumnWidth(0, 6 * x);
    list->setColumnWidth(1, 10 * x);
    list->setColumnWidth(2, 8 * x);
    list->setMinimumWidth(50 * x);
    return list;
}

// The window's copy of the inventory, keys and spellbook, bound as one.
class InventoryBinding : public ControlBinding {
  public:
    // The inventory is held by reference, so edits made through the lists are visible to changed()
    // and storeShown() without being passed on.
    InventoryBinding(UserInventory& inventory, std::function<void()> shown)
        : m_inventory(inventory), m_shown(std::move(shown))
    {
    }
    void show(const WorkingRecord& record) override
    {
        // The order matters: the inventory is filled first, since both the snapshot and the
        // display callback read it.
        m_inventory.fromRecord(record);
        m_shownInventory = m_inventory;
        m_shown();
    }
    // Compares with the snapshot from the last show(), so an edit that is undone by hand counts as
    // no change.
    bool changed() const override { return !(m_inventory == m_shownInventory); }
    void storeShown(WorkingRecord& record, Outcome&) override { m_inventory.toRecord(record); }

  private:
    UserInventory& m_inventory;
    UserInventory m_shownInventory;
    std::function<void()> m_shown;
};

} // namespace

UserEditor::UserEditor(Game& game, WindowHost& main, QWidget* parent)
    : ListEditor(game, main, listkind::Users, parent,
                 [](Game& g, ListView& view) { return std::make_unique<UserSession>(g, view); })
{
    // Alt+C is Discard's, as in every list editor.
    connect(addButton("cmdCopy", QStringLiteral("C&opy"), 0, 0), &QPushButton::clicked, this,
            [this] { session().copy(); });
    // The fields and their bindings are made before load() is called, so that a record shown by it
    // has boxes and lists to go to. The session() cast in the header relies on the factory above
    // making a UserSession.
    addFields(buildFields());
    load();
}

// Defined here because the header only forward-declares FormBuilder, and destroying the unique_ptr
// needs the complete type.
UserEditor::~UserEditor() = default;

QWidget* UserEditor::buildFields()
{
    // Kept as a member, since box() asks it for controls by name long after the build.
    m_form = std::make_unique<FormBuilder>(game(), *this, bindings(), &host().navigator());
    // The Clear All buttons under the worn items and the effects.
    auto cleared = [this](std::function<void()> clear) {
        // The clear step is moved into the returned function, which therefore owns it and stays
        // usable after buildFields() has returned. The record is marked modified once the boxes
        // are cleared.
        return [this, clear = std::move(clear)] {
            clear();
            setRecordModified(true);
        };
    };
    // Everything below inserts into this tab widget, so the form must build to a QTabWidget; the
    // cast gives null for another type.
    m_tabs = qobject_cast<QTabWidget*>(m_form->build(
        userForm(cleared([this] { clearBoxes("txtWornItem", "txtWornItemName", 20); }), cleared([this] {
                     clearBoxes("txtSpellNumber", "txtSpellName", 10, "txtSpellValue", "txtSpellRounds");
                 }))));

    // This second builder lives only for this call, because nothing here looks up an ability box
    // by name later. It adds to the same bindings as the main form.
    FormBuilder abilityBuilder(game(), *this, bindings(), &host().navigator());
    QWidget* abilities = abilityBuilder.build(userAbilityForm(), QStringLiteral("SSTabAbilities"));
    auto* abilityPage = new QWidget;
    (new QVBoxLayout(abilityPage))->addWidget(abilities);
    static_cast<QVBoxLayout*>(abilityPage->layout())->addStretch(1);

    // Inserting at 1, 2 and 3 in rising order puts Items, Spells and Abilities straight after
    // General and pushes the form's other tabs behind them.
    m_tabs->insertTab(1, buildLists(), QStringLiteral("Items"));
    m_tabs->insertTab(2, buildSpellbook(), QStringLiteral("Spells"));
    m_tabs->insertTab(3, abilityPage, QStringLiteral("Abilities"));
    bindings().add(std::make_unique<InventoryBinding>(m_inventory, [this] { showLists(); }));
    return m_tabs;
}

QWidget* UserEditor::buildLists()
{
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    // Builds one titled frame with its list and two buttons. The member pointers choose the
    // UserInventory step, so items and keys share the same wiring. The connected functions copy
    // `list` and the pointers, as they run long after this helper's arguments are gone.
    auto frame = [&](const char* caption, QTreeWidget* list, const char* edit, const QString& editCaption,
                     const char* clear, bool (UserInventory::*editStep)(int, Prompter&),
                     void (UserInventory::*clearStep)()) {
        auto* box = new QGroupBox(QString::fromLatin1(caption), page);
        auto* v = new QVBoxLayout(box);
        // Adding the list to this layout also moves it from the page to the group box as its
        // parent.
        v->addWidget(list, 1);
        auto* buttons = new QHBoxLayout;
        QPushButton* e = makeButton(box, edit, editCaption);
        QPushButton* c = makeButton(box, clear, QStringLiteral("Clear All"));
        buttons->addWidget(e);
        buttons->addWidget(c);
        buttons->addStretch(1);
        v->addLayout(buttons);
        connect(e, &QPushButton::clicked, this, [this, list, editStep] { editSlot(list, editStep); });
        connect(list, &QTreeWidget::itemDoubleClicked, this,
                [this, list, editStep] { editSlot(list, editStep); });
        connect(c, &QPushButton::clicked, this, [this, clearStep] { clearSlots(clearStep); });
        row->addWidget(box);
    };
    const QStringList itemHeadings = {QStringLiteral("INV#"), QStringLiteral("Item#"), QStringLiteral("Uses"),
                                      QStringLiteral("Item Name")};
    const QStringList keyHeadings = {QStringLiteral("INV#"), QStringLiteral("Item#"), QStringLiteral("Uses"),
                                     QStringLiteral("Key Name")};
    m_items = makeSlotList(page, "lstItems", itemHeadings);
    m_keys = makeSlotList(page, "lstKeys", keyHeadings);
    frame("Items", m_items, "cmdEditItem", QStringLiteral("Edit &Item"), "cmdClearAllItem",
          &UserInventory::editItem, &UserInventory::clearItems);
    frame("Keys", m_keys, "cmdEditKey", QStringLiteral("Edit &Key"), "cmdClearAllKey",
          &UserInventory::editKey, &UserInventory::clearKeys);
    return page;
}

QWidget* UserEditor::buildSpellbook()
{
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    auto* box = new QGroupBox(QStringLiteral("Spells"), page);
    auto* v = new QVBoxLayout(box);
    m_spells = makeSlotList(page, "lstSpells",
                            {QStringLiteral("SB#"), QStringLiteral("Spell #"), QStringLiteral("Short"),
                             QStringLiteral("Spell Name")});
    v->addWidget(m_spells, 1);
    auto* buttons = new QHBoxLayout;
    QPushButton* e = makeButton(box, "cmdEditSpell", QStringLiteral("Edit S&pell"));
    QPushButton* c = makeButton(box, "cmdClearAllSpell", QStringLiteral("Clear All"));
    buttons->addWidget(e);
    buttons->addWidget(c);
    buttons->addStretch(1);
    v->addLayout(buttons);
    connect(e, &QPushButton::clicked, this, [this] { editSlot(m_spells, &UserInventory::editSpell); });
    // A double click on a row takes the same route as the Edit button, so both obey the checks in
    // editSlot().
    connect(m_spells, &QTreeWidget::itemDoubleClicked, this,
            [this] { editSlot(m_spells, &UserInventory::editSpell); });
    connect(c, &QPushButton::clicked, this, [this] { clearSlots(&UserInventory::clearSpells); });
    row->addWidget(box);
    return page;
}

// Resets numbered boxes to "0" and their name boxes to "none". The extra prefixes are optional:
// the worn items pass none, the effects pass their value and rounds boxes, which also become "0".
// The count must not exceed the boxes the form makes, 20 worn items and 10 effects.
void UserEditor::clearBoxes(const char* number, const char* name, int count, const char* extra1,
                            const char* extra2)
{
    const QString zero = QStringLiteral("0");
    const QString none = QStringLiteral("none");
    // The weapon box has no index, so the loop would miss it. Wrapping in string_view compares the
    // characters; two bare pointers would compare addresses.
    if (std::string_view(number) == "txtWornItem") {
        setShownText(box(QStringLiteral("txtWeaponNumber")), zero);
        setShownText(box(QStringLiteral("txtWeaponName")), none);
    }
    for (int i = 0; i < count; ++i) {
        setShownText(box(form::indexed(number, i)), zero);
        setShownText(box(form::indexed(name, i)), none);
        for (const char* extra : {extra1, extra2})
            if (extra)
                setShownText(box(form::indexed(extra, i)), zero);
    }
}

// Gives null when the named control isn't a line edit, so callers must use names the form really
// makes for one.
QLineEdit* UserEditor::box(const QString& name) const
{
    return qobject_cast<QLineEdit*>(m_form->control(name));
}

void UserEditor::showLists()
{
    // The rows are made once and their texts set on every display.
    auto fill = [](QTreeWidget* list, int count, const std::function<QStringList(int)>& line) {
        // Painting is held back until all the rows are set, so a refill is drawn once and not cell
        // by cell.
        list->setUpdatesEnabled(false);
        // Rebuilds the rows only when their number differs, which with fixed slot counts means on
        // the first display; later displays change just the texts that differ.
        if (list->topLevelItemCount() != count) {
            list->clear();
            QList<QTreeWidgetItem*> rows;
            rows.reserve(count);
            for (int n = 0; n < count; ++n)
                rows.append(new QTreeWidgetItem);
            list->addTopLevelItems(rows);
        }
        for (int n = 0; n < count; ++n) {
            QTreeWidgetItem* row = list->topLevelItem(n);
            const QStringList texts = line(n);
            for (int c = 0; c < texts.size(); ++c)
                if (row->text(c) != texts[c])
                    row->setText(c, texts[c]);
        }
        // Each refill ends with row 0 current, so the slot number must be read before showLists()
        // is called, as editSlot() does.
        list->setCurrentItem(list->topLevelItem(0));
        list->scrollToTop();
        list->setUpdatesEnabled(true);
    };
    // Widened to 64 bits before printing, so a number above 2147483647 isn't printed as negative.
    const auto u32 = [](std::int32_t v) { return QString::number(static_cast<qlonglong>(u32Read(v))); };
    // A lookup's message is shown but the row is still filled with whatever name came back, so one
    // bad number doesn't stop the list.
    const auto named = [this](const Result<std::string>& name) {
        name.outcome.showTo(game().prompter());
        return shownName(name.value);
    };
    fill(m_items, UserInventory::Items, [&](int n) {
        const auto i = static_cast<std::size_t>(n);
        return QStringList{QString::number(n), u32(m_inventory.items[i]),
                           QString::number(m_inventory.itemUses[i]),
                           named(GetItemName(game(), m_inventory.items[i]))};
    });
    fill(m_keys, UserInventory::Keys, [&](int n) {
        const auto i = static_cast<std::size_t>(n);
        return QStringList{QString::number(n), u32(m_inventory.keys[i]),
                           QString::number(m_inventory.keyUses[i]),
                           named(GetItemName(game(), m_inventory.keys[i]))};
    });
    fill(m_spells, UserInventory::Spells, [&](int n) {
        const std::int16_t spell = m_inventory.spells[static_cast<std::size_t>(n)];
        // One lookup supplies both the short and the full name, so a message about it appears once
        // per row.
        const Result<SpellNames> looked = GetSpellNames(game(), spell);
        looked.outcome.showTo(game().prompter());
        const SpellNames& names = looked.value;
        return QStringList{QString::number(n), QString::number(u16Read(spell)), shownName(names.shortName),
                           shownName(names.name)};
    });
}

// Runs one edit step on the current row's slot. Row n is slot n because showLists() adds the rows
// in slot order and the list isn't sorted.
void UserEditor::editSlot(QTreeWidget* list, bool (UserInventory::*edit)(int, Prompter&))
{
    if (!session().recordShown())
        return;
    // With no current row the index is -1, and the check below ends the edit.
    const int slot = list->indexOfTopLevelItem(list->currentItem());
    if (slot < 0)
        return;
    // Starts as false, so an edit that throws before giving its answer counts as no change, and
    // the record isn't marked.
    bool changed = false;
    guarded(game().prompter(), [&] { changed = (m_inventory.*edit)(slot, game().prompter()); });
    if (!changed)
        return;
    setRecordModified(true);
    showLists();
}

// Does nothing without a shown record; otherwise it empties one list's slots in memory. The record
// itself changes only when the binding stores the inventory.
void UserEditor::clearSlots(void (UserInventory::*clear)())
{
    if (!session().recordShown())
        return;
    (m_inventory.*clear)();
    setRecordModified(true);
    showLists();
}

} // namespace gvt
