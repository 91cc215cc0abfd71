/*
 * Supplies the steps that runs over the game files share: naming a file, building a key from
 * numbers, reading a record's number and moving the progress bar. Keys go into the caller's buffer
 * for a lookup, while recordNumber reads the working record, so the row must have been unpacked
 * there first.
 */
#include "core/exchange/exchangerun.h"

#include "core/base/prompter.h"
#include "core/base/runtimeerror.h"
#include "core/game/game.h"
#include "core/storage/status.h"

#include <cstring>

namespace gvt {

std::string gameFileName(Game& game, ExchangeKind kind)
{
    return "w" + game.callLetters() + fileDef(exchangeInfo(kind).file).suffix;
}

void fillNumberKey(Game& game, ExchangeKind kind, std::int64_t n, std::int64_t second, std::uint8_t* key)
{
    // Clears a fixed 255 bytes whatever the key shape, so the caller's buffer must be at least
    // that long.
    std::memset(key, 0, 255);
    auto fits = [&](std::int64_t v, std::int64_t lo, std::int64_t hi) {
        if (v < lo || v > hi)
            throw RuntimeError(rterr::Overflow, std::string(exchangeInfo(kind).word) + ": the number " +
                                                    std::to_string(v) + " is outside the key's " +
                                                    std::to_string(lo) + " to " + std::to_string(hi));
    };
    switch (exchangeInfo(kind).key) {
    case KeyShape::Number16: {
        fits(n, -32768, 32767);
        const auto v = static_cast<std::int16_t>(n);
        std::memcpy(key, &v, 2);
        break;
    }
    case KeyShape::Number32: {
        fits(n, INT32_MIN, INT32_MAX);
        const auto v = static_cast<std::int32_t>(n);
        std::memcpy(key, &v, 4);
        break;
    }
    case KeyShape::Room: {
        fits(n, INT32_MIN, INT32_MAX);
        fits(second, INT32_MIN, INT32_MAX);
        const auto map = static_cast<std::int32_t>(second);
        const auto room = static_cast<std::int32_t>(n);
        // The map goes first, so rooms of one map are neighbours in key order; the exporter relies
        // on this to stop at the next map.
        std::memcpy(key, &map, 4);
        std::memcpy(key + 4, &room, 4);
        break;
    }
    case KeyShape::Textblock: {
        // The game's textblock key takes 16-bit numbers.
        fits(n, -32768, 32767);
        fits(second, -32768, 32767);
        auto& buf = game.textblockKey();
        const auto part = static_cast<std::int16_t>(second);
        const auto number = static_cast<std::int16_t>(n);
        // Part goes to bytes 0 and 1, number to 16 and 17. Bytes 2 to 15 keep what the game's
        // shared buffer already held, and the importer copies them into new records.
        std::memcpy(buf.data(), &part, 2);
        std::memcpy(buf.data() + 16, &number, 2);
        buf[18] = buf[19] = 0;
        std::memcpy(key, buf.data(), buf.size());
        break;
    }
    // Text keys have no number, so the buffer stays zeroed; the importer builds the key of an
    // action itself.
    case KeyShape::Text:
        break;
    }
}

std::int64_t recordNumber(Game& game, ExchangeKind kind)
{
    const WorkingRecord& r = game.record(fileDef(exchangeInfo(kind).file).record);
    return kind == ExchangeKind::Rooms ? r.integer("Room Number") : r.integer("Number");
}

KindProgress::KindProgress(Prompter& prompter, int count) : m_prompter(prompter), m_count(count)
{
    // The extra one avoids dividing by zero when no kind is chosen. With three kinds the bar
    // starts at 25 and the steps give 50, 75 and 100.
    m_prompter.progressValue(100 / (m_count + 1));
}

void KindProgress::step()
{
    ++m_value;
    m_prompter.progressValue(m_value * 100 / (m_count + 1));
}

void KindProgress::finish()
{
    m_prompter.progressValue(100);
}

} // namespace gvt
