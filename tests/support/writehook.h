#pragma once

#include "core/game/writejournal.h"
#include "core/game/writepath.h"

#include <functional>
#include <utility>

namespace gvt::test {

// Stands in for a game's write journal while it lives, handing everything on
// to the journal it replaced. After each write it runs `everyWrite`, then
// `nextWrite` once (which it then clears), so a test can act between the
// writes of one step: another program taking the file, a record removed, a
// slow disk.
class WriteHook : public WriteJournal {
  public:
    explicit WriteHook(WritePath& writes) : m_writes(writes), m_next(writes.journal()) { writes.setJournal(this); }
    ~WriteHook() override { m_writes.setJournal(m_next); }
    WriteHook(const WriteHook&) = delete;
    WriteHook& operator=(const WriteHook&) = delete;

    std::function<void()> everyWrite;
    std::function<void()> nextWrite;

    void written(RowChange change) override
    {
        if (m_next)
            m_next->written(std::move(change));
        if (everyWrite)
            everyWrite();
        if (nextWrite)
            std::exchange(nextWrite, nullptr)();
    }
    void beginRun() override
    {
        if (m_next)
            m_next->beginRun();
    }
    void endRun(bool kept) override
    {
        if (m_next)
            m_next->endRun(kept);
    }
    void clear() override
    {
        if (m_next)
            m_next->clear();
    }

  private:
    WritePath& m_writes;
    WriteJournal* m_next;
};

} // namespace gvt::test
