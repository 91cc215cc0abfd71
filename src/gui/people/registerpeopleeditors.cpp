#include "gui/people/classeditor.h"
#include "gui/people/usereditor.h"
#include "gui/registerwindows.h"
#include "gui/shell/navigator.h"
#include "gui/shell/windowhost.h"

#include <cstdint>

namespace gvt {

namespace {
// A class or race is shown by selecting its number in the list.
void showNumber(QWidget& editor, double number)
{
    if (number < -2147483648.0 || number > 2147483647.0)
        return;
    if (auto* list = qobject_cast<ListEditor*>(&editor))
        list->gotoNumber(static_cast<std::int32_t>(number));
}
} // namespace

// The User, Classes and Race editors.
void registerPeopleEditors(WindowRegistry& window)
{
    window.registerWindow(QStringLiteral("frmClass"),
                          [](Game& game, WindowHost& main) { return new ClassEditor(game, main); });
    window.navigator().addTarget(FileId::Class, QStringLiteral("frmClass"), showNumber);
    window.registerWindow(QStringLiteral("frmRace"),
                          [](Game& game, WindowHost& main) { return new RaceEditor(game, main); });
    window.navigator().addTarget(FileId::Race, QStringLiteral("frmRace"), showNumber);
    window.registerWindow(QStringLiteral("frmUser"),
                          [](Game& game, WindowHost& main) { return new UserEditor(game, main); });
    // Users have no numbers: a jump to one only opens the editor.
    window.navigator().addTarget(FileId::User, QStringLiteral("frmUser"), [](QWidget&, double) {});
}

} // namespace gvt
