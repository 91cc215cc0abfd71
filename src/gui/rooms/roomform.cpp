#include "gui/rooms/roomform.h"

#include "core/base/runtimeerror.h"
#include "core/game/lookups.h"
#include "core/rooms/roomrecord.h"
#include "gui/editors/form/choicelists.h"

#include <iterator>

namespace gvt {

namespace {

using namespace form;

const QString General = QStringLiteral("General");
const QString Exits = QStringLiteral("Exits");
const QString Placed = QStringLiteral("Placed Items/Monster");
const QString InRoom = QStringLiteral("Items In Room");
const QString Other = QStringLiteral("Other");

QStringList monsterTypes()
{
    QStringList l;
    for (const std::string& n : roomrecord::monsterTypeNames())
        l << QString::fromStdString(n);
    return l;
}

Result<std::string> itemName(Game& g, std::int32_t n)
{
    return GetItemName(g, n);
}

// A command text names a textblock by a 16-bit number; a larger stored number
// shows no text rather than stopping the display halfway.
Result<std::string> commandText(Game& g, std::int32_t n)
{
    try {
        return GetTextblock(g, n);
    } catch (const RuntimeError&) {
        return {};
    }
}

std::string indexedField(const char* base, int i)
{
    return std::string(base) + " " + std::to_string(i);
}

// Whether the table is the Room editor's (bound, with names and jumps) or
// the mass room editor's (unbound boxes only).
struct Style {
    bool bound;
    std::string field(std::string name) const { return bound ? std::move(name) : std::string(); }
};

FormField numberBox(const Style& s, const char* caption, const char* name, const char* field)
{
    return number(QString::fromLatin1(caption), QString::fromLatin1(name), s.field(field));
}

// A number that names a record: with the Room editor, its jump and name.
FormField reference(const Style& s, const QString& caption, const QString& button, const QString& box,
                    const std::string& field, FileId target, FormField::Lookup lookup, const QString& nameBox,
                    int nameChars = 24)
{
    if (!s.bound)
        return number(caption, box, {});
    FormField f = ref(caption, button, box, field, target, std::move(lookup)).limit(5);
    if (!nameBox.isEmpty())
        f.names(nameBox, nameChars);
    return f;
}

void generalTab(FormTable& t, const Style& s)
{
    const QString desc = QStringLiteral("Description");
    const QString adv = QStringLiteral("Advanced");
    if (!s.bound)
        t.push_back(check(desc, QStringLiteral("chkDescription"), {}).in(General, desc));
    for (int i = 0; i < roomrecord::DescLines; ++i)
        t.push_back(
            text("", indexed("txtDesc", i), s.field(indexedField("Desc", i)), 70).wide().in(General, desc));
    // With the mass room editor each field has its check box before it.
    auto a = [&](FormField f, bool beside, const char* checkName) {
        if (!s.bound) {
            FormField c = check(f.caption, QString::fromLatin1(checkName), {}).in(General, adv);
            if (beside)
                c.next();
            t.push_back(c);
            f.caption.clear();
            beside = true;
        }
        if (beside)
            f.next();
        t.push_back(f.in(General, adv));
    };
    a(numberBox(s, "Delay", "txtDelay", "Delay"), false, "chkDelay");
    a(numberBox(s, "Min Index", "txtMinIndex", "Min Index"), true, "chkMinIndex");
    a(numberBox(s, "Max Index", "txtMaxIndex", "Max Index"), true, "chkMaxIndex");
    a(numberBox(s, "Max Regen", "txtMaxRegen", "Max Regen"), false, "chkMaxRegen");
    a(reference(s, QStringLiteral("Spell"), QStringLiteral("cmdEditSpell"), QStringLiteral("txtSpell"),
                "Spell", FileId::Spell, {}, {})
          .tip(QStringLiteral("Open this spell in the Spell editor")),
      true, "chkSpell");
    a(reference(s, QStringLiteral("Shop #"), QStringLiteral("cmdEditShop"), QStringLiteral("txtShopNum"),
                "Shop Number", FileId::Shop, {}, {})
          .tip(QStringLiteral("Open this shop in the Shop editor")),
      true, "chkShop");
    a(reference(s, QStringLiteral("Death Room"), QStringLiteral("cmdEditDeathRoom"),
                QStringLiteral("txtDeathRoom"), "Death Room", FileId::Room, {}, {})
          .tip(QStringLiteral("Go to this room of the map")),
      false, "chkDeathRoom");
    a(reference(s, QStringLiteral("Exit Room"), QStringLiteral("cmdEditExitRoom"),
                QStringLiteral("txtExitRoom"), "Exit Room", FileId::Room, {}, {})
          .tip(QStringLiteral("Go to this room of the map")),
      true, "chkExitRoom");
    a(reference(s, QStringLiteral("ControlRoom"), QStringLiteral("cmdEditControlRoom"),
                QStringLiteral("txtControlRoom"), "Control Room", FileId::Room, {}, {})
          .tip(QStringLiteral("Go to this room of the map")),
      true, "chkControlRoom");
    a(numberBox(s, "Light", "txtLight", "Light"), false, "chkLight");
    a(numberBox(s, "Attributes", "txtAttributes", "Attributes"), true, "chkAttributes");
    a(numberBox(s, "Max Area", "txtMaxArea", "Max Area"), true, "chkMaxArea");
    a(text(QStringLiteral("Ansi Map"), QStringLiteral("txtAnsiMap"), s.field("AnsiMap"), 12).width(15), false,
      "chkAnsiMap");
    a(choice(QStringLiteral("Room Type"), QStringLiteral("txtType"), s.field("Type"),
             choicesOf(roomrecord::roomTypeNames()))
          .spans(s.bound ? 2 : 1),
      true, "chkRoomType");
    a(choice(QStringLiteral("Monster Type"), QStringLiteral("cmbMonsterType"), s.field("Mon Type"),
             monsterTypes())
          .spans(s.bound ? 3 : 1),
      false, "chkMonsterType");
    // The command text, with the start of its text, takes a row of its own.
    a(reference(s, QStringLiteral("Cmd Text"), QStringLiteral("cmdEditCmdText"), QStringLiteral("txtCmdText"),
                "Command Text", FileId::Textblock, commandText, QStringLiteral("txtCmdTextDisplay"), 40)
          .spans(s.bound ? 3 : 1)
          .tip(QStringLiteral("Open this textblock in the Textblock editor")),
      !s.bound, "chkCmdText");
}

void exitsTab(FormTable& t, const Style& s, bool withChecks)
{
    const QString frame = QStringLiteral("Exits");
    t.push_back(label(QString()).in(Exits, frame));
    for (const char* h : {"Room #", "Exit Type", "Para1", "Para2", "Para3", "Para4"})
        t.push_back(label(QString::fromLatin1(h)).next().in(Exits, frame));
    for (int d = 0; d < roomrecord::DirectionCount; ++d) {
        const QString dir = QString::fromStdString(roomrecord::directionName(d, false));
        if (withChecks)
            t.push_back(check(dir, indexed("chkExits", d), {}).in(Exits, frame));
        else
            t.push_back(label(dir).in(Exits, frame));
        const auto fields = roomrecord::exitFields(d);
        t.push_back(number("", indexed("txtRoomExit", d), s.field(fields[0])).next().in(Exits, frame));
        t.push_back(
            choice("", indexed("txtRoomType", d), s.field(fields[1]), choicesOf(roomrecord::exitTypeNames()))
                .listWidth(13)
                .next()
                .in(Exits, frame));
        const char* names[] = {"txtRoomPara", "txtRoomWPara", "txtRoomLPara1", "txtRoomLPara2"};
        for (int p = 0; p < 4; ++p)
            t.push_back(number("", indexed(names[p], d), s.field(fields[static_cast<std::size_t>(p + 2)]))
                            .next()
                            .in(Exits, frame));
    }
}

void placedTab(FormTable& t, const Style& s)
{
    const QString items = QStringLiteral("Placed Items");
    if (!s.bound)
        t.push_back(check(items, QStringLiteral("chkPlacedItems"), {}).in(Placed, items));
    for (int k = 0; k < roomrecord::PlacedItems; ++k)
        t.push_back(reference(s, QString(), indexed("cmdEditPlacedItem", k), indexed("txtPlacedItems", k),
                              indexedField("Placed Item", k), FileId::Item, itemName,
                              indexed("txtPlacedItemsName", k), 29)
                        .tip(QStringLiteral("Open this item in the Item editor"))
                        .in(Placed, items));
    const QString npc = QStringLiteral("Permanent NPC");
    if (!s.bound)
        t.push_back(check(npc, QStringLiteral("ChkPermNPC"), {}).in(Placed, npc).besideFrame());
    FormField perm =
        reference(
            s, QString(), QStringLiteral("cmdEditPermNPC"), QStringLiteral("txtPermNPC"), "Perm NPC",
            FileId::Monster, [](Game& g, std::int32_t n) { return GetMonsterName(g, n); },
            QStringLiteral("txtPermNPCName"), 29)
            .tip(QStringLiteral("Open this monster in the Monster editor"))
            .in(Placed, npc);
    if (s.bound)
        perm.besideFrame();
    t.push_back(perm);
    const QString coins = QStringLiteral("Coins");
    if (!s.bound)
        t.push_back(check(coins, QStringLiteral("chkMonies"), {}).spans(2).in(Placed, coins).besideFrame());
    const char* const names[][2] = {{"Runic", "txtRunic"},
                                    {"Platinum", "txtPlatinum"},
                                    {"Gold", "txtGold"},
                                    {"Silver", "txtSilver"},
                                    {"Copper", "txtCopper"}};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        t.push_back(numberBox(s, names[i][0], names[i][1], names[i][0]).in(Placed, coins));
        if (s.bound && i == 0)
            t.back().besideFrame();
    }
}

void itemsTab(FormTable& t, const Style& s)
{
    auto list = [&](const QString& frame, const char* check, const char* box, const char* names,
                    const char* qty, const char* field, int count, bool besideFrame) {
        const std::size_t first = t.size();
        if (!s.bound)
            t.push_back(form::check(frame, QString::fromLatin1(check), {}).spans(2).in(InRoom, frame));
        t.push_back(label(QStringLiteral("Item #")).in(InRoom, frame));
        t.push_back(label(QStringLiteral("Qty - 1")).next().in(InRoom, frame));
        if (besideFrame)
            t[first].besideFrame();
        for (int k = 0; k < count; ++k) {
            t.push_back(reference(s, QString(), QString(), indexed(box, k), indexedField(field, k),
                                  FileId::Item, itemName, s.bound ? indexed(names, k) : QString(), 26)
                            .in(InRoom, frame));
            t.push_back(number("", indexed(qty, k), s.field(indexedField(field, k) + " QTY"))
                            .next()
                            .in(InRoom, frame));
        }
    };
    list(QStringLiteral("Current Items In Room"), "chkItemsInRoom", "txtRoomItems", "txtRoomItemsName",
         "txtRoomItemQty", "Room Item", roomrecord::RoomItems, false);
    list(QStringLiteral("Hidden Items In Room"), "chkHiddenItems", "txtInvisItems", "txtInvisItemsName",
         "txtInvisItemQty", "Hidden Item", roomrecord::HiddenItems, true);
    t.push_back(label(quantitiesNote()).in(InRoom, QStringLiteral("Note")));
}

void otherTab(FormTable& t, const Style& s)
{
    const QString frame = QStringLiteral("Current Monsters In Room");
    if (!s.bound)
        t.push_back(check(frame, QStringLiteral("chkCurrentRoomMons"), {}).spans(3).in(Other, frame));
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c) {
            const int k = r * 3 + c;
            FormField f =
                number("", indexed("txtCurrentRoomMon", k), s.field(indexedField("CurrentRoomMon", k)))
                    .in(Other, frame);
            if (c > 0)
                f.next();
            t.push_back(f);
        }
    // The quantities note fits its line; this one wraps beside its boxes.
    t.push_back(
        label(currentMonstersNote()).wrapsWithin(360).in(Other, QStringLiteral("Note")).besideFrame());
}

FormTable tabs(const Style& s, bool withChecks)
{
    FormTable t;
    generalTab(t, s);
    exitsTab(t, s, withChecks);
    placedTab(t, s);
    itemsTab(t, s);
    otherTab(t, s);
    return t;
}

} // namespace

QString currentMonstersNote()
{
    return QStringLiteral(
        "These are not monster numbers: they are record numbers in the game's active-monster file, "
        "telling which live monsters stand in the room now. Do not edit them out of a room, and do not put "
        "them into new rooms; they are here for information. "
        "(These won't copy when doing a copy2new or copy2exist)");
}

QString quantitiesNote()
{
    return QStringLiteral("The quantity totals here are the total minus one.  (EX: enter 0 for 1 ... 1 for 2 "
                          "... 3 for 4, etc.)");
}

FormTable roomHeaderForm()
{
    return {
        text(QStringLiteral("Name"), QStringLiteral("txtName"), "Name", 52).width(40),
        number("Map", "txtMap", "Map Number").readOnly().next(),
        number("Room", "txtRoom", "Room Number").readOnly().next(),
    };
}

FormTable roomTabsForm()
{
    return tabs(Style{true}, false);
}

FormTable massRoomTabsForm()
{
    return tabs(Style{false}, true);
}

} // namespace gvt
