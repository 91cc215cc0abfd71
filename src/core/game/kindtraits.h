#pragma once

#include "core/records/recordlayout.h"

#include <cstdint>
#include <span>

namespace gvt {

// The twelve game files, in open order.
enum class FileId { Race, Class, Spell, Monster, Item, Shop, Room, Message, Textblock, User, Action, Bank };
constexpr int FileCount = 12;

// How a kind's records are found: the shape of its key 0.
enum class KeyShape {
    Number16,  // 2-byte number at offset 0
    Number32,  // 4-byte number at offset 0
    Room,      // map and room, 4 bytes each
    Textblock, // part, filler, number
    Text,      // the action's command, or a user's or bankbook's name
};

// Everything the program holds about one kind of record, in one table: its
// file, its record layout, its key 0, the field its lists name it by, its
// editor window and its table in the exchange database. The other lists of
// kinds (the record kinds, the exchange's kinds, the list editors' kinds, the
// windows' unload order) are built from it or checked against it.
struct KindTraits {
    FileId id;
    const char* kindWord;   // names the file in messages: "Item"
    const char* suffix;     // the file's name after "w" + call letters
    std::uint32_t capacity; // the record buffer's size
    RecordKind record;      // the working record's layout
    KeyShape key;
    const char* nameField;     // what lists and name boxes show; null: none
    const char* editorForm;    // the kind's editor window
    const char* exchangeTable; // its table in the exchange database; null: none
};
// A game file's facts are its kind's.
using FileDef = KindTraits;

const KindTraits& kindTraits(FileId id);
// Every kind, in open order.
std::span<const KindTraits, FileCount> allKindTraits();
inline const FileDef& fileDef(FileId id)
{
    return kindTraits(id);
}

} // namespace gvt
