#pragma once

// Small SQLite helpers shared by the files of SqliteRecordFile.

#include "core/storage/keydefinition.h"

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gvt::sqlite {

// Finalizes a statement at the end of a scope.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    ~Stmt() { sqlite3_finalize(s); }
};

KeyColumnValue readColumn(sqlite3_stmt* s, int col);
int bindValue(sqlite3_stmt* s, int param, const KeyColumnValue& v);
// The trigger that refuses an update changing a key that may not change;
// empty when every key may.
std::string nonModifiableTrigger(const std::vector<KeyDefinition>& keys);
void writeLe(std::uint8_t* p, int length, std::int64_t value);
// A file nobody may write counts as read-only even for the superuser, whom
// access() lets through.
bool writable(const std::string& path);

} // namespace gvt::sqlite
