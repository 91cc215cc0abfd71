/*
 * Supplies the Message editor's own parts as callbacks in a SequentialKind: the key of the shown
 * message, the key for Goto and the preparation of an insert. Each takes its number from the
 * window's text, and both keys are built by messageKey.
 */
#include "core/editing/messagerecord.h"

#include "core/base/codecs.h"
#include "core/base/prompter.h"
#include "core/editing/sequentialview.h"
#include "core/game/game.h"

#include <string>

namespace gvt {

KeyBuffer messageKey(std::int32_t number)
{
    KeyBuffer key{};
    const auto u = static_cast<std::uint32_t>(number);
    // Shifting writes the lowest byte first whatever the machine's byte order: 1000 becomes E8 03
    // 00 00, and the rest of the buffer stays zero.
    for (std::size_t i = 0; i < 4; ++i)
        key[i] = static_cast<std::uint8_t>((u >> (8 * i)) & 0xFFU);
    return key;
}

SequentialKind messageEditorKind()
{
    SequentialKind k;
    k.file = FileId::Message;
    k.texts = sequentialTexts("LoadMessage", "Message");
    k.shownKey = [](const SequentialView& view, const WorkingRecord&) {
        return messageKey(leadingInt32(view.fieldText("Number")));
    };
    k.gotoKey = [](const SequentialView& view) { return messageKey(leadingInt32(view.gotoText())); };
    k.prepareInsert = [](Game& game, const SequentialView& view) {
        // Widened before adding, so 2147483647 proposes 2147483648 rather than overflowing.
        const long long next = static_cast<long long>(leadingInt32(view.fieldText("Number"))) + 1;
        const std::string answer =
            game.prompter().input("New Message Number:", "Insert", std::to_string(next));
        if (answer.empty())
            return InsertPlan{};
        // Every other field keeps the working record: the new message is a
        // copy of the one last converted, the shown one as just saved.
        game.record(RecordKind::Message).setInteger("Number", leadingInt32(answer));
        game.recordToRow(FileId::Message);
        return InsertPlan{true, std::nullopt};
    };
    return k;
}

} // namespace gvt
