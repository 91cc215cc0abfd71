/*
 * Describes the class and race forms as tables of fields, from which the two editors build
 * themselves. Most fields name a record field and leave showing and storing to the form. Exp %,
 * Combat and the highest hit points go through a BoxBinding instead, whose functions call
 * classrules in both directions, and Magery goes through an EditableChoiceBinding. Both forms
 * spread their fields over General and Abilities.
 */
#include "gui/people/classeditor.h"

#include "core/base/codecs.h"
#include "core/records/classchoices.h"
#include "core/records/classrules.h"
#include "core/records/workingrecord.h"
#include "gui/editors/form/choicelists.h"
#include "gui/editors/form/formbuilder.h"
#include "gui/editors/form/storedtext.h"
#include "gui/people/boxbinding.h"
#include "gui/people/editablechoice.h"

#include <QComboBox>
#include <QLineEdit>

#include <memory>

namespace gvt {

namespace {

using namespace form;

const QString General = QStringLiteral("General");
const QString Abilities = QStringLiteral("Abilities");

// Typed text becomes a number here for all the computed fields, so they read input alike.
std::int64_t typedNumber(std::string_view typed)
{
    return leadingInt32(typed);
}

// The rules work on signed 16-bit values, so the field is narrowed first: 65535 becomes -1, and
// 40000 becomes -25536.
std::int16_t field16(const WorkingRecord& r, const char* name)
{
    return static_cast<std::int16_t>(r.integer(name));
}

// A box whose value the class's rules turn into a stored field and back.
FormField transformed(const char* caption, const char* name, BoxBinding::Show show, BoxBinding::Store store)
{
    // No field name is given to number(); the record fields are named inside `show` and `store`.
    // The binder copies both functions, so it can be called again and each binding owns its pair.
    return number(QString::fromLatin1(caption), QString::fromLatin1(name), {})
        .boundBy([show = std::move(show), store = std::move(store)](QWidget& box, const FormBuilder&) {
            return std::make_unique<BoxBinding>(qobject_cast<QLineEdit*>(&box), show, store);
        });
}

// "EXP %" is shown through shownExpPercent() and stored through storedExpPercent(). The two must
// stay inverse to each other, or an edited value would come back different.
FormField expPercent()
{
    return transformed(
        "Exp %", "txtExp",
        [](const WorkingRecord& r) {
            return std::to_string(classrules::shownExpPercent(field16(r, "EXP %")));
        },
        [](WorkingRecord& r, std::string_view typed, Outcome&) {
            r.setInteger("EXP %", classrules::storedExpPercent(typedNumber(typed)));
        });
}

// The highest hit points, stored as the range above the lowest as typed
// in its box: a change to either box stores it again.
FormField maxHp()
{
    return number(QStringLiteral("-"), QStringLiteral("txtMaxHP"), {})
        .boundBy([](QWidget& box, const FormBuilder& form) {
            // Min HP must come earlier in the table than this field: its box is looked up here,
            // and the binding's snapshot relies on that box showing the record already.
            QLineEdit* minHp = form.boxOf("Min HP");
            return std::make_unique<BoxBinding>(
                qobject_cast<QLineEdit*>(&box),
                [](const WorkingRecord& r) {
                    return std::to_string(
                        classrules::shownMaxHp(field16(r, "Min HP"), field16(r, "HP Range")));
                },
                [minHp](WorkingRecord& r, std::string_view typed, Outcome&) {
                    // The lowest value is taken from its box and not from the record, so the range
                    // fits what the user sees in both boxes. Listing minHp below makes an edit of
                    // the lowest value alone store the range again.
                    r.setInteger("HP Range",
                                 classrules::storedHpRange(typedNumber(storedBytes(minHp->text())),
                                                           typedNumber(typed)));
                },
                std::vector<QLineEdit*>{minHp});
        });
}

FormField combat()
{
    return transformed(
        "Combat", "txtCombat",
        [](const WorkingRecord& r) { return std::to_string(classrules::shownCombat(field16(r, "Combat"))); },
        [](WorkingRecord& r, std::string_view typed, Outcome&) {
            r.setInteger("Combat", classrules::storedCombat(typedNumber(typed)));
        });
}

FormTable classForm()
{
    // The order of the entries is the order of the form, and maxHp() has to stay after "Min HP".
    // Plain numbers of a class are converted as unsigned, unlike those of a race.
    FormTable t = {
        number("Number", "txtNumber", "Number").conv(ShownAs::Unsigned16).readOnly().in(General),
        text("Name", "txtName", "Name", 29).spans(2).in(General),
        expPercent().in(General),
        number("HP", "txtMinHP", "Min HP").conv(ShownAs::Unsigned16).in(General),
        maxHp().next().in(General),
        choice("Armour", "txtArmour", "Armour", choicesOf(classchoices::armour())).spans(2).in(General),
        choice("Weapons", "txtWeapon", "Weapon", choicesOf(classchoices::weapon())).spans(2).in(General),
        combat().in(General),
        // The Magery box also takes typed text; one that names no entry
        // keeps the stored kind of magic.
        choice("Magery", "txtMagicType", "Magic Type", choicesOf(classchoices::magicType()))
            .listWidth(8)
            .boundBy([](QWidget& list, const FormBuilder& form) {
                // The binding gets the field's position in the layout and the number of real
                // entries. The stored number is an entry's place in the list, so the order of
                // magicType() must match the stored values.
                return std::make_unique<EditableChoiceBinding>(
                    qobject_cast<QComboBox*>(&list), form.layout().at("Magic Type"),
                    static_cast<int>(classchoices::magicType().size()));
            })
            .in(General),
        number("", "txtMagicLvL", "Magic LVL").conv(ShownAs::Unsigned16).next().in(General),
        ref("Title Text", "cmdEditTitleText", "txtTitleText", "Title Text", FileId::Textblock, nullptr)
            .conv(ShownAs::Unsigned32)
            .limit(5)
            .tip(QStringLiteral("Open this title text in the Textblock editor"))
            .in(General),
    };
    // Slots are numbered from 0, so this adds 0 to 9.
    for (int i = 0; i < 10; ++i)
        t.push_back(slot(i).conv(ShownAs::Unsigned16).in(Abilities, Abilities));
    return t;
}

FormTable raceForm()
{
    FormTable t = {
        number("Number", "txtNumber", "Number").readOnly().in(General),
        text("Name", "txtName", "Name", 29).spans(2).in(General),
        number("Exp Chart", "txtExpChart", "EXP %").in(General),
        number("Starting Cp", "txtCp", "CP").in(General),
        number("Hp Bonus", "txtHpBonus", "HP Bonus").in(General),
    };
    // Each line makes two boxes. {"Strength", "Strength", "STR"} gives txtMinStrength for the
    // field "Min STR" and txtMaxStrength for "Max STR"; only the first carries the caption.
    const struct {
        const char* caption;
        const char* control;
        const char* field;
    } stats[] = {{"Strength", "Strength", "STR"},   {"Agility", "Agility", "AGL"},
                 {"Intellect", "Intellect", "INT"}, {"Health", "Health", "HEA"},
                 {"Willpower", "Willpower", "WIL"}, {"Charm", "Charm", "CHM"}};
    for (const auto& s : stats) {
        t.push_back(number(QString::fromLatin1(s.caption),
                           QStringLiteral("txtMin%1").arg(QLatin1String(s.control)),
                           std::string("Min ") + s.field)
                        .in(General));
        t.push_back(number(QString(), QStringLiteral("txtMax%1").arg(QLatin1String(s.control)),
                           std::string("Max ") + s.field)
                        .next()
                        .in(General));
    }
    // The same ten slots as for a class, but without the unsigned conversion.
    for (int i = 0; i < 10; ++i)
        t.push_back(slot(i).in(Abilities, Abilities));
    return t;
}

} // namespace

// The form is built before load(), so the boxes are there when the records come in.
ClassEditor::ClassEditor(Game& game, WindowHost& main, QWidget* parent)
    : ListEditor(game, main, listkind::Classes, parent)
{
    buildForm(classForm());
    load();
}

// Differs from ClassEditor only in the list kind and the form table.
RaceEditor::RaceEditor(Game& game, WindowHost& main, QWidget* parent)
    : ListEditor(game, main, listkind::Races, parent)
{
    buildForm(raceForm());
    load();
}

} // namespace gvt
