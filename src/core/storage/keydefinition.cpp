/*
 * Converts the key bytes of a record into a database column value, and into a sort key whose plain
 * byte order is the order of the keys. build() checks the segments and derives the flags the other
 * methods rely on. rawKey joins the segment bytes, and columnValueFromKey turns them into a null,
 * integer, text or blob that fits the type columnDeclaration names, so those two must change
 * together. Sort keys made from raw bytes or from a stored column both go through sortKeyInto,
 * which handles one segment after another.
 */
#include "core/storage/keydefinition.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace gvt {

namespace {

bool isStringType(int t)
{
    return t == keytype::String || t == keytype::Lstring || t == keytype::Zstring || t == keytype::OldAscii;
}

bool isSignedInteger(int t)
{
    return t == keytype::Integer || t == keytype::Autoincrement;
}

bool isUnsignedInteger(int t)
{
    return t == keytype::Unsigned || t == keytype::UnsignedBinary || t == keytype::OldBinaryType;
}

// The lowest byte comes first: the bytes 01 02 give 0x0201, or 513. The result has room for 8
// bytes, so n must not be larger.
std::uint64_t readLe(const std::uint8_t* p, int n)
{
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

std::int64_t signedLe(const std::uint8_t* p, int n)
{
    if (n == 6) {
        // The host reads a 6-byte integer as its low 4 bytes unsigned plus the
        // top 2 bytes as a signed 16-bit number shifted left 32.
        auto low = static_cast<std::int64_t>(readLe(p, 4));
        // Six FF bytes give a low part of 4294967295 and a high part of -1, which add up to -1.
        auto high = static_cast<std::int16_t>(static_cast<std::uint16_t>(readLe(p + 4, 2)));
        return low + (static_cast<std::int64_t>(high) << 32);
    }
    std::uint64_t v = readLe(p, n);
    // Copies the sign bit into the unused upper bytes: FE FF is 0xFFFE with its top bit set and
    // becomes -2. Eight bytes fill the value already, and shifting by 64 would be undefined.
    if (n < 8 && (v >> (8 * n - 1)) & 1)
        v |= ~std::uint64_t{0} << (8 * n);
    return static_cast<std::int64_t>(v);
}

// memcmp-ordered form of one segment's bytes, written to `out` (the
// segment's length in bytes).
void writeSegmentSortKey(std::uint8_t* out, const KeySegment& s, const std::uint8_t* p,
                         const std::uint8_t* acs, bool acsAlreadyApplied)
{
    const int type = segmentType(s);
    const auto len = static_cast<std::size_t>(s.length);
    if (isSignedInteger(type) || isUnsignedInteger(type)) {
        // Puts the most significant byte first, since memcmp decides at the first byte that
        // differs.
        for (std::size_t i = 0; i < len; ++i)
            out[i] = p[len - 1 - i];
        // Flipping the sign bit sorts negative numbers first: in two bytes, -1 becomes 7F FF and 1
        // becomes 80 01.
        if (isSignedInteger(type) && len > 0)
            out[0] ^= 0x80;
    } else if (isStringType(type)) {
        std::size_t n = len;
        // What follows the terminator is not part of the value, so two keys that differ only there
        // get the same sort key.
        if (type == keytype::Zstring) {
            const auto* nul = static_cast<const std::uint8_t*>(std::memchr(p, 0, len));
            if (nul)
                n = static_cast<std::size_t>(nul - p);
        }
        // The table must be applied once only; bytes from a stored multi-segment column have been
        // through it already.
        const bool mapped = acs && (s.attributes & keyflag::UsesAcs) && !acsAlreadyApplied;
        const bool folded = (s.attributes & keyflag::CaseInsensitive) != 0;
        for (std::size_t i = 0; i < n; ++i) {
            std::uint8_t b = p[i];
            if (mapped)
                b = acs[b];
            // Folding comes after the table, so it works on the mapped byte and not on the one in
            // the record.
            if (folded)
                b = static_cast<std::uint8_t>(std::toupper(b));
            out[i] = b;
        }
        std::memset(out + n, 0, len - n);
    } else {
        std::memcpy(out, p, len);
    }
    // Done last and over the whole segment, padding included, so the finished order is reversed:
    // 01 and 02 become FE and FD.
    if (s.attributes & keyflag::Descending)
        for (std::size_t i = 0; i < len; ++i)
            out[i] = static_cast<std::uint8_t>(~out[i]);
}

} // namespace

// dataType counts only with the Extended flag. Without it, the OldBinary flag alone chooses
// between the two old types.
int segmentType(const KeySegment& s)
{
    if (s.attributes & keyflag::Extended)
        return s.dataType;
    return (s.attributes & keyflag::OldBinary) ? keytype::OldBinaryType : keytype::OldAscii;
}

// `error` must not be null; it is empty on success. On failure the definition comes back only
// partly filled, so callers have to look at `error` before using it.
KeyDefinition KeyDefinition::build(std::vector<KeySegment> segments, std::string* error)
{
    KeyDefinition k;
    error->clear();
    if (segments.empty()) {
        *error = "key without segments";
        return k;
    }
    k.m_segments = std::move(segments);
    for (const auto& s : k.m_segments) {
        if (s.length <= 0) {
            *error = "segment of length 0";
            return k;
        }
        k.m_length += s.length;
    }
    // The first segment's flags speak for the whole key; uniqueness, modifiability and nullability
    // are not looked up in later segments.
    const KeySegment& first = k.m_segments.front();
    const int type = segmentType(first);
    k.m_unique = !(first.attributes & (keyflag::Duplicates | keyflag::RepeatingDuplicates));
    k.m_modifiable = (first.attributes & keyflag::Modifiable) != 0;
    k.m_nullable = (first.attributes & (keyflag::NullAll | keyflag::NullAny)) || isStringType(type);
    k.m_autoincrement = k.m_segments.size() == 1 && type == keytype::Autoincrement;
    if (k.m_segments.size() == 1) {
        const int len = first.length;
        // Signed keys always go into an integer column. Unsigned keys of odd length are allowed,
        // because they are stored as a blob instead.
        if (isSignedInteger(type) && len != 2 && len != 4 && len != 6 && len != 8) {
            *error = "integer key of odd length";
            return k;
        }
        // An 8-byte unsigned value above the signed range wraps in the column.
        k.m_columnKeepsOrder =
            (isSignedInteger(type) || (isUnsignedInteger(type) && len <= 6 && len % 2 == 0)) &&
            !(first.attributes & keyflag::Descending);
    }
    return k;
}

// A single 4-byte Integer segment without duplicate or null flags gives "INTEGER NOT NULL UNIQUE".
// Unsigned keys of odd length or above 8 bytes become BLOB, by the same test as in
// columnValueFromKey.
std::string KeyDefinition::columnDeclaration() const
{
    std::string decl;
    if (m_segments.size() > 1) {
        decl = "BLOB";
    } else {
        const KeySegment& s = m_segments.front();
        const int type = segmentType(s);
        if (isSignedInteger(type))
            decl = "INTEGER";
        else if (isUnsignedInteger(type))
            decl = (s.length <= 8 && s.length % 2 == 0) ? "INTEGER" : "BLOB";
        else if (isStringType(type))
            decl = "TEXT";
        else
            decl = "BLOB";
    }
    if (!m_nullable)
        decl += " NOT NULL";
    if (m_unique)
        decl += " UNIQUE";
    return decl;
}

// Joins the segments in key order, wherever they lie in the record. The record must reach to the
// end of each segment, as nothing is checked here.
std::string KeyDefinition::rawKey(const std::uint8_t* record) const
{
    std::string out;
    out.reserve(static_cast<std::size_t>(m_length));
    for (const auto& s : m_segments)
        out.append(reinterpret_cast<const char*>(record + s.offset), static_cast<std::size_t>(s.length));
    return out;
}

KeyColumnValue KeyDefinition::columnValue(const std::uint8_t* record, const std::uint8_t* acs) const
{
    return columnValueFromKey(rawKey(record), acs);
}

// rawKey must hold the full key length, since the segments are read from it by their lengths
// without a check.
KeyColumnValue KeyDefinition::columnValueFromKey(const std::string& rawKey, const std::uint8_t* acs) const
{
    KeyColumnValue v;
    const auto* p = reinterpret_cast<const std::uint8_t*>(rawKey.data());
    if (m_nullable) {
        // Null value 0: the host forgets the defined null value once a file is reopened.
        if (std::all_of(rawKey.begin(), rawKey.end(), [](char c) { return c == 0; }))
            return v;
    }
    // Segment bytes are joined in record form with only the table applied; integers stay lowest
    // byte first, so comparing these blobs directly does not give the key order.
    if (m_segments.size() > 1) {
        v.type = KeyColumnValue::Type::Blob;
        std::size_t at = 0;
        for (const auto& s : m_segments) {
            for (int i = 0; i < s.length; ++i) {
                std::uint8_t b = p[at + static_cast<std::size_t>(i)];
                if (acs && (s.attributes & keyflag::UsesAcs))
                    b = acs[b];
                v.bytes.push_back(static_cast<char>(b));
            }
            at += static_cast<std::size_t>(s.length);
        }
        return v;
    }
    const KeySegment& s = m_segments.front();
    const int type = segmentType(s);
    const int len = s.length;
    if (isSignedInteger(type)) {
        v.type = KeyColumnValue::Type::Integer;
        v.integer = signedLe(p, len);
    } else if (isUnsignedInteger(type)) {
        if (len <= 8 && len % 2 == 0) {
            v.type = KeyColumnValue::Type::Integer;
            v.integer = static_cast<std::int64_t>(readLe(p, len));
        } else {
            v.type = KeyColumnValue::Type::Blob;
            // Reversed so that blobs compare as numbers do: the bytes 01 02 03 are stored as 03 02
            // 01.
            v.bytes.assign(rawKey.rbegin(), rawKey.rend());
        }
    } else if (isStringType(type)) {
        v.type = KeyColumnValue::Type::Text;
        std::string mapped = rawKey;
        if (acs && (s.attributes & keyflag::UsesAcs))
            for (auto& c : mapped)
                c = static_cast<char>(acs[static_cast<std::uint8_t>(c)]);
        std::size_t n = mapped.size();
        // "ab" followed by zeros is stored as "ab". A key that starts with a zero byte but has
        // others after it keeps its full length, zeros included.
        if (!mapped.empty() && mapped[0] != 0) {
            auto nul = mapped.find('\0');
            if (nul != std::string::npos)
                n = nul;
        }
        v.bytes.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            auto b = static_cast<std::uint8_t>(mapped[i]);
            // Keeps the column to ASCII: the bytes 41 E9 are stored as "A?".
            v.bytes.push_back(b >= 0x80 ? '?' : static_cast<char>(b));
        }
    } else {
        v.type = KeyColumnValue::Type::Blob;
        v.bytes = rawKey;
        if (acs && (s.attributes & keyflag::UsesAcs))
            for (auto& c : v.bytes)
                c = static_cast<char>(acs[static_cast<std::uint8_t>(c)]);
    }
    return v;
}

// rawKey and out must each hold the whole key length and must not overlap, because integer
// segments are written in reverse while they are read.
void KeyDefinition::sortKeyInto(const std::uint8_t* rawKey, const std::uint8_t* acs, bool acsApplied,
                                std::uint8_t* out) const
{
    std::size_t at = 0;
    for (const auto& s : m_segments) {
        writeSegmentSortKey(out + at, s, rawKey + at, acs, acsApplied);
        at += static_cast<std::size_t>(s.length);
    }
}

std::string KeyDefinition::sortKeyFromRaw(const std::string& rawKey, const std::uint8_t* acs) const
{
    std::string raw = rawKey;
    // A short key is padded with zeros and a long one cut, so that sortKeyInto reads exactly the
    // key length.
    raw.resize(static_cast<std::size_t>(m_length), '\0');
    std::string out(static_cast<std::size_t>(m_length), '\0');
    sortKeyInto(reinterpret_cast<const std::uint8_t*>(raw.data()), acs, false,
                reinterpret_cast<std::uint8_t*>(out.data()));
    return out;
}

std::string KeyDefinition::sortKeyFromColumn(const KeyColumnValue& value, const std::uint8_t* acs) const
{
    std::string out(static_cast<std::size_t>(m_length), '\0');
    const bool isNull = value.type == KeyColumnValue::Type::Null;
    sortKeyFromColumnInto(isNull, value.integer, value.bytes, acs,
                          reinterpret_cast<std::uint8_t*>(out.data()));
    return out;
}

void KeyDefinition::sortKeyFromColumnInto(bool isNull, std::int64_t integer, std::string_view bytes,
                                          const std::uint8_t* acs, std::uint8_t* out) const
{
    // Keys of up to 256 bytes need no allocation. For longer ones `raw` points into `big`, which
    // therefore has to live until the end of the method.
    std::uint8_t local[256];
    std::string big;
    std::uint8_t* raw = local;
    const auto n = static_cast<std::size_t>(m_length);
    if (n > sizeof local) {
        big.resize(n);
        raw = reinterpret_cast<std::uint8_t*>(big.data());
    }
    std::memset(raw, 0, n);
    // Null stands for a key of zero bytes, so it sorts where sortKeyFromRaw places such a key.
    if (isNull) {
        sortKeyInto(raw, acs, false, out);
        return;
    }
    if (m_segments.size() > 1) {
        // A stored column of another length than the key is damage (the deep
        // check reports it); it is read as cut or padded with zeros.
        std::memcpy(raw, bytes.data(), std::min(n, bytes.size()));
        // Passes true because columnValueFromKey applied the table before the column was stored.
        sortKeyInto(raw, acs, true, out);
        return;
    }
    // A single integer segment: rebuild its little-endian bytes.
    auto u = static_cast<std::uint64_t>(integer);
    // For a 2-byte signed key, 513 becomes 01 02 again and then the sort key 82 01. The loop stops
    // at 8 bytes, as a larger shift would be undefined; further bytes stay zero.
    for (std::size_t i = 0; i < n && i < 8; ++i)
        raw[i] = static_cast<std::uint8_t>((u >> (8 * i)) & 0xFF);
    sortKeyInto(raw, acs, false, out);
}

} // namespace gvt
