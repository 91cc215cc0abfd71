/*
 * Works out which record a key names, so that records can be told apart and matched by their key 0
 * bytes. One object per game file is built from gameFileKey and shared. Raw keys are cut from
 * rows, compared by how they sort, and, for kinds keyed by a single number, turned into that
 * number and back.
 */
#include "core/game/recordidentity.h"

#include "core/game/gamefilekeys.h"

#include <array>
#include <cstring>
#include <stdexcept>

namespace gvt {

RecordIdentity::RecordIdentity(FileId file) : m_file(file)
{
    std::string error;
    m_key = KeyDefinition::build(gameFileKey(file), &error);
    // The definitions are part of the program, so a bad one is a programming error and not a fault
    // in a file.
    if (!error.empty())
        throw std::logic_error("key 0 of " + std::string(fileDef(file).kindWord) + ": " + error);
    const auto& segments = m_key.segments();
    if (segments.size() == 1) {
        const int type = segmentType(segments.front());
        const int length = segments.front().length;
        // Race and Item are numbered; Room has two segments and User a text key, so neither is.
        m_numbered = (type == keytype::Integer || type == keytype::Autoincrement) && (length == 2 || length == 4);
    }
}

const RecordIdentity& RecordIdentity::of(FileId file)
{
    // Built once, on first use, and never freed, so the references handed out stay valid until the
    // program ends.
    static const auto all = [] {
        std::array<const RecordIdentity*, FileCount> table{};
        for (int i = 0; i < FileCount; ++i)
            table[static_cast<std::size_t>(i)] = new RecordIdentity(static_cast<FileId>(i));
        return table;
    }();
    return *all[static_cast<std::size_t>(file)];
}

std::string RecordIdentity::keyOf(const std::uint8_t* row, std::size_t size) const
{
    std::string key;
    key.reserve(static_cast<std::size_t>(m_key.length()));
    for (const KeySegment& s : m_key.segments())
        for (int i = 0; i < s.length; ++i) {
            const auto at = static_cast<std::size_t>(s.offset + i);
            // A row too short for the key reads as zeros, so the key has its full length.
            key.push_back(at < size ? static_cast<char>(row[at]) : '\0');
        }
    return key;
}

std::string RecordIdentity::comparable(std::string_view key) const
{
    std::string raw(key);
    raw.resize(static_cast<std::size_t>(m_key.length()), '\0');
    return m_key.sortKeyFromRaw(raw, nullptr);
}

bool RecordIdentity::same(std::string_view a, std::string_view b) const
{
    // An empty key names no record, so it does not even match another empty one.
    if (a.empty() || b.empty())
        return false;
    if (a == b)
        return true;
    // Keys with different bytes still match when they sort alike.
    return comparable(a) == comparable(b);
}

std::optional<std::int32_t> RecordIdentity::numberOf(std::string_view key) const
{
    if (!m_numbered || key.size() < static_cast<std::size_t>(m_key.length()))
        return std::nullopt;
    if (m_key.length() == 2) {
        std::int16_t n = 0;
        std::memcpy(&n, key.data(), 2);
        return n;
    }
    std::int32_t n = 0;
    std::memcpy(&n, key.data(), 4);
    return n;
}

std::optional<std::string> RecordIdentity::keyOfNumber(std::int64_t number) const
{
    if (!m_numbered)
        return std::nullopt;
    // A number its width cannot hold names no record (its low bytes would
    // name another).
    const std::int64_t low = m_key.length() == 2 ? -32768 : -2147483648LL;
    // Signed and unsigned readings are both taken: for a 2-byte key, -1 and 65535 both give FF FF,
    // while 65536 is refused. numberOf reads those bytes back as -1.
    const std::int64_t high = m_key.length() == 2 ? 65535 : 4294967295LL;
    if (number < low || number > high)
        return std::nullopt;
    std::string key(static_cast<std::size_t>(m_key.length()), '\0');
    const auto u = static_cast<std::uint64_t>(number);
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return key;
}

} // namespace gvt
