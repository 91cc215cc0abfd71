#pragma once

#include "core/demo/demorandom.h"
#include "core/records/workingrecord.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gvt {

// A name from the syllable tables, capitalised: "Vorthak", "Ilmaren".
std::string demoSyllableName(DemoRandom& random, int minSyllables, int maxSyllables);

// Words joined into lines of at most `width` characters, at most `maxLines`.
std::vector<std::string> demoWrap(const std::string& text, std::size_t width, std::size_t maxLines);

// `count` different entries of `pool`, in random order.
std::vector<const char*> demoPickDistinct(DemoRandom& random, const std::vector<const char*>& pool,
                                          std::size_t count);

// Replaces every "{key}" with its value, in order of the pairs.
std::string demoFill(std::string text, const std::vector<std::pair<std::string, std::string>>& values);

// Text fields as the game writes them (NUL padding), or as this editor saves
// them (trailing spaces cut, one NUL, space padding).
void demoSetText(WorkingRecord& record, std::string_view field, std::string_view text,
                 bool editorStyle = false);

// Values that the codecs read back unsigned, stored as their bit patterns.
void demoSetUnsigned16(WorkingRecord& record, std::string_view field, std::uint32_t value);
void demoSetUnsigned32(WorkingRecord& record, std::string_view field, std::uint64_t value);

// The packed date and time of the monsters' last kill.
std::uint32_t demoPackedDate(int year, int month, int day);
std::uint32_t demoPackedTime(int hours, int minutes, int seconds);

// An ANSI colour change: ESC [ codes m.
std::string demoAnsi(std::string_view codes);

// "A" or "An" before a word.
std::string demoArticle(std::string_view word);

} // namespace gvt
