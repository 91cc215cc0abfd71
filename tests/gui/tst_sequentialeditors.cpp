// What the Message, Action and Bankbook editors share, one row a kind: the
// window and its controls, browsing, inserting, deleting, discarding, a
// record gone behind the window, closing, an empty file, the screenshot.
// A kind's own behaviour stays in its own file.
#include "core/base/charset.h"
#include "core/base/codecs.h"
#include "core/game/game.h"
#include "core/storage/status.h"
#include "support/editorharness.h"
#include "support/screenshot.h"
#include "support/testgame.h"
#include "support/unannounced.h"
#include "support/windowtest.h"

#include <QtTest>

#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace gvt;
using Kind = ScriptedPrompter::Kind;

namespace {

// Runs one set of GUI tests over three editors, each described by a Sequential value held in the
// table that kinds() returns. The data functions turn indexes into that table into test rows, and
// a test builds an Editor, which prepares the game, opens the window and then drives it with typed
// text and clicks. Expected results are raw rows: shown() turns stored bytes into box text,
// stored() turns typed text into bytes, and patched() lays bytes over a copy of a row. What rows()
// reads back from the file is compared with those. Answers to prompts are queued before the click
// that asks for them.
const std::string kEndOfFile =
    "End-Of-File (9)\r\n\r\nYou are already at the beginning/end of the database, or the Database is empty.";
const std::string kNotFound = "Record Not Found (4)\r\n\r\nThe record you are trying to goto doesn't exist.";
const std::string kDuplicate = "Duplicate Record (5)\r\n\r\nThat record already exists.";
const std::string kOverflow = "Error 6, Overflow -- One of your values is too large";

using Row = std::vector<std::uint8_t>;

// The bytes come out in the host's order, so on a little-endian machine 500 becomes F4 01 00 00.
// shown() reads numbers back with the same kind of memcpy, so the two agree on any host.
std::string int32Bytes(std::int32_t v)
{
    std::string out(4, '\0');
    std::memcpy(out.data(), &v, 4);
    return out;
}

// `text` then `fill` up to `width`.
std::string padded(const std::string& text, std::size_t width, char fill = '\0')
{
    // The text may not be longer than the width, because the unsigned subtraction would wrap to a
    // huge count. "Bob" at width 30 gets 27 fill characters; a text of exactly the width gets
    // none.
    return text + std::string(width - text.size(), fill);
}

// Gives "bow", the first action, a key byte of its own, so copies show it.
void markBow(Game& game)
{
    DatFile& f = game.file(FileId::Action);
    // Reading the first record fills the buffer and makes it the current record, so the Update
    // below rewrites that record with one byte changed.
    QCOMPARE(f.call(game.recordManager(), op::GetFirst), status::Ok);
    // Offset 29 lies between the 29-byte command (0 to 28) and the first text at 30, so no box
    // shows it. Only a comparison of whole rows tells whether an insert carried the 7 into the
    // copy.
    f.buffer[29] = 7;
    QCOMPARE(test::writeUnannounced(game.recordManager(), f, op::Update), status::Ok);
}

// A bankbook sorting before every one of the demo's, with a value in the
// unnamed field, so the window opens on it.
void addFirstBankbook(Game& game)
{
    DatFile& f = game.file(FileId::Bank);
    // The whole 40-byte row is cleared first, so nothing left in the buffer by an earlier read
    // gets into the record, and the six-character name ends up padded with NULs to its 30 bytes.
    std::fill(f.buffer.begin(), f.buffer.begin() + 40, std::uint8_t(0));
    const std::string name = "!first";
    // Two different non-zero bytes, so a copy that loses or swaps them differs from the expected
    // row. They sit at offsets 30 and 31, which no entry in the bankbook's fields covers.
    const std::int16_t unnamed = 0x0102;
    // Together with the name, shop 1 makes the key that the "same key as the shown one" insert
    // case repeats.
    const std::int32_t shop = 1, amount = 50;
    std::memcpy(f.buffer.data(), name.data(), name.size());
    std::memcpy(f.buffer.data() + 30, &unnamed, 2);
    std::memcpy(f.buffer.data() + 32, &shop, 4);
    std::memcpy(f.buffer.data() + 36, &amount, 4);
    QCOMPARE(test::writeUnannounced(game.recordManager(), f, op::Insert), status::Ok);
}

// A stored field and the box that shows it.
struct Field {
    // Signed and Unsigned are both stored as four bytes and differ in how shown() prints them: the
    // pattern FF FF FF FF is -1 as Signed and 4294967295 as Unsigned.
    enum As { Text, Signed, Unsigned };
    const char* box;
    std::size_t offset;
    std::size_t width; // 4 for a number
    As as;
    bool typed; // the person edits it
};

// A control of the window; limit -1 for a button, whose caption is its text.
struct Control {
    const char* name;
    const char* caption; // none: no label checked (a button's text is then empty)
    int limit;
    bool shown;
    bool enabled;
    // Compared only for a box that has a caption; controls() returns before counting labels for a
    // button or a box without one. The same holds for bold.
    int labels; // visible labels with the caption
    bool bold;  // those labels' font
};

struct Question {
    const char* text;
    const char* title;
    const char* offered; // the input box's default
};

// The length of `bytes` decides how much of the row is overwritten, so a value shorter than its
// field has to be padded beforehand or old bytes stay behind it.
struct Patch {
    std::size_t offset;
    std::string bytes;
};

struct InsertCase {
    const char* tag;
    std::vector<std::string> answers; // an empty answer cancels
    std::vector<Patch> made;          // the new record: the shown one with these bytes; none: nothing made
    std::string message;              // shown after the questions, if any
};

// The three builders fill this by position in one brace list, so a member added or moved here has
// to be added or moved in each of them. Lists that are awkward to write inline are left as {}
// there and assigned afterwards.
struct Sequential {
    const char* menu;
    const char* form;
    const char* title;
    FileId file;
    std::size_t rowLength;
    const char* fileName; // as the messages name it
    // Runs before the window opens, so that the window loads the prepared records; null means the
    // demo's records are used as they are.
    void (*setUp)(Game&);
    std::vector<Field> fields; // the key's first
    // isShown() compares this many leading fields. A bankbook needs two, name and shop, so a book
    // with the same name at another shop is not taken for the shown one.
    std::size_t keyFields;     // how many of them make the record's key
    const char* firstKey;      // what it shows on opening
    // Boxes showing more than the record's own fields on opening.
    std::vector<std::pair<const char*, const char*>> alsoShown;
    std::vector<Control> controls;
    // A record in the middle: typed into the goto box, or, with no box,
    // reached with Next from the first.
    const char* middle;
    int middleNexts;
    // On some record of a walk over the file the first box shows the first
    // text, and wherever it does the second box shows the second.
    std::vector<std::pair<const char*, const char*>> seenTogether;
    // What the person types before inserting, closing, or losing the record.
    const char* typedBox;
    const char* typedText;
    const char* insertAt; // goto text; none: the first record
    std::vector<Question> questions;
    std::vector<InsertCase> inserts;
    bool discard;
    // Steps that stop, keeping the edit, while the shown record is gone.
    std::vector<const char*> stopsWhenGone;
};

// The limit of -1 sends these entries down the button branch of controls(), which checks the text
// and returns, so their label count and font are placeholders. The bankbook window hides two of
// the nine and therefore builds its own list.
std::vector<Control> withButtons(std::vector<Control> boxes)
{
    const char* const buttons[][2] = {
        {"cmdGoto", "&Goto"},     {"cmdFirst", "Fi&rst"}, {"cmdPrevious", "&Previous"},
        {"cmdNext", "&Next"},     {"cmdLast", "&Last"},   {"cmdInsert", "&Insert"},
        {"cmdDelete", "&Delete"}, {"cmdSave", "&Save"},   {"cmdDiscard", "Dis&card"},
    };
    std::vector<Control> out;
    for (const auto& b : buttons)
        out.push_back({b[0], b[1], -1, true, true, 0, false});
    out.insert(out.end(), boxes.begin(), boxes.end());
    return out;
}

Sequential message()
{
    Sequential k{"mnuEditMessage",
                 "frmMessage",
                 "Message Editor",
                 FileId::Message,
                 242,
                 "Message",
                 nullptr,
                 {},
                 1,
                 "1",
                 {{"txtGoto", "1"}},
                 {},
                 "40",
                 0,
                 {},
                 "txtMessageLine1",
                 "Typed before the insert",
                 "10",
                 {{"New Message Number:", "Insert", "11"}},
                 {},
                 true,
                 {}};
    k.fields = {{"txtNumber", 0, 4, Field::Signed, false}};
    // The lines start at 4, 86 and 168 and are 74 bytes wide, so the last ends at 242, the row
    // length. The 8 bytes between one line and the next belong to no field and are covered only by
    // comparing whole rows.
    for (int i = 0; i < 3; ++i)
        k.fields.push_back({i == 0   ? "txtMessageLine1"
                            : i == 1 ? "txtMessageLine2"
                                     : "txtMessageLine3",
                            4 + 82 * static_cast<std::size_t>(i), 74, Field::Text, true});
    k.controls = withButtons({
        {"txtGoto", nullptr, 5, true, true, 0, false},
        {"txtNumber", "Number", 5, true, false, 1, true},
        {"txtMessageLine1", "Line 1", 74, true, true, 1, false},
        {"txtMessageLine2", "Line 2", 74, true, true, 1, false},
        {"txtMessageLine3", "Line 3", 74, true, true, 1, false},
    });
    // The test starts from message 10, so the offered number is 11, which is already taken. 123456
    // has six digits while the number box is limited to five, yet the record is made and
    // compareShown() expects the full number. 3000000000 is above 2147483647, the largest signed
    // 32-bit value, and gives the overflow message with no record.
    k.inserts = {
        {"copy under a new number", {"500"}, {{0, int32Bytes(500)}}, ""},
        {"number wider than the box", {"123456"}, {{0, int32Bytes(123456)}}, ""},
        {"default answer names an existing message", {"11"}, {}, "cmdInsert, BINSERT, Error: " + kDuplicate},
        {"cancel", {""}, {}, ""},
        {"beyond 32 bits", {"3000000000"}, {}, kOverflow},
    };
    k.stopsWhenGone = {"cmdNext", "cmdInsert", "cmdSave", "cmdGoto", "close"};
    return k;
}

Sequential action()
{
    Sequential k{"mnuEditAction",
                 "frmAction",
                 "Action Editor",
                 FileId::Action,
                 904,
                 "Action",
                 markBow,
                 {},
                 1,
                 "bow",
                 {},
                 {},
                 "nod",
                 0,
                 {},
                 "txtUserToRoom",
                 "%s bows to %s, typed.",
                 nullptr,
                 {{"New Action Name:", "Insert", ""}},
                 {},
                 true,
                 {}};
    // Order matters: a text's position in this list gives its offset in the record, so swapping
    // two entries would compare boxes with the wrong bytes.
    const char* const texts[][2] = {
        {"txtSingleToUser", "Single to User   (EX: You pee on everyone!)"},
        {"txtSingleToRoom", "Single to Room   (EX: %s peed on everyone!)"},
        {"txtUserToUser", "User to User   (EX: You pee on %s!)"},
        {"txtUserToOtherUser", "User to Other User   (EX: %s peed on you!)"},
        {"txtUserToRoom", "User to Room   (EX: %s peed on %s!)"},
        {"txtMonsterToUser", "Monster to User   (EX: You pee on the %s!)"},
        {"txtMonsterToRoom", "Monster to Room   (EX: %s peed on the %s!)"},
        {"txtInventoryToUser", "Inventory to User   (EX: You pee on your %s!)"},
        {"txtInventoryToRoom", "Inventory to Room   (EX: %s peed on his %s!)"},
        {"txtFloorItemToUser", "Floor Item to User   (EX: You pee on the %s!)"},
        {"txtFloorItemToRoom", "Floor Item to Room   (EX: %s peed on the %s!)"},
    };
    k.fields = {{"txtActionCommand", 0, 29, Field::Text, false}};
    // The goto box and the key box have the same caption, and controls() counts labels by text, so
    // both entries expect two. 32767 is QLineEdit's default maximum length, meaning the window
    // sets no limit of its own; the goto box takes 28 characters, which leaves room for a NUL in
    // the 29-byte key.
    std::vector<Control> boxes = {
        {"txtGoto", "Action Command", 28, true, true, 2, false},
        {"txtActionCommand", "Action Command", 32767, true, false, 2, false},
    };
    // Texts are 80 bytes apart and 74 wide: the first starts at 30, the eleventh at 830 and ends
    // at 904, the row length.
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        k.fields.push_back({texts[i][0], 30 + 80 * i, 74, Field::Text, true});
        boxes.push_back({texts[i][0], texts[i][1], 74, true, true, 1, false});
    }
    k.controls = withButtons(boxes);
    // The new command in the key field: one NUL, then spaces; the key byte
    // after it is copied with the rest.
    const auto command = [](const std::string& c) {
        // Adding '\0' as a character really appends a NUL. "dance" becomes 5 letters, the NUL and
        // 23 spaces; 28 letters and the NUL fill the 29 bytes exactly, so 28 is the longest
        // command this can take.
        return std::vector<Patch>{{0, padded(c + '\0', 29, ' ')}};
    };
    k.inserts = {
        {"new command", {"dance"}, command("dance"), ""},
        {"28 characters", {std::string(28, 'd')}, command(std::string(28, 'd')), ""},
        {"existing command", {"wave"}, {}, "cmdInsert, BINSERT, Error: " + kDuplicate},
        {"cancel", {""}, {}, ""},
    };
    k.stopsWhenGone = {"cmdNext", "cmdInsert", "cmdSave", "cmdGoto", "close"};
    return k;
}

// This window has no goto box to use, so `middle` and `insertAt` are null: the middle record is
// reached with two clicks on Next, and inserts start from the first record, the one
// addFirstBankbook() adds.
Sequential bankbook()
{
    Sequential k{"mnuEditBankbooks",
                 "frmBank",
                 "Bankbook Editor",
                 FileId::Bank,
                 40,
                 "Bank",
                 addFirstBankbook,
                 {{"txtBBSName", 0, 30, Field::Text, false},
                  {"txtShopNumber", 32, 4, Field::Unsigned, false},
                  {"txtAmount", 36, 4, Field::Unsigned, true}},
                 2,
                 "!first",
                 {{"txtShopName", "Cetaethfith's General Store"}},
                 {},
                 nullptr,
                 2,
                 // The sysop's old book holds more than a signed 32-bit amount.
                 {{"txtShopName", "SHOP NOT IN DATABASE!"}, {"txtAmount", "4000000000"}},
                 "txtAmount",
                 "777",
                 nullptr,
                 {{"Enter *BBS Name*\r\n\r\nNOTE: Enter it EXACTLY, Case Sensitive!", "Bank Insert", ""},
                  {"Enter Shop (bank) Number", "Bank Insert", "8"}},
                 {},
                 false,
                 {}};
    const char* const buttons[][2] = {
        {"cmdPrevious", "&Previous"}, {"cmdNext", "&Next"},     {"cmdFirst", "Fi&rst"}, {"cmdLast", "&Last"},
        {"cmdInsert", "&Insert"},     {"cmdDelete", "&Delete"}, {"cmdSave", "&Save"},
    };
    for (const auto& b : buttons)
        k.controls.push_back({b[0], b[1], -1, true, true, 0, false});
    // Going to a bankbook by its key and discarding are not offered.
    k.controls.insert(k.controls.end(), {
                                            {"cmdGoto", nullptr, -1, false, true, 0, false},
                                            {"cmdDiscard", nullptr, -1, false, true, 0, false},
                                            {"txtGotoBBSName", nullptr, 32767, false, true, 0, false},
                                            {"txtGotoShopNumber", nullptr, 32767, false, true, 0, false},
                                            {"txtBBSName", "BBS Name", 32767, true, false, 1, false},
                                            {"txtShopNumber", "Shop #", 32767, true, false, 1, false},
                                            {"txtShopName", nullptr, 32767, true, false, 0, false},
                                            {"txtAmount", "Amount", 10, true, true, 1, false},
                                        });
    // A new book: the name, cut to 30 and padded with NULs, the shop asked
    // for, an amount of 1; the unnamed field is the shown one's.
    const auto book = [](const std::string& name, std::int32_t shop) {
        // Offsets 30 and 31 are left out, so the expected record keeps them from the row it is
        // patched onto. The name has to be cut to 30 bytes before it gets here, as padded() cannot
        // shorten it.
        return std::vector<Patch>{{0, padded(name, 30)}, {32, int32Bytes(shop)}, {36, int32Bytes(1)}};
    };
    // The accented name is typed as UTF-8, where the letter takes two bytes, and is stored as the
    // single byte 82 hex. Shop 4294967295 is accepted and stored as the bits of -1, while 40000
    // gives the overflow message. Where the name is cancelled a second answer is queued too, but
    // insert() expects just one question.
    k.inserts = {
        {"default shop", {"Bob", "8"}, book("Bob", 8), ""},
        {"name cut to 30", {std::string(34, 'N'), "9"}, book(std::string(30, 'N'), 9), ""},
        {"name through the code page", {"R\xc3\xa9my", "7"}, book("R\x82my", 7), ""},
        {"shop as its 32-bit pattern", {"Bob", "4294967295"}, book("Bob", -1), ""},
        {"shop above 32767", {"Mallory", "40000"}, {}, kOverflow},
        {"same key as the shown one", {"!first", "1"}, {}, "cmdInsert, BINSERT, Error: " + kDuplicate},
        {"shop cancelled", {"Bob", ""}, {}, ""},
        {"name cancelled", {"", ""}, {}, ""},
    };
    // The first attempt stops and keeps what was typed; with no Discard in
    // this window the book that is gone is then no longer saved.
    k.stopsWhenGone = {"cmdNext"};
    return k;
}

const std::vector<Sequential>& kinds()
{
    // Built on first use and kept for the rest of the run. Editor holds a reference to an entry,
    // so the table has to outlive every editor and must not be changed while one exists.
    static const std::vector<Sequential> all = {message(), action(), bankbook()};
    return all;
}

QString shown(const Field& f, const Row& row)
{
    std::int32_t n = 0;
    // This runs before the field's type is looked at, so the row needs four bytes from the offset
    // even for a text. An empty row, such as rowShown() gives when nothing matches, must not be
    // passed in.
    std::memcpy(&n, row.data() + f.offset, 4);
    switch (f.as) {
    case Field::Signed:
        return QString::number(n);
    case Field::Unsigned:
        // The stored signed value is read as unsigned and widened to 64 bits: -294967296 in the
        // file shows as 4000000000.
        return QString::number(static_cast<long long>(u32Read(n)));
    case Field::Text:
        break;
    }
    // Bytes after the first NUL do not show, so two rows can look alike in the window and still
    // differ. This is why the tests compare stored rows as well as boxes.
    const std::string bytes(reinterpret_cast<const char*>(row.data()) + f.offset, f.width);
    return QString::fromStdString(bytesToUtf8(cutAtNul(bytes)));
}

// What typing `text` into the field stores.
std::string stored(const Field& f, const QString& text)
{
    if (f.as == Field::Text)
        return editorText(text.toStdString(), f.width);
    // Parsing in 64 bits lets an amount above 2147483647 through, and the cast keeps its low 32
    // bits: 4000000000 becomes -294967296, which shown() turns back into 4000000000 for an
    // Unsigned field.
    return int32Bytes(static_cast<std::int32_t>(text.toLongLong()));
}

Row patched(Row row, const std::vector<Patch>& patches)
{
    // The row is taken by value, so the caller's copy stays as it was. There is no bounds check:
    // offset plus length must stay within the row. Where patches overlap, the later one wins.
    for (const Patch& p : patches)
        std::copy(p.bytes.begin(), p.bytes.end(), row.begin() + static_cast<long>(p.offset));
    return row;
}

// The row as the editor's own form of its typed texts would store it.
Row normalized(const Sequential& k, const Row& row)
{
    // Numbers, fields that are not typed and the bytes between fields are left alone, so a
    // difference from the original row comes from the way the typed texts are padded.
    std::vector<Patch> patches;
    for (const Field& f : k.fields)
        if (f.typed && f.as == Field::Text)
            patches.push_back({f.offset, stored(f, shown(f, row))});
    return patched(row, patches);
}

// Makes comparisons independent of order: insert() puts its expected new row at the end, while
// rows() returns the file in key order. The order is by raw bytes, not by key, so both sides of a
// comparison have to go through here.
std::vector<Row> sorted(std::vector<Row> rows)
{
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The kind's editor opened from the menu on a small demo game.
class Editor : public test::EditorHarness {
  public:
    explicit Editor(const Sequential& kind) : EditorHarness(kind.menu, kind.form), k(kind)
    {
        // The records must be in place before open(), since the window loads its first record as
        // it opens and firstKey describes the prepared file.
        if (k.setUp)
            k.setUp(t.game());
        open();
    }

    QString form() const { return QString::fromLatin1(k.form); }
    QMdiSubWindow* frame() { return t.mainWindow().subWindow(form()); }
    const char* keyBox() const { return k.fields.front().box; }
    QString key() const { return text(keyBox()); }
    const Field& typedField() const
    {
        // The result is dereferenced directly, so `typedBox` has to be the exact name of a box in
        // the kind's fields.
        return *std::find_if(k.fields.begin(), k.fields.end(),
                             [this](const Field& f) { return std::strcmp(f.box, k.typedBox) == 0; });
    }

    void goTo(const char* key)
    {
        // Needs a goto box, so it is for kinds whose `middle` or `insertAt` is set.
        type("txtGoto", QString::fromLatin1(key));
        click("cmdGoto");
    }

    void goToMiddle()
    {
        if (k.middle)
            goTo(k.middle);
        for (int i = 0; i < k.middleNexts; ++i)
            click("cmdNext");
    }

    // Every record of the file in key order.
    std::vector<Row> rows()
    {
        DatFile& f = game().file(k.file);
        std::vector<Row> out;
        // The walk ends at the first status other than Ok, so a read error gives a shorter list,
        // not a message. It also overwrites the file's buffer, so nothing read earlier may be
        // expected there afterwards. Only rowLength bytes are copied.
        for (int st = f.call(game().recordManager(), op::GetFirst); st == status::Ok;
             st = f.call(game().recordManager(), op::GetNext))
            out.emplace_back(f.buffer.begin(), f.buffer.begin() + static_cast<long>(k.rowLength));
        return out;
    }

    QString keyOf(const Row& row) const { return shown(k.fields.front(), row); }

    // Whether the row has the shown record's key.
    bool isShown(const Row& row) const
    {
        // Compares the key as text, the way the boxes show it, so bytes after the NUL in a stored
        // name play no part.
        for (std::size_t i = 0; i < k.keyFields; ++i)
            if (shown(k.fields[i], row) != text(k.fields[i].box))
                return false;
        return true;
    }

    Row rowShown()
    {
        // Goes by the key boxes, so an edit waiting in the typed box does not stop the record from
        // being found. Without a match an empty row comes back, and a test that looks it up with
        // std::find then fails its check against end().
        for (const Row& row : rows())
            if (isShown(row))
                return row;
        return {};
    }

    // Another program deletes the shown record.
    void removeShownBehindTheWindow()
    {
        DatFile& f = game().file(k.file);
        // The walk stops on the matching record because Delete takes no key here: it acts on the
        // record the last read made current. Returning at once also keeps the loop from reading on
        // after the delete.
        for (int st = f.call(game().recordManager(), op::GetFirst); st == status::Ok;
             st = f.call(game().recordManager(), op::GetNext))
            if (isShown(Row(f.buffer.begin(), f.buffer.begin() + static_cast<long>(k.rowLength)))) {
                QCOMPARE(test::writeUnannounced(game().recordManager(), f, op::Delete), status::Ok);
                return;
            }
        QFAIL("the shown record is not in the file");
    }

    // Every field's box shows the row.
    void compareShown(const Row& row)
    {
        // A failing QCOMPARE marks the test as failed but returns only from this helper, so the
        // calling test runs on and may report further failures that follow from the first.
        for (const Field& f : k.fields)
            QCOMPARE(text(f.box), shown(f, row));
    }

    // Types what the kind's row says, returning the shown row as saving it stores it.
    Row typeTheEdit()
    {
        // Typing changes the box and not the file, so the row read here still holds the old value,
        // and the result is what the file should hold once the window saves. For a bankbook, "777"
        // replaces the four bytes at offset 36 with the bytes of 777.
        const Row row = rowShown();
        type(k.typedBox, QString::fromLatin1(k.typedText));
        return patched(row, {{typedField().offset, stored(typedField(), QString::fromLatin1(k.typedText))}});
    }

    const Sequential& k;
};

void addKindRows()
{
    QTest::addColumn<int>("kind");
    for (std::size_t i = 0; i < kinds().size(); ++i)
        QTest::newRow(kinds()[i].form) << static_cast<int>(i);
}

// A row for each entry of each kind's `list`: the kind and the entry's index.
template <class Entry>
void addEntryRows(const char* column, std::vector<Entry> Sequential::*list, const char* Entry::*tag)
{
    // The members to read are passed as pointers, so one function serves both controls and
    // inserts. The `column` text must equal the variable name in the test's QFETCH, "control" or
    // "insert", or the fetch fails.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>(column);
    for (std::size_t i = 0; i < kinds().size(); ++i) {
        const std::vector<Entry>& entries = kinds()[i].*list;
        for (std::size_t c = 0; c < entries.size(); ++c)
            QTest::addRow("%s, %s", kinds()[i].form, entries[c].*tag)
                << static_cast<int>(i) << static_cast<int>(c);
    }
}

} // namespace

class TstSequentialEditors : public QObject {
    Q_OBJECT
  private slots:
    void aFixedWindowOnTheFirstRecord_data() { addKindRows(); }
    void aFixedWindowOnTheFirstRecord();
    void controls_data();
    void controls();
    void browsingShowsEveryRecordAndLeavesTheStoredBytes_data() { addKindRows(); }
    void browsingShowsEveryRecordAndLeavesTheStoredBytes();
    void insert_data();
    void insert();
    void remove_data();
    void remove();
    void discardRestoresStoredValues_data();
    void discardRestoresStoredValues();
    void recordGoneBehindTheWindow_data() { addKindRows(); }
    void recordGoneBehindTheWindow();
    void closingSaves_data();
    void closingSaves();
    void emptyFile_data() { addKindRows(); }
    void emptyFile();
    void screenshot_data() { addKindRows(); }
    void screenshot();
};

void TstSequentialEditors::aFixedWindowOnTheFirstRecord()
{
    QFETCH(int, kind);
    Editor e(kinds()[static_cast<std::size_t>(kind)]);
    QVERIFY(e.w);
    QCOMPARE(e.w->objectName(), e.form());
    QCOMPARE(e.w->windowTitle(), QString::fromLatin1(e.k.title));
    QMdiSubWindow* frame = e.frame();
    QVERIFY(frame->isVisible());
    QVERIFY(!(frame->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(frame->windowFlags() & Qt::WindowMinimizeButtonHint);
    // Equal minimum and maximum sizes are what make the window fixed; minimizing and restoring it
    // then has to give back the same frame size.
    QCOMPARE(e.w->minimumSize(), e.w->maximumSize());
    const QSize size = frame->size();
    frame->showMinimized();
    QVERIFY(frame->height() < size.height());
    frame->showNormal();
    QCOMPARE(frame->size(), size);
    QCOMPARE(e.key(), QString::fromLatin1(e.k.firstKey));
    QVERIFY(!e.box(e.keyBox())->isEnabled());
    const Row first = e.rows().front();
    e.compareShown(first);
    // The fixture's first record has a text in its first typed field.
    const auto typed =
        std::find_if(e.k.fields.begin(), e.k.fields.end(), [](const Field& f) { return f.typed; });
    // If the field were empty, a window that loaded nothing into that box would pass the
    // comparison above just as well.
    QVERIFY(!shown(*typed, first).isEmpty());
    for (const auto& [box, text] : e.k.alsoShown)
        QCOMPARE(e.text(box), QString::fromLatin1(text));
    QVERIFY(e.messages().empty());
}

void TstSequentialEditors::controls_data()
{
    addEntryRows("control", &Sequential::controls, &Control::name);
}

void TstSequentialEditors::controls()
{
    QFETCH(int, kind);
    QFETCH(int, control);
    Editor e(kinds()[static_cast<std::size_t>(kind)]);
    const Control& c = e.k.controls[static_cast<std::size_t>(control)];
    const QString caption = c.caption ? QString::fromLatin1(c.caption) : QString();
    QWidget* w = e.w->findChild<QWidget*>(QString::fromLatin1(c.name));
    QVERIFY(w);
    QCOMPARE(w->isVisible(), c.shown);
    QCOMPARE(w->isEnabled(), c.enabled);
    if (c.limit < 0) {
        QVERIFY(qobject_cast<QPushButton*>(w));
        QCOMPARE(qobject_cast<QPushButton*>(w)->text(), caption);
        return;
    }
    QVERIFY(qobject_cast<QLineEdit*>(w));
    QCOMPARE(qobject_cast<QLineEdit*>(w)->maxLength(), c.limit);
    if (!c.caption)
        return;
    int labels = 0;
    // The font is checked on each visible match and the count afterwards, so a missing label and a
    // surplus one both fail.
    for (QLabel* l : e.w->findChildren<QLabel*>())
        if (l->text() == caption && l->isVisible()) {
            ++labels;
            QCOMPARE(l->font().bold(), c.bold);
        }
    QCOMPARE(labels, c.labels);
}

void TstSequentialEditors::browsingShowsEveryRecordAndLeavesTheStoredBytes()
{
    QFETCH(int, kind);
    Editor e(kinds()[static_cast<std::size_t>(kind)]);
    const std::vector<Row> before = e.rows();
    QVERIFY(before.size() >= 5);
    // Stored as no editor writes it (NUL padding), so a rewrite would show.
    const bool typesText = std::any_of(e.k.fields.begin(), e.k.fields.end(),
                                       [](const Field& f) { return f.typed && f.as == Field::Text; });
    QVERIFY(!typesText || normalized(e.k, before.front()) != before.front());

    // Counts how often the first text was met, so that the pair cannot pass merely because that
    // record never came up in the walk.
    int together = 0;
    const auto check = [&](const Row& row) {
        e.compareShown(row);
        if (!e.k.seenTogether.empty() &&
            e.text(e.k.seenTogether[0].first) == QLatin1String(e.k.seenTogether[0].second)) {
            ++together;
            QCOMPARE(e.text(e.k.seenTogether[1].first), QString::fromLatin1(e.k.seenTogether[1].second));
        }
    };
    const std::string file = e.k.fileName;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (i > 0)
            e.click("cmdNext");
        check(before[i]);
    }
    // One step past the end gives the end-of-file message and has to leave the last record in the
    // boxes.
    e.click("cmdNext");
    QCOMPARE(e.messages(),
             std::vector<std::string>{"cmdNext_Click, BGETNEXT, " + file + ", Error: " + kEndOfFile});
    e.compareShown(before.back());
    // The test decrements before the body runs, so with five records the body sees 3, 2, 1 and 0.
    // The last record is skipped because it is already shown, and the unsigned index stops without
    // wrapping.
    for (std::size_t i = before.size() - 1; i-- > 0;) {
        e.click("cmdPrevious");
        check(before[i]);
    }
    e.click("cmdPrevious");
    // Messages add up over the test, so the one from the forward walk is still first in the list.
    QCOMPARE(e.messages().size(), std::size_t(2));
    QCOMPARE(e.messages()[1], "cmdPrevious_Click, BGETPREVIOUS, " + file + ", Error: " + kEndOfFile);
    e.compareShown(before.front());
    QVERIFY(e.k.seenTogether.empty() || together > 0);
    // Every record was saved on the way and is as it was.
    QCOMPARE(e.rows(), before);
}

void TstSequentialEditors::insert_data()
{
    addEntryRows("insert", &Sequential::inserts, &InsertCase::tag);
}

void TstSequentialEditors::insert()
{
    QFETCH(int, kind);
    QFETCH(int, insert);
    Editor e(kinds()[static_cast<std::size_t>(kind)]);
    const InsertCase& c = e.k.inserts[static_cast<std::size_t>(insert)];
    if (e.k.insertAt)
        e.goTo(e.k.insertAt);
    const QString key = e.key();
    const std::vector<Row> before = e.rows();
    // Both this row and the full list are taken before typing, so they hold the stored bytes,
    // while `saved` holds what the edit should turn them into.
    const Row shownBefore = e.rowShown();
    const Row saved = e.typeTheEdit();
    for (const std::string& answer : c.answers)
        e.t.prompter().answerInput(answer);
    e.click("cmdInsert");

    // The questions up to the first one cancelled.
    const auto cancelled = std::find(c.answers.begin(), c.answers.end(), std::string());
    // The cancelled question was itself asked, hence the plus one. Answers "Bob" and "" give an
    // index of 1 and two questions; "" and "" give an index of 0 and one. With no cancel the index
    // is the number of answers, and the minimum caps it at the number of questions.
    const std::size_t asked =
        std::min(e.k.questions.size(), static_cast<std::size_t>(cancelled - c.answers.begin()) + 1);
    const auto& shown = e.t.prompter().shown;
    QVERIFY(!shown.empty());
    // The first prompt has to be a question: a message in front of it would mean that saving the
    // edited record had failed.
    QCOMPARE(shown.front().kind, Kind::Input);
    std::vector<ScriptedPrompter::Shown> inputs;
    std::copy_if(shown.begin(), shown.end(), std::back_inserter(inputs),
                 [](const auto& s) { return s.kind == Kind::Input; });
    QCOMPARE(inputs.size(), asked);
    for (std::size_t i = 0; i < asked; ++i) {
        QCOMPARE(inputs[i].text, std::string(e.k.questions[i].text));
        QCOMPARE(inputs[i].title, std::string(e.k.questions[i].title));
        QCOMPARE(inputs[i].defaultValue, std::string(e.k.questions[i].offered));
    }
    std::vector<std::string> expected;
    if (!c.message.empty())
        expected.push_back(c.message);
    QCOMPARE(e.messages(), expected);

    // The shown record was saved before the questions, whatever became of
    // the insert; every other one is as it was.
    std::vector<Row> want = before;
    const auto was = std::find(want.begin(), want.end(), shownBefore);
    QVERIFY(was != want.end());
    *was = saved;
    // Patched onto the saved row, not the one from before typing, because the new record copies
    // the shown one with its fresh edit in it.
    const Row made = patched(saved, c.made);
    if (!c.made.empty())
        want.push_back(made);
    const std::vector<Row> after = e.rows();
    QCOMPARE(sorted(after), sorted(want));

    if (c.made.empty()) {
        // An insert that made nothing leaves the window on the old record with the edit still in
        // its box.
        QCOMPARE(e.key(), key);
        QCOMPARE(e.text(e.k.typedBox), QString::fromLatin1(e.k.typedText));
        // Moving on saves the shown record again: nothing typed into the
        // questions reaches it.
        e.click("cmdNext");
        QCOMPARE(e.rows(), after);
        QCOMPARE(e.messages(), expected);
        return;
    }
    // The new record is shown whole, and saves.
    e.compareShown(made);
    e.click("cmdSave");
    QVERIFY(e.messages().empty());
    QCOMPARE(e.key(), e.keyOf(made));
}

void TstSequentialEditors::remove_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("yes");
    for (std::size_t i = 0; i < kinds().size(); ++i)
        for (const bool yes : {false, true})
            QTest::addRow("%s, %s", kinds()[i].form, yes ? "yes" : "no") << static_cast<int>(i) << yes;
}

void TstSequentialEditors::remove()
{
    QFETCH(int, kind);
    QFETCH(bool, yes);
    Editor e(kinds()[static_cast<std::size_t>(kind)]);
    const std::vector<Row> before = e.rows();
    e.goToMiddle();
    const QString shown = e.key();
    // After a delete the window is expected on the first record, so starting from that record
    // would not show whether it moved.
    QVERIFY(shown != QString::fromLatin1(e.k.firstKey));
    if (yes)
        e.t.prompter().answerYes();
    else
        e.t.prompter().answerNo();
    e.click("cmdDelete");
    QCOMPARE(e.t.prompter().texts(Kind::Question),
             std::vector<std::string>{"Delete this record from database?"});
    const auto asked = std::find_if(e.t.prompter().shown.begin(), e.t.prompter().shown.end(),
                                    [](const auto& s) { return s.kind == Kind::Question; });
    QCOMPARE(asked->title, std::string("Delete Record?"));
    const std::vector<Row> after = e.rows();
    QCOMPARE(after.size(), before.size() - (yes ? 1 : 0));
    if (yes) {
        // Exactly the shown record is gone; every other is kept byte for byte.
        const auto gone = std::mismatch(before.begin(), before.end(), after.begin(), after.end()).first;
        QVERIFY(gone != before.end());
        QVERIFY(std::equal(gone + 1, before.end(), after.begin() + (gone - before.begin())));
        QVERIFY(std::find(after.begin(), after.end(), *gone) == after.end());
        QCOMPARE(e.keyOf(*gone), shown);
    } else {
        QCOMPARE(after, before);
    }
    // Declining leaves the window where it was; agreeing takes it to the first record.
    QCOMPARE(e.key(), yes ? QString::fromLatin1(e.k.firstKey) : shown);
    QVERIFY(e.messages().empty());
}

void TstSequentialEditors::discardRestoresStoredValues_data()
{
    QTest::addColumn<int>("kind");
    // Kinds without a Discard button get no row, which leaves the bankbook out.
    for (std::size_t i = 0; i < kinds().size(); ++i)
        if (kinds()[i].discard)
            QTest::newRow(kinds()[i].form) << static_cast<int>(i);
}

void TstSequentialEditors::discardRestoresStoredValues()
{
    QFETCH(int, kind);
    Editor e(kinds()[static_cast<std::size_t>(kind)]);
    e.goToMiddle();
    const std::vector<Row> before = e.rows();
    const Row row = e.rowShown();
    // Changes each typed box, so that a box Discard forgot to restore would show. The file must be
    // unchanged too, since saving the scratch text first and reloading would not be a discard.
    for (const Field& f : e.k.fields)
        if (f.typed)
            e.type(f.box, QStringLiteral("1234 scratch"));
    e.click("cmdDiscard");
    e.compareShown(row);
    QCOMPARE(e.rows(), before);
    QVERIFY(e.messages().empty());
}

void TstSequentialEditors::recordGoneBehindTheWindow()
{
    QFETCH(int, kind);
    Editor e(kinds()[static_cast<std::size_t>(kind)]);
    e.goToMiddle();
    const QString key = e.key();
    // Taken before the edit and without the record about to go. The file must equal this list to
    // the end, so neither the typed text nor the deleted record may come back through a later
    // save.
    std::vector<Row> rest = e.rows();
    const auto gone = std::find(rest.begin(), rest.end(), e.rowShown());
    QVERIFY(gone != rest.end());
    rest.erase(gone);
    e.typeTheEdit();
    e.removeShownBehindTheWindow();
    const std::string file = e.k.fileName;

    // Each step that saves first stops: the edit stays, nothing moves.
    MainWindow& mw = e.t.mainWindow();
    for (const char* step : e.k.stopsWhenGone) {
        if (std::strcmp(step, "close") == 0) {
            QVERIFY(!mw.closeWindow(e.form()));
            QCOMPARE(mw.window(e.form()), e.w);
            continue;
        }
        // The goto names the first record, not the shown one, so if the step went through, the key
        // compared below would have changed.
        if (std::strcmp(step, "cmdGoto") == 0)
            e.type("txtGoto", QString::fromLatin1(e.k.firstKey));
        e.click(step);
    }
    // One message for each step tried, and the same text for them all: the failure comes from the
    // save that precedes the step and not from the step itself.
    QCOMPARE(e.messages(),
             std::vector<std::string>(e.k.stopsWhenGone.size(),
                                      "Save Error, BGETEQUAL, " + file + ", Error: " + kNotFound));
    // cmdInsert must stop before its first question, so no input prompt may have appeared.
    QVERIFY(e.t.prompter().texts(Kind::Input).empty());
    QCOMPARE(e.key(), key);
    QCOMPARE(e.text(e.k.typedBox), QString::fromLatin1(e.k.typedText));
    QCOMPARE(e.rows(), rest);

    // Discard drops the edit; with the record gone there is nothing left to
    // save, so moving and closing go through.
    e.t.prompter().clear();
    std::vector<std::string> expected;
    if (e.k.discard) {
        e.click("cmdDiscard");
        expected.push_back("cmdGoto_Click(), BGETEQUAL, " + file + ", Error: " + kNotFound);
        QCOMPARE(e.messages(), expected);
    }
    e.click("cmdFirst");
    QCOMPARE(e.key(), e.keyOf(rest.front()));
    QVERIFY(mw.closeWindow(e.form()));
    QCOMPARE(e.messages(), expected);
    QCOMPARE(e.rows(), rest);
}

void TstSequentialEditors::closingSaves_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("how");
    for (std::size_t i = 0; i < kinds().size(); ++i) {
        const char* const ways[][2] = {
            {"close box", "close"}, {"menu opens it afresh", "menu"}, {"every window closed", "unload"}};
        for (const auto& way : ways)
            QTest::addRow("%s, %s", kinds()[i].form, way[0])
                << static_cast<int>(i) << QString::fromLatin1(way[1]);
    }
}

void TstSequentialEditors::closingSaves()
{
    QFETCH(int, kind);
    QFETCH(QString, how);
    Editor e(kinds()[static_cast<std::size_t>(kind)]);
    e.goToMiddle();
    // The shown record is found in this list before typing and its entry replaced by the edited
    // row, so the later comparison proves that the edit was stored and that no other record
    // changed.
    std::vector<Row> want = e.rows();
    const auto shown = std::find(want.begin(), want.end(), e.rowShown());
    QVERIFY(shown != want.end());
    *shown = e.typeTheEdit();
    MainWindow& mw = e.t.mainWindow();
    if (how == QLatin1String("close"))
        QVERIFY(mw.closeWindow(e.form()));
    else if (how == QLatin1String("menu"))
        e.open();
    else
        mw.UnloadAllExcept(QStringLiteral("none"));
    QCOMPARE(e.rows(), want);
    QVERIFY(e.messages().empty());
    // Opening from the menu leaves a window, back on the first record and no longer on the edited
    // one; the other two ways must leave none.
    if (how == QLatin1String("menu"))
        QCOMPARE(e.key(), QString::fromLatin1(e.k.firstKey));
    else
        QVERIFY(!mw.window(e.form()));
}

void TstSequentialEditors::emptyFile()
{
    QFETCH(int, kind);
    Editor e(kinds()[static_cast<std::size_t>(kind)]);
    // Closed before the records are deleted, because closing saves the shown record and would
    // otherwise look for one that is already gone.
    e.t.mainWindow().closeWindow(e.form());
    DatFile& f = e.game().file(e.k.file);
    // Reads the first record again after each delete until none is left. A failed delete makes
    // QCOMPARE return from the test, so the loop cannot go on forever.
    while (f.call(e.game().recordManager(), op::GetFirst) == status::Ok)
        QCOMPARE(test::writeUnannounced(e.game().recordManager(), f, op::Delete), status::Ok);
    // Drops whatever the set-up produced, so the messages counted from here come from the empty
    // file.
    e.t.prompter().clear();

    e.open();
    const std::string file = e.k.fileName;
    QCOMPARE(e.messages(),
             std::vector<std::string>{"Load" + file + ", BGETFIRST, " + file + ", Error: " + kEndOfFile});
    QVERIFY(e.w->isVisible());
    QCOMPARE(e.key(), QString());
    e.click("cmdNext");
    const auto shown = e.messages();
    QCOMPARE(shown.size(), std::size_t(2));
    // Just the start of the message is fixed, down to "Error: "; the test leaves open which error
    // a Next on an empty file reports.
    QVERIFY(QString::fromStdString(shown[1]).startsWith(
        QString::fromStdString("cmdNext_Click, BGETNEXT, " + file + ", Error: ")));
    // Nothing is shown, so nothing is saved on the way out.
    QVERIFY(e.t.mainWindow().closeWindow(e.form()));
    QCOMPARE(e.messages().size(), std::size_t(2));
}

void TstSequentialEditors::screenshot()
{
    QFETCH(int, kind);
    Editor e(kinds()[static_cast<std::size_t>(kind)]);
    e.goToMiddle();
    // Taken of the frame, so the title bar is in the picture, and on a middle record, so the boxes
    // show the demo's data and not the records that setUp changed or added.
    GVT_VERIFY_SCREENSHOT(*e.frame(), e.form());
}

GVT_WINDOW_TEST(TstSequentialEditors)
#include "tst_sequentialeditors.moc"
