/*
 * Registers the item and ability windows by name and makes the item window the target for jumps to
 * an item number. For such a jump, showNumber selects the record in the editor's list.
 */
#include "gui/registerwindows.h"

#include "gui/editors/abilityeditor/abilityeditor.h"
#include "gui/editors/item/itemeditor.h"
#include "gui/shell/navigator.h"
#include "gui/shell/windowhost.h"

#include <cstdint>

namespace gvt {

namespace {
// A list editor shows a record by selecting its number in the list.
void showNumber(QWidget& editor, double number)
{
    // Going through 64 bits keeps the low 32 bits of a large number: 4294967295 becomes -1.
    if (auto* list = qobject_cast<ListEditor*>(&editor))
        list->gotoNumber(static_cast<std::int32_t>(static_cast<std::int64_t>(number)));
}
} // namespace

void registerListEditors(WindowRegistry& window)
{
    window.registerWindow(QStringLiteral("frmItem"),
                          [](Game& game, WindowHost& main) { return new ItemEditor(game, main); });
    window.navigator().addTarget(FileId::Item, QStringLiteral("frmItem"), showNumber);
    window.registerWindow(QStringLiteral("frmAbilityEdit"),
                          [](Game& game, WindowHost&) { return new AbilityEditor(game); });
}

} // namespace gvt
