/*
 * Holds the main window's menu bar and the closing order of its child windows as two constant
 * tables, and gives read-only access to both. Small constexpr builders fill in the fields a kind
 * of entry does not use, so a row states only what matters to it. Rows are linked by text: an
 * entry belongs to the menu whose name its parent field repeats, and its form name ties it to a
 * window. MainWindow::openWindow looks up a form here for its open mode, and UnloadAllExcept walks
 * the closing order.
 */
#include "gui/shell/menutable.h"

#include <array>
#include <cstring>

namespace gvt {

namespace {

// Fields are filled by position, in the order MenuEntry declares them, so a change to that struct
// must be carried through all the builders here. With a null form the entry is never found by
// menuEntryForForm, and its mode is only a filler.
constexpr MenuEntry menu(const char* name, const char* parent, const char* caption)
{
    return {name,    parent,  caption, nullptr, MenuRole::Menu, nullptr, OpenMode::Reopen,
            nullptr, nullptr, nullptr, nullptr};
}
constexpr MenuEntry separator(const char* name, const char* parent)
{
    return {name,    parent,  "-",     nullptr, MenuRole::Separator, nullptr, OpenMode::Reopen,
            nullptr, nullptr, nullptr, nullptr};
}
// The caller gives the role, because Command, Exit, Arrange and Cascade entries share this shape.
constexpr MenuEntry action(const char* name, const char* parent, const char* caption, const char* shortcut,
                           MenuRole role)
{
    return {name,    parent,  caption, shortcut, role, nullptr, OpenMode::Reopen,
            nullptr, nullptr, nullptr, nullptr};
}
// A row may leave out top and left, as the three database windows do; the width and height keys
// are null in every case.
constexpr MenuEntry window(const char* name, const char* parent, const char* caption, const char* shortcut,
                           const char* form, const char* top = nullptr, const char* left = nullptr)
{
    return {name, parent, caption, shortcut, MenuRole::Window, form, OpenMode::Reopen,
            top,  left,   nullptr, nullptr};
}
// Help windows keep their place and size; choosing one again only moves it back.
constexpr MenuEntry help(const char* name, const char* caption, const char* shortcut, const char* form,
                         const char* top, const char* left, const char* width, const char* height)
{
    return {name, "mnuHelp", caption, shortcut, MenuRole::Window, form, OpenMode::KeepOpen,
            top,  left,      width,   height};
}
// Leaves an open window in place, as help does, but takes any parent and carries no position or
// size keys.
constexpr MenuEntry shown(const char* name, const char* parent, const char* caption, const char* form)
{
    return {name,    parent,  caption, nullptr, MenuRole::Window, form, OpenMode::KeepOpen,
            nullptr, nullptr, nullptr, nullptr};
}

// Each menu stands above the entries that name it as parent. Names are a poor guide to captions:
// mnuEdit is the Editors menu, while Edit is mnuEditMenu. Within Editors, the Ctrl letter of each
// entry is also its mnemonic, as in Actio&ns with Ctrl+N. The array deduces its length, so a new
// row needs no count changed.
constexpr std::array kMenu{
    menu("mnuFile", nullptr, "&File"),
    shown("mnuSettings", "mnuFile", "&Settings", "frmSettings"),
    separator("mnusep", "mnuFile"),
    action("mnuExit", "mnuFile", "E&xit", nullptr, MenuRole::Exit),

    // No mnemonic: Alt+E belongs to the Editors menu, and every other letter
    // of "Edit" to an editor button (Delete, Insert) or the Tools menu.
    menu("mnuEditMenu", nullptr, "Edit"),
    action("mnuUndo", "mnuEditMenu", "&Undo", "Ctrl+Z", MenuRole::Command),
    action("mnuRedo", "mnuEditMenu", "&Redo", "Ctrl+Shift+Z; Ctrl+Y", MenuRole::Command),

    menu("mnuEdit", nullptr, "&Editors"),
    window("mnuEditAction", "mnuEdit", "Actio&ns", "Ctrl+N", "frmAction", "ActionTop", "ActionLeft"),
    window("mnuEditBankbooks", "mnuEdit", "&Bankbooks", "Ctrl+B", "frmBank", "BankTop", "BankLeft"),
    window("mnuEditClass", "mnuEdit", "C&lasses", "Ctrl+L", "frmClass", "ClassTop", "ClassLeft"),
    window("mnuEditItem", "mnuEdit", "&Items", "Ctrl+I", "frmItem", "ItemTop", "ItemLeft"),
    window("mnuEditMessage", "mnuEdit", "M&essages", "Ctrl+E", "frmMessage", "MessageTop", "MessageLeft"),
    window("mnuEditMonster", "mnuEdit", "&Monsters", "Ctrl+M", "frmMonster", "MonsterTop", "MonsterLeft"),
    window("mnuEditRace", "mnuEdit", "&Races", "Ctrl+R", "frmRace", "RaceTop", "RaceLeft"),
    window("mnuEditRoom", "mnuEdit", "R&ooms", "Ctrl+O", "frmRoom", "RoomTop", "RoomLeft"),
    window("mnuEditShop", "mnuEdit", "S&hops", "Ctrl+H", "frmShop", "ShopTop", "ShopLeft"),
    window("mnuEditSpell", "mnuEdit", "&Spells", "Ctrl+S", "frmSpell", "SpellTop", "SpellLeft"),
    window("mnuEditTextblock", "mnuEdit", "&Textblocks", "Ctrl+T", "frmTextblock", "TextTop", "TextLeft"),
    window("mnuEditUser", "mnuEdit", "&Users", "Ctrl+U", "frmUser", "UserTop", "UserLeft"),

    menu("mnuTools", nullptr, "&Tools"),
    menu("mnuDatabase", "mnuTools", "&Databases"),
    window("mnuDatabaseImporter", "mnuDatabase", "&Import", nullptr, "frmDatabaseImport"),
    window("mnuDatabaseExporter", "mnuDatabase", "&Export", nullptr, "frmDatabaseExport"),
    window("mnuDatabaseDeleter", "mnuDatabase", "&Delete", nullptr, "frmDatabaseDeleter"),
    menu("mnuItem", "mnuTools", "&Item"),
    action("mnuNoLimited", "mnuItem", "No Limited &Items", nullptr, MenuRole::Command),
    action("mnuNoLevelRestrictions", "mnuItem", "No Level &Restrictions", nullptr, MenuRole::Command),
    menu("mnuMonster", "mnuTools", "&Monster"),
    action("mnuDivideExp", "mnuMonster", "&Divide All Exp", nullptr, MenuRole::Command),
    action("mnuExp", "mnuMonster", "&Multiply All Exp", nullptr, MenuRole::Command),
    action("mnuResetMonsterKills", "mnuMonster", "&Reset Last Killed Times", nullptr, MenuRole::Command),
    menu("mnuRooms", "mnuTools", "&Rooms"),
    window("mnuMassRoomEditor", "mnuRooms", "&Mass Room Editor", "F5", "frmMassRoomEditor"),
    window("mnuAbilityEditor", "mnuTools", "&Ability Editor", "F6", "frmAbilityEdit", "AbEdTop", "AbEdLeft"),
    action("mnuCompileUpdate", "mnuTools", "&Compile Update File", "F8", MenuRole::Command),
    action("mnuDeepCheck", "mnuTools", "Check Game &Files", nullptr, MenuRole::Command),
    window("mnuCheckReferences", "mnuTools", "Chec&k References", nullptr, "frmCheckReferences",
           "CheckRefTop", "CheckRefLeft"),
    window("mnuQuestOrganizer", "mnuTools", "&Quest Organizer", "F9", "frmQuests", "QuestOrgTop",
           "QuestOrgLeft"),

    menu("mnuWindow", nullptr, "&Window"),
    action("mnuArrage", "mnuWindow", "Arrange Minimized", nullptr, MenuRole::Arrange),
    action("mnuCascade", "mnuWindow", "Cascade Windows", nullptr, MenuRole::Cascade),

    menu("mnuHelp", nullptr, "&Help"),
    help("mnuHelpGeneral", "&General Info/Help", "F1", "frmHelpGeneral", "HelpGeneralTop", "HelpGeneralLeft",
         "HelpGeneralWidth", "HelpGeneralHeight"),
    help("mnuHelpMessages", "&Messages", nullptr, "frmHelpMessages", "HelpMessagesTop", "HelpMessagesLeft",
         "HelpMessagesWidth", "HelpMessagesHeight"),
    help("mnuHelpMonsters", "&Monsters", nullptr, "frmHelpMonsters", "HelpMonstersTop", "HelpMonstersLeft",
         "HelpMonstersWidth", "HelpMonstersHeight"),
    help("mnuHelpRooms", "&Rooms", nullptr, "frmHelpRooms", "HelpRoomsTop", "HelpRoomsLeft", "HelpRoomsWidth",
         "HelpRoomsHeight"),
    help("mnuHelpTextblocks", "&Textblocks", nullptr, "frmHelpTextblocks", "HelpTextblocksTop",
         "HelpTextblocksLeft", "HelpTextblocksWidth", "HelpTextblocksHeight"),
    separator("mnuSep2", "mnuHelp"),
    shown("mnuAbout2", "mnuHelp", "&About", "frmAbout"),
};

// Every form in the menu table is listed, and four without a menu entry: frmMap, frmMapLegend,
// frmMapEditor and frmPreview. Spelling must match the form names exactly, since UnloadAllExcept
// looks windows up by them. A window left out still closes, but after all of these.
constexpr std::array kUnloadOrder{
    "frmItem",
    "frmClass",
    "frmMap",
    "frmMapLegend",
    "frmMapEditor",
    "frmMessage",
    "frmMonster",
    "frmRace",
    "frmRoom",
    "frmShop",
    "frmSpell",
    "frmTextblock",
    "frmPreview",
    "frmUser",
    "frmAction",
    "frmBank",
    "frmAbout",
    "frmQuests",
    "frmAbilityEdit",
    "frmSettings",
    "frmMassRoomEditor",
    "frmDatabaseExport",
    "frmDatabaseDeleter",
    "frmDatabaseImport",
    "frmCheckReferences",
    "frmHelpTextblocks",
    "frmHelpMonsters",
    "frmHelpGeneral",
    "frmHelpRooms",
    "frmHelpMessages",
};

} // namespace

// The span points into the static table, so it stays valid for the program's whole run.
std::span<const MenuEntry> menuTable()
{
    return kMenu;
}

// Returns the first exact match, case included; form itself must not be null. For frmAbout that is
// a KeepOpen entry, while frmMap gives null, which openWindow takes as reopen.
const MenuEntry* menuEntryForForm(const char* form)
{
    for (const MenuEntry& e : kMenu) {
        // Menus, separators and commands have no form, and strcmp must not be given a null
        // pointer.
        if (e.form != nullptr && std::strcmp(e.form, form) == 0)
            return &e;
    }
    return nullptr;
}

// UnloadAllExcept uses this twice: to close windows in order, and to tell which open ones the
// order does not name.
std::span<const char* const> unloadOrder()
{
    return kUnloadOrder;
}

} // namespace gvt
