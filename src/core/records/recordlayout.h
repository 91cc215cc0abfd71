#pragma once

#include "core/records/fieldmap.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gvt {

// The thirteen record kinds, in the order their field maps are built.
enum class RecordKind {
    Race,
    Class,
    Spell,
    Monster,
    Item,
    Shop,
    Room,
    Message,
    Textblock,
    User,
    Action,
    Bankbook,
    BankbookKey,
};
constexpr int RecordKindCount = 13;

// One field of a row: its name (empty for fields nobody names), its kind
// and width in the packed row, and its byte offset in the row.
struct FieldDef {
    std::string name;
    FieldSpec packing;
    std::size_t offset = 0;
};

// A record kind's row: the named fields in row order. Arrays are expanded to
// one field per element ("Ability 0" ... "Ability 19").
class RecordLayout {
  public:
    explicit RecordLayout(std::string kindName);

    // Appends one field. An empty name marks a field no routine reads.
    RecordLayout& add(std::string name, FieldKind kind, std::uint16_t length);
    // Appends `count` fields named base + " " + (first + i); an empty base
    // appends unnamed fields.
    RecordLayout& addArray(const std::string& base, int first, int count, FieldKind kind,
                           std::uint16_t length);

    const std::string& kindName() const { return m_kindName; }
    const std::vector<FieldDef>& fields() const { return m_fields; }
    std::size_t packedLength() const { return m_packedLength; }

    // Index of the named field, or -1.
    int indexOf(std::string_view name) const;
    // Index of the named field; a missing name is a programming error (throws).
    int at(std::string_view name) const;

    // Builds the kind's field map, one entry per field in row order.
    void buildMap(FieldMap& map) const;

  private:
    std::string m_kindName;
    std::vector<FieldDef> m_fields;
    std::unordered_map<std::string, int> m_byName;
    std::size_t m_packedLength = 0;
};

// The layout of each kind, built once.
const RecordLayout& layoutOf(RecordKind kind);
// A field no listing of records prints: a player's password to delete the
// character ("Suicide Pass"). Dumps leave it out; a diff says only that it
// changed.
bool isSecretField(RecordKind kind, std::string_view field);

} // namespace gvt
