#pragma once

#include <span>

namespace gvt {

// What choosing a menu entry does.
enum class MenuRole {
    Menu, // a top-level menu or a submenu
    Separator,
    Window,  // opens the child window named by `form`
    Command, // runs the command registered for the entry's name
    Exit,    // the shutdown sequence
    Arrange, // arranges the minimized child windows
    Cascade, // cascades the child windows
};

// How a window is opened from the menu.
enum class OpenMode {
    Reopen,   // closed first when open, then opened afresh
    KeepOpen, // shown or raised; an open window stays as it is
};

// One entry of the main window's menu bar, in the order it appears. `parent`
// is null for a top-level menu. Empty texts are spelled as null pointers; a
// shortcut may list several, separated by "; ".
struct MenuEntry {
    const char* name;
    const char* parent;
    const char* caption;
    const char* shortcut;
    MenuRole role;
    const char* form;
    OpenMode mode;
    const char* topKey;
    const char* leftKey;
    const char* widthKey;
    const char* heightKey;
};

std::span<const MenuEntry> menuTable();
// The entry that opens `form`, or null.
const MenuEntry* menuEntryForForm(const char* form);

// The child windows closed by UnloadAllExcept, in closing order.
std::span<const char* const> unloadOrder();

} // namespace gvt
