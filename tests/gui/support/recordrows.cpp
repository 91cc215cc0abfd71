/*
 * Reads and changes single records behind the editors' backs, and decodes stored rows for
 * comparison. The calls that take a game use its own file buffer and working record, so they
 * replace whatever those held. A change goes from file to buffer to working record, then back the
 * same way. The decoding helpers work on a record of their own and leave the game alone.
 */
#include "support/recordrows.h"

#include "core/base/codecs.h"
#include "core/game/game.h"
#include "core/records/workingrecord.h"
#include "core/storage/status.h"
#include "support/unannounced.h"

#include <cstring>

namespace gvt::test {

namespace {
std::size_t rowLength(RecordKind kind)
{
    return WorkingRecord(layoutOf(kind)).bytes().size();
}

bool fetch(Game& game, FileId file, std::int32_t number)
{
    std::uint8_t key[4];
    // The key is the number's four bytes as they lie in memory.
    std::memcpy(key, &number, sizeof key);
    return game.file(file).call(game.recordManager(), op::GetEqual, key, 4) == status::Ok;
}
} // namespace

Row storedRow(Game& game, FileId file, std::int32_t number)
{
    if (!fetch(game, file, number))
        return {};
    const DatFile& f = game.file(file);
    // The row is cut to the length of the record's layout, so buffer bytes beyond it don't get
    // into comparisons.
    return Row(f.buffer.begin(),
               f.buffer.begin() + static_cast<std::ptrdiff_t>(rowLength(fileDef(file).record)));
}

bool changeRecord(Game& game, FileId file, std::int32_t number,
                  const std::function<void(WorkingRecord&)>& change)
{
    if (!fetch(game, file, number))
        return false;
    game.rowToRecord(file);
    change(game.record(fileDef(file).record));
    game.recordToRow(file);
    return gvt::test::writeUnannounced(game.recordManager(), game.file(file), op::Update) == status::Ok;
}

bool insertRecord(Game& game, FileId file, const std::function<void(WorkingRecord&)>& change)
{
    DatFile& f = game.file(file);
    // The first record serves as the template, so fields that `change` leaves alone hold its
    // values. A file without records gives no template and the insert returns false.
    if (f.call(game.recordManager(), op::GetFirst) != status::Ok)
        return false;
    game.rowToRecord(file);
    change(game.record(fileDef(file).record));
    game.recordToRow(file);
    return gvt::test::writeUnannounced(game.recordManager(), f, op::Insert) == status::Ok;
}

bool deleteRecord(Game& game, FileId file, std::int32_t number)
{
    return fetch(game, file, number) && gvt::test::writeUnannounced(game.recordManager(), game.file(file), op::Delete) == status::Ok;
}

std::vector<std::int32_t> recordNumbers(Game& game, FileId file)
{
    std::vector<std::int32_t> numbers;
    DatFile& f = game.file(file);
    // Any status but Ok ends the walk, so a failed first read gives an empty list.
    for (int st = f.call(game.recordManager(), op::GetFirst); st == status::Ok;
         st = f.call(game.recordManager(), op::GetNext)) {
        game.rowToRecord(file);
        numbers.push_back(game.record(fileDef(file).record).integer("Number"));
    }
    return numbers;
}

std::int32_t fieldOf(RecordKind kind, const Row& row, const std::string& field)
{
    WorkingRecord r(layoutOf(kind));
    r.fromRow(row.data());
    return r.integer(field);
}

std::string textOf(RecordKind kind, const Row& row, const std::string& field)
{
    WorkingRecord r(layoutOf(kind));
    r.fromRow(row.data());
    return r.text(field);
}

// Works on a decoded copy, and fields in neither list keep their values. When a name is in both
// lists, the second loop starts from what the first one wrote.
Row normalized(RecordKind kind, const Row& row, const std::vector<std::string>& trimmed,
               const std::vector<std::string>& typed)
{
    WorkingRecord r(layoutOf(kind));
    r.fromRow(row.data());
    for (const std::string& name : trimmed) {
        const std::string stored = r.text(name);
        r.setText(name, editorText(cutAtNul(stored), stored.size()));
    }
    for (const std::string& name : typed) {
        const std::string stored = r.text(name);
        std::string out = cutAtNul(stored);
        out += '\0';
        // The resize pads or cuts to the stored length. With 8 bytes, "Orc " becomes those four
        // characters, a NUL and three spaces; a text that fills all 8 loses the added NUL again.
        out.resize(stored.size(), ' ');
        r.setText(name, out);
    }
    Row out(row.size());
    r.toRow(out.data());
    return out;
}

} // namespace gvt::test
