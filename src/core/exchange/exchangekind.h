#pragma once

#include "core/game/datfile.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace gvt {

// The kinds the exporter, importer and deleter work on, in the order they
// process them.
enum class ExchangeKind {
    Messages,
    Items,
    Spells,
    Classes,
    Races,
    Shops,
    Rooms,
    Actions,
    Monsters,
    Users,
    Bankbooks,
    Textblocks,
};
constexpr int ExchangeKindCount = 12;

struct ExchangeKindInfo {
    ExchangeKind kind;
    const char* word;     // "Messages": questions and the window's labels
    const char* dumpName; // "messages": the command line's word
    FileId file;
    const char* textFile; // "GVT-Messages.txt"
    const char* table;    // exchange database table; null when the kind has none
    KeyShape key;
    bool hasRange; // the exporter and deleter take From and To
    const char* exportFirstFailure;
    const char* deleteFirstFailure; // empty: the status text alone
    const char* logWord;            // "Message #" ...
};

const ExchangeKindInfo& exchangeInfo(ExchangeKind kind);
// Every kind, in processing order.
const std::array<ExchangeKind, ExchangeKindCount>& allExchangeKinds();
// The kind the command line's word names ("items"), exactly.
std::optional<ExchangeKind> exchangeKindFromName(std::string_view name);

// A set of kinds, one flag each.
using KindSet = std::array<bool, ExchangeKindCount>;
inline bool has(const KindSet& set, ExchangeKind kind)
{
    return set[static_cast<std::size_t>(kind)];
}
inline void put(KindSet& set, ExchangeKind kind, bool on = true)
{
    set[static_cast<std::size_t>(kind)] = on;
}

// The exchange database's tables, in the order they are created.
const std::array<ExchangeKind, 10>& tableCreationOrder();

inline constexpr const char* ExchangeDatabaseName = "GVT-DataExport.sqlite";
inline constexpr const char* ImportLogName = "GVT-ImportLog.log";

} // namespace gvt
