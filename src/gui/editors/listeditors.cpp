#include "gui/registerwindows.h"

#include "gui/editors/abilityeditor/abilityeditor.h"
#include "gui/editors/item/itemeditor.h"
#include "gui/shell/mainwindow.h"

namespace gvt {

void registerListEditors(MainWindow& window)
{
    window.registerWindow(QStringLiteral("frmItem"),
                          [](Game& game, MainWindow& main) { return new ItemEditor(game, main); });
    window.registerWindow(QStringLiteral("frmAbilityEdit"),
                          [](Game& game, MainWindow&) { return new AbilityEditor(game); });
}

} // namespace gvt
