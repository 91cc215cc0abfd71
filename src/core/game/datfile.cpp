#include "core/game/datfile.h"

#include <array>
#include <vector>

namespace gvt {

namespace {
const std::array<FileDef, FileCount> defs = {{
    {FileId::Race, "Race", "race2.dat", 126, RecordKind::Race},
    {FileId::Class, "Class", "clas2.dat", 156, RecordKind::Class},
    {FileId::Spell, "Spell", "spel2.dat", 260, RecordKind::Spell},
    {FileId::Monster, "Monster", "knms2.dat", 756, RecordKind::Monster},
    {FileId::Item, "Item", "item2.dat", 1948, RecordKind::Item},
    {FileId::Shop, "Shop", "shop2.dat", 504, RecordKind::Shop},
    {FileId::Room, "Room", "mp002.dat", 1512, RecordKind::Room},
    {FileId::Message, "Message", "msg2.dat", 256, RecordKind::Message},
    {FileId::Textblock, "Textblock", "text2.dat", 2024, RecordKind::Textblock},
    {FileId::User, "User", "user2.dat", 2028, RecordKind::User},
    {FileId::Action, "Action", "acts2.dat", 1010, RecordKind::Action},
    {FileId::Bank, "Bank", "bank2.dat", 76, RecordKind::Bankbook},
}};
} // namespace

const FileDef& fileDef(FileId id)
{
    return defs[static_cast<std::size_t>(id)];
}

DatFile::DatFile(const FileDef& def) : buffer(def.capacity, 0), m_def(&def) {}

int DatFile::call(RecordManager& rm, int operation)
{
    return call(rm, operation, static_cast<void*>(keyArea.data()), static_cast<int>(keyArea.size()));
}

int DatFile::call(RecordManager& rm, int operation, void* key, int keyLength)
{
    std::uint32_t length = capacity();
    return rm.call(operation, pos, buffer.data(), length, key, keyLength, 0);
}

int DatFile::call(RecordManager& rm, int operation, const void* key, int keyLength)
{
    std::vector<std::uint8_t> copy;
    if (key && keyLength > 0)
        copy.assign(static_cast<const std::uint8_t*>(key), static_cast<const std::uint8_t*>(key) + keyLength);
    return call(rm, operation, copy.empty() ? nullptr : static_cast<void*>(copy.data()), keyLength);
}

} // namespace gvt
