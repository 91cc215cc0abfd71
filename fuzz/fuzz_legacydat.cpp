// A legacy Btrieve file made of arbitrary bytes: its header, keys and every
// record read as a conversion reads them, with each record's key columns
// computed. Whatever the bytes, the reader answers with records or a
// problem, never reads outside the input, and never reads more variable
// data than the input holds.
#include "core/legacy/legacydat.h"
#include "core/storage/keydefinition.h"

#include <map>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    // The reader gets exactly the input: a copy, so reading past it is caught.
    const std::vector<std::uint8_t> file(bytes, bytes + size);
    gvt::LegacyDatReader reader{std::span<const std::uint8_t>(file)};
    if (!reader.readHeader()) {
        if (reader.problem().empty())
            __builtin_trap();
        return 0;
    }
    const gvt::LegacyDatHeader& h = reader.header();
    std::map<int, std::vector<gvt::KeySegment>> byKey;
    for (const auto& s : h.segments)
        byKey[s.number].push_back(s);
    std::vector<gvt::KeyDefinition> keys;
    for (auto& [n, segments] : byKey) {
        std::string error;
        keys.push_back(gvt::KeyDefinition::build(segments, &error));
        if (!error.empty())
            __builtin_trap(); // the reader refuses keys the file cannot hold
    }
    const std::uint8_t* acs = h.acs.size() == 256 ? h.acs.data() : nullptr;
    std::size_t records = 0;
    // Each variable fragment is read once, so all variable parts together
    // are never longer than the file: a small file converts into a small one.
    std::size_t variableBytes = 0;
    const bool ok = reader.readRecords([&](const gvt::LegacyRecord& r) {
        if (r.bytes.size() < static_cast<std::size_t>(h.recordLength))
            __builtin_trap();
        variableBytes += r.bytes.size() - static_cast<std::size_t>(h.recordLength);
        if (variableBytes > size)
            __builtin_trap();
        for (const auto& k : keys)
            (void)k.columnValue(r.bytes.data(), acs);
        return ++records < 100000;
    });
    if (!ok && reader.problem().empty())
        __builtin_trap();
    return 0;
}
