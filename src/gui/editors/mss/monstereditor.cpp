/*
 * Builds the monster window from two descriptions made when it is constructed: a form table that
 * declares the controls, and a store order that lists record fields in the sequence they are
 * copied back. The two are tied together only by field name strings such as "Item Uses 3", so a
 * name or a slot count changed in one has to change in the other. The constructor hands both to
 * the list editor, which makes and binds the controls, and then loads the list.
 */
#include "gui/editors/mss/monstereditor.h"

#include "core/records/monsterchoices.h"
#include "core/records/shownrewrite.h"
#include "gui/editors/form/choicelists.h"
#include "gui/editors/mss/numberbox.h"
#include "gui/editors/mss/references.h"

#include <string>

namespace gvt {

namespace {

using namespace form;

QString str(const char* s)
{
    return QString::fromLatin1(s);
}

// Names one slot of a repeated field: at("Desc", 1) gives "Desc 1". The form and the store order
// both build their names here, so the spelling and the single space agree.
std::string at(const char* field, int i)
{
    return std::string(field) + " " + std::to_string(i);
}

// The typing limit and width start from the field's size in the monster layout. A .limit() or
// .width() chained in the table comes after them, for fields that need other values.
FormField num(const char* caption, const char* name, const std::string& field)
{
    return numberBox(RecordKind::Monster, str(caption), str(name), field);
}

// Takes the control name as a QString, for the names indexed() makes for repeated controls.
FormField num(const char* caption, const QString& name, const std::string& field)
{
    return numberBox(RecordKind::Monster, str(caption), name, field);
}

FormTable monsterForm()
{
    const QString general = QStringLiteral("General");
    const QString drop = QStringLiteral("Drop");
    const QString spells = QStringLiteral("Spells/Attacks");
    const QString msgs = QStringLiteral("Msg/Abilities");
    const QString dropped = QStringLiteral("Items Dropped");
    auto choices = [](std::span<const char* const> names) { return choicesOf(names); };

    // Experience and Hit Points are shown unsigned, so their limits are 10 and 5 characters, the
    // lengths of 4294967295 and 65535, with no room for a minus sign. The date and time limits, 10
    // and 8, are the lengths of their hints. Number is read-only and has no entry in the store
    // order.
    FormTable t = {
        num("Number", "txtNumber", "Number").readOnly().in(general),
        text("Name", "txtName", "Name", 29).conv(ShownAs::TypedText).width(29).spans(2).in(general),
        label("Monster Name + Max Text Description Length may not exceed 28 chars.").spans(3).in(general),
        choice("Group", "cmbGroup", "Group", choices(monsterchoices::groups())).in(general),
        choice("Type", "txtType", "Type", choices(monsterchoices::types())).next().in(general),
        num("Index", "txtIndex", "Index").in(general),
        choice("Alignment", "txtAlignment", "Alignment", choices(monsterchoices::alignments()))
            .next()
            .in(general),
        num("Experience", "txtExperience", "Experience").conv(ShownAs::Unsigned32).limit(10).in(general),
        choice("Gender", "txtGender", "Gender", choices(monsterchoices::genders())).next().in(general),
        num("Hitpoints", "txtHitPoints", "Hit Points").conv(ShownAs::Unsigned16).limit(5).in(general),
        num("Hp Regen", "txtHpRegen", "HP Regen").next().in(general),
        num("M.R.", "txtMR", "MR").in(general),
        num("Charm Lvl", "txtCharmlvl", "Charm LvL").next().in(general),
        num("AC/DR", "txtAC1", "AC").in(general),
        num("", "txtAC2", "DR").next().in(general),
        num("Follow %", "txtFollow", "Follow").in(general),
        num("Regen Time", "txtRegenTime", "Regen Time").next().in(general),
        num("Energy", "txtEnergy", "Energy").in(general),
        num("Game Limit", "txtGameLimit", "Game Limit").next().in(general),
        num("Active", "txtActive", "Active").in(general),
        check("Undead", "chkUndead", "Undead").shows(shownUndead).next().in(general),
        line("Last Killed", "txtDateKilled", "Date Killed", ShownAs::PackedDate)
            .limit(10)
            .width(10)
            .hinted(QStringLiteral("MM/DD/YYYY"))
            .in(general),
        line("", "txtTimeKilled", "Time Killed", ShownAs::PackedTime)
            .limit(8)
            .width(8)
            .hinted(QStringLiteral("HH:MM:SS"))
            .next()
            .in(general),
    };
    // Description lines count from 1, in the control name and the field name alike: txtDescLine1
    // holds "Desc 1". The other repeated fields of this form count from 0.
    for (int i = 1; i <= 4; ++i)
        t.push_back(text("", QStringLiteral("txtDescLine%1").arg(i), at("Desc", i), 70)
                        .width(50)
                        .wide()
                        .in(general, QStringLiteral("Description")));

    // Drops: a header, then number with name, uses and chance for each.
    t.push_back(label("#   Name").in(drop, dropped));
    t.push_back(label("Uses").next().in(drop, dropped));
    t.push_back(label("%").next().in(drop, dropped));
    // Slot i ties three controls to one drop: for i = 3 they hold "Item Number 3", "Item Uses 3"
    // and "Item Drop % 3". The ten slots match the last loop of the store order.
    for (int i = 0; i < 10; ++i) {
        t.push_back(refs::item("", indexed("cmdEditItemDrop", i), indexed("txtItemNumber", i),
                               indexed("txtItemName", i), at("Item Number", i))
                        .in(drop, dropped));
        t.push_back(num("", indexed("txtItemUses", i), at("Item Uses", i)).next().in(drop, dropped));
        t.push_back(
            num("", indexed("txtItemDropPer", i), at("Item Drop %", i)).width(4).next().in(drop, dropped));
    }
    t.push_back(num("Runic", "txtRunic", "Runic").in(drop, dropped));
    t.push_back(num("Platinum", "txtPlatinum", "Platinum").next().in(drop, dropped));
    t.push_back(num("Gold", "txtGold", "Gold").next().in(drop, dropped));
    t.push_back(num("Silver", "txtSilver", "Silver").in(drop, dropped));
    t.push_back(num("Copper", "txtCopper", "Copper").next().in(drop, dropped));

    // The spells it casts, its death, create and weapon, then one tab per attack.
    const QString casts = QStringLiteral("Spells");
    t.push_back(label("#   Name").in(spells, casts));
    t.push_back(label("%").next().in(spells, casts));
    t.push_back(label("LvL").next().in(spells, casts));
    // Five slots, like the attacks below. The store order writes spell n and attack n in the same
    // loop, so the two counts have to stay equal or that loop has to be split.
    for (int i = 0; i < 5; ++i) {
        t.push_back(refs::spell("", indexed("cmdEditSpell", i), indexed("txtSpellNumber", i),
                                indexed("txtSpellName", i), at("Spell Number", i))
                        .in(spells, casts));
        t.push_back(
            num("", indexed("txtSpellCastPer", i), at("Spell Cast %", i)).width(4).next().in(spells, casts));
        t.push_back(num("", indexed("txtSpellCastLvL", i), at("Spell Cast LVL", i))
                        .width(4)
                        .next()
                        .in(spells, casts));
    }
    // These three references name no frame, so they belong to the page itself and not to the
    // "Spells" frame above.
    t.push_back(refs::spell(str("Death Spell"), str("cmdEditDeathSpell"), str("txtDeathSpellNumber"),
                            str("txtDeathSpellName"), "Death Spell")
                    .in(spells));
    t.push_back(refs::spell(str("Create Spell"), str("cmdEditCreateSpell"), str("txtCreateSpellNumber"),
                            str("txtCreateSpellName"), "Create Spell")
                    .in(spells));
    t.push_back(refs::item(str("Weapon"), str("cmdEditWeapon"), str("txtWeaponNumber"), str("txtWeaponName"),
                           "Weapon Number")
                    .in(spells));
    const QString attacks = QStringLiteral("SSTab2");
    // Tabs are numbered from 1 but fields from 0: the tab "1" holds "Attack Type 0", the tab "5"
    // holds "Attack Type 4".
    for (int n = 0; n < 5; ++n) {
        const QString tab = QString::number(n + 1);
        // Puts a field on the page and in this attack's tab. It captures by reference, which holds
        // because it is called only within the same pass of the loop, while `tab` is alive.
        auto on = [&](FormField f) { return f.in(spells).inTabOf(attacks, tab); };
        t.push_back(on(choice("Type", indexed("cmbAttackType", n), at("Attack Type", n),
                              choices(monsterchoices::attackTypes()))
                           .shows(shownAttackType)));
        // The name lookup receives only the number, not the attack type, so 12 looks up spell 12
        // whichever type is chosen.
        t.push_back(on(refs::spell(str("Accu/Spell"), indexed("cmdEditAttackSpell", n),
                                   indexed("txtAttackAccuSpell", n), indexed("txtAttackAccuSpellName", n),
                                   at("Attack Accu/Spell", n))
                           .spans(2)));
        t.push_back(
            on(num("MinH/Cast%", indexed("txtAttackMinHCastPer", n), at("Attack Min Hit/Cast %", n))));
        t.push_back(
            on(num("MaxH/CastLvL", indexed("txtAttackMaxHCastLvL", n), at("Attack Max Hit/Cast LVL", n))
                   .next()));
        t.push_back(on(num("Attack%", indexed("txtAttackPer", n), at("Attack %", n))));
        t.push_back(on(num("Energy", indexed("txtAttackEnergy", n), at("Attack Energy", n)).next()));
        // The hit, miss and dodge boxes each hold their own message number and differ in the line
        // displayed: 1 for hit, 2 for miss, 3 for dodge. The same number in all three would show
        // three lines of one message.
        t.push_back(
            on(refs::message(str("Hit Msg"), indexed("cmdEditHitMsg", n), indexed("txtAttackHitMsg", n),
                             indexed("txtAttackHitMsgDisplay", n), at("Attack Hit Msg", n), 1)
                   .spans(2)));
        t.push_back(
            on(refs::message(str("Miss Msg"), indexed("cmdEditMissMsg", n), indexed("txtAttackMissMsg", n),
                             indexed("txtAttackMissMsgDisplay", n), at("Attack Miss Msg", n), 2)
                   .spans(2)));
        t.push_back(
            on(refs::message(str("Dodge Msg"), indexed("cmdEditDodgeMsg", n), indexed("txtAttackDodgeMsg", n),
                             indexed("txtAttackDodgeMsgDisplay", n), at("Attack Dodge Msg", n), 3)
                   .spans(2)));
        t.push_back(
            on(refs::spell(str("Hit Spell"), indexed("cmdEditHitSpell", n), indexed("txtAttackHitSpell", n),
                           indexed("txtAttackHitSpellName", n), at("Attack Hit Spell", n))
                   .spans(2)));
    }

    t.push_back(refs::message(str("Move Msg"), str("cmdEditMoveMsg"), str("txtMoveMsg"),
                              str("txtMoveMsgDisplay"), "Move Msg", 1)
                    .in(msgs));
    t.push_back(refs::message(str("Death Msg"), str("cmdEditDeathMsg"), str("txtDeathMsg"),
                              str("txtDeathMsgDisplay"), "Death Msg", 3)
                    .in(msgs));
    t.push_back(refs::textblock(str("Greet Txt"), str("cmdEditGreetTxt"), str("txtGreetTxt"),
                                str("txtGreetTxtDisplay"), "Greet Txt")
                    .in(msgs));
    t.push_back(refs::textblock(str("Desc Txt"), str("cmdEditDescText"), str("txtDescTxt"),
                                str("txtDescTxtDisplay"), "Desc Txt")
                    .in(msgs));
    t.push_back(refs::textblock(str("Talk Txt"), str("cmdEditTalkText"), str("txtTalkTxt"),
                                str("txtTalkTxtDisplay"), "Talk Txt")
                    .in(msgs));
    // Ten slots, as many as the "Ability" entries in the store order.
    for (int i = 0; i < 10; ++i)
        t.push_back(slot(i).in(msgs, QStringLiteral("Abilities")));
    return t;
}

// The order the save routine copies the fields in.
std::vector<std::string> monsterStoreOrder()
{
    // The sequence is deliberately independent of the form's: Weapon Number comes fourth here but
    // sits on the second-to-last page there. Rearranging the form therefore needs no change here.
    std::vector<std::string> order = {"Name",     "Experience", "Index",      "Weapon Number", "AC",
                                      "DR",       "Follow",     "MR",         "Hit Points",    "Energy",
                                      "HP Regen", "Game Limit", "Active",     "Type",          "Alignment",
                                      "Gender",   "Group",      "Regen Time", "Move Msg",      "Death Msg",
                                      "Runic",    "Platinum",   "Gold",       "Silver",        "Copper"};
    for (int i = 1; i <= 4; ++i)
        order.push_back(at("Desc", i));
    // Time Killed goes before Date Killed, the reverse of their places on the form.
    for (const char* f : {"Greet Txt", "Charm LvL", "Desc Txt", "Talk Txt", "Death Spell", "Create Spell",
                          "Undead", "Time Killed", "Date Killed"})
        order.emplace_back(f);
    // Slots are interleaved: the ten fields of attack 0, then the three of spell 0, then attack 1,
    // and so on, 65 names in all. Looping over the attacks first and the spells afterwards would
    // change the order of storing.
    for (int n = 0; n < 5; ++n) {
        for (const char* f :
             {"Attack Type", "Attack Accu/Spell", "Attack Min Hit/Cast %", "Attack Max Hit/Cast LVL",
              "Attack %", "Attack Energy", "Attack Hit Msg", "Attack Miss Msg", "Attack Dodge Msg",
              "Attack Hit Spell", "Spell Number", "Spell Cast %", "Spell Cast LVL"})
            order.push_back(at(f, n));
    }
    // Drop i and ability i alternate in the same way: three item fields, then "Ability 0", then
    // the item fields of slot 1.
    for (int i = 0; i < 10; ++i)
        for (const char* f : {"Item Number", "Item Uses", "Item Drop %", "Ability"})
            order.push_back(at(f, i));
    // The list now has 143 names: 25 single fields, 4 description lines, 9 more single fields, 65
    // for attacks and spells, and 40 for drops and abilities.
    return order;
}

} // namespace

// No session maker is passed, so the window runs on the plain list session.
MonsterEditor::MonsterEditor(Game& game, WindowHost& main, QWidget* parent)
    : ListEditor(game, main, listkind::Monsters, parent)
{
    // The form has to come before load(), which shows a record at once and needs the bound
    // controls to put its values in.
    buildForm(monsterForm(), monsterStoreOrder());
    load();
}

} // namespace gvt
