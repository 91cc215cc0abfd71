/*
 * Defines which columns each kind of record has in a database table and in a text file, and
 * converts records to and from them. The column lists are built once, on first use, with field
 * names already resolved to field numbers. exportRow and importRow walk the database list,
 * textHeader and appendTextLine the text list, and cells are matched to columns purely by
 * position. The order of the builder calls is therefore the order of the output. A record passed
 * in must be of the kind named with it, or the field numbers point at the wrong fields.
 */
#include "core/exchange/exchangecolumns.h"

#include "core/base/codecs.h"
#include "core/base/runtimeerror.h"
#include "core/records/textblockcodec.h"
#include "core/records/workingrecord.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace gvt {

namespace {

using K = ExchangeKind;
using F = TextForm;

// The base brings its own space, if any: "Item " with 0 gives "Item 0", while "Regen %" with 0
// gives "Regen %0".
std::string idx(const std::string& base, int i)
{
    return base + std::to_string(i);
}

RecordKind recordKindOf(ExchangeKind kind)
{
    return fileDef(exchangeInfo(kind).file).record;
}

// Builds a kind's database columns by field name.
class DbBuilder {
  public:
    explicit DbBuilder(ExchangeKind kind) : m_layout(layoutOf(recordKindOf(kind))) {}
    // Adds a number column. Without a field name the column name is also the field's. No size is
    // given, as exportRow takes any column with a size above 0 for text.
    DbBuilder& num(const std::string& column, const std::string& field = {})
    {
        m_cols.push_back({column, m_layout.at(field.empty() ? column : field)});
        return *this;
    }
    // Adds a text column whose size is the stored length of the field; importRow passes that size
    // to importText when it fills the field again.
    DbBuilder& text(const std::string& column, const std::string& field = {})
    {
        const int f = m_layout.at(field.empty() ? column : field);
        m_cols.push_back(
            {column, f, static_cast<int>(m_layout.fields()[static_cast<std::size_t>(f)].packing.length)});
        return *this;
    }
    // For columns that need more than num and text set: the low byte only, a part of a textblock,
    // or export without import.
    DbBuilder& add(DbColumn c)
    {
        m_cols.push_back(std::move(c));
        return *this;
    }
    int at(const std::string& field) const { return m_layout.at(field); }
    // Moves the list out, so this is the last call on a builder.
    std::vector<DbColumn> done() { return std::move(m_cols); }

  private:
    const RecordLayout& m_layout;
    std::vector<DbColumn> m_cols;
};

// Builds a kind's text columns, each with the form in which its value is written. It shares the
// names num and text with DbBuilder so that addAbilities and addRoomColumns can fill either one.
class TextBuilder {
  public:
    explicit TextBuilder(ExchangeKind kind) : m_layout(layoutOf(recordKindOf(kind))) {}
    // An empty field name means the header is the field name, which lets a caller pass {} to reach
    // the form argument.
    TextBuilder& col(const std::string& header, const std::string& field = {}, F form = F::Signed)
    {
        m_table.columns.push_back({header, m_layout.at(field.empty() ? header : field), form});
        return *this;
    }
    // A number column shows the stored value, as in the table.
    TextBuilder& num(const std::string& header, const std::string& field = {}) { return col(header, field); }
    TextBuilder& text(const std::string& header, const std::string& field = {})
    {
        return col(header, field, F::Clean);
    }
    // The two flags say whether the header line and the data lines carry a tab after their last
    // column. They are separate because some files have it on one and not the other, as with
    // actions and bankbooks.
    TextTable done(bool headerTab, bool rowTab)
    {
        m_table.headerEndsWithTab = headerTab;
        m_table.rowEndsWithTab = rowTab;
        return std::move(m_table);
    }

  private:
    const RecordLayout& m_layout;
    TextTable m_table;
};

// The ability slots "Ability N" and "Ability Value N", N from 0, in pairs.
template <class Builder> void addAbilities(Builder& b, int count)
{
    // A count of 2 gives Ability 0, Ability Value 0, Ability 1, Ability Value 1.
    for (int i = 0; i < count; ++i)
        b.num(idx("Ability ", i)).num(idx("Ability Value ", i));
}

std::vector<DbColumn> messageColumns()
{
    DbBuilder b(K::Messages);
    b.num("Number").text("Line 1").text("Line 2").text("Line 3");
    return b.done();
}

std::vector<DbColumn> itemColumns()
{
    DbBuilder b(K::Items);
    b.num("Number").text("Name").num("Game Limit");
    // The table's columns are named without the space, Desc1 to Desc6, while the fields have it.
    for (int i = 1; i <= 6; ++i)
        b.text(idx("Desc", i), idx("Desc ", i));
    for (const char* n : {"Weight",
                          "Type",
                          "Uses",
                          "Cost",
                          "Cost Type",
                          "Min Hit",
                          "Max Hit",
                          "AC",
                          "Weapon",
                          "Armour",
                          "Worn On",
                          "Accuracy",
                          "DR",
                          "Gettable",
                          "Req Str",
                          "Speed",
                          "Hit Msg",
                          "Miss Msg",
                          "Read Msg",
                          "Distruct Msg",
                          "Not Droppable",
                          "Destroy On Death"})
        b.num(n);
    for (int i = 0; i < 10; ++i)
        b.num(idx("Class ", i));
    for (int i = 0; i < 10; ++i)
        b.num(idx("Race ", i));
    addAbilities(b, 20);
    return b.done();
}

std::vector<DbColumn> spellColumns()
{
    DbBuilder b(K::Spells);
    b.num("Number").text("Name").text("Short Name").num("Level").text("Desc 1").text("Desc 2");
    for (const char* n : {"Cast MSG A",
                          "Cast MSG B",
                          "MSG Style",
                          "Energy",
                          "Mana",
                          "Min",
                          "Max",
                          "Spell Type",
                          "Type of Resists",
                          "Difficulty",
                          "Target",
                          "Duration",
                          "Attack Type",
                          "Resist Ability",
                          "Magery A",
                          "Magery B",
                          "Level Cap",
                          "LVLS Max Increase",
                          "Max Increase",
                          "LVLS Min Increase",
                          "Min Increase",
                          "LVLS Dur Increase",
                          "Dur Increase",
                          "UNDEFINED01",
                          "UNDEFINED02"})
        b.num(n);
    addAbilities(b, 10);
    return b.done();
}

std::vector<DbColumn> classColumns()
{
    DbBuilder b(K::Classes);
    // The table's Max HP column carries the stored HP Range unchanged in both directions. The text
    // file's column of that name holds a sum instead, see ClassMaxHp.
    b.num("Number").text("Name").num("Min HP").num("Max HP", "HP Range").num("EXP %");
    for (const char* n : {"Magic Type", "Magic LVL", "Weapon", "Armour", "Combat", "Title Text"})
        b.num(n);
    // The class's ability slots are carried out, never back in.
    for (int i = 0; i < 10; ++i) {
        // The last false keeps importRow from writing the column. It still takes its place in the
        // row, so the columns after it line up.
        b.add({idx("Ability ", i), b.at(idx("Ability ", i)), 0, false, 0, false});
        b.add({idx("Ability Value ", i), b.at(idx("Ability Value ", i)), 0, false, 0, false});
    }
    return b.done();
}

std::vector<DbColumn> raceColumns()
{
    DbBuilder b(K::Races);
    b.num("Number").text("Name");
    for (const char* n : {"Min INT", "Min WIL", "Min STR", "Min HEA", "Min AGL", "Min CHM", "Max INT",
                          "Max WIL", "Max STR", "Max HEA", "Max AGL", "Max CHM", "HP Bonus", "CP", "EXP %"})
        b.num(n);
    addAbilities(b, 10);
    return b.done();
}

std::vector<DbColumn> shopColumns()
{
    DbBuilder b(K::Shops);
    b.num("Number").text("Name").text("Desc A").text("Desc B").text("Desc C");
    b.num("Type").num("Min Lvl").num("Max Lvl").num("MarkUp");
    // The true marks a column that uses only the low byte of the field: export masks the rest off
    // and import leaves it untouched.
    b.add({"Class Limit", b.at("Class Limit"), 0, true});
    for (int i = 0; i < 20; ++i) {
        b.num(idx("Item ", i)).num(idx("Max ", i)).num(idx("Normal ", i)).num(idx("Regen Time ", i));
        // Regen Number and Regen % lose the space before the slot number in the column name, but
        // not in the field name.
        b.num(idx("Regen Number", i), idx("Regen Number ", i)).num(idx("Regen %", i), idx("Regen % ", i));
    }
    return b.done();
}

// A room's columns: its table and its text file list the same, in the same order.
template <class Builder> void addRoomColumns(Builder& b)
{
    // Uses only num and text, which both builders offer. A change here alters the table and the
    // text file together.
    b.num("Map Number").num("Room Number").text("Name");
    for (int i = 0; i < 7; ++i)
        b.text(idx("Desc ", i));
    b.text("AnsiMap");
    for (const char* n :
         {"Type",      "Shop Number",  "Min Index", "Max Index", "Light",        "Runic",      "Platinum",
          "Gold",      "Silver",       "Copper",    "Max Regen", "Mon Type",     "Attributes", "Death Room",
          "Exit Room", "Command Text", "Delay",     "Max Area",  "Control Room", "Perm NPC",   "Spell"})
        b.num(n);
    for (int k = 0; k < 10; ++k)
        for (const char* n : {"Exit ", "Type ", "Para1 ", "Para2 ", "Para3 ", "Para4 "})
            b.num(idx(n, k));
    // Each item is followed by its quantity: Room Item 0, then Room Item 0 QTY.
    for (int k = 0; k < 17; ++k)
        b.num(idx("Room Item ", k)).num(idx("Room Item ", k) + " QTY");
    for (int k = 0; k < 15; ++k)
        b.num(idx("Hidden Item ", k)).num(idx("Hidden Item ", k) + " QTY");
    for (int k = 0; k < 10; ++k)
        b.num(idx("Placed Item ", k));
    for (int k = 0; k < 15; ++k)
        b.num(idx("CurrentRoomMon ", k));
}

std::vector<DbColumn> roomColumns()
{
    DbBuilder b(K::Rooms);
    addRoomColumns(b);
    return b.done();
}

// Serves as both column names and field names. actionText pairs its headers with these by index,
// so an entry added, removed or moved here needs the same change there.
const char* const ActionTexts[] = {
    "Single to User",    "Single to Room",     "User to User",       "User to Other User",
    "User to Room",      "Monster to User",    "Monster to Room",    "Inventory to User",
    "Inventory to Room", "Floor Item to User", "Floor Item to Room",
};

std::vector<DbColumn> actionColumns()
{
    DbBuilder b(K::Actions);
    b.text("Action");
    for (const char* n : ActionTexts)
        b.text(n);
    return b.done();
}

std::vector<DbColumn> monsterColumns()
{
    DbBuilder b(K::Monsters);
    b.num("Number").text("Name");
    for (const char* n :
         {"Group",      "Index",      "Weapon Number", "AC",          "DR",          "Follow",    "MR",
          "Experience", "Hit Points", "Energy",        "HP Regen",    "Game Limit",  "Active",    "Type",
          "Undead",     "Alignment",  "Regen Time",    "Date Killed", "Time Killed", "Move Msg",  "Death Msg",
          "Runic",      "Platinum",   "Gold",          "Silver",      "Copper",      "Greet Txt", "Charm LvL",
          "Desc Txt",   "Talk Txt",   "Death Spell",   "Create Spell"})
        b.num(n);
    for (int i = 1; i <= 4; ++i)
        b.text(idx("Desc ", i));
    b.num("Gender");
    // All 13 columns of one attack come before those of the next, giving 65 columns for the five
    // attacks.
    for (int n = 0; n < 5; ++n)
        for (const char* a :
             {"Attack Type ", "Attack Accu/Spell ", "Attack % ", "Attack Min Hit/Cast % ",
              "Attack Max Hit/Cast LVL ", "Attack Hit Msg ", "Attack Dodge Msg ", "Attack Miss Msg ",
              "Attack Energy ", "Attack Hit Spell ", "Spell Number ", "Spell Cast % ", "Spell Cast LVL "})
            b.num(idx(a, n));
    for (int n = 0; n < 10; ++n)
        b.num(idx("Item Number ", n)).num(idx("Item Uses ", n)).num(idx("Item Drop % ", n));
    addAbilities(b, 10);
    return b.done();
}

std::vector<DbColumn> textblockColumns()
{
    DbBuilder b(K::Textblocks);
    b.num("Number").num("Part #", "Part").num("Link To", "LinkTo");
    // Eight columns of 250 bytes cover the 2000-byte field. All of them name the same field, and
    // the part number, counted from 1, tells exportRow which slice to take.
    for (int i = 1; i <= 8; ++i)
        b.add({idx("Data Part ", i), b.at("Data"), 250, false, i});
    return b.done();
}

TextTable messageText()
{
    TextBuilder b(K::Messages);
    b.col("Number").text("Line1", "Line 1").text("Line2", "Line 2").text("Line3", "Line 3");
    return b.done(false, false);
}

TextTable itemText()
{
    TextBuilder b(K::Items);
    b.col("Number").text("Name");
    for (int i = 1; i <= 6; ++i)
        b.text(idx("Desc ", i));
    b.col("Game Limit").col("Weight").col("Type").col("Uses").col("Cost").col("Cost Type");
    b.col("Min Hit")
        .col("Max Hit")
        .col("Weapon")
        .col("Armour")
        .col("WornOn", "Worn On")
        .col("Accuracy")
        .col("DR");
    b.col("AC").col("Gettable").col("Required Strength", "Req Str").col("Speed");
    b.col("Miss MSG", "Miss Msg").col("Hit MSG", "Hit Msg").col("Destruct MSG", "Distruct Msg");
    b.col("Read MSG", "Read Msg").col("Not Droppable").col("Destroy on Death", "Destroy On Death");
    for (int i = 1; i <= 5; ++i)
        b.col(idx("Negate ", i));
    for (int i = 0; i < 10; ++i)
        b.col(idx("Class ", i));
    for (int i = 0; i < 10; ++i)
        b.col(idx("Race ", i));
    addAbilities(b, 20);
    return b.done(true, true);
}

TextTable spellText()
{
    TextBuilder b(K::Spells);
    b.col("Number").text("Name").text("Short Name").text("Desc A", "Desc 1").text("Desc B", "Desc 2");
    // The text file uses its own headers for many spell fields, so the second name in each pair is
    // the one that decides which value is written.
    b.col("Magery Type", "Magery A").col("Magery Level", "Magery B");
    b.col("Mana").col("Energy").col("Level").col("Min").col("Max").col("Msg Style", "MSG Style");
    b.col("Level Mod", "LVLS Max Increase")
        .col("Increase", "Max Increase")
        .col("Level Cap")
        .col("Difficulty");
    b.col("Length", "Duration").col("Type of Resist", "Type of Resists").col("Spell Type").col("Target");
    b.col("Resist Ability").col("Type of Attack", "Attack Type").col("Cast Msg A", "Cast MSG A");
    b.col("Cast Msg B", "Cast MSG B");
    addAbilities(b, 10);
    // UNDEFINED03 to UNDEFINED06 are only headers: they hold the minimum and duration increase
    // fields that the table lists under their own names.
    b.col("UNDEFINED01").col("UNDEFINED03", "Min Increase").col("UNDEFINED04", "LVLS Min Increase");
    b.col("UNDEFINED05", "LVLS Dur Increase").col("UNDEFINED06", "Dur Increase");
    return b.done(false, false);
}

TextTable classText()
{
    TextBuilder b(K::Classes);
    // Max HP names the Min HP field because its form starts from that value and adds HP Range
    // itself.
    b.col("Number").text("Name").col("Min HP").col("Max HP", "Min HP", F::ClassMaxHp);
    b.col("EXP %", "EXP %", F::ClassExp).col("Magic LVL").col("Combat Level", "Combat", F::ClassCombat);
    b.col("Title Text").col("Magic Type").col("Weapon").col("Armour");
    addAbilities(b, 10);
    return b.done(true, true);
}

TextTable raceText()
{
    TextBuilder b(K::Races);
    b.col("Number").text("Name");
    for (const char* n : {"EXP %", "HP Bonus", "CP", "Min INT", "Min AGL", "Min STR", "Min WIL", "Min CHM",
                          "Min HEA", "Max INT", "Max AGL", "Max STR", "Max WIL", "Max CHM", "Max HEA"})
        b.col(n);
    addAbilities(b, 10);
    return b.done(true, true);
}

TextTable shopText()
{
    TextBuilder b(K::Shops);
    b.col("Number").text("Name").col("Shop Type", "Type").col("Min LVL", "Min Lvl").col("Max LVL", "Max Lvl");
    // LowByte matches the masking of the table's Class Limit column, so both outputs show the same
    // number.
    b.col("Markup", "MarkUp").col("Class Limit", "Class Limit", F::LowByte);
    for (int i = 0; i < 20; ++i) {
        b.col(idx("Item ", i)).col(idx("Max ", i)).col(idx("Normal ", i)).col(idx("Regen Time ", i));
        b.col(idx("Regen Number ", i)).col(idx("Regen %", i), idx("Regen % ", i));
    }
    return b.done(true, true);
}

TextTable roomText()
{
    TextBuilder b(K::Rooms);
    addRoomColumns(b);
    return b.done(true, true);
}

TextTable actionText()
{
    TextBuilder b(K::Actions);
    // Eleven headers for the eleven entries of ActionTexts, in the same order. The loop runs to
    // the length of this list, so it must not become the longer one.
    static const char* const headers[] = {"SingleToUser",    "SingleToRoom",    "UserToUser",
                                          "UserToOtherUser", "UserToRoom",      "MonsterToUser",
                                          "MonsterToRoom",   "InventoryToUser", "InventoryToRoom",
                                          "FloorItemToUser", "FloorItemToRoom"};
    b.text("Name", "Action");
    for (std::size_t i = 0; i < std::size(headers); ++i)
        b.text(headers[i], ActionTexts[i]);
    return b.done(true, false);
}

TextTable monsterText()
{
    TextBuilder b(K::Monsters);
    b.col("Number").text("Name").col("Experience", "Experience", F::Unsigned32).col("Index");
    b.col("Weapon", "Weapon Number").col("AC").col("DR").col("Follow").col("MR");
    // The form matters where a field is meant to be read as unsigned: with the default form a
    // value with its top bit set would be written as negative.
    b.col("HPs", "Hit Points", F::Unsigned16).col("Energy").col("HP Regen").col("Game Limit").col("Active");
    b.col("Type").col("Alignment").col("Gender").col("Group").col("Regen Time");
    b.col("Date Killed", "Date Killed", F::Date).col("Time Killed", "Time Killed", F::Time);
    b.col("Charm LVL", "Charm LvL").col("Undead", "Undead", F::ZeroAbove1);
    b.col("Move MSG", "Move Msg").col("Death MSG", "Death Msg").col("Greet TXT", "Greet Txt");
    b.col("Desc TXT", "Desc Txt").col("Talk TXT", "Talk Txt").col("Death Spell").col("Create Spell");
    b.col("Runic").col("Platinum").col("Gold").col("Silver").col("Copper");
    for (int i = 1; i <= 4; ++i)
        b.text(idx("Desc ", i));
    for (int n = 0; n < 5; ++n) {
        // Only the attack type has a special form, so it is added on its own before the loop over
        // the attack's other twelve columns.
        b.col(idx("Attack Type ", n), {}, F::ZeroAbove3);
        for (const char* a :
             {"Attack Accu/Spell ", "Attack % ", "Attack Min Hit/Cast % ", "Attack Max Hit/Cast LVL ",
              "Attack Hit Msg ", "Attack Dodge Msg ", "Attack Miss Msg ", "Attack Energy ",
              "Attack Hit Spell ", "Spell Number ", "Spell Cast % ", "Spell Cast LVL "})
            b.col(idx(a, n));
    }
    for (int n = 0; n < 10; ++n)
        b.col(idx("Item Number ", n)).col(idx("Item Uses ", n)).col(idx("Item Drop % ", n));
    addAbilities(b, 10);
    return b.done(true, true);
}

TextTable userText()
{
    TextBuilder b(K::Users);
    b.text("BBS Name").text("First Name").text("Last Name").col("Race").col("Class").col("Level");
    // The header has one column for two stored fields: the form adds the billions to the units
    // named here.
    b.col("Experience", "Experience (units)", F::UserExperience);
    for (const char* n : {"Max HP", "Current HP", "Max Mana", "Current Mana", "Spellcasting"})
        b.col(n);
    b.col("Live Left", "Lives").col("CP Left", "CP");
    for (const char* n : {"Perception", "Stealth", "Thievery", "Traps", "Picklocks", "Tracking",
                          "Martial Arts", "MR", "MR2", "Broadcast"})
        b.col(n);
    for (const char* n : {"Runic", "Platinum", "Gold", "Silver", "Copper"})
        b.col(n, {}, F::Unsigned32);
    b.col("Max ENC").col("Current ENC").col("Evil Points").text("Gang Name");
    // Suicide Pass keeps its header and position, but its form writes nothing, so the cell is
    // always blank.
    b.col("Suicide Pass", {}, F::Empty).text("Title").col("Room Number").col("Map Number").col("Weapon Hand");
    for (int i = 0; i < 12; ++i)
        b.col(idx("Stat ", i));
    addAbilities(b, 30);
    for (int i = 0; i < 10; ++i)
        b.col(idx("Spell Casted ", i)).col(idx("Spell Value ", i)).col(idx("Spell Rounds ", i));
    for (int i = 0; i < 20; ++i)
        b.col(idx("Last Map ", i)).col(idx("Last Room ", i));
    for (int i = 0; i < 20; ++i)
        b.col(idx("Worn Item ", i));
    for (int i = 0; i < 100; ++i)
        b.col(idx("Item ", i)).col(idx("Item Uses ", i));
    for (int i = 0; i < 50; ++i)
        b.col(idx("Key ", i)).col(idx("Key Uses ", i));
    for (int i = 0; i < 100; ++i)
        b.col(idx("Spellbook ", i));
    return b.done(true, true);
}

TextTable bankbookText()
{
    TextBuilder b(K::Bankbooks);
    b.text("BBS Name").col("Shop Number").col("Amount", "Amount", F::Unsigned32);
    return b.done(false, true);
}

// Both arrays are indexed by the kind's numeric value, so ExchangeKindCount has to be greater than
// the value of every kind.
struct Tables {
    std::array<std::vector<DbColumn>, ExchangeKindCount> db;
    std::array<TextTable, ExchangeKindCount> text;
};

const Tables& tables()
{
    // A function-local static is built by the first caller and shared afterwards; the language
    // makes that first use safe across threads. Nothing changes the lists later, so references to
    // them stay valid for the rest of the run.
    static const Tables t = [] {
        Tables out;
        auto set = [&out](K k, std::vector<DbColumn> db, TextTable text) {
            out.db[static_cast<std::size_t>(k)] = std::move(db);
            out.text[static_cast<std::size_t>(k)] = std::move(text);
        };
        set(K::Messages, messageColumns(), messageText());
        set(K::Items, itemColumns(), itemText());
        set(K::Spells, spellColumns(), spellText());
        set(K::Classes, classColumns(), classText());
        set(K::Races, raceColumns(), raceText());
        set(K::Shops, shopColumns(), shopText());
        set(K::Rooms, roomColumns(), roomText());
        set(K::Actions, actionColumns(), actionText());
        set(K::Monsters, monsterColumns(), monsterText());
        set(K::Users, {}, userText());
        set(K::Bankbooks, {}, bankbookText());
        set(K::Textblocks, textblockColumns(), TextTable{});
        return out;
    }();
    return t;
}

void appendInt(std::string& out, std::int64_t v)
{
    // The longest 64-bit number, with its sign, takes 20 characters, so the conversion cannot run
    // out of room.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

// A number in its shortest general decimal form, added to `out`.
void appendDouble(std::string& out, double value)
{
    // Whole numbers below 1e15 in size are written digit by digit; the limit also keeps the cast
    // within 64 bits. Others get up to 15 significant digits: 0.1 gives 0.1, and 1e15 gives 1E+15.
    if (std::fabs(value) < 1e15 && value == std::floor(value)) {
        appendInt(out, static_cast<std::int64_t>(value));
        return;
    }
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, "%.15G", value);
    // snprintf returns a negative number on failure and may return more than it stored. Clamping
    // turns the first into nothing appended and the second into what the buffer holds.
    out.append(buf, static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof buf) - 1)));
}

// A text field's bytes as the record holds them, without a copy.
std::string_view fieldBytes(const WorkingRecord& rec, int field)
{
    // The view covers the full stored length, padding included, and points into the record, so it
    // must be used before the record changes or goes away.
    const FieldDef& f = rec.layout().fields()[static_cast<std::size_t>(field)];
    return {reinterpret_cast<const char*>(rec.bytes().data() + f.offset), f.packing.length};
}

// cleanText's result added to `out` in place: NULs removed, trailing spaces
// trimmed, then each TAB, CR and LF a space.
void appendClean(std::string& out, std::string_view field)
{
    const std::size_t start = out.size();
    // Room for the whole field is made first and cut back at the end, so the bytes can be filtered
    // where they will stay. Text already in the string is not touched.
    out.resize(start + field.size());
    char* const first = out.data() + start;
    char* end = first;
    for (char c : field)
        if (c != '\0')
            *end++ = c;
    // Trimming comes before the replacement below, so a tab at the end is not trimmed but becomes
    // a space that stays: "ab", a tab and two spaces give "ab" and one space.
    while (end != first && end[-1] == ' ')
        --end;
    for (char* p = first; p != end; ++p)
        if (*p == '\t' || *p == '\r' || *p == '\n')
            *p = ' ';
    // The length is measured from the start of the whole string, so it includes what was there
    // before the field.
    out.resize(static_cast<std::size_t>(end - out.data()));
}

// Appends one cell without its separator. The column's form alone decides how the stored value is
// read.
void appendValue(const WorkingRecord& rec, const TextColumn& c, std::string& out)
{
    switch (c.form) {
    case F::Signed:
        appendInt(out, rec.integer(c.field));
        return;
    case F::Clean:
        appendClean(out, fieldBytes(rec, c.field));
        return;
    case F::Unsigned32:
        appendDouble(out, u32Read(rec.integer(c.field)));
        return;
    case F::Unsigned16:
        // The narrowing comes first so that only the low 16 bits are read as unsigned.
        appendInt(out, u16Read(static_cast<std::int16_t>(rec.integer(c.field))));
        return;
    case F::Date:
        out += packedDateRead(rec.integer(c.field));
        return;
    case F::Time:
        out += packedTimeRead(rec.integer(c.field));
        return;
    case F::ZeroAbove1: {
        const auto v = rec.integer(c.field);
        // Only values above 1 become 0; 1, 0 and negative numbers are written as stored.
        appendInt(out, v > 1 ? 0 : v);
        return;
    }
    case F::ZeroAbove3: {
        const auto v = rec.integer(c.field);
        // The same rule with a higher limit: 3 is written as 3, 4 as 0.
        appendInt(out, v > 3 ? 0 : v);
        return;
    }
    case F::LowByte:
        // A stored 258 is written as 2.
        appendInt(out, rec.integer(c.field) & 0xFF);
        return;
    case F::Empty:
        return;
    // The only class form that needs a second field: Min HP 4 with HP Range 3 writes 7.
    case F::ClassMaxHp:
        // In 32 bits: a sum beyond the 16-bit range is written as it is.
        appendInt(out, std::int64_t{rec.integer(c.field)} + rec.integer("HP Range"));
        return;
    case F::ClassExp:
        // The stored value is a difference from 100: 25 writes 125, and -10 writes 90.
        appendInt(out, std::int64_t{rec.integer(c.field)} + 100);
        return;
    case F::ClassCombat:
        // The stored value is 2 higher than the one written: 5 writes 3.
        appendInt(out, std::int64_t{rec.integer(c.field)} - 2);
        return;
    case F::UserExperience:
        // 2 billions and 500 units give 2000000500. The sum is made in floating point, so from
        // 1,000,000 billions on appendDouble turns to its exponent form.
        appendDouble(out, u32Read(rec.integer("Experience (billions)")) * 1e9 + u32Read(rec.integer(c.field)));
        return;
    }
}

// Reads a cell as a number whichever way the database delivered it. Null counts as 0, but text
// that is blank or not a whole number is a type mismatch: " 12 " gives 12, while "12.5" throws.
std::int64_t cellNumber(const DbCell& cell)
{
    if (cell.isNull)
        return 0;
    if (!cell.isText)
        return cell.number;
    // A number kept as text: whole decimal digits with an optional sign only.
    const std::string& s = cell.bytes;
    std::size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ')
        ++b;
    while (e > b && s[e - 1] == ' ')
        --e;
    // from_chars accepts a minus sign but not a plus, so a leading plus is stepped over here.
    std::size_t start = b < e && s[b] == '+' ? b + 1 : b;
    std::int64_t v = 0;
    auto r = std::from_chars(s.data() + start, s.data() + e, v);
    if (start == e || r.ptr != s.data() + e) {
        if (r.ec == std::errc::result_out_of_range)
            throw RuntimeError(rterr::Overflow);
        throw RuntimeError(rterr::TypeMismatch);
    }
    return v;
}

// The counterpart of cellNumber for text columns: null becomes empty text and a number its decimal
// digits, so a column whose type differs in the database can still be imported.
std::string cellText(const DbCell& cell)
{
    if (cell.isNull)
        return {};
    if (cell.isText)
        return cell.bytes;
    std::string s;
    appendInt(s, cell.number);
    return s;
}

} // namespace

const std::vector<DbColumn>& dbColumns(ExchangeKind kind)
{
    return tables().db[static_cast<std::size_t>(kind)];
}

const TextTable& textTable(ExchangeKind kind)
{
    return tables().text[static_cast<std::size_t>(kind)];
}

std::string cleanText(std::string_view field)
{
    std::string out;
    appendClean(out, field);
    return out;
}

// Turns text into the stored form by adding 32 to each byte, so "A" (65) becomes 97. The result
// always has exactly the given width, filled up with NULs. Since every encoded byte is at least
// 32, the filling cannot be mistaken for text.
std::string encodeTextblock(std::string_view text, std::size_t width)
{
    std::string out;
    out.reserve(width);
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // 223 is the highest byte that still fits after the shift, at 255. Higher ones are left
        // out, as they would wrap round to low values.
        if (b > 223)
            continue;
        out.push_back(static_cast<char>(b + 32));
    }
    // At least one closing NUL must remain: at a width of 2000, 1999 encoded bytes fit and 2000
    // throw.
    if (out.size() + 1 > width)
        throw RuntimeError(rterr::Subscript);
    out.resize(width, '\0');
    return out;
}

std::string formatDouble(double value)
{
    std::string s;
    appendDouble(s, value);
    return s;
}

// Fills the row with one cell per column. The row may be reused from record to record, so the
// flags are set anew each time. A number cell can still hold old bytes from an earlier use, so
// readers must go by isText.
void exportRow(ExchangeKind kind, const WorkingRecord& record, std::vector<DbCell>& row)
{
    const auto& cols = dbColumns(kind);
    row.resize(cols.size());
    std::string decoded;
    // Decoded once before the loop, because all eight data columns are cut from the same text.
    if (kind == K::Textblocks)
        decoded = decodeTextblock(record.text("Data"));
    for (std::size_t i = 0; i < cols.size(); ++i) {
        const DbColumn& c = cols[i];
        DbCell& cell = row[i];
        cell.isNull = false;
        cell.isText = c.size > 0;
        // Tested before isText, since data columns have a size too and would otherwise each
        // receive the whole raw field.
        if (c.dataPart > 0) {
            const std::size_t from = static_cast<std::size_t>(c.dataPart - 1) * 250;
            // A decoded text of 600 bytes gives 250, 250 and 100, then empty cells. The comparison
            // is needed because substr throws when the start lies beyond the end.
            cell.bytes = from < decoded.size() ? decoded.substr(from, 250) : std::string();
        } else if (cell.isText) {
            cell.bytes = record.text(c.field);
        } else {
            const std::int32_t v = record.integer(c.field);
            cell.number = c.lowByte ? (v & 0xFF) : v;
        }
    }
}

// Writes a row's cells into the record, which keeps its values for columns that are not imported
// or that the row is too short to reach. Fields are set one at a time, so when a column throws,
// those before it have already been changed. Errors leave with the column's name added.
void importRow(ExchangeKind kind, const std::vector<DbCell>& row, WorkingRecord& record)
{
    const auto& cols = dbColumns(kind);
    std::string joined;
    // Stays -1 for kinds without data columns, which skips the textblock step after the loop.
    int dataField = -1;
    std::string firstData, lastData;
    for (std::size_t i = 0; i < cols.size() && i < row.size(); ++i) {
        const DbColumn& c = cols[i];
        if (!c.imported)
            continue;
        try {
            if (c.dataPart > 0) {
                // The parts are joined with nothing between them, the reverse of the slicing in
                // exportRow. They can only be encoded after the loop, when the text is complete.
                joined += cellText(row[i]);
                dataField = c.field;
                // The first and last column names are kept for the error message, as a text that
                // is too long belongs to no single column.
                if (firstData.empty())
                    firstData = c.name;
                lastData = c.name;
            } else if (c.size > 0) {
                record.setText(c.field, importText(cellText(row[i]), static_cast<std::size_t>(c.size)));
            } else if (c.lowByte) {
                const std::int64_t v = cellNumber(row[i]);
                if (v < 0 || v > 255)
                    throw RuntimeError(rterr::Overflow, "the value " + std::to_string(v) + " is not 0 to 255");
                // Replaces only the low byte: a stored 0x0105 with the cell value 7 becomes
                // 0x0107.
                record.setInteger(c.field, (record.integer(c.field) & ~0xFF) | static_cast<std::int32_t>(v));
            } else {
                const std::int64_t v = cellNumber(row[i]);
                // Caught and thrown again with the same number so that the message can name the
                // value; the outer catch then adds the column.
                try {
                    record.setInteger(c.field, v);
                } catch (const RuntimeError& e) {
                    throw RuntimeError(e.number(), "the value " + std::to_string(v) + " does not fit the field");
                }
            }
        } catch (const RuntimeError& e) {
            throw e.within("column \"" + c.name + "\"");
        }
    }
    if (dataField >= 0) {
        try {
            record.setText(dataField, encodeTextblock(joined, 2000));
        } catch (const RuntimeError& e) {
            throw e.within("columns \"" + firstData + "\" to \"" + lastData + "\"");
        }
    }
}

// Names the columns in the order appendTextLine writes them, both reading the same table.
// Textblocks have a fixed header because their table is empty.
std::string textHeader(ExchangeKind kind)
{
    if (kind == K::Textblocks)
        return "Number\tPart#\tLinkTo\tData\r\n";
    const TextTable& t = textTable(kind);
    std::string out;
    for (std::size_t i = 0; i < t.columns.size(); ++i) {
        if (i > 0)
            out += '\t';
        out += t.columns[i].name;
    }
    if (t.headerEndsWithTab)
        out += '\t';
    out += "\r\n";
    return out;
}

// Adds one record's line to the end of the string, so lines can be gathered in one buffer. Text
// cells lose their tabs and line breaks in appendClean, which keeps such a record on one line with
// its columns aligned. Textblocks keep theirs and rely on the markers instead.
void appendTextLine(ExchangeKind kind, const WorkingRecord& record, std::string& out)
{
    if (kind == K::Textblocks) {
        // The text stands whole between its markers, line breaks included.
        appendInt(out, record.integer("Number"));
        out += '\t';
        appendInt(out, record.integer("Part"));
        out += '\t';
        appendInt(out, record.integer("LinkTo"));
        out += "\t[TBLOCK]";
        // Takes the field's raw bytes in place and decodes straight into the output, avoiding the
        // copies that exportRow makes.
        appendDecodedTextblock(out, fieldBytes(record, record.layout().at("Data")));
        out += "[/TBLOCK]\r\n";
        return;
    }
    const TextTable& t = textTable(kind);
    for (std::size_t i = 0; i < t.columns.size(); ++i) {
        // Tabs stand between cells, so an empty cell still holds its column; the one after the
        // last cell depends on the kind's flag.
        if (i > 0)
            out += '\t';
        appendValue(record, t.columns[i], out);
    }
    if (t.rowEndsWithTab)
        out += '\t';
    out += "\r\n";
}

} // namespace gvt
