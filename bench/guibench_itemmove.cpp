// Moving to the next item in the Item editor on the full-size world: with
// nothing typed (a fetch and a compare, no write) beside the same move with
// one field typed (the typed value written, journalled and announced).
#include "benchwindow.h"

#include "gui/editors/item/itemeditor.h"

#include <QLineEdit>
#include <QListWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace gvt;

namespace {

void moveToNext(benchmark::State& state, bool typed)
{
    // A copy of the world of its own: the typed moves write to it.
    bench::OpenWindowWorld g(bench::copyOfWorld("itemmove"));
    auto editor = std::make_unique<ItemEditor>(g.game, g.window);
    auto* list = editor->findChild<QListWidget*>(QStringLiteral("lstDatabase"));
    auto* weight = editor->findChild<QLineEdit*>(QStringLiteral("txtWeight"));
    const int count = list->count();
    int row = 0;
    for (auto _ : state) {
        if (typed) {
            // One field changed, as a person types it.
            const QString text = QString::number((weight->text().toInt() + 1) % 1000);
            weight->setText(text);
            emit weight->textEdited(text);
        }
        row = (row + 1) % count;
        list->setCurrentRow(row);
    }
    state.counters["moves"] = static_cast<double>(state.iterations());
    if (!g.prompter.shown.empty())
        state.SkipWithError(g.prompter.shown.front().text.c_str());
}

void BM_ItemMoveNothingTyped(benchmark::State& state)
{
    moveToNext(state, false);
}
BENCHMARK(BM_ItemMoveNothingTyped)->Unit(benchmark::kMicrosecond);

void BM_ItemMoveOneFieldTyped(benchmark::State& state)
{
    moveToNext(state, true);
}
BENCHMARK(BM_ItemMoveOneFieldTyped)->Unit(benchmark::kMicrosecond);

} // namespace
