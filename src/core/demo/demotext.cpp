// Messages, textblocks and actions of the demo world.

#include "core/demo/demobuild.h"
#include "core/demo/demohelpers.h"
#include "core/demo/demowriter.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace gvt {

namespace {

// Composes the messages, textblocks and actions of the demo world from phrase tables and writes
// them as records. The message and textblock writers first find which range in w a number falls
// into, and that use decides the table or the kind of text, so the ranges must be set beforehand.
// Words in braces are filled from the word lists, while no value is supplied here for the %s and
// %d marks. Each writer draws from its own stream and reuses one record, which it clears before
// every item.
struct Lines {
    const char* one;
    const char* two;
    const char* three;
};

const char* const kElements[] = {"frost", "flame",  "stone", "storm", "brine",
                                 "venom", "shadow", "light", "ash"};
const char* const kPlaces[] = {"the Gloomvane",    "the old marches",  "the barrows", "the Vorth hills",
                               "the drowned vale", "the ember wastes", "the mirewood"};
const char* const kDoors[] = {"oak door",         "iron gate",  "rusted grate", "stone slab",
                              "curtain of vines", "portcullis", "hatch"};
// Third-person forms, because they follow "The %s" in the attack tables.
const char* const kStrikes[] = {"claws", "bites",  "slashes", "batters",
                                "gores", "stings", "pummels", "rakes"};
// Filled by fillTokens on their own before they become {s}, with {n}, {e} and {p} only.
const char* const kSayings[] = {"Beware the {n} who walks at dusk.", "Here rests {n}, who kept the gate.",
                                "The {e} shall wake when the bells fall silent.",
                                "Turn back, traveller: {p} remembers.",
                                "Seek {n} beneath the weeping stone."};

// Line 1 to the one acting, line 2 to the one hit, line 3 to the room; each
// use fills its own lines the way the editors show them.
const Lines kCast[] = {
    {"You weave threads of {e} and hurl them at %s!", "%s weaves threads of {e} at you!",
     "%s weaves threads of {e} at %s!"},
    {"You call on {p}, and {e} answers!", "%s calls on {p}; {e} washes over you!", "%s calls on {p}."},
    {"Your hands flare with {e} as you touch %s.", "%s touches you with hands of {e}.",
     "%s's hands flare with {e}."},
    {"You chant the words of {n}.", "", "%s chants in a harsh, old tongue."},
};
const Lines kItemHit[] = {
    {"You cut %s with your %s for %d damage!", "%s cuts you with a %s for %d damage!",
     "%s cuts %s with a %s!"},
    {"You smash %s with your %s for %d damage!", "%s smashes you with a %s for %d damage!",
     "%s smashes %s with a %s!"},
    {"Your %s bites deep into %s for %d damage!", "%s's %s bites deep into you for %d damage!",
     "%s's %s bites deep into %s!"},
};
const Lines kItemMiss[] = {
    {"You swing your %s at %s, but miss!", "%s swings a %s at you, but misses!",
     "%s swings at %s, but misses!"},
    {"Your %s glances off %s harmlessly.", "%s's %s glances off you.", "%s's blow glances off %s."},
};
const Lines kItemRead[] = {
    {"The writing reads: \"{s}\"", "", ""},
    {"Faded runes spell out: \"{s}\"", "The last lines are too worn to read.", ""},
};
const Lines kItemDestruct[] = {
    {"Your %s crumbles to dust!", "%s's %s crumbles to dust!", ""},
    {"Your %s shatters into a hundred pieces!", "%s's %s shatters!", ""},
};
// Only the middle of each sentence: writeDemoMessages turns the first pair into "A %s creeps in
// from the %s." and "The %s creeps off to the %s."
const Lines kMonsterMove[] = {
    {"creeps in from", "creeps off to", ""},
    {"lumbers in from", "lumbers away to", ""},
    {"drifts in from", "drifts away to", ""},
};
const Lines kMonsterDeath[] = {
    {"The %s collapses in a heap.", "", "The %s collapses in a heap and breathes no more."},
    {"The %s lets out a last shriek.", "", "The %s shrieks once and falls still."},
    {"The %s crumbles into {e}.", "", "The %s crumbles into {e} and is gone."},
};
const Lines kAttackHit[] = {
    {"The %s {k} you for %d damage!", "The %s {k} %s!", ""},
    {"The %s lunges and {k} you for %d damage!", "The %s lunges at %s!", ""},
};
const Lines kAttackDodge[] = {
    {"", "", "You twist aside as the %s {k} at you!"},
    {"", "", "You duck under the %s's blow!"},
};
const Lines kAttackMiss[] = {
    {"", "The %s {k} at you, but misses!", ""},
    {"", "The %s's attack goes wide!", ""},
};
const Lines kExit[] = {
    {"The {d} creaks open.", "You cannot get past the {d}.", "%s slips through the {d}."},
    {"The {d} will not move.", "The {d} is locked fast.", ""},
    {"You pay the toll and pass.", "You cannot afford the toll.", "%s pays the toll."},
    {"A hidden passage opens in the wall!", "You find nothing.", "%s finds a hidden passage!"},
};
const Lines kMisc[] = {
    {"The wind howls across {p}.", "", ""},
    {"Somewhere far off, a bell tolls.", "", ""},
    {"The ground trembles beneath your feet.", "The ground trembles.", ""},
};

// Lets tables of different lengths stand in one array, each with its own count.
struct Use {
    const Lines* lines;
    std::size_t count;
};
// The length comes from the array's type, so a table can gain or lose rows without a count to keep
// up to date.
template <std::size_t N> Use use(const Lines (&lines)[N])
{
    return {lines, N};
}

// Gives each token one word for this text. The name comes from the caller so that the three lines
// of a message agree on it; the other words are drawn anew on each call. All lists are drawn from
// even if the text has no such token, seven draws a call, so rewording a line does not shift later
// draws.
std::string fillTokens(const char* text, DemoRandom& r, const std::string& name)
{
    std::string saying =
        demoFill(r.pick(kSayings), {{"n", name}, {"e", r.pick(kElements)}, {"p", r.pick(kPlaces)}});
    return demoFill(text, {{"e", r.pick(kElements)},
                           {"p", r.pick(kPlaces)},
                           {"d", r.pick(kDoors)},
                           {"k", r.pick(kStrikes)},
                           {"n", name},
                           {"s", saying}});
}

// The stored form of a textblock's text: every character 32 codes higher,
// then zeros to the field's end. Characters above 223 have no stored form.
std::string encodeTextblock(const std::string& text)
{
    // 'A' (65) is stored as 97 and a line break (10) as 42. The highest character kept, 223,
    // becomes 255 and still fits a byte. As no stored character is below 32, the first zero always
    // marks the end.
    std::string stored;
    for (char ch : text) {
        // char may be signed, and then the banner's characters above 127 would be negative and
        // pass the test for the wrong reason.
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 223)
            stored += static_cast<char>(c + 32);
    }
    // Cuts to 1999 first, so that filling up to 2000 always leaves at least one zero at the end.
    stored.resize(std::min<std::size_t>(stored.size(), 1999));
    stored.resize(2000, '\0');
    return stored;
}

const char* const kColours[] = {"1;31", "1;32", "1;33", "1;34", "1;35", "1;36", "1;37", "0;36", "0;33"};
// textblockText fills in only {e} here; any other token would get no value.
const char* const kGreetings[] = {
    "Well met, traveller. Few come this way any more.", "Mind your step; the floor remembers every footfall.",
    "Ah, another seeker. Ask, and I may answer.", "Keep your blade sheathed in my hall, stranger.",
    "The {e} has been restless of late. Have you felt it?"};
const char* const kKeywords[] = {"quest", "key", "tower", "ring", "crypt", "name", "map", "bell", "shadow"};
// These may use {p}, {n} and {e}, the names passed by the talk case.
const std::vector<const char*> kAnswers = {
    "They say it lies beyond {p}, where the road forgets itself.", "Bring me proof, and we will speak again.",
    "{n} knew, once. Ask at the old inn.", "Not for free, friend. Nothing here is for free.",
    "The {e} guards it still. Go armed."};
const char* const kLooks[] = {"hunched and grey",
                              "tall and gaunt",
                              "scaled in dull {e}-coloured plates",
                              "wrapped in rags that smell of {e}",
                              "bright-eyed and wary",
                              "larger than any beast has a right to be"};
const std::vector<const char*> kSightings = {"It has been seen near {p}.",
                                             "Hunters speak of it in low voices.",
                                             "It reeks of {e}.",
                                             "Few who meet it come back to tell of it.",
                                             "It is said to guard something it does not understand.",
                                             "It hates fire more than it hates you."};
const char* const kRoomActions[] = {"pull the rusted lever", "press the carved stone",
                                    "ring the cracked bell", "pour water into the basin",
                                    "read the inscription aloud"};
// {dir} is given a value only in paragraph, so lines with it belong in pools that go through
// there.
const std::vector<const char*> kResults = {
    "Somewhere below, gears grind into motion.", "Nothing happens. For now.",
    "A cold draught rises from the floor.", "The {e} in the air thickens.",
    "A hidden door slides open to the {dir}."};
const char* const kDirections[] = {"north",     "south",     "east",      "west", "northeast",
                                   "northwest", "southeast", "southwest", "up",   "down"};
// One rank for each of the ten rounds of the class title loop; the two must change together.
const char* const kRanks[] = {"Novice", "Initiate", "Adept",  "Journeyman", "Veteran",
                              "Warden", "Champion", "Master", "Lord",       "Legend"};

const std::vector<const char*> kQuestLines = {
    "The road north was swallowed by the {e} long before anyone now living was born.",
    "{n} set out at dawn with a lantern, a rope and more courage than sense.",
    "Three nights later the bells of {p} rang by themselves.",
    "Those who followed found only footprints that ended in the middle of a field.",
    "Some say {n} still walks the barrows, looking for the way home.",
    "Others say the {e} took a price, and {n} paid it gladly.",
    "Bring the broken seal to the hermit by the ford, and listen well.",
    "Do not trust the ferryman after dark; his boat has no bottom.",
    "The key lies where the river forgets its name.",
    "When the last candle gutters, speak the name of {n} aloud.",
    "Beyond {p} the stars are wrong, and the maps lie.",
    "A chest of black iron waits beneath the chapel stones.",
    "The guardian does not sleep, but it does grow weary.",
    "Whoever carries the ring is never quite alone again.",
    "Return to the Gloomvane with proof, and the council will reward you."};

// Sentences of a pool, each at most once, with their names filled in.
std::string paragraph(DemoRandom& r, const std::vector<const char*>& pool, int sentences,
                      const std::string& name)
{
    // The name is the same in all sentences, while element, place and direction are drawn again
    // for each one.
    std::string text;
    for (const char* line : demoPickDistinct(r, pool, static_cast<std::size_t>(sentences))) {
        if (!text.empty())
            text += ' ';
        text += demoFill(
            line,
            {{"e", r.pick(kElements)}, {"p", r.pick(kPlaces)}, {"n", name}, {"dir", r.pick(kDirections)}});
    }
    return text;
}

// A framed banner in box-drawing characters of the terminals' code page.
std::string banner(DemoRandom& r, const std::string& title)
{
    // Kept in a variable because the frame colour is needed again after the title, which has a
    // colour of its own.
    const std::string frame = demoAnsi(std::string("1;") + (r.chance(50) ? "34" : "36"));
    // The title and two blanks on either side. Colour codes take no room on the screen and are not
    // counted: a title of 20 characters needs 24 frame characters above and below.
    const std::size_t width = title.size() + 4;
    std::string text = "\x1b[2J" + frame + "\xC9" + std::string(width, '\xCD') + "\xBB\n";
    text += "\xBA  " + demoAnsi("1;33") + title + frame + "  \xBA\n";
    text += "\xC8" + std::string(width, '\xCD') + "\xBC\n";
    text += demoAnsi("0;37");
    // Two to four bars of 15 shading characters, each moved in by 1 to 6 blanks.
    for (int i = 0, n = r.range(2, 4); i < n; ++i)
        text += std::string(static_cast<std::size_t>(r.range(1, 6)), ' ') + std::string(3, '\xB0') +
                std::string(3, '\xB1') + std::string(3, '\xB2') + std::string(6, '\xDB') + "\n";
    return text;
}

// Name and colour are drawn before the switch, so each use starts with the same draws whether or
// not it needs both. part matters to quests alone, where it picks the heading.
std::string textblockText(DemoRandom& r, TextUse use, int part)
{
    const std::string name = demoSyllableName(r, 2, 3);
    const std::string c1 = demoAnsi(r.pick(kColours));
    const std::string plain = demoAnsi("0;37");
    std::string text;
    switch (use) {
    case TextUse::Greet:
        text = c1 + name + plain + " looks up and says, \"" + demoAnsi("1;36") +
               demoFill(r.pick(kGreetings), {{"e", r.pick(kElements)}}) + plain + "\"";
        break;
    case TextUse::Talk:
        for (int i = 0, n = r.range(2, 5); i < n; ++i)
            text +=
                demoAnsi("1;33") + "[" + r.pick(kKeywords) + "]" + plain + " " +
                demoFill(r.pick(kAnswers), {{"p", r.pick(kPlaces)}, {"n", name}, {"e", r.pick(kElements)}}) +
                "\n";
        break;
    case TextUse::MonsterDesc:
        text = c1 + "It is " + demoFill(r.pick(kLooks), {{"e", r.pick(kElements)}}) + "." + plain + " " +
               paragraph(r, kSightings, r.range(1, 3), name);
        break;
    case TextUse::RoomCommand:
        text =
            demoAnsi("0;32") + "You " + r.pick(kRoomActions) + ". " + plain + paragraph(r, kResults, 1, name);
        break;
    case TextUse::ClassTitle:
        // The first rank is at level 1 and each next one 3 to 8 levels higher: steps of 5 and 3
        // give levels 1, 6 and 9. The tenth rank is at level 73 at most.
        for (int level = 1, i = 0; i <= 9; ++i, level += r.range(3, 8))
            text += demoAnsi("1;37") + std::to_string(level) + plain + ": the " + kRanks[i] + "\n";
        break;
    case TextUse::Quest: {
        text = demoAnsi("1;35") + (part == 0 ? "The tale of " + name : "The tale goes on") + plain + "\n";
        // Long, but well inside one row's 1999 characters.
        for (int i = 0, n = r.range(6, 14); i < n && text.size() < 1500; ++i)
            text += paragraph(r, kQuestLines, r.range(2, 4), name) + "\n";
        break;
    }
    case TextUse::Banner:
        text = banner(r, "Welcome to " + name + "'s " + (r.chance(50) ? "Hall" : "Keep")) +
               paragraph(r, kResults, 2, name);
        break;
    }
    return text;
}

} // namespace

// Numbers run from 1 to w.messages. For each, the range decides the use, one row of that use's
// table is drawn, and its three lines are filled with a shared name.
void writeDemoMessages(DemoWorld& w, DemoFileWriter& out)
{
    DemoRandom r = w.random(DemoStream::Messages);
    WorkingRecord rec(layoutOf(RecordKind::Message));
    // The order must be that of MessageUse, because the index of the range that holds a number is
    // used here as well. A new use needs its table at the same position.
    const Use uses[MessageUseCount] = {use(kCast),         use(kItemHit),      use(kItemMiss),
                                       use(kItemRead),     use(kItemDestruct), use(kMonsterMove),
                                       use(kMonsterDeath), use(kAttackHit),    use(kAttackDodge),
                                       use(kAttackMiss),   use(kExit),         use(kMisc)};
    for (int n = 1; n <= w.messages; ++n) {
        std::size_t u = 0;
        // Has no end test of its own: every number up to w.messages must lie in one of the ranges.
        while (!w.messageRanges[u].contains(n))
            ++u;
        const Lines& lines = uses[u].lines[r.index(uses[u].count)];
        const std::string name = demoSyllableName(r, 2, 3);
        std::string one = fillTokens(lines.one, r, name), two = fillTokens(lines.two, r, name),
                    three = fillTokens(lines.three, r, name);
        if (static_cast<MessageUse>(u) == MessageUse::MonsterMove) {
            // A monster's move message names where it comes from and goes.
            one = "A %s " + one + " the %s.";
            two = "The %s " + two + " the %s.";
        }
        // Wipes the previous message, so that a shorter or blank line leaves nothing of it behind.
        rec.bytes().assign(rec.bytes().size(), 0);
        rec.setInteger("Number", n);
        const bool edited = n % 5 == 0;
        demoSetText(rec, "Line 1", one, edited);
        demoSetText(rec, "Line 2", two, edited);
        demoSetText(rec, "Line 3", three, edited);
        out.insert(rec.bytes());
    }
}

// Writes one record for each part, so a long text takes several with the same Number and a rising
// Part. Links lead to a block's number, not to a part.
void writeDemoTextblocks(DemoWorld& w, DemoFileWriter& out)
{
    static constexpr std::uint8_t filler[14] = {0x63, 0x20, 0x63, 0x6C, 0x00, 0x00, 0x73,
                                                0x0D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    DemoRandom r = w.random(DemoStream::Textblocks);
    WorkingRecord rec(layoutOf(RecordKind::Textblock));
    const std::size_t fillerOffset = 2;
    for (int n = 1; n <= w.textblocks; ++n) {
        std::size_t u = 0;
        // As with messages, every number up to w.textblocks must lie in a range.
        while (!w.textRanges[u].contains(n))
            ++u;
        const auto use = static_cast<TextUse>(u);
        const DemoRange& range = w.textRanges[u];
        // Greetings chain in threes and talk and quests in twos, within their run.
        const int chain = use == TextUse::Greet ? 3 : (use == TextUse::Talk || use == TextUse::Quest) ? 2 : 1;
        // Links to the next number unless this block closes its chain or its run ends here.
        // Greetings from 1 on go 1 to 2, 2 to 3, and 3 to 0. With a chain of 1 the remainder is
        // always 0, which equals chain - 1, so those blocks get no link.
        int link = ((n - range.first) % chain != chain - 1 && range.contains(n + 1)) ? n + 1 : 0;
        // Comes after the usual rule so that it replaces the link of this one block.
        if (n == dangling::TextblockLinkBlock)
            link = dangling::TextblockLink;
        // Long texts continue in further parts of the same number.
        const int parts = n % 40 == 0 ? 3 : n % 10 == 0 ? 2 : 1;
        for (int part = 0; part < parts; ++part) {
            rec.bytes().assign(rec.bytes().size(), 0);
            rec.setInteger("Part", part);
            // Has to follow the clearing, which would set these 14 bytes back to 0 in every
            // record.
            std::memcpy(rec.bytes().data() + fillerOffset, filler, sizeof filler);
            rec.setInteger("Number", n);
            // Only the first part carries the link; the others hold 0.
            rec.setInteger("LinkTo", part == 0 ? link : 0);
            // A block of several parts always gets quest text, whatever its range says, because
            // that is the text with a heading for later parts.
            rec.setText("Data", encodeTextblock(textblockText(r, parts > 1 ? TextUse::Quest : use, part)));
            out.insert(rec.bytes());
        }
    }
}

namespace {

// verb follows "You" and past follows "%s", so past holds a form such as "bows". how closes the
// two sentences that have no target.
struct Social {
    const char* verb;
    const char* past;
    const char* how;
};
// The first actions take their verbs from here in order, so the position also decides which of
// them go without item texts.
const Social kSocials[] = {
    {"bow", "bows", "deeply"},         {"wave", "waves", "cheerfully"},
    {"grin", "grins", "wickedly"},     {"nod", "nods", "solemnly"},
    {"shrug", "shrugs", "helplessly"}, {"sigh", "sighs", "wearily"},
    {"laugh", "laughs", "heartily"},   {"frown", "frowns", "darkly"},
    {"salute", "salutes", "smartly"},  {"wink", "winks", "slyly"},
    {"cheer", "cheers", "loudly"},     {"scowl", "scowls", "fiercely"},
    {"kneel", "kneels", "humbly"},     {"clap", "claps", "politely"},
    {"yawn", "yawns", "widely"},       {"growl", "growls", "menacingly"},
    {"smile", "smiles", "warmly"},     {"glare", "glares", "coldly"},
    {"bless", "blesses", "quietly"},   {"poke", "pokes", "gently"},
    {"hug", "hugs", "warmly"},         {"tremble", "trembles", "visibly"},
    {"mutter", "mutters", "darkly"},   {"sniff", "sniffs", "suspiciously"},
};

} // namespace

// Uses up the table first and then invents verbs until w.actions records are written. No verb
// occurs twice. For the first row with its own adverb the texts are "You bow deeply.", "%s bows
// deeply." and "%s bows at you."
void writeDemoActions(DemoWorld& w, DemoFileWriter& out)
{
    DemoRandom r = w.random(DemoStream::Actions);
    WorkingRecord rec(layoutOf(RecordKind::Action));
    std::set<std::string> used;
    for (int i = 0; i < w.actions; ++i) {
        std::string verb, past, how;
        if (i < static_cast<int>(std::size(kSocials))) {
            verb = kSocials[i].verb;
            past = kSocials[i].past;
            // In half the cases the adverb comes from a random row, which may be this one again.
            how = r.chance(50) ? kSocials[i].how : r.pick(kSocials).how;
        } else {
            // Words of the game's own tongue beyond the common gestures.
            do {
                // Draws again until the word has 4 to 12 letters and is neither a used verb nor
                // one from the table. How many draws this takes varies, so it affects the words
                // after it.
                verb = demoSyllableName(r, 1, 2);
                // The name's capital becomes a small letter by its distance from 'A', so 'V' turns
                // into 'v'. This needs a name that starts with a capital.
                verb[0] = static_cast<char>(verb[0] - 'A' + 'a');
            } while (verb.size() < 4 || verb.size() > 12 || used.count(verb) ||
                     std::any_of(std::begin(kSocials), std::end(kSocials),
                                 [&](const Social& s) { return verb == s.verb; }));
            // Invented verbs simply take an s; the table spells out its own forms because some
            // need more, such as "blesses".
            past = verb + "s";
            how = r.pick(kSocials).how;
        }
        // Table verbs are entered as well, so one set covers both sources.
        used.insert(verb);
        rec.bytes().assign(rec.bytes().size(), 0);
        // The command and its NUL; the key byte after it stays 0.
        rec.setText("Action", verb);
        const bool edited = i % 4 == 1;
        // Writes a text into the current record with this action's edited flag, so it may only be
        // used after the clearing above.
        auto set = [&](const char* field, const std::string& text) { demoSetText(rec, field, text, edited); };
        set("Single to User", "You " + verb + " " + how + ".");
        set("Single to Room", "%s " + past + " " + how + ".");
        set("User to User", "You " + verb + " at %s.");
        set("User to Other User", "%s " + past + " at you.");
        set("User to Room", "%s " + past + " at %s.");
        set("Monster to User", "You " + verb + " at the %s.");
        set("Monster to Room", "%s " + past + " at the %s.");
        // Some gestures make no sense aimed at things.
        if (i % 3 != 2) {
            set("Inventory to User", "You " + verb + " at your %s.");
            set("Inventory to Room", "%s " + past + " at their %s.");
            set("Floor Item to User", "You " + verb + " at the %s on the ground.");
            set("Floor Item to Room", "%s " + past + " at the %s on the ground.");
        }
        // For every third action, starting with "grin", the four item fields were not set and go
        // out as zeros.
        out.insert(rec.bytes());
    }
}

} // namespace gvt
