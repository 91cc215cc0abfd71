#pragma once

#include "core/editing/sequentialkind.h"

#include <optional>
#include <string_view>

namespace gvt {

class Game;
class WorkingRecord;

// The textblock editor's view fields besides the record's own: the two
// goto boxes.
inline constexpr std::string_view TextblockGotoBlock = "GotoBlock";
inline constexpr std::string_view TextblockGotoPart = "GotoPart";

// A get-equal key for (part, number) with the filler of the game's textblock
// key buffer. Numbers outside -32768..32767 throw RuntimeError 6.
KeyBuffer textblockKey(Game& game, std::int64_t part, std::int64_t number);

// The key of a shown row: its own part, filler and number, so that a row
// whatever its filler or number can be saved again.
KeyBuffer shownTextblockKey(const WorkingRecord& shown);

// The save step's copy of the edited controls: the link's leading value and
// the text encoded, each only when given (changed since shown); a control
// left as shown keeps the stored bytes. A text too long to store, or a link
// beyond 32 bits, throws RuntimeError 6 before anything is written.
void storeTextblockEdits(WorkingRecord& record, std::optional<std::string_view> linkText,
                         std::optional<std::string_view> text);

// The Textblock editor: rows addressed by (part, number), Goto by the two
// goto boxes, Insert asking for number and part, a failed move showing the
// row it left again.
SequentialKind textblockEditorKind(Game& game);

// The key of the Go2 jump: part 0 of the block the link box names.
KeyBuffer textblockLinkKey(Game& game, const SequentialView& view);

} // namespace gvt
