/*
 * Builds the stored form of an action's command and sets up the Action editor around it. Field and
 * key share one layout, a command ended by NUL and then spaces, so a newly inserted action can be
 * found again by the key made from the same text.
 */
#include "core/editing/actionrecord.h"

#include "core/base/charset.h"
#include "core/base/prompter.h"
#include "core/editing/sequentialview.h"
#include "core/game/game.h"

#include <algorithm>

namespace gvt {

namespace {

// Cuts as well as pads: "bow" at width 29 becomes 3 letters, a NUL and 25 spaces, while a command
// as long as the width would lose its NUL.
std::string commandLaid(std::string_view command, std::size_t width)
{
    std::string laid(command);
    laid += '\0';
    laid.resize(width, ' ');
    return laid;
}

std::string tooLongText()
{
    return "An action name can have at most " + std::to_string(ActionCommandLimit) + " characters.";
}

} // namespace

KeyBuffer actionKey(std::string_view command)
{
    KeyBuffer key{};
    const std::string laid = commandLaid(command, 30);
    std::copy(laid.begin(), laid.end(), key.begin());
    return key;
}

std::string newActionField(std::string_view command)
{
    return commandLaid(command, 29);
}

SequentialKind actionEditorKind()
{
    SequentialKind k;
    k.file = FileId::Action;
    k.texts = sequentialTexts("LoadAction", "Action");
    k.shownKey = [](const SequentialView& view, const WorkingRecord&) {
        return actionKey(view.fieldText("Action"));
    };
    k.gotoKey = [](const SequentialView& view) { return actionKey(view.gotoText()); };
    k.prepareInsert = [](Game& game, const SequentialView&) {
        std::string typed;
        std::string command;
        for (;;) {
            typed = game.prompter().input("New Action Name:", "Insert", typed);
            if (typed.empty())
                return InsertPlan{};
            // The limit is checked on the converted bytes, since those are what is stored. With 28
            // bytes the NUL takes the 29th and last place; 29 bytes bring the warning, and the
            // prompt returns with the typed text. An empty answer cancels.
            command = utf8ToBytes(typed);
            if (command.size() <= ActionCommandLimit)
                break;
            game.prompter().message(tooLongText(), MessageIcon::Warning);
        }
        // Every other field, the key byte included, keeps the shown action's.
        game.record(RecordKind::Action).setText("Action", newActionField(command));
        game.recordToRow(FileId::Action);
        return InsertPlan{true, actionKey(command)};
    };
    return k;
}

} // namespace gvt
