#include "gui/editors/item/itemeditor.h"

#include "core/base/codecs.h"
#include "core/game/game.h"
#include "core/game/lookups.h"
#include "core/base/prompter.h"
#include "core/records/itemchoices.h"
#include "core/records/workingrecord.h"
#include "gui/editors/abilityslot.h"
#include "gui/editors/item/messagejump.h"
#include "gui/editors/list/slotbinding.h"
#include "gui/editors/list/storedtext.h"
#include "gui/editors/list/typinglimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <span>
#include <string>

namespace gvt {

namespace {

QStringList entriesOf(std::span<const char* const> names)
{
    QStringList list;
    for (const char* n : names)
        list << QString::fromLatin1(n);
    return list;
}

// Entry n is the name of number n; numbers without a name give empty entries.
QStringList entriesOf(const NameArray& names)
{
    QStringList list;
    for (const NameEntry& e : names.entries)
        list << shownText(cutAtNul(e.name)).trimmed();
    return list;
}

// A looked-up name as a display box shows it.
QString lookedUp(const std::string& name)
{
    QString s = shownText(cutAtNul(name));
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

QString indexed(const char* name, int i)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

} // namespace

ItemEditor::ItemEditor(Game& game, MainWindow& main, QWidget* parent)
    : ListEditor(game, main, listkind::Items, parent), m_tabs(new QTabWidget(this))
{
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    m_tabs->addTab(generalTab(), QStringLiteral("General"));
    m_tabs->addTab(descriptionTab(), QStringLiteral("Desc/Msg"));
    m_tabs->addTab(negateTab(), QStringLiteral("Race/Class/Negate"));
    m_tabs->addTab(abilityTab(0), QStringLiteral("Abilities p1"));
    m_tabs->addTab(abilityTab(10), QStringLiteral("Abilities p2"));
    setFields(m_tabs);
    bindFields();
    load();
}

void ItemEditor::GotoItem(MainWindow& main, std::int32_t number)
{
    ListEditor::jumpTo(main, QStringLiteral("frmItem"), number);
}

QWidget* ItemEditor::generalTab()
{
    auto* tab = new QWidget;
    auto* g = new QGridLayout(tab);
    // Number boxes keep their width: a stored value longer than the box
    // scrolls inside it.
    auto number = [this](const char* name, int limit) {
        QLineEdit* box = textBox(QString::fromLatin1(name), limit, 7);
        box->setFixedWidth(box->minimumWidth());
        return box;
    };
    const auto left = Qt::AlignLeft | Qt::AlignVCenter;

    auto* txtNumber = number("txtNumber", 0);
    txtNumber->setEnabled(false);
    g->addWidget(label(QStringLiteral("Number")), 0, 0);
    g->addWidget(txtNumber, 0, 1, left);
    g->addWidget(label(QStringLiteral("Name")), 1, 0);
    g->addWidget(textBox(QStringLiteral("txtName"), 29, 26), 1, 1, 1, 3);

    g->addWidget(label(QStringLiteral("Type")), 2, 0);
    g->addWidget(choiceList(QStringLiteral("txtType"), entriesOf(itemchoices::types())), 2, 1, left);
    g->addWidget(label(QStringLiteral("Worn")), 2, 2);
    g->addWidget(choiceList(QStringLiteral("txtWornOn"), entriesOf(itemchoices::wornOn())), 2, 3, left);
    g->addWidget(label(QStringLiteral("Armour")), 3, 0);
    g->addWidget(choiceList(QStringLiteral("txtArmour"), entriesOf(itemchoices::armour())), 3, 1, left);
    g->addWidget(label(QStringLiteral("Weapon")), 3, 2);
    g->addWidget(choiceList(QStringLiteral("txtWeapon"), entriesOf(itemchoices::weapon())), 3, 3, left);

    g->addWidget(label(QStringLiteral("Game Limit")), 4, 0);
    g->addWidget(number("txtLimit", 5), 4, 1, left);
    g->addWidget(label(QStringLiteral("Weight")), 4, 2);
    g->addWidget(number("txtWeight", 5), 4, 3, left);

    auto* cost = new QHBoxLayout;
    cost->addWidget(number("txtCost", 5));
    m_costType = choiceList(QStringLiteral("txtCostType"), entriesOf(itemchoices::costType()));
    cost->addWidget(m_costType);
    cost->addStretch(1);
    g->addWidget(label(QStringLiteral("Cost")), 5, 0);
    g->addLayout(cost, 5, 1);
    g->addWidget(label(QStringLiteral("Uses")), 5, 2);
    g->addWidget(number("txtUses", 5), 5, 3, left);

    g->addWidget(label(QStringLiteral("Min Hit")), 6, 0);
    g->addWidget(number("txtMinHit", 5), 6, 1, left);
    g->addWidget(label(QStringLiteral("Max Hit")), 6, 2);
    g->addWidget(number("txtMaxHit", 5), 6, 3, left);

    g->addWidget(label(QStringLiteral("Speed")), 7, 0);
    g->addWidget(number("txtSpeed", 4), 7, 1, left);
    g->addWidget(label(QStringLiteral("Accuracy")), 7, 2);
    g->addWidget(number("txtAccuracy", 5), 7, 3, left);

    auto* acdr = new QHBoxLayout;
    acdr->addWidget(number("txtAC", 5));
    acdr->addWidget(number("txtDR", 5));
    acdr->addStretch(1);
    g->addWidget(label(QStringLiteral("Req STR")), 8, 0);
    g->addWidget(number("txtReqSTR", 5), 8, 1, left);
    g->addWidget(label(QStringLiteral("AC/DR")), 8, 2);
    g->addLayout(acdr, 8, 3);

    auto* checks = new QHBoxLayout;
    checks->addWidget(checkBox(QStringLiteral("chkGettable"), QStringLiteral("Gettable")));
    checks->addWidget(checkBox(QStringLiteral("chkNotDroppable"), QStringLiteral("Not Droppable")));
    checks->addWidget(checkBox(QStringLiteral("chkDestroy"), QStringLiteral("DestroyOnDeath")));
    checks->addStretch(1);
    g->addLayout(checks, 9, 0, 1, 4);
    g->addWidget(label(QStringLiteral("(AC and DR are multiplied by 10)")), 10, 0, 1, 4);
    g->setRowStretch(11, 1);
    g->setColumnStretch(3, 1);
    return tab;
}

QWidget* ItemEditor::descriptionTab()
{
    auto* tab = new QWidget;
    auto* v = new QVBoxLayout(tab);

    auto* desc = new QGroupBox(QStringLiteral("Description"));
    auto* dl = new QVBoxLayout(desc);
    dl->setSpacing(2);
    for (int i = 1; i <= 6; ++i) {
        QLineEdit* line = textBox(QStringLiteral("txtDesc%1").arg(i), 60, 44);
        line->setFrame(false);
        dl->addWidget(line);
    }
    v->addWidget(desc);

    auto* msgs = new QGroupBox(QStringLiteral("Messages"));
    auto* ml = new QGridLayout(msgs);
    struct Row {
        const char* button;
        const char* caption;
        const char* box;
        const char* display;
    };
    const Row rows[] = {
        {"cmdEditHitMsg", "Hit", "txtHitMsg", "txtHitMsgDisplay"},
        {"cmdEditReadMsg", "Read", "txtReadMsg", "txtReadMsgDisplay"},
        {"cmdEditMissMsg", "Miss", "txtMissMsg", "txtMissMsgDisplay"},
        {"cmdEditDestructMsg", "Destruct", "txtDistructMsg", "txtDistructMsgDisplay"},
    };
    for (int r = 0; r < 4; ++r) {
        QPushButton* b = smallButton(QString::fromLatin1(rows[r].button));
        b->setToolTip(QStringLiteral("Open this message in the Message editor"));
        // The destruct message is read and stored unsigned: its box takes all
        // ten digits of 4294967295.
        QLineEdit* box = textBox(QString::fromLatin1(rows[r].box), r == 3 ? 10 : 5, 7);
        box->setFixedWidth(box->minimumWidth());
        QLineEdit* shown = textBox(QString::fromLatin1(rows[r].display), 0, 24);
        shown->setEnabled(false);
        m_messages[static_cast<std::size_t>(r)] = {box, shown};
        connect(b, &QPushButton::clicked, this, [this, box] { jumpToMessage(box); });
        ml->addWidget(b, r, 0);
        ml->addWidget(label(QString::fromLatin1(rows[r].caption)), r, 1);
        ml->addWidget(box, r, 2);
        ml->addWidget(shown, r, 3);
    }
    ml->setColumnStretch(3, 1);
    v->addWidget(msgs);
    v->addStretch(1);
    return tab;
}

QWidget* ItemEditor::negateTab()
{
    auto* tab = new QWidget;
    auto* v = new QVBoxLayout(tab);

    auto* negate = new QGroupBox(QStringLiteral("Negate Spells"));
    auto* nl = new QGridLayout(negate);
    nl->setVerticalSpacing(2);
    for (int k = 0; k < 5; ++k) {
        QPushButton* b = smallButton(indexed("cmdEditNegate", k));
        b->setToolTip(QStringLiteral("Open this spell in the Spell editor"));
        connect(b, &QPushButton::clicked, this, [this, k] { jumpToSpell(k); });
        auto i = static_cast<std::size_t>(k);
        m_negate[i] = textBox(indexed("txtNegate", k), 5, 7);
        m_negate[i]->setFixedWidth(m_negate[i]->minimumWidth());
        m_negateName[i] = textBox(indexed("txtNegateName", k), 0, 28);
        m_negateName[i]->setEnabled(false);
        nl->addWidget(b, k, 0);
        nl->addWidget(m_negate[i], k, 1);
        nl->addWidget(m_negateName[i], k, 2);
    }
    nl->setColumnStretch(2, 1);
    v->addWidget(negate);

    auto lists = [this](const char* title, const char* name, const NameArray& names,
                        std::array<QComboBox*, 10>& into) {
        auto* box = new QGroupBox(QString::fromLatin1(title));
        auto* gl = new QGridLayout(box);
        gl->setVerticalSpacing(2);
        const QStringList entries = entriesOf(names);
        for (int i = 0; i < 10; ++i) {
            QComboBox* c = choiceList(indexed(name, i), entries);
            c->setMinimumContentsLength(9);
            c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            into[static_cast<std::size_t>(i)] = c;
            gl->addWidget(c, i % 5, i / 5);
        }
        return box;
    };
    auto* row = new QHBoxLayout;
    // The lists are filled once per opening, from the name arrays as they are now.
    row->addWidget(lists("Classes", "cmbClass", game().classNames(), m_classes));
    row->addWidget(lists("Races", "cmbRace", game().raceNames(), m_races));
    v->addLayout(row);
    v->addStretch(1);
    return tab;
}

QWidget* ItemEditor::abilityTab(int first)
{
    auto* tab = new QWidget;
    auto* v = new QVBoxLayout(tab);
    auto* frame = new QGroupBox(QStringLiteral("Abilities"));
    auto* g = new QGridLayout(frame);
    g->setVerticalSpacing(2);
    g->addWidget(label(QStringLiteral("#")), 0, 0, Qt::AlignHCenter);
    g->addWidget(label(QStringLiteral("Name")), 0, 1, Qt::AlignHCenter);
    g->addWidget(label(QStringLiteral("Value")), 0, 2, Qt::AlignHCenter);
    for (int i = first; i < first + 10; ++i) {
        auto* slot = new AbilitySlot(game().abilities(), i, this);
        m_slots[static_cast<std::size_t>(i)] = slot;
        const int r = i - first + 1;
        g->addWidget(slot->numberBox(), r, 0);
        g->addWidget(slot->nameBox(), r, 1);
        g->addWidget(slot->valueBox(), r, 2);
    }
    g->setColumnStretch(1, 1);
    v->addWidget(frame);
    v->addStretch(1);
    return tab;
}

void ItemEditor::bindFields()
{
    BindingTable& b = bindings();
    auto box = [this](const char* name) { return findChild<QLineEdit*>(QString::fromLatin1(name)); };
    auto list = [this](const char* name) { return findChild<QComboBox*>(QString::fromLatin1(name)); };
    auto check = [this](const char* name) { return findChild<QCheckBox*>(QString::fromLatin1(name)); };

    // In the order the save routine copies them.
    b.line(box("txtName"), "Name", ShownAs::Text);
    for (int i = 1; i <= 6; ++i)
        b.line(findChild<QLineEdit*>(QStringLiteral("txtDesc%1").arg(i)), "Desc " + std::to_string(i),
               ShownAs::Text);
    b.line(box("txtLimit"), "Game Limit", ShownAs::Decimal);
    b.line(box("txtWeight"), "Weight", ShownAs::Decimal);
    b.choice(list("txtType"), "Type");
    b.line(box("txtUses"), "Uses", ShownAs::Decimal);
    b.line(box("txtCost"), "Cost", ShownAs::Decimal);
    b.choice(m_costType, "Cost Type");
    b.check(check("chkDestroy"), "Destroy On Death");
    b.line(box("txtMinHit"), "Min Hit", ShownAs::Decimal);
    b.line(box("txtMaxHit"), "Max Hit", ShownAs::Decimal);
    b.line(box("txtAC"), "AC", ShownAs::Decimal);
    for (int k = 0; k < 5; ++k)
        b.line(m_negate[static_cast<std::size_t>(k)], "Negate " + std::to_string(k + 1), ShownAs::Decimal);
    b.choice(list("txtWeapon"), "Weapon");
    b.choice(list("txtArmour"), "Armour");
    b.choice(list("txtWornOn"), "Worn On");
    b.line(box("txtAccuracy"), "Accuracy", ShownAs::Decimal);
    b.line(box("txtDR"), "DR", ShownAs::Decimal);
    b.check(check("chkGettable"), "Gettable");
    b.line(box("txtReqSTR"), "Req Str", ShownAs::Decimal);
    b.line(box("txtSpeed"), "Speed", ShownAs::Decimal);
    b.line(box("txtMissMsg"), "Miss Msg", ShownAs::Decimal);
    b.line(box("txtHitMsg"), "Hit Msg", ShownAs::Decimal);
    b.line(box("txtDistructMsg"), "Distruct Msg", ShownAs::Unsigned32);
    b.line(box("txtReadMsg"), "Read Msg", ShownAs::Decimal);
    b.check(check("chkNotDroppable"), "Not Droppable");
    for (int i = 0; i < 10; ++i)
        b.choice(m_classes[static_cast<std::size_t>(i)], "Class " + std::to_string(i));
    for (int i = 0; i < 10; ++i)
        b.choice(m_races[static_cast<std::size_t>(i)], "Race " + std::to_string(i));
    for (int i = 0; i < 20; ++i)
        b.add(std::make_unique<SlotBinding>(m_slots[static_cast<std::size_t>(i)],
                                            b.fieldIndex("Ability " + std::to_string(i)),
                                            b.fieldIndex("Ability Value " + std::to_string(i))));
}

void ItemEditor::showExtras(const WorkingRecord& record)
{
    setShownText(findChild<QLineEdit*>(QStringLiteral("txtNumber")),
                 QString::number(record.integer("Number")));
    for (int k = 0; k < 5; ++k) {
        const auto spell = static_cast<std::int16_t>(record.integer("Negate " + std::to_string(k + 1)));
        setShownText(m_negateName[static_cast<std::size_t>(k)], lookedUp(GetSpellName(game(), spell)));
    }
    const char* fields[] = {"Hit Msg", "Read Msg", "Miss Msg", "Distruct Msg"};
    for (std::size_t r = 0; r < m_messages.size(); ++r)
        setShownText(m_messages[r].name, lookedUp(GetMessageName(game(), record.integer(fields[r]), 1)));
    // Shown last, over the whole record.
    const std::int32_t costType = record.integer("Cost Type");
    if (costType < 0 || costType >= static_cast<std::int32_t>(itemchoices::costType().size()))
        game().prompter().message(QString::number(costType, 16).toUpper().toStdString());
}

void ItemEditor::jumpToMessage(QLineEdit* box)
{
    guarded(game().prompter(), [&] { gotoMessage(mainWindow(), leadingValue(storedBytes(box->text()))); });
}

void ItemEditor::jumpToSpell(int k)
{
    guarded(game().prompter(), [&] {
        const std::int32_t value = leadingInt32(storedBytes(m_negate[static_cast<std::size_t>(k)]->text()));
        if (value < -32768 || value > 32767)
            throw RuntimeError(rterr::Overflow);
        ListEditor::jumpTo(mainWindow(), QStringLiteral("frmSpell"), value);
    });
}

} // namespace gvt
