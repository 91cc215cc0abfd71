#pragma once

#include "core/records/recordlayout.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace gvt {

// What a reference field numbers.
enum class RefTarget { Item, Monster, Spell, Shop, Message, Textblock, Room, Class, Race, Ability };
constexpr int RefTargetCount = 10;

// "item", "textblock", ...: the word a report names a target by.
const char* refTargetWord(RefTarget target);

// One field of a kind that holds the number of another record. The single
// home of these facts: the reference check reads them, and the editors'
// forms are checked against them.
struct ReferenceField {
    int field = -1; // index in the kind's layout
    RefTarget target = RefTarget::Item;
    // The field is a reference only while field `when` (-1: always) holds
    // `whenValue`: a monster attack's accuracy is a spell only for a spell
    // attack, an exit parameter means what the exit's type says.
    int when = -1;
    std::int32_t whenValue = 0;
    // 0 names nothing. Where zero is a value like any other (the shop of a
    // shop room, the room a character stands in), a 0 that names no record
    // is reported too.
    bool zeroIsNone = true;
    // Only the field's low byte is the number (a shop's class limit).
    bool lowByte = false;
    // Room targets: the room is on the map in field `mapField`, or on the
    // record's own map ("Map Number") when -1.
    int mapField = -1;
    // A room exit: direction 0-9; its type and Para1 decide the target map.
    int exitDirection = -1;
};

// The reference fields of a kind, in row order (empty for kinds without).
const std::vector<ReferenceField>& referenceFields(RecordKind kind);

// The target of the named field of a kind when it is an unconditional
// reference; none otherwise.
std::optional<RefTarget> referenceTargetOf(RecordKind kind, std::string_view field);

} // namespace gvt
