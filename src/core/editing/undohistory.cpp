/*
 * Keeps the row changes made through the write path as steps that can be undone and redone. As the
 * path's journal it receives changes in written; a change outside a run becomes a step of its own,
 * while those between beginRun and endRun gather into one. m_bytes counts the undo and redo steps
 * together, and push drops the oldest undo steps when it passes the limit. undo and redo hand the
 * newest step to apply, which checks each row against the content it expects and writes inside one
 * transaction. While m_applying is set, those writes are not recorded again.
 */
#include "core/editing/undohistory.h"

#include "core/base/prompter.h"
#include "core/game/game.h"
#include "core/game/writetransaction.h"
#include "core/storage/status.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

namespace gvt {

namespace {

// Swapping keys and row images turns a change around. An insert has an empty before and the new
// row in after; its inverse is a delete with that row in before and an empty after. An update
// stays an update.
RowChange inverse(const RowChange& c)
{
    RowChange r;
    r.file = c.file;
    r.kind = c.kind == ChangeKind::Inserted  ? ChangeKind::Deleted
             : c.kind == ChangeKind::Deleted ? ChangeKind::Inserted
                                             : c.kind;
    r.keyBefore = c.keyAfter;
    r.keyAfter = c.keyBefore;
    r.before = c.after;
    r.after = c.before;
    return r;
}

std::optional<std::int32_t> integerField(FileId file, const char* name, const std::vector<std::uint8_t>& row)
{
    const RecordLayout& layout = layoutOf(fileDef(file).record);
    const int index = layout.indexOf(name);
    if (index < 0)
        return std::nullopt;
    const FieldDef& f = layout.fields()[static_cast<std::size_t>(index)];
    // Accepts only a four-byte integer that lies wholly inside the row, so an empty or short row
    // gives no value instead of a read past its end.
    if (f.packing.kind != FieldKind::Integer || f.packing.length != 4 || f.offset + 4 > row.size())
        return std::nullopt;
    std::int32_t v = 0;
    std::memcpy(&v, row.data() + f.offset, 4);
    return v;
}

// How a message names a record: "Item 17", "Room 1/5", "User "Sysop"".
std::string describe(FileId file, const std::string& key, const std::vector<std::uint8_t>& row)
{
    const std::string kind = fileDef(file).kindWord;
    if (auto n = WritePath::numberOf(file, row))
        return kind + " " + std::to_string(*n);
    auto map = integerField(file, "Map Number", row);
    auto room = integerField(file, "Room Number", row);
    if (map && room)
        return kind + " " + std::to_string(*map) + "/" + std::to_string(*room);
    // For records without numbers the key is tried as text, cut at the first zero byte and
    // stripped of trailing spaces. Unless what remains is printable ASCII, the message says just
    // the kind and "record".
    std::string text(key.begin(), std::find(key.begin(), key.end(), '\0'));
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    const bool printable = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) < 127;
    });
    return printable ? kind + " \"" + text + "\"" : kind + " record";
}

RecordChange noticeOf(const RowChange& c)
{
    RecordChange n;
    n.file = c.file;
    n.kind = c.kind;
    // A deleted row has no after image, so its notice takes key and number from the before side.
    const bool gone = c.kind == ChangeKind::Deleted;
    n.key = gone ? c.keyBefore : c.keyAfter;
    n.number = WritePath::numberOf(c.file, gone ? c.before : c.after);
    return n;
}

} // namespace

UndoHistory::UndoHistory(Game& game, std::size_t byteLimit) : m_game(game), m_limit(byteLimit)
{
    m_game.writes().setJournal(this);
}

UndoHistory::~UndoHistory()
{
    // Unregisters only itself; a journal set later by someone else stays in place.
    if (m_game.writes().journal() == this)
        m_game.writes().setJournal(nullptr);
}

void UndoHistory::written(RowChange change)
{
    if (m_applying)
        return;
    if (m_inRun) {
        // The rest of an oversized run is not kept, but the flag stays set so that endRun knows
        // the history is incomplete.
        if (m_runTooLarge)
            return;
        m_run.bytes += change.bytes();
        m_run.changes.push_back(std::move(change));
        if (m_run.bytes > m_limit) {
            m_runTooLarge = true;
            m_run = Step{};
        }
        return;
    }
    Step step;
    // Size and flag are read before the change is moved away below.
    step.bytes = change.bytes();
    step.incidental = change.incidental;
    step.changes.push_back(std::move(change));
    push(std::move(step));
}

void UndoHistory::beginRun()
{
    if (m_applying)
        return;
    m_inRun = true;
    m_runTooLarge = false;
    m_run = Step{};
}

void UndoHistory::endRun(bool kept)
{
    if (m_applying || !m_inRun)
        return;
    m_inRun = false;
    // A run that was not kept leaves no step behind, and the older steps stay valid.
    if (!kept) {
        m_run = Step{};
        return;
    }
    if (m_runTooLarge) {
        // The files changed in a way the history cannot take back, so no
        // older step can be undone either.
        clear();
        return;
    }
    if (!m_run.changes.empty())
        push(std::exchange(m_run, Step{}));
}

void UndoHistory::clear()
{
    // apply works on a reference to a step inside m_undo or m_redo, so emptying them now would
    // destroy it. The request waits until undo or redo has finished with the step.
    if (m_applying) {
        m_clearAfterApply = true;
        return;
    }
    m_undo.clear();
    m_redo.clear();
    m_bytes = 0;
    m_run = Step{};
    // Clearing in the middle of a run loses its first changes. Marking the run too large makes
    // endRun clear again instead of pushing a step with its beginning missing.
    m_runTooLarge = m_inRun;
}

void UndoHistory::push(Step step)
{
    // Saves that only laid a shown record out anew are undone with the next
    // real change, so an undo always reverts something the user did; they
    // leave what can be redone alone.
    if (!step.incidental) {
        // Redo steps count towards m_bytes, so their sizes are taken off before they go.
        for (const Step& s : m_redo)
            m_bytes -= s.bytes;
        m_redo.clear();
        while (!m_undo.empty() && m_undo.back().incidental) {
            Step& below = m_undo.back();
            // The older changes go in front, which keeps the step in the order the writes
            // happened.
            step.changes.insert(step.changes.begin(), std::make_move_iterator(below.changes.begin()),
                                std::make_move_iterator(below.changes.end()));
            step.bytes += below.bytes;
            // Taken off here because the merged size is added as a whole below: an incidental step
            // of 40 bytes under a real one of 100 takes the total from 40 to 0 and then to 140.
            m_bytes -= below.bytes;
            m_undo.pop_back();
        }
    }
    m_bytes += step.bytes;
    m_undo.push_back(std::move(step));
    // A step larger than the whole limit is dropped here too, after everything older than it.
    while (m_bytes > m_limit && !m_undo.empty())
        dropOldest();
}

void UndoHistory::dropOldest()
{
    m_bytes -= m_undo.front().bytes;
    m_undo.pop_front();
}

// Joins the incidental steps on top with the step beneath them, so that one undo reaches a real
// change. With a real step A followed by incidental b and c, the result is one step A, b, c. The
// changes only move between steps, so m_bytes stays as it is.
void UndoHistory::foldIncidentals()
{
    if (m_undo.empty() || !m_undo.back().incidental)
        return;
    Step merged;
    while (!m_undo.empty() && m_undo.back().incidental) {
        Step& top = m_undo.back();
        merged.changes.insert(merged.changes.begin(), std::make_move_iterator(top.changes.begin()),
                              std::make_move_iterator(top.changes.end()));
        merged.bytes += top.bytes;
        m_undo.pop_back();
    }
    if (!m_undo.empty()) {
        Step& below = m_undo.back();
        merged.changes.insert(merged.changes.begin(), std::make_move_iterator(below.changes.begin()),
                              std::make_move_iterator(below.changes.end()));
        merged.bytes += below.bytes;
        m_undo.pop_back();
    }
    m_undo.push_back(std::move(merged));
}

std::optional<RecordChange> UndoHistory::undo()
{
    foldIncidentals();
    if (m_undo.empty())
        return std::nullopt;
    auto result = apply(m_undo.back(), true);
    // The step changes stacks only when it was applied; after a refusal it stays where it was and
    // can be tried again.
    if (result) {
        m_redo.push_back(std::move(m_undo.back()));
        m_undo.pop_back();
    }
    // Carries out a clear that was asked for during apply. It comes after the step has moved, so
    // both stacks end up empty.
    if (std::exchange(m_clearAfterApply, false))
        clear();
    return result;
}

std::optional<RecordChange> UndoHistory::redo()
{
    if (m_redo.empty())
        return std::nullopt;
    auto result = apply(m_redo.back(), false);
    if (result) {
        // Put back directly rather than through push, which would throw away the remaining redo
        // steps. m_bytes already includes this step.
        m_undo.push_back(std::move(m_redo.back()));
        m_redo.pop_back();
    }
    if (std::exchange(m_clearAfterApply, false))
        clear();
    return result;
}

void UndoHistory::refuse(bool undoing, const std::string& why)
{
    m_game.prompter().message(std::string(undoing ? "Cannot undo: " : "Cannot redo: ") + why +
                                  "\r\n\r\nNothing was written.",
                              MessageIcon::Warning);
}

std::optional<RecordChange> UndoHistory::apply(const Step& step, bool undoing)
{
    std::vector<RowChange> plan;
    plan.reserve(step.changes.size());
    // Undo runs the inverses from last to first. A row inserted and then updated is first set back
    // to its inserted content and then deleted.
    if (undoing)
        std::transform(step.changes.rbegin(), step.changes.rend(), std::back_inserter(plan), inverse);
    else
        plan = step.changes;

    RecordManager& rm = m_game.recordManager();
    WritePath& writes = m_game.writes();
    const bool many = plan.size() > 1;
    // A step of one write is announced as it is written, so the editor
    // showing it shows what came back; a longer step lands as one run.
    WriteTransaction transaction(writes,
                                 many ? WriteTransaction::Notices::OneStep : WriteTransaction::Notices::EachWrite);
    m_applying = true;

    // Rolls back while m_applying is still set and only then shows the message, so the history is
    // no longer marked busy while the message is up.
    auto fail = [&](const std::string& why) {
        transaction.rollback();
        m_applying = false;
        refuse(undoing, why);
        return std::nullopt;
    };

    // Every file is taken before the first write, so one that cannot be had stops the step early.
    // A file with several changes is passed to take once for each.
    for (const RowChange& c : plan)
        if (const int st = transaction.take(m_game.file(c.file)); st != status::Ok)
            return fail(std::string("the ") + fileDef(c.file).kindWord + " file could not be written.\r\n\r\n" +
                        statusText(st));

    std::vector<std::uint8_t> stored, data;
    std::string storedKey;
    for (const RowChange& c : plan) {
        DatFile& file = m_game.file(c.file);
        // An empty before image means the write creates a row, so its key must still be free.
        // Otherwise the row is looked up under the key it has now.
        const bool creates = c.before.empty();
        const std::string& key = creates ? c.keyAfter : c.keyBefore;
        const std::string what = describe(c.file, key, creates ? c.after : c.before);
        std::array<std::uint8_t, 256> keyBuffer{};
        // At most 255 bytes are copied, which leaves the last byte of the buffer zero.
        std::memcpy(keyBuffer.data(), key.data(), std::min(key.size(), std::size_t{255}));
        data.assign(file.capacity(), 0);
        std::uint32_t length = file.capacity();
        // Besides the check, this fetch makes the row current, and the Update or Delete below acts
        // on the current row.
        int st = rm.call(op::GetEqual, file.pos, data.data(), length, keyBuffer.data(), 255, 0);
        if (creates) {
            if (st == status::Ok)
                return fail(what + " has been added by another program since.");
            if (st != status::KeyNotFound)
                return fail(what + " could not be read.\r\n\r\n" + statusText(st));
        } else {
            if (st == status::KeyNotFound)
                return fail(what + " has been deleted by another program since.");
            if (st == status::Ok)
                st = rm.currentRow(file.pos, stored, storedKey);
            if (st != status::Ok)
                return fail(what + " could not be read.\r\n\r\n" + statusText(st));
            // The whole row is compared just before its own write, so a chain within one step
            // holds. Undoing A to B and B to C first expects C and writes B, then expects B and
            // writes A.
            if (stored != c.before)
                return fail(what + " has been changed by another program since.");
        }
        int operation = op::Update;
        if (c.kind == ChangeKind::Inserted)
            operation = op::Insert;
        else if (c.kind == ChangeKind::Deleted)
            operation = op::Delete;
        // A delete has no after image; its data stays what the fetch read.
        if (operation != op::Delete)
            data = c.after;
        keyBuffer.fill(0);
        st = writes.write(file, operation, data.empty() ? nullptr : data.data(),
                          static_cast<std::uint32_t>(data.size()), keyBuffer.data(), 255);
        if (st != status::Ok)
            return fail(what + " could not be written.\r\n\r\n" + statusText(st));
    }

    if (const int st = transaction.commit(); st != status::Ok) {
        m_applying = false;
        refuse(undoing, std::string("the changes could not be saved.\r\n\r\n") + statusText(st));
        return std::nullopt;
    }
    m_applying = false;
    // What the person changed: the one write of the step not merely laid
    // out anew, as the plan wrote it back.
    std::size_t real = 0, index = 0;
    for (std::size_t i = 0; i < step.changes.size(); ++i)
        if (!step.changes[i].incidental) {
            ++real;
            // An undo plan is reversed, so the index is mirrored: with three changes, change 0 of
            // the step is entry 2 of the plan.
            index = undoing ? step.changes.size() - 1 - i : i;
        }
    if (real == 1)
        return noticeOf(plan[index]);
    // Several real changes, or none among several, cannot be named by one record, so the notice
    // says Many and gives the file of the plan's first change.
    if (many) {
        RecordChange all;
        all.file = plan.front().file;
        all.kind = ChangeKind::Many;
        return all;
    }
    // Reached only by a step whose single change is incidental.
    return noticeOf(plan.front());
}

} // namespace gvt
