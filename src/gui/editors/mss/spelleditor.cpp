/*
 * Builds the spell window from a field table and a store order, then lets one button swap the
 * General and Abilities frames. Three values of a spell, Min, Max and Duration, grow with level;
 * one table describes them, and a loop turns each of its rows into an editable base box and two
 * read-only boxes. Those two are filled by a binding that reads the record, not the controls, and
 * writes nothing back. The constructor builds the form before it looks up the frames, and loads
 * the first data only once the button and the hidden frame are in place.
 */
#include "gui/editors/mss/spelleditor.h"

#include "core/records/shownrewrite.h"
#include "core/records/spellchoices.h"
#include "core/records/spelllevels.h"
#include "core/records/workingrecord.h"
#include "gui/editors/form/choicelists.h"
#include "gui/editors/form/storedtext.h"
#include "gui/editors/form/typinglimit.h"
#include "gui/editors/mss/frames.h"
#include "gui/editors/mss/references.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace gvt {

namespace {

using namespace form;

const char* const kGeneral = "General";
const char* const kAbilities = "Abilities";

QString str(const char* s)
{
    return QString::fromLatin1(s);
}

// The three values a spell grows: base box, its two computed boxes, and
// the fields of its growth.
struct Growth {
    const char* caption;
    const char* base;
    // Object names of the read-only boxes, for the value at the spell's required level and at its
    // level cap.
    const char* atLevel;
    const char* atCap;
    // Names of record fields, not of boxes: the starting value, followed by the two growth
    // settings that spellValueAt takes with it.
    const char* field;
    const char* levels;
    const char* increase;
};
// A value at a level, computed from the shown record when it is shown (it
// does not follow typing) and never stored.
class GrowthAtLevel : public ControlBinding {
  public:
    GrowthAtLevel(QLineEdit* box, const Growth& growth, bool atCap)
        : m_box(box), m_growth(growth), m_atCap(atCap)
    {
    }
    // Gets the value from four integers of the record. For the Min row with m_atCap set it reads
    // "Level Cap", "Min", "LVLS Min Increase" and "Min Increase", and the result goes to
    // txtMinMax. With m_atCap clear only the level differs, coming from "Level", and the result
    // goes to txtMinMin.
    void show(const WorkingRecord& record) override
    {
        const std::int32_t level = record.integer(m_atCap ? "Level Cap" : "Level");
        const auto value = spellValueAt(record.integer(m_growth.field), record.integer(m_growth.levels),
                                        record.integer(m_growth.increase), level);
        setShownText(m_box, QString::fromStdString(shortestDecimal(value)));
    }
    // A computed box never reports an edit of its own; the fields it is computed from have their
    // own boxes, and those carry the changes.
    bool changed() const override { return false; }
    void storeShown(WorkingRecord&, Outcome&) override {}

  private:
    QLineEdit* m_box;
    // A reference, not a copy: the Growth must outlive the binding. The rows of kGrowths do, since
    // they live as long as the program.
    const Growth& m_growth;
    bool m_atCap;
};

// Makes a factory that the form runs later, once the box exists. The lambda holds the Growth by
// reference past the end of this call, so pass a row of kGrowths and never a temporary. The box
// has to be a QLineEdit, as the cast gives null for another kind of widget.
FormField::MakeBinding growthAt(const Growth& growth, bool atCap)
{
    return [&growth, atCap](QWidget& box, const FormBuilder&) {
        return std::make_unique<GrowthAtLevel>(qobject_cast<QLineEdit*>(&box), growth, atCap);
    };
}

// The second part of a computed box's name tells the level, not a limit: txtMaxMin is Max at the
// required level and txtMaxMax is Max at the cap. The last three columns must match the record's
// field names exactly, including the short "Dur" in the growth fields of Duration.
constexpr Growth kGrowths[] = {
    {"Min", "txtMin", "txtMinMin", "txtMinMax", "Min", "LVLS Min Increase", "Min Increase"},
    {"Max", "txtMax", "txtMaxMin", "txtMaxMax", "Max", "LVLS Max Increase", "Max Increase"},
    {"Duration", "txtDuration", "txtDurMin", "txtDurMax", "Duration", "LVLS Dur Increase", "Dur Increase"},
};

FormTable spellForm()
{
    const QString general = str(kGeneral);
    auto choices = [](std::span<const char* const> names) { return choicesOf(names); };
    FormTable t = {
        text("Name", "txtName", "Name", 29).width(26),
        text("Short Name", "txtShortName", "Short Name", 4).width(5).next(),
        number("#", "txtNumber", "Number", 4).conv(ShownAs::Unsigned16).width(5).readOnly().next(),
        text("Decription Line 1", "txtDescA", "Desc 1", 50).wide().spans(3),
        text("Description Line 2", "txtDescB", "Desc 2", 50).wide().spans(3),

        choice("Spell Type", "cmbSpellType", "Spell Type", choices(spellchoices::spellTypes()))
            .in({}, general),
        choice("Target", "cmbTarget", "Target", choices(spellchoices::targets())).next().in({}, general),
        choice("Magery", "cmbMageryA", "Magery A", choices(spellchoices::magery())).in({}, general),
        number("", "txtMageryB", "Magery B").next().in({}, general),
        choice("Type of Attack", "cmbTypeOfAttack", "Attack Type", choices(spellchoices::attackTypes()))
            .next()
            .in({}, general),
        choice("Resist Ability", "cmbResistAbility", "Resist Ability",
               choices(spellchoices::resistAbilities()))
            .in({}, general),
        choice("Type of Resists", "cmbTypeOfResists", "Type of Resists",
               choices(spellchoices::typesOfResists()))
            .next()
            .in({}, general),
        choice("Norm Msg Style", "cmbMsgStyle", "MSG Style", choices(spellchoices::msgStyles()))
            .shows(shownMsgStyle)
            .canType()
            .next()
            .in({}, general),
        refs::message(str("Cast Msg A"), str("cmdEditMsgA"), str("txtCastMsgA"), str("txtCastADisplay"),
                      "Cast MSG A", 1)
            .limit(5)
            .spans(3)
            .in({}, general),
        refs::message(str("Cast Msg B"), str("cmdEditMsgB"), str("txtCastMsgB"), str("txtCastBDisplay"),
                      "Cast MSG B", 1)
            .limit(5)
            .spans(3)
            .in({}, general),
        number("Req .Level", "txtLevel", "Level").in({}, general),
        number("Energy", "txtEnergy", "Energy").next().in({}, general),
        number("Mana", "txtMana", "Mana").next().in({}, general),
        number("Difficulty", "txtDifficulty", "Difficulty").in({}, general),
        number("unknowns", "txtUNDEFINED01", "UNDEFINED01").next().in({}, general),
        number("", "txtUNDEFINED02", "UNDEFINED02").next().in({}, general),
        number("LVL Increase Cap", "txtLevelCap", "Level Cap").in({}, general),
        // Captions over the base and computed boxes.
        heading({{1, str("Base")}, {3, str("@ReqLVL")}, {5, str("@LVLCap")}}).in({}, general),
    };
    // Each pass adds the base, the value at the required level and the value at the cap, in the
    // order of the captions in the heading above. Iterating by reference matters: growthAt keeps
    // the address of g, and a copy would be gone after the pass.
    for (const Growth& g : kGrowths) {
        t.push_back(number(str(g.caption), str(g.base), g.field).in({}, general));
        t.push_back(
            line({}, str(g.atLevel), {}).readOnly().boundBy(growthAt(g, false)).next().in({}, general));
        t.push_back(line({}, str(g.atCap), {}).readOnly().boundBy(growthAt(g, true)).next().in({}, general));
    }
    // These six boxes edit the growth settings the computed boxes read. Since show() works from
    // the record, typing here leaves the computed values as they were until the record is shown
    // again.
    t.push_back(number("LVLs for Min increase", "txtLVLSMinIncr", "LVLS Min Increase").in({}, general));
    t.push_back(number("How much Min increase", "txtMinIncrease", "Min Increase").next().in({}, general));
    t.push_back(number("LVLs for Max increase", "txtLVLSMaxIncr", "LVLS Max Increase").in({}, general));
    t.push_back(number("How much Max increase", "txtMaxIncrease", "Max Increase").next().in({}, general));
    t.push_back(number("LVLs for Dur. increase", "txtLVLSDurIncr", "LVLS Dur Increase").in({}, general));
    t.push_back(number("How much Dur. increase", "txtDurIncrease", "Dur Increase").next().in({}, general));
    for (int i = 0; i < 10; ++i)
        t.push_back(slot(i).in({}, str(kAbilities)));
    return t;
}

// Lists 24 + 10 + 6 = 40 field names in an order of its own, unlike the order on screen. Number,
// which is read-only, and the six computed boxes, which have no field, are absent. A field added
// to spellForm has to be placed here separately.
std::vector<std::string> spellStoreOrder()
{
    std::vector<std::string> order = {"Name",
                                      "Desc 1",
                                      "Desc 2",
                                      "Cast MSG A",
                                      "Energy",
                                      "Level",
                                      "Min",
                                      "Max",
                                      "Level Cap",
                                      "Cast MSG B",
                                      "Difficulty",
                                      "Mana",
                                      "LVLS Max Increase",
                                      "Max Increase",
                                      "Short Name",
                                      "Duration",
                                      "Magery B",
                                      "Type of Resists",
                                      "Spell Type",
                                      "Target",
                                      "Resist Ability",
                                      "Attack Type",
                                      "Magery A",
                                      "MSG Style"};
    // The same ten slots, 0 to 9, that spellForm puts in the Abilities frame.
    for (int i = 0; i < 10; ++i)
        order.push_back("Ability " + std::to_string(i));
    for (const char* f : {"UNDEFINED01", "UNDEFINED02", "Min Increase", "LVLS Min Increase",
                          "LVLS Dur Increase", "Dur Increase"})
        order.emplace_back(f);
    return order;
}

} // namespace

SpellEditor::SpellEditor(Game& game, WindowHost& main, QWidget* parent)
    : ListEditor(game, main, listkind::Spells, parent)
{
    buildForm(spellForm(), spellStoreOrder());
    m_general = frame(kGeneral);
    m_abilities = frame(kAbilities);

    m_other = new QPushButton(QStringLiteral("&Abilities"), this);
    m_other->setObjectName(QStringLiteral("cmdOther"));
    m_other->setAutoDefault(false);
    connect(m_other, &QPushButton::clicked, this, &SpellEditor::switchFrames);
    // Places the button under what the column already holds; the stretch after it takes the spare
    // height, so the button stays close to the frames.
    if (auto* fields = qobject_cast<QVBoxLayout*>(m_general->parentWidget()->layout())) {
        fields->addWidget(m_other, 0, Qt::AlignLeft);
        fields->addStretch(1);
    }
    keepRoomForFrames({m_general, m_abilities});
    m_abilities->hide();
    load();
}

void SpellEditor::switchFrames()
{
    // Asks for the frame's own hidden state, which is right even before the window is on screen,
    // where isVisible() would be false for both frames. The button's caption names the frame the
    // next press will bring up.
    const bool toAbilities = m_abilities->isHidden();
    m_abilities->setVisible(toAbilities);
    m_general->setVisible(!toAbilities);
    m_other->setText(toAbilities ? QStringLiteral("&General") : QStringLiteral("&Abilities"));
}

} // namespace gvt
