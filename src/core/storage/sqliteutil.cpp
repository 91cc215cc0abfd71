/*
 * Carries integer, text and blob key values between SQLite statements and KeyColumnValue, builds
 * the trigger that guards non-modifiable keys, writes little-endian integers and tests whether a
 * database can be written. The functions share no state, and stepping, resetting and finalizing a
 * statement stay with the caller.
 */
#include "core/storage/sqliteutil.h"

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace gvt::sqlite {

KeyColumnValue readColumn(sqlite3_stmt* s, int col)
{
    KeyColumnValue v;
    switch (sqlite3_column_type(s, col)) {
    case SQLITE_INTEGER:
        v.type = KeyColumnValue::Type::Integer;
        v.integer = sqlite3_column_int64(s, col);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        v.type = sqlite3_column_type(s, col) == SQLITE_TEXT ? KeyColumnValue::Type::Text
                                                            : KeyColumnValue::Type::Blob;
        // The pointer is good only until the statement is stepped, reset or finalized, so the
        // bytes are copied out here. An empty value leaves them empty.
        const void* p = sqlite3_column_blob(s, col);
        const int n = sqlite3_column_bytes(s, col);
        if (p && n > 0)
            v.bytes.assign(static_cast<const char*>(p), static_cast<std::size_t>(n));
        break;
    }
    // NULL and floating-point columns leave v as it was constructed.
    default:
        break;
    }
    return v;
}

int bindValue(sqlite3_stmt* s, int param, const KeyColumnValue& v)
{
    switch (v.type) {
    case KeyColumnValue::Type::Null:
        return sqlite3_bind_null(s, param);
    case KeyColumnValue::Type::Integer:
        return sqlite3_bind_int64(s, param, v.integer);
    case KeyColumnValue::Type::Text:
        // SQLITE_TRANSIENT makes SQLite take its own copy, so v may be gone before the statement
        // runs.
        return sqlite3_bind_text(s, param, v.bytes.data(), static_cast<int>(v.bytes.size()),
                                 SQLITE_TRANSIENT);
    case KeyColumnValue::Type::Blob:
        return sqlite3_bind_blob(s, param, v.bytes.data(), static_cast<int>(v.bytes.size()),
                                 SQLITE_TRANSIENT);
    }
    return SQLITE_MISUSE;
}

std::string nonModifiableTrigger(const std::vector<KeyDefinition>& keys)
{
    std::string cond;
    // With keys 0 and 2 non-modifiable this gives "NEW.key_0 != OLD.key_0 OR NEW.key_2 !=
    // OLD.key_2".
    for (const auto& k : keys)
        if (!k.modifiable())
            cond += std::string(cond.empty() ? "" : " OR ") + "NEW.key_" + std::to_string(k.number()) +
                    " != OLD.key_" + std::to_string(k.number());
    if (cond.empty())
        return {};
    return "CREATE TRIGGER non_modifiable BEFORE UPDATE ON data_t BEGIN SELECT RAISE(ABORT, "
           "'non-modifiable key changed') WHERE " +
           cond + "; END";
}

void writeLe(std::uint8_t* p, int length, std::int64_t value)
{
    auto u = static_cast<std::uint64_t>(value);
    // The shift stops at 56 bits, as shifting a 64-bit value by 64 or more is undefined; bytes
    // past the eighth repeat the eighth. 258 in four bytes becomes 02 01 00 00.
    for (int i = 0; i < length; ++i)
        p[i] = static_cast<std::uint8_t>((u >> (8 * std::min(i, 7))) & 0xFF);
}

bool writable(const std::string& path)
{
    namespace fs = std::filesystem;
    auto dir = fs::path(path).parent_path();
    if (dir.empty())
        dir = ".";
    std::error_code ec;
    const auto writeBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    // The directory counts too, because SQLite creates its journal beside the database. A missing
    // file fails the status call and yields false.
    for (const fs::path& p : {fs::path(path), dir}) {
        const auto st = fs::status(p, ec);
        if (ec || (st.permissions() & writeBits) == fs::perms::none || ::access(p.c_str(), W_OK) != 0)
            return false;
    }
    return true;
}

} // namespace gvt::sqlite
