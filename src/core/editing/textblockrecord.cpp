/*
 * Supplies what the textblock editor needs from the sequential session: its keys, message texts,
 * goto and insert. A key is 20 bytes with 14 filler bytes from offset 2, widened with zeros to a
 * KeyBuffer. Keys for a typed part and number take the filler from the game's key buffer, while
 * the key of a shown row is copied from the row itself.
 */
#include "core/editing/textblockrecord.h"

#include "core/base/codecs.h"
#include "core/base/prompter.h"
#include "core/editing/sequentialview.h"
#include "core/game/game.h"
#include "core/records/textblockcodec.h"

#include <algorithm>
#include <string>

namespace gvt {

namespace {

std::array<std::uint8_t, 14> fillerOf(Game& game)
{
    std::array<std::uint8_t, 14> filler{};
    // Skips the two bytes in front of the filler; the game's buffer must hold at least 16 bytes.
    std::copy_n(game.textblockKey().begin() + 2, filler.size(), filler.begin());
    return filler;
}

KeyBuffer widen(const std::array<std::uint8_t, 20>& key)
{
    KeyBuffer out{};
    std::copy(key.begin(), key.end(), out.begin());
    return out;
}

} // namespace

KeyBuffer textblockKey(Game& game, std::int64_t part, std::int64_t number)
{
    return widen(textblockKeyBytes(fillerOf(game), part, number));
}

KeyBuffer shownTextblockKey(const WorkingRecord& shown)
{
    KeyBuffer key{};
    // The record begins with its key, so the bytes are copied rather than rebuilt from fields. A
    // shorter record leaves the rest zero.
    std::copy_n(shown.bytes().begin(), std::min<std::size_t>(20, shown.bytes().size()), key.begin());
    return key;
}

void storeTextblockEdits(WorkingRecord& record, std::optional<std::string_view> linkText,
                         std::optional<std::string_view> text)
{
    // Both converted before either is stored: a link that does not fit changes neither.
    const std::int32_t link = linkText ? leadingInt32(*linkText) : 0;
    const std::string stored = text ? encodeTextblock(*text) : std::string();
    if (linkText)
        record.setInteger("LinkTo", link);
    if (text)
        record.setText("Data", stored);
}

KeyBuffer textblockLinkKey(Game& game, const SequentialView& view)
{
    return textblockKey(game, 0, leadingInt32(view.fieldText("LinkTo")));
}

SequentialKind textblockEditorKind(Game& game)
{
    SequentialKind k;
    k.file = FileId::Textblock;
    SequentialTexts& t = k.texts;
    t.load = "GETFIRST Textblock, Error: ";
    t.first = "GETFIRST Textblock, Error: ";
    t.last = "GETLAST Textblock, Error: ";
    // The two routine names are the game tools' own, wrong as they look.
    t.previous = "cmdNext_Click, BGETPREVIOUS, Textblock, Error: ";
    t.next = "Next_Click, BGETNEXT, Textblock, Error: ";
    t.gotoFetch = "Goto Error: ";
    t.saveFetch = "Error getting current record.";
    t.saveUpdate = "Save Error: ";
    t.insert = "Insert, Error: ";
    t.remove = "Delete Error: ";
    t.gotoNotFound = "Record not found.";
    t.atFirst = "You are at the first record!";
    t.atLast = "You are at the last record!";
    t.reshowFailed = "Error going to previously viewed record, close and open the textblock form.";
    k.saveBeforeDelete = false;
    // The view is ignored, so nothing typed into the controls can change which row is saved or
    // deleted.
    k.shownKey = [](const SequentialView&, const WorkingRecord& shown) { return shownTextblockKey(shown); };
    // Holds the game by reference, so the returned kind must not outlive it.
    k.gotoKey = [&game](const SequentialView& view) {
        return textblockKey(game, leadingInt32(view.fieldText(TextblockGotoPart)),
                            leadingInt32(view.fieldText(TextblockGotoBlock)));
    };
    k.prepareInsert = [](Game& g, const SequentialView& view) {
        Prompter& p = g.prompter();
        // Widened before adding: a shown number of 2147483647 suggests 2147483648 instead of
        // overflowing.
        const long long next = static_cast<long long>(leadingInt32(view.fieldText("Number"))) + 1;
        const std::string number = p.input("New TextBlock Number", "Insert", std::to_string(next));
        // An empty answer ends the insert, since a default InsertPlan has proceed false.
        if (number.empty())
            return InsertPlan{};
        const std::string part = p.input("New TextBlock Part Number", "Insert", "0");
        if (part.empty())
            return InsertPlan{};
        WorkingRecord& rec = g.record(RecordKind::Textblock);
        // Built aside from the layout alone, so the new row takes no link or text from the shown
        // one, and a number that cannot be converted or stored leaves the working record
        // untouched.
        WorkingRecord fresh(rec.layout());
        fresh.setInteger("Part", leadingInt32(part));
        fresh.setInteger("Number", leadingInt32(number));
        // The same filler that textblockKey uses, so Goto can find the new row by its part and
        // number.
        std::copy_n(g.textblockKey().begin() + 2, 14, fresh.bytes().begin() + 2);
        rec = fresh;
        // The session's Insert sends the file's row buffer, so the record has to be packed into it
        // before returning.
        g.recordToRow(FileId::Textblock);
        return InsertPlan{true, std::nullopt};
    };
    return k;
}

} // namespace gvt
