/*
 * Maps record kinds to their command line words and back through one table indexed by the kind's
 * number.
 */
#include "core/records/recordkinds.h"

#include <array>
#include <cstddef>

namespace gvt {

namespace {

// In RecordKind order.
constexpr std::array<const char*, RecordKindCount> dumpNames = {
    "races",    "classes",    "spells", "monsters", "items",     "shops",       "rooms",
    "messages", "textblocks", "users",  "actions",  "bankbooks", "bankbookkey",
};

} // namespace

std::optional<RecordKind> kindFromDumpName(std::string_view name)
{
    for (std::size_t i = 0; i < dumpNames.size(); ++i) {
        const auto kind = static_cast<RecordKind>(i);
        // The key has a table entry for dumpName's sake, so it must be skipped here. The
        // comparison is by content, not by pointer.
        if (kind != RecordKind::BankbookKey && name == dumpNames[i])
            return kind;
    }
    return std::nullopt;
}

const char* dumpName(RecordKind kind)
{
    return dumpNames[static_cast<std::size_t>(kind)];
}

} // namespace gvt
