#pragma once

// The editor's command line, for its --help and its manual page alike.

namespace gvt::docs {

struct EditorOption {
    const char* shortName; // "" when none
    const char* name;
    const char* arg; // "" for a switch
    const char* text;
};

inline constexpr const char* EditorDescription = "Gloomvane Vorth, an editor for MajorMUD game data";

inline constexpr EditorOption EditorHelpOption{"h", "help", "", "Show this text."};
inline constexpr EditorOption EditorVersionOption{"", "version", "", "Show the version."};
inline constexpr EditorOption EditorSettingsOption{
    "", "settings", "FILE",
    "Use FILE as the settings file; its folder (which must exist) holds the ability database and the demo "
    "game."};

inline constexpr const EditorOption* EditorOptions[] = {&EditorHelpOption, &EditorVersionOption,
                                                        &EditorSettingsOption};

} // namespace gvt::docs
