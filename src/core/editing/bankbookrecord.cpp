/*
 * Builds bankbook keys and new bankbook records, and sets up the Bank editor with them. An insert
 * asks for a name and a shop, fills a separate record and writes it into the file's buffer,
 * leaving the shown record as it was.
 */
#include "core/editing/bankbookrecord.h"

#include "core/base/charset.h"
#include "core/base/codecs.h"
#include "core/base/outcome.h"
#include "core/base/runtimeerror.h"
#include "core/game/game.h"

#include <algorithm>
#include <string>

namespace gvt {

namespace {

constexpr std::size_t KeyLength = 36;
constexpr std::size_t NameLength = 30;

// The unnamed 2-byte field follows the name.
int unnamedField(const WorkingRecord& rec)
{
    // Found by position, as it has no name to look up; this relies on the layout listing it
    // directly after BBS Name.
    return rec.layout().at("BBS Name") + 1;
}

} // namespace

KeyBuffer bankbookKey(const WorkingRecord& bankbook)
{
    KeyBuffer key{};
    // Copies the stored bytes unchanged, so the record must hold at least 36.
    std::copy_n(bankbook.bytes().begin(), KeyLength, key.begin());
    return key;
}

void makeNewBankbook(WorkingRecord& out, std::string_view name, std::string_view shopAnswer,
                     std::int32_t unnamed, Outcome* outcome)
{
    const std::int32_t shop = u32Store(leadingValue(shopAnswer), outcome);
    // The shop must fit a signed 16-bit number: 32767 passes and 32768 throws. The check comes
    // before the record is cleared, so a refused shop leaves it untouched.
    if (shop < -32768 || shop > 32767)
        throw RuntimeError(rterr::Overflow);
    std::fill(out.bytes().begin(), out.bytes().end(), 0);
    out.setText("BBS Name", name.substr(0, NameLength));
    out.setInteger(unnamedField(out), unnamed);
    out.setInteger("Shop Number", shop);
    out.setInteger("Amount", 1);
}

SequentialKind bankbookEditorKind()
{
    SequentialKind k;
    k.file = FileId::Bank;
    k.texts = sequentialTexts("LoadBank", "Bank");
    k.shownKey = [](const SequentialView&, const WorkingRecord& shown) { return bankbookKey(shown); };
    k.saveButtonRefetches = false;
    k.missingRecordEndsShown = true;
    k.prepareInsert = [](Game& game, const SequentialView&) {
        Prompter& p = game.prompter();
        const std::string name =
            p.input("Enter *BBS Name*\r\n\r\nNOTE: Enter it EXACTLY, Case Sensitive!", "Bank Insert", "");
        if (name.empty())
            return InsertPlan{};
        const std::string shop = p.input("Enter Shop (bank) Number", "Bank Insert", "8");
        if (shop.empty())
            return InsertPlan{};
        WorkingRecord fresh(layoutOf(RecordKind::Bankbook));
        const WorkingRecord& shown = game.record(RecordKind::Bankbook);
        Outcome stored;
        // Only the unnamed field is carried over from the shown bankbook; the name and shop come
        // from the prompts, the amount starts at 1 and the remaining bytes are zero.
        makeNewBankbook(fresh, utf8ToBytes(name), shop, shown.integer(unnamedField(shown)), &stored);
        stored.showTo(p);
        fresh.toRow(game.file(FileId::Bank).buffer.data());
        return InsertPlan{true, std::nullopt};
    };
    return k;
}

} // namespace gvt
