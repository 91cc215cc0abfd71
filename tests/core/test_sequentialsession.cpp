/*
 * Tests of the editing session that steps through a file record by record, and of the functions
 * that build record keys and new bankbooks. A FieldView plays the editor window: the session fills
 * its controls from the current record, the test types over them, and the next move copies them
 * back into the record and updates the file before another record is shown. The tests then read
 * the demo game's message file directly, so that what the controls show can be compared with what
 * was really stored.
 */
#include "core/base/outcome.h"
#include "core/base/runtimeerror.h"
#include "core/demo/demoworld.h"
#include "core/editing/actionrecord.h"
#include "core/editing/bankbookrecord.h"
#include "core/editing/messagerecord.h"
#include "core/editing/sequentialsession.h"
#include "core/editing/sequentialview.h"
#include "core/game/game.h"
#include "core/records/shownas.h"
#include "core/settings/settings.h"
#include "core/storage/status.h"
#include "support/scriptedprompter.h"
#include "testsupport.h"
#include "toolfixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

using namespace gvt;

namespace {

// Takes exactly n bytes of the key, zeros included, so that it can be compared with strings that
// hold NULs. n must not exceed the size of the buffer.
std::string keyBytes(const KeyBuffer& key, std::size_t n)
{
    return std::string(reinterpret_cast<const char*>(key.data()), n);
}

// Controls as a map from field name to the stored bytes they show; only
// the fields listed as saved are copied back.
class FieldView : public SequentialView {
  public:
    struct Bound {
        ShownAs as;
        bool saved;
    };
    explicit FieldView(std::map<std::string, Bound> bound) : m_bound(std::move(bound)) {}

    // Overwrites the control of every bound field, so text that was typed but not yet copied back
    // is gone after this.
    void showRecord(const WorkingRecord& record) override
    {
        for (const auto& [field, b] : m_bound)
            controls[field] = shownValue(record, record.layout().at(field), b.as);
    }
    void copyToRecord(WorkingRecord& record) override
    {
        // One Outcome gathers what all the conversions report, and it is shown once, after the
        // last saved field has been stored.
        Outcome found;
        for (const auto& [field, b] : m_bound)
            if (b.saved)
                storeTyped(record, record.layout().at(field), b.as, controls[field], found);
        found.showTo(*prompter);
    }
    std::string fieldText(std::string_view field) const override
    {
        // A lookup with find leaves the map alone, which a const method needs; a field without a
        // control reads as empty.
        const auto it = controls.find(std::string(field));
        return it == controls.end() ? std::string() : it->second;
    }
    std::string gotoText() const override { return gotoBox; }

    std::map<std::string, std::string> controls;
    std::string gotoBox;
    // Not owned. A test sets it before the first move, because copyToRecord dereferences it.
    Prompter* prompter = nullptr;

  private:
    std::map<std::string, Bound> m_bound;
};

class SequentialSessionTest : public test::DemoGameFixture {
  protected:
    // Looks the message up by key in the file itself, past the session and its view. The raw bytes
    // of the row are copied out, so two results can be compared byte for byte; any status but Ok
    // gives nullopt.
    std::optional<std::string> storedMessage(std::int32_t number)
    {
        DatFile& f = game->file(FileId::Message);
        const KeyBuffer key = messageKey(number);
        if (f.call(game->recordManager(), op::GetEqual, key.data(), 255) != status::Ok)
            return std::nullopt;
        return std::string(reinterpret_cast<const char*>(f.buffer.data()), 242);
    }
};

} // namespace

TEST(SequentialKeys, MessageKeyIsTheNumberLittleEndian)
{
    const KeyBuffer key = messageKey(0x01020304);
    // Four different byte values make the order visible: 0x01020304 is laid out as 04 03 02 01.
    // The length 5 is given because the literal holds a NUL, and the fifth byte checks that the
    // buffer is zero after the number.
    EXPECT_EQ(keyBytes(key, 5), std::string("\x04\x03\x02\x01\x00", 5));
    EXPECT_EQ(keyBytes(messageKey(-1), 4), std::string(4, '\xFF'));
}

TEST(SequentialKeys, ActionKeyIsTheCommandNulAndSpacesTo30)
{
    // The text, its NUL and the spaces fill 30 bytes: 3 + 1 + 26 for "bow". Byte 31 is already the
    // zero of the buffer. A command of 29 letters leaves room for the NUL but for no spaces.
    EXPECT_EQ(keyBytes(actionKey("bow"), 31), std::string("bow") + '\0' + std::string(26, ' ') + '\0');
    EXPECT_EQ(keyBytes(actionKey(""), 30), std::string(1, '\0') + std::string(29, ' '));
    EXPECT_EQ(keyBytes(actionKey(std::string(29, 'c')), 30), std::string(29, 'c') + '\0');
    // The field of a new record is one byte shorter than the key: 3 + 1 + 25 = 29.
    EXPECT_EQ(newActionField("bow"), std::string("bow") + '\0' + std::string(25, ' '));
    EXPECT_EQ(newActionField(std::string(28, 'c')), std::string(28, 'c') + '\0');
}

TEST(SequentialKeys, BankbookKeyIsTheLeading36Bytes)
{
    WorkingRecord book(layoutOf(RecordKind::Bankbook));
    // Each byte holds its position plus one, so key[35] must be 36, and a zero in key[36] instead
    // of 37 shows that the copy stopped there.
    for (std::size_t i = 0; i < book.bytes().size(); ++i)
        book.bytes()[i] = static_cast<std::uint8_t>(i + 1);
    const KeyBuffer key = bankbookKey(book);
    EXPECT_EQ(key[0], 1);
    EXPECT_EQ(key[35], 36);
    EXPECT_EQ(key[36], 0);
}

TEST(NewBankbook, ShopMustFitSixteenBits)
{
    struct Case {
        const char* answer;
        std::optional<std::int32_t> shop; // none: overflow
    };
    // The expected values are those of a 32-bit read followed by a 16-bit check: 4294967295 wraps
    // to -1, which fits, while 3000000000 wraps to -1294967296, which doesn't. Text that is no
    // number counts as 0.
    const Case cases[] = {
        {"8", 8},
        {"32767", 32767},
        {"32768", std::nullopt},
        {"-32768", -32768},
        {"-32769", std::nullopt},
        {"4294967295", -1},
        {"3000000000", std::nullopt},
        {"abc", 0},
    };
    for (const Case& c : cases) {
        WorkingRecord book(layoutOf(RecordKind::Bankbook));
        // A fill that no default would produce shows up even a partial write when the shop is
        // refused: the check has to come before the first field is set.
        book.bytes().assign(book.bytes().size(), 0xEE);
        const std::vector<std::uint8_t> untouched = book.bytes();
        if (!c.shop) {
            try {
                makeNewBankbook(book, "Bob", c.answer, 0, nullptr);
                ADD_FAILURE() << c.answer << " was taken";
            } catch (const RuntimeError& e) {
                EXPECT_EQ(e.number(), rterr::Overflow) << c.answer;
            }
            EXPECT_EQ(book.bytes(), untouched) << c.answer;
            continue;
        }
        // The name is three letters too long and must be cut to the 30 that the field holds.
        makeNewBankbook(book, std::string(33, 'N'), c.answer, 0x0102, nullptr);
        EXPECT_EQ(book.text("BBS Name"), std::string(30, 'N')) << c.answer;
        EXPECT_EQ(book.integer(1), 0x0102) << c.answer;
        EXPECT_EQ(book.integer("Shop Number"), *c.shop) << c.answer;
        EXPECT_EQ(book.integer("Amount"), 1) << c.answer;
    }
    WorkingRecord book(layoutOf(RecordKind::Bankbook));
    makeNewBankbook(book, "Bob", "8", 0, nullptr);
    // A short name is filled up with NULs, not with spaces: 3 + 27 = 30.
    EXPECT_EQ(book.text("BBS Name"), std::string("Bob") + std::string(27, '\0'));
}

TEST_F(SequentialSessionTest, FailedUpdateStopsTheMoveAndKeepsTheEdits)
{
    // An editor that saved its key field, fetching the record by the key it
    // showed: the update would change the key, which the file refuses.
    SequentialKind kind = messageEditorKind();
    kind.shownKey = [](const SequentialView&, const WorkingRecord& shown) {
        return messageKey(shown.integer("Number"));
    };
    FieldView view({{"Number", {ShownAs::Decimal, true}}, {"Line 1", {ShownAs::Text, true}}});
    view.prompter = &prompter;
    SequentialSession session(*game, kind, view);
    session.load();
    ASSERT_TRUE(session.recordShown());
    const std::string before = *storedMessage(1);
    view.controls["Number"] = "4000";
    view.controls["Line 1"] = "edited";

    // The move first saves: 4000 goes into the record, the record is fetched by the old number,
    // and the update fails on the changed key. The session then stays where it is and doesn't call
    // showRecord, which would wipe out the typed text.
    session.next();
    ASSERT_EQ(prompter.messages().size(), 1u);
    EXPECT_EQ(prompter.messages()[0], "cmd_Save, Error: " + statusText(status::NonModifiableKey));
    EXPECT_EQ(view.controls["Number"], "4000");
    EXPECT_EQ(view.controls["Line 1"], "edited");
    EXPECT_EQ(*storedMessage(1), before);
    EXPECT_FALSE(storedMessage(4000));
    // Closing tries the same save again, so it is refused too and brings the second message.
    EXPECT_FALSE(session.close());
    EXPECT_EQ(prompter.messages().size(), 2u);
}

TEST_F(SequentialSessionTest, AMoveSavesTheEditedFieldsAndShowsTheNextRecord)
{
    FieldView view({{"Number", {ShownAs::Decimal, false}}, {"Line 1", {ShownAs::Text, true}}});
    view.prompter = &prompter;
    SequentialSession session(*game, messageEditorKind(), view);
    session.load();
    ASSERT_TRUE(session.recordShown());
    const std::string first = view.controls["Number"];
    // The two trailing spaces must not survive: the first 12 stored bytes are the 10 letters, a
    // NUL and one space of the field's padding.
    view.controls["Line 1"] = "typed here  ";

    session.next();
    EXPECT_TRUE(prompter.messages().empty());
    EXPECT_NE(view.controls["Number"], first);
    WorkingRecord stored(layoutOf(RecordKind::Message));
    // The optional lives only until the end of this statement, so fromRow has to take the bytes
    // within it.
    stored.fromRow(reinterpret_cast<const std::uint8_t*>(storedMessage(std::stoi(first))->data()));
    EXPECT_EQ(stored.text("Line 1").substr(0, 12), std::string("typed here") + '\0' + ' ');

    // Going back fetches the record anew; the text without its trailing spaces shows that the
    // control was filled from the file and not left as typed.
    view.gotoBox = first;
    session.gotoRecord();
    EXPECT_EQ(view.controls["Number"], first);
    EXPECT_EQ(view.controls["Line 1"], "typed here");
}
