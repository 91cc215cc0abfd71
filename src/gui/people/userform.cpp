/*
 * Describes the user form as data: each entry names a control, the record field behind it, and the
 * tab and frame it belongs to. Most entries bind straight to one field. Names, title, gang,
 * suicide pass, experience and magic resistance instead carry their own show and store functions,
 * which a BoxBinding calls with the working record. The order of entries matters, because paired
 * boxes are pushed one after the other and marked with next(). Control names are also used by the
 * editor's Clear All steps, so the two must agree.
 */
#include "gui/people/userform.h"

#include "core/base/codecs.h"
#include "core/game/game.h"
#include "core/game/lookups.h"
#include "core/records/userrules.h"
#include "core/records/workingrecord.h"
#include "gui/editors/form/choicelists.h"
#include "gui/people/boxbinding.h"

#include <QLineEdit>

#include <memory>
#include <string>

namespace gvt {

namespace {

using namespace form;

// These tab names are compared as text when fields are gathered, so each is written once here and
// shared by its entries.
const QString General = QStringLiteral("General");
const QString Maps = QStringLiteral("Maps");
const QString Worn = QStringLiteral("Worn Items");
const QString Misc = QStringLiteral("Misc");

// Cuts the stored text at its first NUL, so leftover bytes behind the end never reach the box.
std::string textOf(const WorkingRecord& r, const char* field)
{
    return cutAtNul(r.text(field));
}

// Finds the field's index in the layout by name, then reads its packed length. The name must be
// one the layout knows, as the index is used unchecked.
std::size_t widthOf(const WorkingRecord& r, const char* field)
{
    return r.layout().fields()[static_cast<std::size_t>(r.layout().at(field))].packing.length;
}

// A box bound by the kind's rules rather than to one field.
FormField own(const char* caption, const char* name, int limit, int chars, BoxBinding::Show show,
              BoxBinding::Store store)
{
    // The field name is left empty because the binding made below, not a single record field,
    // supplies and takes the value.
    FormField f = number(QString::fromLatin1(caption), QString::fromLatin1(name), {}, limit);
    f.chars = chars;
    return f.boundBy([show = std::move(show), store = std::move(store)](QWidget& box, const FormBuilder&) {
        // The two functions are copied into the binding and not moved, so the maker keeps them and
        // can be run again for another box.
        return std::make_unique<BoxBinding>(qobject_cast<QLineEdit*>(&box), show, store);
    });
}

// A text field: shown up to its NUL, stored by `stored` at the field's width.
FormField ownText(const char* caption, const char* name, int limit, int chars, const char* field,
                  std::string (*stored)(std::string_view, std::size_t))
{
    // Only the `field` pointer is captured, not its characters, so callers must pass a string
    // literal or something else that outlives the form.
    return own(
        caption, name, limit, chars, [field](const WorkingRecord& r) { return textOf(r, field); },
        [field, stored](WorkingRecord& r, std::string_view typed, Outcome&) {
            // The width is read from the record's layout at each store, so the rule behind
            // `stored` gets the real size of the field and no second copy of it is kept here.
            r.setText(field, stored(typed, widthOf(r, field)));
        });
}

// One box stands for two record integers, billions and units, which are joined for display and
// split again on storing.
FormField experience()
{
    return own(
        "Exp:", "txtExperience", 0, 15,
        [](const WorkingRecord& r) {
            return experienceText({r.integer("Experience (billions)"), r.integer("Experience (units)")});
        },
        [](WorkingRecord& r, std::string_view typed, Outcome& outcome) {
            // The split may leave a message in the outcome, yet both parts it returns are written,
            // so the two integers always come from the same typed text.
            const ExperienceParts parts = splitExperience(typed, &outcome);
            r.setInteger("Experience (billions)", parts.billions);
            r.setInteger("Experience (units)", parts.units);
        });
}

// Shown as the plain number, but stored through setMagicResistance() and not by a direct write, so
// the kind's rule for this value applies.
FormField magicResistance()
{
    return own(
        "Magic Resistance:", "txtMagicResistance", 5, 7,
        [](const WorkingRecord& r) { return std::to_string(r.integer("MR")); },
        [](WorkingRecord& r, std::string_view typed, Outcome&) { setMagicResistance(r, leadingInt32(typed)); });
}

// The suicide pass is shown masked only; nothing else ever shows it.
FormField suicidePass()
{
    FormField f = ownText("Suicide Pass:", "txtSuicide", 8, 10, "Suicide Pass", trimmedUserText);
    // Wraps the binding that ownText() has already set. The old maker is copied into `bind` before
    // boundBy() replaces it; the new one switches the box to masked echo and then hands over to
    // it, so text rules and storing stay as for other texts.
    f.boundBy([bind = f.makeBinding](QWidget& box, const FormBuilder& form) {
        qobject_cast<QLineEdit*>(&box)->setEchoMode(QLineEdit::Password);
        return bind(box, form);
    });
    return f;
}

// Takes built strings, for numbered controls such as "Stat " plus an index; the overload below
// turns literals into these types and calls this one.
FormField num(const char* caption, const QString& name, const std::string& field,
              ShownAs as = ShownAs::Decimal, int limit = 5)
{
    return number(QString::fromLatin1(caption), name, field, limit).conv(as);
}

FormField num(const char* caption, const char* name, const char* field, ShownAs as = ShownAs::Decimal,
              int limit = 5)
{
    return num(caption, QString::fromLatin1(name), std::string(field), as, limit);
}

// Captions over a frame's columns, by grid column.
FormField headings(std::initializer_list<std::pair<int, const char*>> columns)
{
    // The literals are turned into owned strings here, so the heading doesn't depend on the
    // caller's list.
    std::vector<std::pair<int, QString>> captions;
    for (const auto& [column, text] : columns)
        captions.emplace_back(column, QString::fromLatin1(text));
    return heading(std::move(captions));
}

// A plain function for ref() to call, with the same signature as spellName().
Result<std::string> itemName(Game& g, std::int32_t n)
{
    return GetItemName(g, n);
}

Result<std::string> spellName(Game& g, std::int32_t n)
{
    // Narrowed to the 16 bits the lookup takes, so 65535 as a signed 16-bit number is -1.
    return GetSpellName(g, static_cast<std::int16_t>(n));
}

} // namespace

FormTable userForm(std::function<void()> clearWorn, std::function<void()> clearEffects)
{
    const QString skills = QStringLiteral("Skills");
    const QString stats = QStringLiteral("Stats");
    FormTable t = {
        text("", "txtBBSName", "BBS Name", 29).shownOnly().in(General, QStringLiteral("BBS Name")),
        ownText("Name:", "txtFirstName", 10, 10, "First Name", userNameText).in(General),
        ownText("", "txtLastName", 18, 18, "Last Name", userNameText).next().in(General),
        namesChoice("Race:", "cmbRaces", "Race", FileId::Race).in(General),
        namesChoice("Class:", "cmbClasses", "Class", FileId::Class)
            .next()
            .in(General),
        num("Level:", "txtLevel", "Level", ShownAs::Unsigned16).in(General),
        experience().spans(2).in(General),
        num("Hits:", "txtCurrentHP", "Current HP").in(General),
        num("", "txtMaxHP", "Max HP").next().in(General),
        num("Mana:", "txtCurrentMana", "Current Mana").in(General),
        num("", "txtMaxMana", "Max Mana").next().in(General),
        num("Spellcasting:", "txtSpellcasting", "Spellcasting").in(General),
        num("Lives/CP:", "txtLives", "Lives").in(General),
        num("", "txtCP", "CP").next().in(General),
        headings({{1, "Set"}, {3, "Current"}}).in(General, stats).besideFrame(),
    };
    // The order is that of the record's fields "Stat 0" to "Stat 5", so reordering these captions
    // would label the wrong numbers.
    const char* attributes[] = {"Intellect:", "Willpower:", "Strength:", "Health:", "Agility:", "Charm:"};
    // Each pass makes one row of two boxes: the set value s and the current value s + 6. For
    // Strength, s is 2, so the boxes are bound to "Stat 2" and "Stat 8".
    for (int s = 0; s < 6; ++s) {
        t.push_back(
            num(attributes[s], indexed("txtStat", s), "Stat " + std::to_string(s)).in(General, stats));
        t.push_back(
            num("", indexed("txtStat", s + 6), "Stat " + std::to_string(s + 6)).next().in(General, stats));
    }
    const struct {
        const char* caption;
        const char* name;
        const char* field;
    } skillBoxes[] = {
        {"Perception:", "txtPerception", "Perception"},     {"Stealth:", "txtStealth", "Stealth"},
        {"Thievery:", "txtThievery", "Thievery"},           {"Traps:", "txtTraps", "Traps"},
        {"Picklocks:", "txtPicklocks", "Picklocks"},        {"Tracking:", "txtTracking", "Tracking"},
        {"Martial Arts:", "txtMartialArts", "Martial Arts"}};
    for (const auto& s : skillBoxes) {
        FormField f = num(s.caption, s.name, s.field).in(General, skills);
        // Compares pointers, which works because `s` refers to the array's own elements: only the
        // first entry has that very pointer. It marks the first field of the frame.
        if (s.name == skillBoxes[0].name)
            f.besideFrame();
        t.push_back(f);
    }
    t.push_back(magicResistance().in(General, skills));
    t.push_back(
        label(QStringLiteral("Note that many of the stats are recalculated when you enter the realm."))
            .spans(3)
            .in(General, QStringLiteral("Note")));

    // Maps: where the character stands, and the trail that led there.
    t.push_back(headings({{1, "Map"}, {3, "Room"}}).in(Maps));
    t.push_back(num("Current Room:", "txtCurrentMap", "Map Number", ShownAs::Decimal, 0).in(Maps));
    t.push_back(num("", "txtCurrentRoom", "Room Number", ShownAs::Decimal, 0).next().in(Maps));
    const QString trail = QStringLiteral("Trail of Last Rooms (# = # of rooms back)");
    t.push_back(headings({{1, "Map"}, {3, "Room"}, {5, "Map"}, {7, "Room"}}).in(Maps, trail));
    // Pairs r with r + 10, so the entries run 0, 10, 1, 11 and so on up to 9, 19. With a map and a
    // room box for each, row 3 holds steps 3 and 13 in four boxes.
    for (int r = 0; r < 10; ++r)
        for (int i : {r, r + 10}) {
            FormField map =
                num("", indexed("txtMapTrail", i), "Last Map " + std::to_string(i), ShownAs::Decimal, 0)
                    .in(Maps, trail);
            // Set afterwards because the number is built at run time, while num() takes its
            // caption as a character pointer.
            map.caption = QString::number(i);
            if (i != r)
                map.next();
            t.push_back(map);
            t.push_back(
                num("", indexed("txtRoomTrail", i), "Last Room " + std::to_string(i), ShownAs::Decimal, 0)
                    .next()
                    .in(Maps, trail));
        }

    // Worn items, each with its item's name as it was when shown.
    auto worn = [](const QString& caption, const QString& box, const QString& name,
                   const std::string& field) {
        // Ties a number box to a second box for the item's name, found through itemName(). The
        // names given here are those clearBoxes() writes to.
        FormField f = ref(caption, QString(), box, field, FileId::Item, itemName).names(name, 22).limit(0);
        f.chars = 7;
        return f;
    };
    t.push_back(worn(QStringLiteral("Weapon:"), QStringLiteral("txtWeaponNumber"),
                     QStringLiteral("txtWeaponName"), "Weapon Hand")
                    .spans(2)
                    .in(Worn));
    const QString wornFrame = QStringLiteral("Worn Items");
    // The same pairing as for the trail: row 4 holds worn items 4 and 14. The 20 boxes match the
    // count the editor passes to its clear step.
    for (int r = 0; r < 10; ++r)
        for (int i : {r, r + 10}) {
            FormField f = worn(QString::number(i), indexed("txtWornItem", i), indexed("txtWornItemName", i),
                               "Worn Item " + std::to_string(i))
                              .in(Worn, wornFrame);
            if (i != r)
                f.next();
            t.push_back(f);
        }
    t.push_back(button(QStringLiteral("Clear All"), QStringLiteral("cmdClearWorn"), std::move(clearWorn))
                    .in(Worn, wornFrame));

    // Misc: coins, encumbrance, gang, title, the suicide pass and the effects.
    const QString coins = QStringLiteral("Coins");
    // Each word serves three times, as caption, as field name and, with "txt" in front, as control
    // name: "Gold" gives "txtGold". The temporary text behind constData() lives until num() has
    // copied it.
    for (const char* coin : {"Runic", "Platinum", "Gold", "Silver", "Copper"})
        t.push_back(num(coin, (QStringLiteral("txt") + QString::fromLatin1(coin)).toLatin1().constData(),
                        coin, ShownAs::Unsigned32)
                        .in(Misc, coins));
    const QString misc = QStringLiteral("Character");
    t.push_back(num("Encumberance:", "txtCurrentEncum", "Current ENC", ShownAs::Unsigned16)
                    .in(Misc, misc)
                    .besideFrame());
    t.push_back(num("", "txtMaxEncum", "Max ENC", ShownAs::Unsigned16).next().in(Misc, misc));
    t.push_back(num("Evil Points:", "txtEvilPoints", "Evil Points").in(Misc, misc));
    t.push_back(num("Brdcst Chan:", "txtBroadcastChan", "Broadcast").in(Misc, misc));
    t.push_back(ownText("Title:", "txtTitle", 19, 19, "Title", trimmedUserText).spans(2).in(Misc, misc));
    t.push_back(ownText("Gang:", "txtGang", 19, 19, "Gang Name", trimmedUserText).spans(2).in(Misc, misc));
    t.push_back(suicidePass().spans(2).in(Misc, misc));
    const QString effects = QStringLiteral("Spells Casted on User");
    t.push_back(headings({{1, "Spell#      Spell Name"}, {3, "Value"}, {5, "Rounds"}}).in(Misc, effects));
    // Each effect is three boxes, spell, value and rounds, bound to fields with the same index.
    // The 10 rows match the count used when the effects are cleared.
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i);
        FormField spell = ref(QString(), QString(), indexed("txtSpellNumber", i), "Spell Casted " + n,
                              FileId::Spell, spellName)
                              .names(indexed("txtSpellName", i), 20)
                              .conv(ShownAs::Unsigned16)
                              .limit(5)
                              .in(Misc, effects);
        t.push_back(spell);
        t.push_back(num("", indexed("txtSpellValue", i), "Spell Value " + n, ShownAs::Unsigned16)
                        .next()
                        .in(Misc, effects));
        t.push_back(num("", indexed("txtSpellRounds", i), "Spell Rounds " + n, ShownAs::Unsigned16)
                        .next()
                        .in(Misc, effects));
    }
    t.push_back(button(QStringLiteral("Clear All"), QStringLiteral("cmdClearSpellsCasted"), std::move(clearEffects))
                    .in(Misc, effects));
    return t;
}

// Spreads 30 slots over three pages of ten by whole division: slot 9 gives 9 / 10 + 1 = 1, slot 10
// gives 2 and slot 29 gives 3.
FormTable userAbilityForm()
{
    FormTable t;
    for (int i = 0; i < 30; ++i)
        t.push_back(slot(i).in(QStringLiteral("Page %1").arg(i / 10 + 1), QStringLiteral("Abilities")));
    return t;
}

} // namespace gvt
