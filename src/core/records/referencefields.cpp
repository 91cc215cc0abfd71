/*
 * Works out which fields of a record hold the number of another record. A hand-written table names
 * the fields, with an array given once by its base name; the exit parameters of rooms are added to
 * it from a second table. On first use, expand matches the table against each kind's layout and
 * turns names into field indexes. The finished lists are kept for the whole run, and both lookups
 * at the end read from them.
 */
#include "core/records/referencefields.h"

#include <array>
#include <cctype>
#include <string>

namespace gvt {

namespace {

using T = RefTarget;
using K = RecordKind;

// One line per reference: the field (an array by its base name, expanded over
// the layout's "Base 0" ... fields), what it numbers, and when it does.
struct Decl {
    // The kind of record the field is in, not the kind it points to.
    K kind;
    // Has to match the layout's spelling: a name that fits no field yields no reference and no
    // error.
    const char* field;
    T target;
    const char* when = nullptr; // an array's condition field is indexed as the field is
    // The value the `when` field must have; without meaning when `when` is null.
    std::int32_t whenValue = 0;
    // False where 0 is a number like any other, as for a bankbook's shop, instead of meaning "no
    // reference".
    bool zeroIsNone = true;
    bool lowByte = false;
    // Looked up as it stands, without an index, unlike `when`; a user's "Room Number" names "Map
    // Number" here.
    const char* mapField = nullptr;
};

// What the four parameters of an exit name, by exit type. Parameters not
// listed are amounts, states or texts of the game's own.
struct ExitParam {
    int type;
    const char* para;
    T target;
};
// The same parameter appears under several types with different targets: "Para1" is a spell for
// type 1 but an item for type 2. Types without a line, such as 4 and 8, yield no references.
constexpr ExitParam kExitParams[] = {
    {1, "Para1", T::Spell},    {1, "Para3", T::Message},  {1, "Para4", T::Spell},    // Spell
    {2, "Para1", T::Item},                                                           // Key
    {3, "Para1", T::Item},     {3, "Para2", T::Message},  {3, "Para3", T::Message},  // Item
    {5, "Para1", T::Message},                                                        // Action
    {6, "Para2", T::Message},  {6, "Para3", T::Message},                             // Hidden
    {7, "Para4", T::Item},                                                           // Door
    {9, "Para3", T::Message},  {9, "Para4", T::Message},                             // Trap
    {10, "Para1", T::Message}, {10, "Para2", T::Message}, {10, "Para3", T::Message}, // Text
    {11, "Para4", T::Item},                                                          // Gate
    {12, "Para1", T::Message}, {12, "Para3", T::Message}, {12, "Para4", T::Item},    // Remote Action
    {13, "Para1", T::Class},   {13, "Para2", T::Class},   {13, "Para3", T::Message}, // Class
    {14, "Para1", T::Race},    {14, "Para2", T::Race},    {14, "Para3", T::Message}, // Race
    {15, "Para3", T::Message},                                                       // Level
    {16, "Para1", T::Message},                                                       // Timed
    {17, "Para1", T::Item},    {17, "Para2", T::Message}, {17, "Para3", T::Message}, // Ticket
    {22, "Para1", T::Spell},   {22, "Para2", T::Spell},   {22, "Para3", T::Message}, // Cast
    {23, "Para1", T::Ability}, {23, "Para4", T::Message},                            // Ability
    {24, "Para1", T::Spell},   {24, "Para3", T::Message}, {24, "Para4", T::Message}, // Spell Trap
};
// The position of "Spell" in the monster's attack type list.
constexpr int kSpellAttack = 2;
// The room "Type" for which "Shop Number" is a reference.
constexpr int kShopRoom = 1;

const std::vector<Decl>& declarations()
{
    static const std::vector<Decl> decls = [] {
        std::vector<Decl> d = {
            {K::Item, "Ability", T::Ability},
            {K::Item, "Class", T::Class},
            {K::Item, "Race", T::Race},
            {K::Item, "Negate", T::Spell},
            {K::Item, "Hit Msg", T::Message},
            {K::Item, "Miss Msg", T::Message},
            {K::Item, "Read Msg", T::Message},
            {K::Item, "Distruct Msg", T::Message},

            {K::Monster, "Weapon Number", T::Item},
            {K::Monster, "Ability", T::Ability},
            {K::Monster, "Move Msg", T::Message},
            {K::Monster, "Death Msg", T::Message},
            {K::Monster, "Item Number", T::Item},
            {K::Monster, "Greet Txt", T::Textblock},
            {K::Monster, "Desc Txt", T::Textblock},
            {K::Monster, "Attack Accu/Spell", T::Spell, "Attack Type", kSpellAttack},
            {K::Monster, "Attack Hit Msg", T::Message},
            {K::Monster, "Attack Dodge Msg", T::Message},
            {K::Monster, "Attack Miss Msg", T::Message},
            {K::Monster, "Talk Txt", T::Textblock},
            {K::Monster, "Attack Hit Spell", T::Spell},
            {K::Monster, "Death Spell", T::Spell},
            {K::Monster, "Create Spell", T::Spell},
            {K::Monster, "Spell Number", T::Spell},

            {K::Spell, "Cast MSG A", T::Message},
            {K::Spell, "Ability", T::Ability},
            {K::Spell, "Cast MSG B", T::Message},

            {K::Shop, "Class Limit", T::Class, nullptr, 0, true, true},
            {K::Shop, "Item", T::Item},

            {K::Room, "Shop Number", T::Shop, "Type", kShopRoom, false},
            {K::Room, "Room Item", T::Item},
            {K::Room, "Hidden Item", T::Item},
            {K::Room, "Death Room", T::Room},
            {K::Room, "Exit Room", T::Room},
            {K::Room, "Command Text", T::Textblock},
            {K::Room, "Control Room", T::Room},
            {K::Room, "Perm NPC", T::Monster},
            {K::Room, "Placed Item", T::Item},
            {K::Room, "Spell", T::Spell},

            {K::Textblock, "LinkTo", T::Textblock},

            {K::User, "Spell Casted", T::Spell},
            {K::User, "Race", T::Race},
            {K::User, "Class", T::Class},
            {K::User, "Room Number", T::Room, nullptr, 0, false, false, "Map Number"},
            {K::User, "Item", T::Item},
            {K::User, "Key", T::Item},
            {K::User, "Spellbook", T::Spell},
            {K::User, "Weapon Hand", T::Item},
            {K::User, "Worn Item", T::Item},
            {K::User, "Ability", T::Ability},

            {K::Class, "Ability", T::Ability},
            {K::Class, "Title Text", T::Textblock},
            {K::Race, "Ability", T::Ability},

            {K::Bankbook, "Shop Number", T::Shop, nullptr, 0, false},
        };
        // Each line becomes a room entry that depends on the exit's type. The remaining members
        // keep their defaults, so a zero parameter means no reference.
        for (const ExitParam& p : kExitParams)
            d.push_back({K::Room, p.para, p.target, "Type", p.type});
        return d;
    }();
    return decls;
}

// " 7" after `base` in `name`: the index; -1 when `name` is `base` itself,
// -2 when it is neither.
int indexAfter(const std::string& name, const std::string& base)
{
    if (name == base)
        return -1;
    // At least two characters must follow the base, the space and one digit. Testing the size
    // first also keeps name[base.size()] within the string.
    if (name.size() < base.size() + 2 || name.compare(0, base.size(), base) != 0 || name[base.size()] != ' ')
        return -2;
    int index = 0;
    for (std::size_t i = base.size() + 1; i < name.size(); ++i) {
        // Anything but digits means another field that merely starts alike: "Ability Value 3"
        // passes the test above for base "Ability" and is turned down here at the "V". The cast is
        // needed because isdigit is undefined for negative char values.
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return -2;
        // For "Ability 12" the index goes from 1 to 1 * 10 + 2 = 12.
        index = index * 10 + (name[i] - '0');
    }
    return index;
}

std::string indexed(const char* base, int index)
{
    // Reverses indexAfter: -1 gives the bare base, 3 gives base + " 3".
    return index < 0 ? std::string(base) : std::string(base) + " " + std::to_string(index);
}

// Walks the layout in row order and tests every field against all declarations of its kind, so the
// result is sorted by field index. A kind without declarations, such as Message or BankbookKey,
// gets an empty list.
std::vector<ReferenceField> expand(K kind)
{
    const RecordLayout& layout = layoutOf(kind);
    std::vector<ReferenceField> out;
    const auto& fields = layout.fields();
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
        const std::string& name = fields[static_cast<std::size_t>(i)].name;
        if (name.empty())
            continue;
        if (kind == K::Room) {
            const int d = indexAfter(name, "Exit");
            // Only "Exit" with a number is a direction. "Exit Room" gives -2 here and goes on to
            // the declarations, where it has an entry of its own.
            if (d >= 0) {
                ReferenceField r;
                r.field = i;
                r.target = T::Room;
                // The number in the name is the direction, so "Exit 3" gets 3.
                r.exitDirection = d;
                out.push_back(r);
                continue;
            }
        }
        for (const Decl& decl : declarations()) {
            if (decl.kind != kind)
                continue;
            const int index = indexAfter(name, decl.field);
            // Only -2 is a mismatch; -1 stands for a field without an index and must go on.
            if (index == -2)
                continue;
            ReferenceField r;
            r.field = i;
            r.target = decl.target;
            r.zeroIsNone = decl.zeroIsNone;
            r.lowByte = decl.lowByte;
            if (decl.when) {
                // Ties an element to the condition of the same index: "Attack Accu/Spell 3"
                // depends on "Attack Type 3", while "Shop Number", having no index, depends on
                // plain "Type". A condition name the layout lacks makes at() throw.
                r.when = layout.at(indexed(decl.when, index));
                r.whenValue = decl.whenValue;
            }
            if (decl.mapField)
                r.mapField = layout.at(decl.mapField);
            // The loop goes on after a match, since an exit parameter gets one entry for each exit
            // type that uses it.
            out.push_back(r);
        }
    }
    return out;
}

} // namespace

const char* refTargetWord(RefTarget target)
{
    static constexpr std::array<const char*, RefTargetCount> words = {
        "item", "monster", "spell", "shop", "message", "textblock", "room", "class", "race", "ability"};
    // Indexed by the target's number, so the words must stay in the order of RefTarget.
    return words[static_cast<std::size_t>(target)];
}

const std::vector<ReferenceField>& referenceFields(RecordKind kind)
{
    // The lists of all kinds are built together on the first call, so a wrong condition or map
    // name in any kind's declarations throws then, whichever kind was asked for.
    static const std::array<std::vector<ReferenceField>, RecordKindCount> all = [] {
        std::array<std::vector<ReferenceField>, RecordKindCount> a;
        for (int k = 0; k < RecordKindCount; ++k)
            a[static_cast<std::size_t>(k)] = expand(static_cast<RecordKind>(k));
        return a;
    }();
    return all[static_cast<std::size_t>(kind)];
}

std::optional<RefTarget> referenceTargetOf(RecordKind kind, std::string_view field)
{
    const RecordLayout& layout = layoutOf(kind);
    const int index = layout.indexOf(field);
    // Entries with a condition are passed over, because their target depends on the row's values:
    // "Attack Accu/Spell 0" gives nothing, "Attack Hit Msg 0" gives Message. An unknown field has
    // index -1, which no entry carries, and so gives nothing too.
    for (const ReferenceField& r : referenceFields(kind))
        if (r.field == index && r.when < 0)
            return r.target;
    return std::nullopt;
}

} // namespace gvt
