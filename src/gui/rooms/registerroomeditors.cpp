/*
 * Registers factories for the two room editing windows and makes the Room editor the navigator's
 * target for room records. A room number alone names no map, so the jump stays in the map the
 * editor shows.
 */
#include "gui/registerwindows.h"

#include "core/base/prompter.h"
#include "core/base/runtimeerror.h"
#include "core/game/game.h"
#include "gui/rooms/massroomeditor.h"
#include "gui/rooms/roomeditor.h"
#include "gui/shell/navigator.h"
#include "gui/shell/windowhost.h"

#include <limits>

namespace gvt {

// The Room editor and the mass room editor.
void registerRoomEditors(WindowRegistry& window)
{
    // The opening read follows construction, because the session shows its record through the
    // finished editor.
    window.registerWindow(QString::fromLatin1(RoomEditorForm), [](Game& game, WindowHost& main) -> QWidget* {
        auto* editor = new RoomEditor(game, main);
        editor->load();
        return editor;
    });
    // A room number names a room of the map the Room editor shows (its death,
    // exit and control rooms).
    window.navigator().addTarget(FileId::Room, QString::fromLatin1(RoomEditorForm),
                                 [&window](QWidget& editor, double number) {
                                     auto* rooms = qobject_cast<RoomEditor*>(&editor);
                                     if (!rooms)
                                         return;
                                     // The number comes as a double, and casting one outside the
                                     // 32-bit range is undefined: 3000000000 lies above
                                     // 2147483647, so it is reported as an overflow and the editor
                                     // does not move.
                                     if (number < std::numeric_limits<std::int32_t>::min() ||
                                         number > std::numeric_limits<std::int32_t>::max()) {
                                         reportRuntimeError(window.prompter(), rterr::Overflow);
                                         return;
                                     }
                                     rooms->gotoRoom(rooms->shownMap(), static_cast<int>(number));
                                 });
    window.registerWindow(
        QString::fromLatin1(MassRoomEditorForm),
        [](Game& game, WindowHost& main) -> QWidget* { return new MassRoomEditor(game, main); });
}

} // namespace gvt
