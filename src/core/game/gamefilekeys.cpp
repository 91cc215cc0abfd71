/*
 * Defines key 0 and the record length of each game file, and uses them both to judge an existing
 * file and to create a new one. The row length comes from the packed record layout and the upper
 * limit from the kinds' table, so a changed layout moves the check and the creation together. The
 * longer form of the layout check runs the shorter one first and compares keys only when the
 * lengths pass.
 */
#include "core/game/gamefilekeys.h"

#include "core/storage/keydefinition.h"
#include "core/storage/status.h"

#include <algorithm>
#include <cstring>

namespace gvt {

namespace {
// The leading 0 is the key number: what is built here belongs to key 0, and `segment` counts from
// 0 within it.
KeySegment seg(int segment, int flags, int type, int offset, int length)
{
    return KeySegment{0, segment, flags | keyflag::Extended, type, offset, length, 0};
}
} // namespace

std::vector<KeySegment> gameFileKey(FileId id)
{
    using namespace keytype;
    // Set on each segment that another one follows, and left off the last, which is how the end of
    // a key is told.
    const int more = keyflag::Segmented;
    switch (id) {
    case FileId::Race:
    case FileId::Class:
        return {seg(0, 0, Integer, 0, 2)};
    case FileId::Spell:
        return {seg(0, 0, Autoincrement, 0, 2)};
    case FileId::Monster:
    case FileId::Item:
    case FileId::Shop:
        return {seg(0, 0, Autoincrement, 0, 4)};
    case FileId::Room:
        return {seg(0, more, Integer, 0, 4), seg(1, 0, Integer, 4, 4)};
    case FileId::Message:
        return {seg(0, 0, Integer, 0, 4)};
    case FileId::Textblock:
        // The three segments lie end to end, 2 + 14 + 4 = 20 bytes; GetTextblock fills the same
        // key by these offsets.
        return {seg(0, more, Integer, 0, 2), seg(1, more, String, 2, 14), seg(2, 0, Integer, 16, 4)};
    case FileId::User:
        return {seg(0, 0, String, 0, 30)};
    case FileId::Action:
        return {seg(0, 0, Zstring, 0, 30)};
    case FileId::Bank:
        return {seg(0, more, String, 0, 30), seg(1, more, UnsignedBinary, 30, 2), seg(2, 0, Integer, 32, 4)};
    }
    // Reached only by a value outside the enumeration; the empty key then has no segments.
    return {};
}

int gameFileRecordLength(FileId id)
{
    return static_cast<int>(layoutOf(fileDef(id).record).packedLength());
}

namespace {

// How a key type orders its bytes: as text, as a number, or otherwise.
enum class KeyFamily { Text, Number, Other };

// Types of one family count as equal in the layout check, so a file whose number key is Integer
// where the kind has Autoincrement is accepted.
KeyFamily familyOf(int type)
{
    using namespace keytype;
    switch (type) {
    case String:
    case Lstring:
    case Zstring:
    case OldAscii:
        return KeyFamily::Text;
    case Integer:
    case Unsigned:
    case UnsignedBinary:
    case Autoincrement:
    case OldBinaryType:
        return KeyFamily::Number;
    default:
        return KeyFamily::Other;
    }
}

std::string segmentText(const KeySegment& s)
{
    return "offset " + std::to_string(s.offset) + ", length " + std::to_string(s.length) + ", " +
           (familyOf(s.dataType) == KeyFamily::Text     ? "text"
            : familyOf(s.dataType) == KeyFamily::Number ? "number"
                                                        : "type " + std::to_string(s.dataType));
}

} // namespace

std::string gameFileLayoutProblem(FileId id, std::int64_t recordLength, bool variableLength)
{
    if (variableLength)
        return "the file is marked as holding variable-length records; game files hold fixed-length ones";
    const int rowLength = gameFileRecordLength(id);
    if (recordLength < rowLength)
        return "record length " + std::to_string(recordLength) + " is shorter than the " +
               std::to_string(rowLength) + " bytes of a " + fileDef(id).kindWord + " record";
    // Every read passes the kind's buffer; a longer record does not fit it.
    const std::uint32_t capacity = fileDef(id).capacity;
    // The capacity itself still fits: an Item file with 1948-byte records passes this test, one
    // with 1949 does not.
    if (recordLength > static_cast<std::int64_t>(capacity))
        return "record length " + std::to_string(recordLength) + " is longer than the " +
               std::to_string(capacity) + " bytes the editor reads of a " + fileDef(id).kindWord +
               " record, so no record could be read";
    return {};
}

std::string gameFileLayoutProblem(FileId id, std::int64_t recordLength, bool variableLength,
                                  const std::vector<KeySegment>& segments)
{
    if (std::string problem = gameFileLayoutProblem(id, recordLength, variableLength); !problem.empty())
        return problem;
    // Key 0 finds and orders the records: its segments must lie where the
    // kind's do and order the same way. Other keys are the host's own.
    std::vector<KeySegment> key0;
    // The segments keep the order they came in, and the comparison below goes by position, so the
    // same segments in another order do not match.
    for (const KeySegment& s : segments)
        if (s.number == 0)
            key0.push_back(s);
    const std::vector<KeySegment> want = gameFileKey(id);
    // The counts are compared first; `same` then stops the loop before key0 could be indexed past
    // its end.
    bool same = key0.size() == want.size();
    for (std::size_t i = 0; same && i < want.size(); ++i)
        same = key0[i].offset == want[i].offset && key0[i].length == want[i].length &&
               familyOf(key0[i].dataType) == familyOf(want[i].dataType);
    if (same)
        return {};
    auto describe = [](const std::vector<KeySegment>& key) {
        std::string text;
        for (const KeySegment& s : key)
            text += (text.empty() ? "" : "; ") + segmentText(s);
        return text.empty() ? std::string("none") : text;
    };
    return std::string("key 0 (") + describe(key0) + ") is not the " + fileDef(id).kindWord + " file's key 0 (" +
           describe(want) + ")";
}

int createGameFile(RecordManager& rm, const std::string& path, FileId id)
{
    auto definition = RecordManager::createDefinition(gameFileRecordLength(id), 4096, gameFileKey(id));
    // Create takes the path in the key buffer, NUL-terminated and zero-filled to at least 256
    // bytes: a path of 300 characters gets 301.
    std::vector<char> key(path.begin(), path.end());
    key.resize(std::max<std::size_t>(key.size() + 1, 256), 0);
    PositionBlock pos;
    auto len = static_cast<std::uint32_t>(definition.size());
    return rm.call(op::Create, pos, definition.data(), len, key.data(), static_cast<int>(key.size()), 0);
}

} // namespace gvt
