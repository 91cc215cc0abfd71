/*
 * Checks how textblock text is turned into its stored form, how a row's key is laid out, and how
 * an editor session moves over the rows of a demo game. The codec tests call the encoding
 * functions directly. The session tests type into TextblockView, which takes the place of real
 * controls: the session fills it through showRecord and collects the edits through copyToRecord
 * when a move saves. Results are then read back from the file by key, so the checks see what was
 * written and not what the view still holds.
 */
#include "core/base/runtimeerror.h"
#include "core/demo/demoworld.h"
#include "core/editing/sequentialsession.h"
#include "core/editing/sequentialview.h"
#include "core/editing/textblockrecord.h"
#include "core/game/game.h"
#include "core/records/textblockcodec.h"
#include "core/settings/settings.h"
#include "core/storage/status.h"
#include "support/scriptedprompter.h"
#include "testsupport.h"
#include "toolfixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

using namespace gvt;

TEST(TextblockCodec, StoredFormRaisesEveryCodeBy32)
{
    EXPECT_EQ(encodeTextblock(""), std::string(2000, '\0'));
    EXPECT_EQ(decodeTextblock(std::string(2000, '\0')), "");

    // Traced: 'A' is 65 and becomes 97 'a', escape 27 becomes 59 ';', '[' 91 becomes 123 '{' and
    // '1' 49 becomes 81 'Q'. 0xDF is the highest code that still fits a byte once raised.
    const std::string text = std::string("A\x1b[1;31m\r\n\n\r") + '\x80' + '\xDF';
    const std::string stored = encodeTextblock(text);
    EXPECT_EQ(stored.substr(0, 4), std::string("a;{Q"));
    EXPECT_EQ(static_cast<unsigned char>(stored[text.size() - 1]), 255); // 223 + 32
    EXPECT_EQ(stored[text.size()], '\0');
    EXPECT_EQ(decodeTextblock(stored), text);

    // Characters above 223 have no stored form and are dropped.
    EXPECT_EQ(decodeTextblock(encodeTextblock(std::string("a\xE0\xFF") + "b")), "ab");

    // Decoding skips bytes below 32 wherever they stand and stops at a 32.
    EXPECT_EQ(decodeTextblock(std::string("\x01"
                                          "a\x1F"
                                          "b",
                                          4) +
                              std::string(1996, '\0')),
              "AB");
    // The blank is byte 32, which would decode to code 0, so it ends the text and the letters
    // after it are lost.
    EXPECT_EQ(decodeTextblock("ab cd" + std::string(1995, '\0')), "AB");
}

TEST(TextblockCodec, AtMost1999CharactersAfterTheDropping)
{
    // 1999 characters leave the last of the 2000 bytes as the closing zero.
    const std::string full(1999, 'x');
    const std::string stored = encodeTextblock(full);
    EXPECT_EQ(stored.size(), 2000U);
    EXPECT_EQ(stored.find('\0'), 1999U);
    EXPECT_EQ(decodeTextblock(stored), full);
    // The input is 2001 characters long, but the limit counts what is left after the two without a
    // stored form are dropped, which is 1999.
    EXPECT_EQ(encodeTextblock(full + "\xF0\xF1").substr(0, 1999), stored.substr(0, 1999));
    try {
        encodeTextblock(full + "y");
        FAIL() << "2000 characters were encoded";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), rterr::Overflow);
    }
}

TEST(TextblockCodec, KeyIsPartFillerNumber)
{
    // Part 1 takes the first two bytes, low byte first; 14 filler bytes follow; number 17 (0x11)
    // starts at byte 16. The explicit length 20 keeps the zero bytes inside the expected string.
    const auto key = textblockKeyBytes(TextblockFiller, 1, 17);
    const std::string expected(
        "\x01\x00\x63\x20\x63\x6C\x00\x00\x73\x0D\x00\x00\x00\x00\x00\x00\x11\x00\x00\x00", 20);
    EXPECT_EQ(std::string(key.begin(), key.end()), expected);
    // 32767 is 0x7FFF, so bytes 16 and 17 hold FF 7F. One more is refused with an exception and
    // does not wrap to a negative number.
    const auto high = textblockKeyBytes(TextblockFiller, 0, 32767);
    EXPECT_EQ(high[16], 0xFF);
    EXPECT_EQ(high[17], 0x7F);
    EXPECT_EQ(high[18], 0);
    EXPECT_THROW(textblockKeyBytes(TextblockFiller, 0, 32768), RuntimeError);
    EXPECT_THROW(textblockKeyBytes(TextblockFiller, 40000, 1), RuntimeError);
}

namespace {

// The Textblock editor's controls: number, part, link, text and the goto boxes.
class TextblockView : public SequentialView {
  public:
    void showRecord(const WorkingRecord& r) override
    {
        number = std::to_string(r.integer("Number"));
        part = std::to_string(r.integer("Part"));
        link = std::to_string(r.integer("LinkTo"));
        text = decodeTextblock(r.text("Data"));
        ++shows;
    }
    void copyToRecord(WorkingRecord& r) override { storeTextblockEdits(r, link, text); }
    std::string fieldText(std::string_view f) const override
    {
        if (f == "Number")
            return number;
        if (f == "Part")
            return part;
        if (f == "LinkTo")
            return link;
        if (f == TextblockGotoBlock)
            return gotoBlock;
        if (f == TextblockGotoPart)
            return gotoPart;
        return {};
    }
    std::string gotoText() const override { return {}; }

    std::string number, part, link, text, gotoBlock = "0", gotoPart = "0";
    int shows = 0;
};

class TextblockSessionTest : public test::DemoGameFixture {
  protected:
    TextblockView view;
    std::unique_ptr<SequentialSession> session;

    void SetUp() override
    {
        DemoGameFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // a session would be built on a game that did not come up.
        if (HasFatalFailure())
            return;
        session = std::make_unique<SequentialSession>(*game, textblockEditorKind(*game), view);
        session->load();
    }

    // A row is 2024 bytes: the 20 key bytes, 4 more, and the stored text from byte 24. Any status
    // but Ok gives nullopt, so an empty result alone does not tell a missing row from a failed
    // read.
    std::optional<std::string> stored(int part, int number)
    {
        DatFile& f = game->file(FileId::Textblock);
        const KeyBuffer key = textblockKey(*game, part, number);
        if (f.call(game->recordManager(), op::GetEqual, key.data(), 255) != status::Ok)
            return std::nullopt;
        return std::string(reinterpret_cast<const char*>(f.buffer.data()), 2024);
    }

    void go(const std::string& block, const std::string& part)
    {
        view.gotoBlock = block;
        view.gotoPart = part;
        session->gotoRecord();
    }
};

} // namespace

TEST_F(TextblockSessionTest, MovesSaveAndFailuresShowTheRowAgain)
{
    ASSERT_TRUE(session->recordShown());
    go("10", "1");
    EXPECT_EQ(view.number, "10");
    EXPECT_EQ(view.part, "1");
    view.text = "\x1b[1;31mHi\r\nthere\nand\rmore";
    session->next();
    EXPECT_EQ(decodeTextblock(stored(1, 10)->substr(24)), "\x1b[1;31mHi\r\nthere\nand\rmore");

    // The move before this one had already gone on to number 20, so the failed search must show 20
    // again and not 10.
    go("9999", "0");
    EXPECT_EQ(prompter.messages(), std::vector<std::string>{"Record not found."});
    // Rows go by part, then number: the row it left, read again.
    EXPECT_EQ(view.number, "20");
    EXPECT_EQ(view.part, "1");

    prompter.clear();
    session->last();
    session->next();
    EXPECT_EQ(prompter.messages(), std::vector<std::string>{"You are at the last record!"});
    session->first();
    prompter.clear();
    session->previous();
    EXPECT_EQ(prompter.messages(), std::vector<std::string>{"You are at the first record!"});

    prompter.clear();
    // 9999 fits a 16-bit number and is merely not found; 70000 does not fit, so it is reported as
    // an overflow instead.
    go("70000", "0");
    EXPECT_EQ(prompter.messages(),
              std::vector<std::string>{"Error 6, Overflow -- One of your values is too large"});
}

TEST_F(TextblockSessionTest, TooLongTextStopsTheMoveAndWritesNothing)
{
    go("5", "0");
    const std::string before = *stored(0, 5);
    // One character over the 1999 limit. The move must end before the write: the view keeps the
    // number and the long text, and the row in the file stays as read above.
    view.text = std::string(2000, 'x');
    prompter.clear();
    session->next();
    EXPECT_EQ(prompter.messages(),
              std::vector<std::string>{"Error 6, Overflow -- One of your values is too large"});
    EXPECT_EQ(view.number, "5");
    EXPECT_EQ(view.text, std::string(2000, 'x'));
    EXPECT_EQ(*stored(0, 5), before);
}

TEST_F(TextblockSessionTest, InsertAsksNumberAndPartAndRefusesADuplicate)
{
    go("5", "0");
    prompter.answerInput("5");
    prompter.answerInput("2");
    session->insert();
    EXPECT_EQ(view.number, "5");
    EXPECT_EQ(view.part, "2");
    EXPECT_EQ(view.text, "");
    const std::string row = *stored(2, 5);
    EXPECT_EQ(row.substr(2, 14), std::string(reinterpret_cast<const char*>(TextblockFiller.data()), 14));
    // After the 20 key bytes a new row is all zero: 4 bytes and 2000 of empty text.
    EXPECT_EQ(row.substr(20), std::string(2004, '\0'));
    const auto inputs = prompter.texts(ScriptedPrompter::Kind::Input);
    EXPECT_EQ(inputs, (std::vector<std::string>{"New TextBlock Number", "New TextBlock Part Number"}));
    EXPECT_EQ(prompter.shown[0].defaultValue, "6");
    EXPECT_EQ(prompter.shown[1].defaultValue, "0");

    prompter.clear();
    // Number 5, part 0 is the row the test started from, so this insert collides; the view stays
    // on part 2, the row just added.
    prompter.answerInput("5");
    prompter.answerInput("0");
    session->insert();
    ASSERT_EQ(prompter.messages().size(), 1U);
    EXPECT_EQ(prompter.messages()[0].rfind("Insert, Error: Duplicate Record (5)", 0), 0U);
    EXPECT_EQ(view.part, "2");

    prompter.clear();
    prompter.answerInput("77");
    // An empty answer to the part question ends the insert, and no row for 77 may appear.
    prompter.answerInput("");
    session->insert();
    EXPECT_FALSE(stored(0, 77));
}

TEST_F(TextblockSessionTest, DeleteAsksFirstThenDeletesTheShownRow)
{
    go("7", "0");
    prompter.answerNo();
    session->remove();
    EXPECT_TRUE(stored(0, 7));
    prompter.answerYes();
    session->remove();
    EXPECT_FALSE(stored(0, 7));
    EXPECT_EQ(
        prompter.texts(ScriptedPrompter::Kind::Question),
        (std::vector<std::string>{"Delete this record from database?", "Delete this record from database?"}));
    EXPECT_EQ(view.number, "1");
}
