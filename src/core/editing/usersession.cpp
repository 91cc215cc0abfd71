#include "core/editing/usersession.h"

#include "core/base/charset.h"
#include "core/base/codecs.h"
#include "core/base/prompter.h"
#include "core/base/runtimeerror.h"
#include "core/editing/listkind.h"
#include "core/game/game.h"
#include "core/records/userrules.h"
#include "core/records/workingrecord.h"
#include "core/storage/status.h"

namespace gvt {

namespace usertext {
constexpr const char* CopyWarning = "Warning, this will have VERY unpredictable results with limited items, "
                                    "gangs, etc and should really only "
                                    "be used to transfer characters between BBS accounts (if that is even "
                                    "safe).\r\n\r\nAre you sure you want "
                                    "to continue?";
constexpr const char* CopyTitle = "Copy User";
constexpr const char* CopyPrompt =
    "Enter *BBS Name* to copy to (New or Existing)\r\n\r\nNOTE: Enter it EXACTLY, Case Sensitive!";
constexpr const char* CopyPromptTitle = "Copy user";
constexpr const char* FirstNamePrompt = "Enter New First Name (must be different)";
constexpr const char* FirstNameTitle = "Enter New First Name";
constexpr const char* CopyUpdateError = "Record was found but BUPDATE had an error: ";
constexpr const char* CopyInsertError = "Record wasn't found and BINSERT had an error: ";
constexpr const char* CopyFetchError = "BGETEQUAL Error: ";
constexpr const char* BlankAccount =
    "The BBS Name to copy to is empty once its spaces are removed, and names no account. Nothing was copied.";
} // namespace usertext

namespace {
// The invalid procedure call of a name too long for the key.
constexpr int InvalidCall = 5;
constexpr std::size_t FirstNameWidth = 10;

ListEntry keyed(const std::string& key)
{
    ListEntry e;
    e.key = key;
    return e;
}
} // namespace

UserSession::UserSession(Game& game, ListView& view) : ListSession(game, listkind::Users, view) {}

std::string UserSession::shownKey() const
{
    const int shown = shownIndex();
    return shown < 0 ? std::string() : entries()[static_cast<std::size_t>(shown)].key;
}

void UserSession::copy()
{
    if (!recordShown())
        return;
    if (!prompter().askYesNo(usertext::CopyWarning, usertext::CopyTitle))
        return;
    const std::string answer = prompter().input(usertext::CopyPrompt, usertext::CopyPromptTitle, "");
    if (answer.empty())
        return;
    // Spaces alone would make a key of NULs: a character no account owns.
    if (answer.find_first_not_of(" \t") == std::string::npos) {
        prompter().message(usertext::BlankAccount, MessageIcon::Warning);
        return;
    }
    // The values to copy are the window's: saved first, and a value that does
    // not fit stops the copy before anything is written.
    if (!saveShown())
        return;
    guarded(prompter(), [&] { copyTo(answer); });
    load();
}

void UserSession::copyTo(const std::string& answer)
{
    // Typed text arrives as UTF-8; the file holds the code page's bytes.
    const std::string target = userKey(utf8ToBytes(answer));
    if (target.empty())
        throw RuntimeError(InvalidCall);
    const std::string source = shownKey();
    const int firstField = record().layout().at("First Name");
    const int bbsField = record().layout().at("BBS Name");
    const int st = fetch(keyed(target));
    if (st == status::Ok) {
        WorkingRecord copied = record();
        // The account keeps its character's first name as stored, byte for byte.
        const std::string keptFirst = copied.text(firstField);
        // Every shown value over the account's own, typed or not.
        view().copyShownToRecord(copied);
        copied.setText(firstField, keptFirst);
        copied.setText(bbsField, target);
        record() = copied;
        game().recordToRow(FileId::User);
        if (const int up = game().writes().write(file(), op::Update); up != status::Ok)
            report(usertext::CopyUpdateError, up);
        return;
    }
    if (st != status::KeyNotFound) {
        report(usertext::CopyFetchError, st);
        return;
    }
    if (const int again = fetch(keyed(source)); again != status::Ok) {
        report(usertext::CopyFetchError, again);
        return;
    }
    WorkingRecord copied = record();
    view().copyToRecord(copied);
    copied.setText(bbsField, target);
    const std::string first = prompter().input(usertext::FirstNamePrompt, usertext::FirstNameTitle, "");
    if (first.empty())
        return;
    copied.setText(firstField, userNameText(utf8ToBytes(first), FirstNameWidth));
    record() = copied;
    game().recordToRow(FileId::User);
    if (const int in = game().writes().write(file(), op::Insert); in != status::Ok)
        report(usertext::CopyInsertError, in);
}

} // namespace gvt
