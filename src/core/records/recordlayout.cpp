/*
 * Implements the row description shared by all record kinds. The factory functions append fields,
 * which fixes index, offset and name lookup together; layoutOf then keeps one finished layout per
 * kind, and buildMap turns a layout into the plain list of kinds and widths.
 */
#include "core/records/recordlayout.h"

#include "core/records/layouts.h"

#include <array>
#include <stdexcept>

namespace gvt {

RecordLayout::RecordLayout(std::string kindName) : m_kindName(std::move(kindName)) {}

RecordLayout& RecordLayout::add(std::string name, FieldKind kind, std::uint16_t length)
{
    if (!name.empty()) {
        // The index is the field count before the append. The name is copied here because it is
        // moved into the field below, and a duplicate throws before the field list or length
        // changes.
        auto [it, inserted] = m_byName.emplace(name, static_cast<int>(m_fields.size()));
        if (!inserted)
            throw std::logic_error("duplicate field name " + name + " in " + m_kindName);
    }
    // The offset is the length so far, so the length may grow only afterwards.
    m_fields.push_back(FieldDef{std::move(name), FieldSpec{kind, length}, m_packedLength});
    m_packedLength += length;
    return *this;
}

RecordLayout& RecordLayout::addArray(const std::string& base, int first, int count, FieldKind kind,
                                     std::uint16_t length)
{
    for (int i = 0; i < count; ++i)
        add(base.empty() ? std::string{} : base + " " + std::to_string(first + i), kind, length);
    return *this;
}

int RecordLayout::indexOf(std::string_view name) const
{
    // Unnamed fields are never entered in the map, so an empty name gives -1.
    auto it = m_byName.find(std::string(name));
    return it == m_byName.end() ? -1 : it->second;
}

int RecordLayout::at(std::string_view name) const
{
    int i = indexOf(name);
    if (i < 0)
        throw std::logic_error("no field " + std::string(name) + " in " + m_kindName);
    return i;
}

void RecordLayout::buildMap(FieldMap& map) const
{
    // Cleared first, so that a map used before does not keep its old entries.
    map.clear();
    for (const auto& f : m_fields)
        map.setField(f.packing.kind, f.packing.length);
}

const RecordLayout& layoutOf(RecordKind kind)
{
    // Must follow the order of RecordKind, as the kind's number is the index; nothing checks that
    // a layout stands in its own place.
    static const std::array<RecordLayout, RecordKindCount> layouts = {
        makeRaceLayout(),        makeClassLayout(), makeSpellLayout(),  makeMonsterLayout(),
        makeItemLayout(),        makeShopLayout(),  makeRoomLayout(),   makeMessageLayout(),
        makeTextblockLayout(),   makeUserLayout(),  makeActionLayout(), makeBankbookLayout(),
        makeBankbookKeyLayout(),
    };
    return layouts[static_cast<std::size_t>(kind)];
}

bool isSecretField(RecordKind kind, std::string_view field)
{
    return kind == RecordKind::User && field == "Suicide Pass";
}

} // namespace gvt
