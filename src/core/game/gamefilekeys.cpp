#include "core/game/gamefilekeys.h"

#include "core/storage/keydefinition.h"
#include "core/storage/status.h"

#include <algorithm>
#include <cstring>

namespace gvt {

namespace {
KeySegment seg(int segment, int flags, int type, int offset, int length)
{
    return KeySegment{0, segment, flags | keyflag::Extended, type, offset, length, 0};
}
} // namespace

std::vector<KeySegment> gameFileKey(FileId id)
{
    using namespace keytype;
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
        return {seg(0, more, Integer, 0, 2), seg(1, more, String, 2, 14), seg(2, 0, Integer, 16, 4)};
    case FileId::User:
        return {seg(0, 0, String, 0, 30)};
    case FileId::Action:
        return {seg(0, 0, Zstring, 0, 30)};
    case FileId::Bank:
        return {seg(0, more, String, 0, 30), seg(1, more, UnsignedBinary, 30, 2), seg(2, 0, Integer, 32, 4)};
    }
    return {};
}

int gameFileRecordLength(FileId id)
{
    return static_cast<int>(layoutOf(fileDef(id).record).packedLength());
}

std::string gameFileLayoutProblem(FileId id, std::int64_t recordLength, bool variableLength)
{
    if (variableLength)
        return "the file is marked as holding variable-length records; game files hold fixed-length ones";
    const int rowLength = gameFileRecordLength(id);
    if (recordLength < rowLength)
        return "record length " + std::to_string(recordLength) + " is shorter than the " +
               std::to_string(rowLength) + " bytes of a " + fileDef(id).kindWord + " record";
    return {};
}

int createGameFile(RecordManager& rm, const std::string& path, FileId id)
{
    auto definition = RecordManager::createDefinition(gameFileRecordLength(id), 4096, gameFileKey(id));
    std::vector<char> key(path.begin(), path.end());
    key.resize(std::max<std::size_t>(key.size() + 1, 256), 0);
    PositionBlock pos;
    auto len = static_cast<std::uint32_t>(definition.size());
    return rm.call(op::Create, pos, definition.data(), len, key.data(), static_cast<int>(key.size()), 0);
}

} // namespace gvt
