/*
 * Builds an editor's status message prefixes from the name of its load routine and its kind word.
 * Texts not assigned here keep the defaults of SequentialTexts, so the whole-message texts stay
 * empty.
 */
#include "core/editing/sequentialkind.h"

namespace gvt {

SequentialTexts sequentialTexts(std::string_view loadRoutine, std::string_view kindWord)
{
    const std::string kind = std::string(", ") + std::string(kindWord) + ", Error: ";
    SequentialTexts t;
    t.load = std::string(loadRoutine) + ", BGETFIRST" + kind;
    t.first = "cmdFirst_Click, BGETFIRST" + kind;
    t.previous = "cmdPrevious_Click, BGETPREVIOUS" + kind;
    t.next = "cmdNext_Click, BGETNEXT" + kind;
    t.last = "cmdLast_Click, BGETLAST" + kind;
    t.gotoFetch = "cmdGoto_Click(), BGETEQUAL" + kind;
    t.saveFetch = "Save Error, BGETEQUAL" + kind;
    return t;
}

} // namespace gvt
