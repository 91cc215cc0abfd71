#pragma once

#include "core/game/recordchange.h"
#include "core/game/writejournal.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace gvt {

class Game;

// Undo and redo of the writes to the game files. Each write the write path
// makes is a step; a run (a bulk tool) is one step. Undo writes every row of
// the newest step back as it was before, through the write path, in one
// transaction per file; redo writes them as they were after.
//
// A step is only undone when the stored rows are still what it left there
// (for redo: what it found). When another program has changed one since,
// the undo is refused with a message and nothing is written.
//
// The history attaches itself to the game's write path while it lives and
// ends when the game is opened again or closed. Its memory is bounded: the
// oldest steps are dropped once the rows held exceed the limit, and a single
// run larger than the limit is not kept at all (nor anything before it).
class UndoHistory : public WriteJournal {
  public:
    static constexpr std::size_t DefaultByteLimit = std::size_t{64} << 20;

    explicit UndoHistory(Game& game, std::size_t byteLimit = DefaultByteLimit);
    ~UndoHistory() override;
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    std::size_t undoSteps() const { return m_undo.size(); }
    std::size_t redoSteps() const { return m_redo.size(); }
    // Bytes held by both stacks.
    std::size_t bytes() const { return m_bytes; }

    // Reverts the newest step. Returns the record it restored (a Many change
    // for a step of many records); nothing when there was nothing to undo or
    // the undo was refused, the reason shown through the game's prompter.
    std::optional<RecordChange> undo();
    std::optional<RecordChange> redo();

    void written(RowChange change) override;
    void beginRun() override;
    void endRun(bool kept) override;
    void clear() override;

  private:
    struct Step {
        std::vector<RowChange> changes;
        std::size_t bytes = 0;
        bool incidental = false;
    };
    // Folds the incidental steps on top into the step below them.
    void foldIncidentals();

    std::optional<RecordChange> apply(const Step& step, bool undoing);
    void refuse(bool undoing, const std::string& why);
    void push(Step step);
    void dropOldest();

    Game& m_game;
    std::size_t m_limit;
    std::deque<Step> m_undo;
    std::vector<Step> m_redo;
    std::size_t m_bytes = 0;
    bool m_inRun = false;
    bool m_runTooLarge = false;
    Step m_run;
    bool m_applying = false;
    bool m_clearAfterApply = false;
};

} // namespace gvt
