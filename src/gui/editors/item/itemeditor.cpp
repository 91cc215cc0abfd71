/*
 * Describes the item form as data and leaves it to the list editor to build and run. itemForm()
 * lists the controls with their record fields, tabs and frames, while itemStoreOrder() names the
 * fields in the order they are to be stored, which differs from the order on screen. The
 * constructor hands both to buildForm() and then loads the list. Once a record's fields are shown,
 * showExtras() checks its cost type against the list of choices.
 */
#include "gui/editors/item/itemeditor.h"

#include "core/base/prompter.h"
#include "core/game/game.h"
#include "core/game/lookups.h"
#include "core/records/itemchoices.h"
#include "core/records/workingrecord.h"
#include "gui/editors/form/choicelists.h"
#include "gui/shell/navigator.h"
#include "gui/shell/windowhost.h"

namespace gvt {

namespace {

using namespace form;

// Gives the message references one common shape: a number box of five characters, a name display
// and a jump button, placed in the Messages frame. The field comes back by value, so a caller can
// chain further settings that replace these, as the destruct message does with its limit.
FormField message(const char* caption, const char* button, const char* box, const char* display,
                  const char* field)
{
    return ref(QString::fromLatin1(caption), QString::fromLatin1(button), QString::fromLatin1(box), field,
               FileId::Message, [](Game& g, std::int32_t n) { return GetMessageName(g, n, 1); })
        .names(QString::fromLatin1(display))
        .limit(5)
        .tip(QStringLiteral("Open this message in the Message editor"))
        .in(QStringLiteral("Desc/Msg"), QStringLiteral("Messages"));
}

// Each entry pairs a control's object name with the name of a record field. The two need not be
// spelled alike, so renaming one does not rename the other: "txtWornOn" shows "Worn On" and
// "txtAC" shows "AC".
FormTable itemForm()
{
    const QString general = QStringLiteral("General");
    const QString desc = QStringLiteral("Desc/Msg");
    const QString negate = QStringLiteral("Race/Class/Negate");
    FormTable t = {
        number("Number", "txtNumber", "Number").readOnly().in(general),
        text("Name", "txtName", "Name", 29).width(26).spans(2).in(general),
        choice("Type", "txtType", "Type", choicesOf(itemchoices::types())).in(general),
        choice("Worn", "txtWornOn", "Worn On", choicesOf(itemchoices::wornOn())).next().in(general),
        choice("Armour", "txtArmour", "Armour", choicesOf(itemchoices::armour())).in(general),
        choice("Weapon", "txtWeapon", "Weapon", choicesOf(itemchoices::weapon())).next().in(general),
        number("Game Limit", "txtLimit", "Game Limit").in(general),
        number("Weight", "txtWeight", "Weight").next().in(general),
        number("Cost", "txtCost", "Cost").in(general),
        choice("", "txtCostType", "Cost Type", choicesOf(itemchoices::costType())).next().in(general),
        number("Uses", "txtUses", "Uses").next().in(general),
        number("Min Hit", "txtMinHit", "Min Hit").in(general),
        number("Max Hit", "txtMaxHit", "Max Hit").next().in(general),
        number("Speed", "txtSpeed", "Speed", 4).in(general),
        number("Accuracy", "txtAccuracy", "Accuracy").next().in(general),
        number("Req STR", "txtReqSTR", "Req Str").in(general),
        number("AC/DR", "txtAC", "AC").next().in(general),
        number("", "txtDR", "DR").next().in(general),
        check("Gettable", "chkGettable", "Gettable").in(general),
        check("Not Droppable", "chkNotDroppable", "Not Droppable").next().in(general),
        check("DestroyOnDeath", "chkDestroy", "Destroy On Death").next().in(general),
        label("(AC and DR are multiplied by 10)").spans(3).in(general),
    };
    // Counts from 1 in both names: box "txtDesc1" holds field "Desc 1", up to "Desc 6".
    for (int i = 1; i <= 6; ++i)
        t.push_back(text("", QStringLiteral("txtDesc%1").arg(i), "Desc " + std::to_string(i), 60)
                        .width(44)
                        .wide()
                        .noFrame()
                        .in(desc, QStringLiteral("Description")));
    t.push_back(message("Hit", "cmdEditHitMsg", "txtHitMsg", "txtHitMsgDisplay", "Hit Msg"));
    t.push_back(message("Read", "cmdEditReadMsg", "txtReadMsg", "txtReadMsgDisplay", "Read Msg"));
    t.push_back(message("Miss", "cmdEditMissMsg", "txtMissMsg", "txtMissMsgDisplay", "Miss Msg"));
    // The destruct message is read and stored unsigned: its box takes all
    // ten digits of 4294967295.
    t.push_back(
        message("Destruct", "cmdEditDestructMsg", "txtDistructMsg", "txtDistructMsgDisplay", "Distruct Msg")
            .conv(ShownAs::Unsigned32)
            .limit(10)
            .width(10));
    // The controls count from 0 and the fields from 1, so index 0 pairs "txtNegate" with "Negate
    // 1". The name lookup narrows the number to 16 bits: 65535 looks up spell -1.
    for (int k = 0; k < 5; ++k)
        t.push_back(ref("", indexed("cmdEditNegate", k), indexed("txtNegate", k),
                        "Negate " + std::to_string(k + 1), FileId::Spell,
                        [](Game& g, std::int32_t n) { return GetSpellName(g, static_cast<std::int16_t>(n)); })
                        .names(indexed("txtNegateName", k), 28)
                        .limit(5)
                        .jumpsWith16Bits()
                        .tip(QStringLiteral("Open this spell in the Spell editor"))
                        .in(negate, QStringLiteral("Negate Spells")));
    // The class and race lists follow renames in their editors.
    auto lists = [&](const char* frame, const char* name, const char* field, FileId names, bool besideFrame) {
        // Entries are added in pairs five apart, 0 and 5, then 1 and 6, up to 4 and 9, so the
        // table's order is not the order of the field numbers.
        for (int r = 0; r < 5; ++r)
            for (int i : {r, r + 5}) {
                FormField f = namesChoice("", indexed(name, i), field + std::to_string(i), names)
                                  .listWidth(9)
                                  .in(negate, QString::fromLatin1(frame));
                // Marks the second of each pair, 5 to 9.
                if (i != r)
                    f.next();
                // Set on the first entry alone, and only for the races.
                if (besideFrame && i == 0)
                    f.besideFrame();
                t.push_back(f);
            }
    };
    lists("Classes", "cmbClass", "Class ", FileId::Class, false);
    lists("Races", "cmbRace", "Race ", FileId::Race, true);
    // Slots 0 to 9 go on the first ability tab and 10 to 19 on the second.
    for (int i = 0; i < 20; ++i)
        t.push_back(slot(i).in(i < 10 ? QStringLiteral("Abilities p1") : QStringLiteral("Abilities p2"),
                               QStringLiteral("Abilities")));
    return t;
}

// The order the save routine copies the fields in.
std::vector<std::string> itemStoreOrder()
{
    // These strings have to match the field names in itemForm() letter for letter, "Distruct Msg"
    // included. "Number" is left out, as its box is read-only. A field added to the form needs its
    // place here as well.
    std::vector<std::string> order = {"Name"};
    for (int i = 1; i <= 6; ++i)
        order.push_back("Desc " + std::to_string(i));
    for (const char* f : {"Game Limit", "Weight", "Type", "Uses", "Cost", "Cost Type", "Destroy On Death",
                          "Min Hit", "Max Hit", "AC"})
        order.emplace_back(f);
    for (int k = 1; k <= 5; ++k)
        order.push_back("Negate " + std::to_string(k));
    for (const char* f : {"Weapon", "Armour", "Worn On", "Accuracy", "DR", "Gettable", "Req Str", "Speed",
                          "Miss Msg", "Hit Msg", "Distruct Msg", "Read Msg", "Not Droppable"})
        order.emplace_back(f);
    // Unlike the paired order on the form, the classes are stored straight through from 0 to 9,
    // then the races.
    for (const char* kind : {"Class ", "Race "})
        for (int i = 0; i < 10; ++i)
            order.push_back(kind + std::to_string(i));
    for (int i = 0; i < 20; ++i)
        order.push_back("Ability " + std::to_string(i));
    return order;
}

} // namespace

ItemEditor::ItemEditor(Game& game, WindowHost& main, QWidget* parent)
    : ListEditor(game, main, listkind::Items, parent)
{
    // The form has to exist before load(), which shows a record in its controls and connects to
    // the ones it finds.
    buildForm(itemForm(), itemStoreOrder());
    load();
}

void ItemEditor::GotoItem(WindowHost& main, std::int32_t number)
{
    main.navigator().open(FileId::Item, number);
}

// Runs each time a record is shown, after its fields are in their boxes. A cost type that is no
// index into the choice list is reported as upper-case hexadecimal digits and is not changed: 26,
// if past the end of the list, reads "1A".
void ItemEditor::showExtras(const WorkingRecord& record)
{
    // Shown last, over the whole record.
    const std::int32_t costType = record.integer("Cost Type");
    if (costType < 0 || costType >= static_cast<std::int32_t>(itemchoices::costType().size()))
        game().prompter().message(QString::number(costType, 16).toUpper().toStdString());
}

} // namespace gvt
