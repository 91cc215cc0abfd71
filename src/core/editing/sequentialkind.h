#pragma once

#include "core/game/datfile.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gvt {

class Game;
class SequentialView;
class WorkingRecord;

// A get-equal key as the editors pass it: key length 255.
using KeyBuffer = std::array<std::uint8_t, 255>;

// The message prefixes of one editor; each is followed by the status text.
struct SequentialTexts {
    std::string load;
    std::string first;
    std::string previous;
    std::string next;
    std::string last;
    std::string gotoFetch; // Goto, and the fetches after Save, Discard and Insert
    std::string saveFetch;
    std::string saveUpdate = "cmd_Save, Error: ";
    std::string insert = "cmdInsert, BINSERT, Error: ";
    std::string remove = "cmdDelete, BDELETE, Error: ";
    std::string deleteQuestion = "Delete this record from database?";
    std::string deleteTitle = "Delete Record?";
    // Whole messages, shown without the status text, for a Goto that finds
    // no record and for Previous and Next at the file's ends; empty: the
    // prefix and the status text as for other failures.
    std::string gotoNotFound;
    std::string atFirst;
    std::string atLast;
    // Set: after a failed move, insert or delete the shown record is read
    // again by its key and shown, so controls and file position agree; this
    // is shown when it cannot be read. Save and Discard show it too.
    std::string reshowFailed;
};

// The usual prefixes: "LoadMessage, BGETFIRST, Message, Error: ",
// "cmdFirst_Click, BGETFIRST, Message, Error: ", ...
SequentialTexts sequentialTexts(std::string_view loadRoutine, std::string_view kindWord);

// What an insert hook decided after asking its questions.
struct InsertPlan {
    // False: the person gave up and nothing is inserted.
    bool proceed = false;
    // Fetch the new record by this key before showing it; without one it is
    // shown from the record buffer the insert sent.
    std::optional<KeyBuffer> refetch;
};

// What one sequential editor does differently from the others: its file,
// keys, insert and texts. Which fields it shows is the window's declaration.
struct SequentialKind {
    FileId file = FileId::Message;
    SequentialTexts texts;
    // The key of the record on screen, from the controls or from the record
    // as last shown. May throw RuntimeError.
    std::function<KeyBuffer(const SequentialView& view, const WorkingRecord& shown)> shownKey;
    // The key Goto fetches; empty for an editor without Goto. May throw.
    std::function<KeyBuffer(const SequentialView& view)> gotoKey;
    // Asks for the new record and lays it into the file's record buffer. May
    // throw RuntimeError, which ends the insert with nothing inserted.
    std::function<InsertPlan(Game& game, const SequentialView& view)> prepareInsert;
    // The save's fetch failure prefix when it names the shown record; empty:
    // texts.saveFetch.
    std::function<std::string(const SequentialView& view)> saveFetchText;
    // Whether the Save button fetches and shows the record again after saving.
    bool saveButtonRefetches = true;
    // For an editor without Discard: a record found missing when saving is no
    // longer shown, so the window can move on and close.
    bool missingRecordEndsShown = false;
    // Whether Delete saves the shown record before asking; without, it asks
    // first and fetches the shown record by its key to delete it.
    bool saveBeforeDelete = true;
};

} // namespace gvt
