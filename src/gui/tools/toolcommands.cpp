#include "core/game/game.h"
#include "core/tools/bulktools.h"
#include "core/tools/toolhooks.h"
#include "core/tools/updatefilecompiler.h"
#include "gui/registerwindows.h"
#include "gui/shell/windowhost.h"
#include "gui/tools/checkreferenceswindow.h"
#include "gui/tools/deepcheckwindow.h"

namespace gvt {

namespace {

using Tool = bool (*)(Game&, Prompter&, const ToolHooks&);

ToolHooks hooksFor(WindowHost& window)
{
    ToolHooks hooks;
    // A window that stays open keeps edits it could not save (it said why):
    // the run must not start, as the re-open and exit do not.
    hooks.closeWindow = [&window](const std::string& form) {
        const QString name = QString::fromStdString(form);
        window.closeWindow(name);
        return window.window(name) == nullptr;
    };
    hooks.unloadAllExcept = [&window](const std::string& form) {
        return window.UnloadAllExcept(QString::fromStdString(form));
    };
    hooks.enableMainWindow = [&window](bool enabled) { window.enableWindows(enabled); };
    return hooks;
}

void addTool(WindowRegistry& window, const char* menuName, Tool tool)
{
    window.registerCommand(QString::fromLatin1(menuName),
                           [&window, tool] { tool(window.game(), window.prompter(), hooksFor(window)); });
}

} // namespace

void registerToolCommands(WindowRegistry& window)
{
    addTool(window, "mnuNoLimited", runNoLimitedItems);
    addTool(window, "mnuNoLevelRestrictions", runNoLevelRestrictions);
    addTool(window, "mnuDivideExp", runDivideAllExp);
    addTool(window, "mnuExp", runMultiplyAllExp);
    addTool(window, "mnuResetMonsterKills", runResetLastKilledTimes);
    // Also run at exit when "AutoCompile" is 1.
    addTool(window, "mnuCompileUpdate", compileUpdateFile);
    window.registerCommand(QStringLiteral("mnuDeepCheck"), [&window] { showDeepCheck(window); });
    registerCheckReferencesWindow(window);
}

} // namespace gvt
