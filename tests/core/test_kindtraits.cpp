// The one table of kinds against the other lists of kinds: each of them must
// say what the table says, so that adding or changing a kind is done in one
// place and a list left behind fails here.
#include "core/editing/listkind.h"
#include "core/exchange/exchangekind.h"
#include "core/game/gamefilekeys.h"
#include "core/game/kindtraits.h"
#include "core/game/recordidentity.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace gvt;

namespace {

std::string text(const char* s)
{
    return s ? s : "(none)";
}

} // namespace

TEST(KindTraits, EveryKindOnceAndItsKey0HasItsShape)
{
    std::set<RecordKind> records;
    std::set<std::string> forms, suffixes;
    for (const KindTraits& k : allKindTraits()) {
        SCOPED_TRACE(k.kindWord);
        EXPECT_EQ(&kindTraits(k.id), &k);
        EXPECT_EQ(&fileDef(k.id), &k);
        EXPECT_TRUE(records.insert(k.record).second);
        EXPECT_TRUE(forms.insert(k.editorForm).second);
        EXPECT_TRUE(suffixes.insert(k.suffix).second);

        const std::vector<KeySegment> key = gameFileKey(k.id);
        ASSERT_FALSE(key.empty());
        int length = 0;
        for (const KeySegment& s : key)
            length += s.length;
        EXPECT_EQ(key.front().offset, 0);
        switch (k.key) {
        case KeyShape::Number16:
            EXPECT_EQ(length, 2);
            break;
        case KeyShape::Number32:
            EXPECT_EQ(length, 4);
            break;
        case KeyShape::Room:
            EXPECT_EQ(length, 8);
            break;
        case KeyShape::Textblock:
            EXPECT_EQ(length, 20);
            break;
        case KeyShape::Text:
            EXPECT_GT(length, 4);
            break;
        }
        const bool numbered = k.key == KeyShape::Number16 || k.key == KeyShape::Number32;
        EXPECT_EQ(RecordIdentity::of(k.id).numbered(), numbered);
        // The name field is a field of the kind's record.
        if (k.nameField) {
            EXPECT_GE(layoutOf(k.record).indexOf(k.nameField), 0) << k.nameField;
        }
    }
}

TEST(KindTraits, TheExchangesKindsSayWhatTheTableSays)
{
    std::set<FileId> files;
    for (ExchangeKind kind : allExchangeKinds()) {
        const ExchangeKindInfo& info = exchangeInfo(kind);
        SCOPED_TRACE(info.word);
        EXPECT_TRUE(files.insert(info.file).second);
        const KindTraits& k = kindTraits(info.file);
        EXPECT_EQ(info.key, k.key);
        EXPECT_EQ(text(info.table), text(k.exchangeTable));
    }
    EXPECT_EQ(files.size(), static_cast<std::size_t>(FileCount));
}

// A list editor's kind takes its window and name field from the table; the
// name it lists must be a field of the kind, and the list must not show more
// of it than the field holds.
TEST(KindTraits, EveryListEditorsKindNamesAFieldOfItsRecords)
{
    for (const ListKind* kind : {&listkind::Items, &listkind::Monsters, &listkind::Spells, &listkind::Shops,
                                 &listkind::Classes, &listkind::Races, &listkind::Users}) {
        SCOPED_TRACE(kind->caption);
        ASSERT_NE(kind->formName(), nullptr);
        ASSERT_NE(kind->nameField(), nullptr);
        const RecordLayout& layout = layoutOf(kindTraits(kind->file).record);
        const int field = layout.indexOf(kind->nameField());
        ASSERT_GE(field, 0) << kind->nameField();
        EXPECT_LE(kind->nameWidth, layout.fields()[static_cast<std::size_t>(field)].packing.length);
    }
}
