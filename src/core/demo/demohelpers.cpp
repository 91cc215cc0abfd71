/*
 * Small helpers for generating demo records: made-up names, wrapped and filled-in text, and values
 * in the form the record fields store. The functions share no changing state; the random ones draw
 * from the generator passed in, so the order of calls decides what each gets.
 */
#include "core/demo/demohelpers.h"

#include <algorithm>
#include <cctype>

namespace gvt {

namespace {

// In these lists a repeated or empty entry takes up more slots, which is how their balance is
// tuned.
const char* const kOnsets[] = {"v", "th", "gr", "m",  "k", "dr", "s",  "l", "br", "z", "n",  "r",
                               "g", "t",  "h",  "sk", "f", "b",  "ph", "c", "y",  "w", "kr", "st"};
const char* const kVowels[] = {"a", "o", "e", "i", "u", "ae", "ei", "ou", "y", "a", "o", "e"};
const char* const kCodas[] = {"", "", "", "r", "n", "th", "k", "l", "s", "m", "rn", "ld", "x", "g"};

} // namespace

// Each syllable is an optional onset, a vowel and an optional coda. Ask for at least one syllable,
// so that the vowel gives the name a first letter to capitalise.
std::string demoSyllableName(DemoRandom& random, int minSyllables, int maxSyllables)
{
    const int syllables = random.range(minSyllables, maxSyllables);
    std::string name;
    for (int i = 0; i < syllables; ++i) {
        if (i > 0 || random.chance(80))
            name += random.pick(kOnsets);
        name += random.pick(kVowels);
        if (i + 1 == syllables || random.chance(30))
            name += random.pick(kCodas);
    }
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

// Fills lines greedily; runs of spaces collapse, and text beyond maxLines is dropped. At width 8,
// "the old gate creaks" gives "the old", "gate" and "creaks".
std::vector<std::string> demoWrap(const std::string& text, std::size_t width, std::size_t maxLines)
{
    std::vector<std::string> lines;
    std::string line;
    std::size_t pos = 0;
    while (pos < text.size() && lines.size() < maxLines) {
        std::size_t end = text.find(' ', pos);
        if (end == std::string::npos)
            end = text.size();
        // A word longer than a line is cut to width and its rest lost, so no line exceeds width.
        std::string word = text.substr(pos, end - pos).substr(0, width);
        pos = end + 1;
        if (word.empty())
            continue;
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty() && lines.size() < maxLines)
        lines.push_back(line);
    return lines;
}

std::vector<const char*> demoPickDistinct(DemoRandom& random, const std::vector<const char*>& pool,
                                          std::size_t count)
{
    std::vector<const char*> picked(pool);
    count = std::min(count, picked.size());
    // A partial shuffle: slot k swaps with one at or after it, so no pool entry is picked twice.
    for (std::size_t k = 0; k < count; ++k)
        std::swap(picked[k], picked[k + random.index(picked.size() - k)]);
    picked.resize(count);
    return picked;
}

std::string demoFill(std::string text, const std::vector<std::pair<std::string, std::string>>& values)
{
    for (const auto& [key, value] : values) {
        const std::string token = "{" + key + "}";
        // Resumes after the inserted value, so a value containing its own token can't loop
        // forever. Later keys still apply inside it.
        for (std::size_t at = text.find(token); at != std::string::npos;
             at = text.find(token, at + value.size()))
            text.replace(at, token.size(), value);
    }
    return text;
}

// Editor style drops trailing spaces, adds a NUL and pads with spaces: "Orc" at width 6 becomes
// "Orc", NUL and two spaces.
void demoSetText(WorkingRecord& record, std::string_view field, std::string_view text, bool editorStyle)
{
    if (!editorStyle) {
        record.setText(field, text);
        return;
    }
    const int index = record.layout().at(field);
    const std::size_t width = record.layout().fields()[static_cast<std::size_t>(index)].packing.length;
    std::string stored(text.substr(0, text.find_last_not_of(' ') + 1));
    stored += '\0';
    stored.resize(std::max(width, stored.size()), ' ');
    record.setText(index, stored);
}

// Keeps the low 16 bits in a signed field: 40000 is stored as -25536.
void demoSetUnsigned16(WorkingRecord& record, std::string_view field, std::uint32_t value)
{
    const auto bits = static_cast<std::uint16_t>(value);
    record.setInteger(field, static_cast<std::int16_t>(bits));
}

void demoSetUnsigned32(WorkingRecord& record, std::string_view field, std::uint64_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    record.setInteger(field, static_cast<std::int32_t>(bits));
}

// The MS-DOS date layout: 17 May 2000 gives 20 * 512 + 5 * 32 + 17 = 10417. Years start at 1980.
std::uint32_t demoPackedDate(int year, int month, int day)
{
    return static_cast<std::uint32_t>(((year - 1980) << 9) | (month << 5) | day);
}

// Seconds are halved to fit 5 bits, so odd ones round down: 13:45:30 gives 28079.
std::uint32_t demoPackedTime(int hours, int minutes, int seconds)
{
    return static_cast<std::uint32_t>((hours << 11) | (minutes << 5) | (seconds / 2));
}

std::string demoAnsi(std::string_view codes)
{
    return "\x1b[" + std::string(codes) + "m";
}

std::string demoArticle(std::string_view word)
{
    if (word.empty())
        return "A";
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(word[0])));
    return (c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u') ? "An" : "A";
}

} // namespace gvt
