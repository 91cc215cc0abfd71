#include "core/editing/usersession.h"

#include "core/base/codecs.h"
#include "core/base/prompter.h"
#include "core/base/runtimeerror.h"
#include "core/game/game.h"
#include "core/records/userrules.h"
#include "core/records/workingrecord.h"
#include "core/storage/status.h"

#include <algorithm>

namespace gvt {

namespace usertext {
constexpr const char* FillFirst = "LoadUser, BGETFIRST, Error: ";
constexpr const char* FillNext = "LoadUser, BGETNEXT, , Error: ";
constexpr const char* Fetch = "Error on BGETGE: ";
constexpr const char* SaveFetch = "Error, BGETQUAL: ";
constexpr const char* SaveUpdate = "SaveRecord, BUPDATE: ";
constexpr const char* DeleteQuestion = "Are you sure you want to Delete this user?";
constexpr const char* DeleteTitle = "Delete User?";
constexpr const char* DeleteError = "cmdDelete, BDELETE, Error: ";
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
} // namespace usertext

namespace {
// The invalid procedure call of a name too long for the key.
constexpr int InvalidCall = 5;
} // namespace

UserSession::UserSession(Game& game, UserView& view) : m_game(game), m_view(view) {}

DatFile& UserSession::file()
{
    return m_game.file(FileId::User);
}

WorkingRecord& UserSession::record()
{
    return m_game.record(RecordKind::User);
}

Prompter& UserSession::prompter()
{
    return m_game.prompter();
}

int UserSession::shownIndex() const
{
    if (!m_shown)
        return -1;
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [&](const UserEntry& e) { return e.key == m_shownKey; });
    return it == m_entries.end() ? -1 : static_cast<int>(it - m_entries.begin());
}

int UserSession::fetch(const std::string& key)
{
    const int st =
        file().call(m_game.recordManager(), op::GetEqual, key.data(), static_cast<int>(key.size()));
    if (st == status::Ok)
        m_game.rowToRecord(FileId::User);
    return st;
}

void UserSession::report(const char* prefix, int status)
{
    prompter().message(prefix + statusText(status));
}

void UserSession::display()
{
    m_shown = true;
    // A copy: look-ups made while showing may move the working records.
    const WorkingRecord shown = record();
    m_view.showRecord(shown);
}

std::vector<UserEntry> UserSession::readAll()
{
    std::vector<UserEntry> entries;
    DatFile& f = file();
    int st = f.call(m_game.recordManager(), op::GetFirst);
    if (st != status::Ok) {
        report(usertext::FillFirst, st);
        return entries;
    }
    WorkingRecord& rec = record();
    const int bbs = rec.layout().at("BBS Name");
    const int first = rec.layout().at("First Name");
    while (st == status::Ok) {
        m_game.rowToRecord(FileId::User);
        UserEntry e;
        e.key = rec.text(bbs);
        e.bbsName = cutAtNul(e.key);
        e.firstName = cutAtNul(rec.text(first));
        entries.push_back(std::move(e));
        st = f.call(m_game.recordManager(), op::GetNext);
        if (st != status::Ok && st != status::EndOfFile)
            report(usertext::FillNext, st);
    }
    return entries;
}

void UserSession::load()
{
    m_shown = false;
    m_shownKey.clear();
    m_entries.clear();
    m_view.setEntries(m_entries);
    m_view.setSelectedIndex(-1);
    guarded(prompter(), [&] {
        m_entries = readAll();
        m_view.setEntries(m_entries);
        if (m_entries.empty())
            return;
        select(m_view.jumpToLast() ? static_cast<int>(m_entries.size()) - 1 : 0);
    });
}

void UserSession::select(int index)
{
    m_view.setSelectedIndex(index);
    listClick();
}

void UserSession::listClick()
{
    const int wanted = m_view.selectedIndex();
    const bool ran = guarded(prompter(), [&] {
        if (!saveShown()) {
            m_view.setSelectedIndex(shownIndex());
            return;
        }
        if (wanted < 0 || wanted >= static_cast<int>(m_entries.size()))
            return;
        const std::string key = m_entries[static_cast<std::size_t>(wanted)].key;
        if (const int st = fetch(key); st != status::Ok) {
            report(usertext::Fetch, st);
            m_view.setSelectedIndex(shownIndex());
            return;
        }
        m_shownKey = key;
        display();
    });
    if (!ran)
        m_view.setSelectedIndex(shownIndex());
}

UserSession::SaveResult UserSession::saveShownUser()
{
    if (const int st = fetch(m_shownKey); st != status::Ok) {
        report(usertext::SaveFetch, st);
        return st == status::KeyNotFound ? SaveResult::Missing : SaveResult::FetchFailed;
    }
    m_view.copyToRecord(record());
    m_game.recordToRow(FileId::User);
    if (!m_view.hasTypedChanges())
        m_game.writes().markIncidental();
    if (const int st = m_game.writes().write(file(), op::Update); st != status::Ok) {
        report(usertext::SaveUpdate, st);
        return SaveResult::UpdateFailed;
    }
    display();
    return SaveResult::Saved;
}

bool UserSession::saveShown()
{
    if (!m_shown)
        return true;
    SaveResult r = SaveResult::FetchFailed;
    if (!guarded(prompter(), [&] { r = saveShownUser(); }))
        return false;
    return r == SaveResult::Saved || r == SaveResult::Missing;
}

void UserSession::save()
{
    if (m_shown)
        saveShown();
}

void UserSession::discard()
{
    if (!m_shown)
        return;
    guarded(prompter(), [&] {
        const int index = m_view.selectedIndex();
        if (index < 0 || index >= static_cast<int>(m_entries.size()))
            return;
        const std::string key = m_entries[static_cast<std::size_t>(index)].key;
        if (const int st = fetch(key); st != status::Ok) {
            report(usertext::Fetch, st);
            m_view.setSelectedIndex(shownIndex());
            return;
        }
        m_shownKey = key;
        display();
    });
}

void UserSession::remove()
{
    if (!m_shown)
        return;
    guarded(prompter(), [&] {
        const std::string key = m_shownKey;
        if (const SaveResult r = saveShownUser(); r == SaveResult::FetchFailed || r == SaveResult::Missing)
            return;
        if (!prompter().askYesNo(usertext::DeleteQuestion, usertext::DeleteTitle))
            return;
        // Positioned on the user again: the question may have let other
        // windows move the file.
        int st = fetch(key);
        if (st == status::Ok)
            st = m_game.writes().write(file(), op::Delete);
        if (st != status::Ok) {
            report(usertext::DeleteError, st);
            return;
        }
        load();
    });
}

void UserSession::copy()
{
    if (!m_shown)
        return;
    if (!prompter().askYesNo(usertext::CopyWarning, usertext::CopyTitle))
        return;
    const std::string answer = prompter().input(usertext::CopyPrompt, usertext::CopyPromptTitle, "");
    if (answer.empty())
        return;
    // The values to copy are the window's: saved first, and a value that does
    // not fit stops the copy before anything is written.
    if (!saveShown())
        return;
    guarded(prompter(), [&] { copyTo(answer); });
    load();
}

void UserSession::copyTo(const std::string& answer)
{
    const std::string target = userKey(answer);
    if (target.empty())
        throw RuntimeError(InvalidCall);
    const int firstField = record().layout().at("First Name");
    const int bbsField = record().layout().at("BBS Name");
    const std::size_t firstWidth = 10;
    const int st = fetch(target);
    if (st == status::Ok) {
        WorkingRecord copied = record();
        const std::string keptFirst = cutAtNul(copied.text(firstField));
        m_view.copyToRecord(copied);
        copied.setText(firstField, userNameText(keptFirst, firstWidth));
        copied.setText(bbsField, target);
        record() = copied;
        m_game.recordToRow(FileId::User);
        if (const int up = m_game.writes().write(file(), op::Update); up != status::Ok)
            report(usertext::CopyUpdateError, up);
        return;
    }
    if (st != status::KeyNotFound) {
        report(usertext::CopyFetchError, st);
        return;
    }
    if (const int again = fetch(m_shownKey); again != status::Ok) {
        report(usertext::CopyFetchError, again);
        return;
    }
    WorkingRecord copied = record();
    m_view.copyToRecord(copied);
    copied.setText(bbsField, target);
    const std::string first = prompter().input(usertext::FirstNamePrompt, usertext::FirstNameTitle, "");
    if (first.empty())
        return;
    copied.setText(firstField, userNameText(first, firstWidth));
    record() = copied;
    m_game.recordToRow(FileId::User);
    if (const int in = m_game.writes().write(file(), op::Insert); in != status::Ok)
        report(usertext::CopyInsertError, in);
}

bool UserSession::close()
{
    if (!m_shown)
        return true;
    if (!guarded(prompter(), [&] { saveShownUser(); }))
        return false;
    m_shown = false;
    return true;
}

} // namespace gvt
