#include "gui/registerwindows.h"

#include "gui/editors/mss/monstereditor.h"
#include "gui/editors/mss/shopeditor.h"
#include "gui/editors/mss/spelleditor.h"
#include "gui/shell/navigator.h"
#include "gui/shell/windowhost.h"

#include <cmath>
#include <cstdint>

namespace gvt {

namespace {

// A list editor shows a record by selecting its number in the list; a
// number no record can have selects nothing.
void showNumber(QWidget& editor, double number)
{
    auto* list = qobject_cast<ListEditor*>(&editor);
    if (!list || !std::isfinite(number) || number < -2147483648.0 || number > 4294967295.0)
        return;
    list->gotoNumber(
        static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(number))));
}

// Spell numbers are 16 bits: the list holds 32768 to 65535 as the negative
// numbers they are stored as, and a jump may name either.
void showSpell(QWidget& editor, double number)
{
    auto* list = qobject_cast<ListEditor*>(&editor);
    if (!list || !std::isfinite(number) || number < -32768.0 || number > 65535.0)
        return;
    list->gotoNumber(
        static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::int32_t>(number))));
}

} // namespace

// The Monster, Spell and Shop editors.
void registerMonsterSpellShopEditors(WindowRegistry& window)
{
    window.registerWindow(QStringLiteral("frmMonster"),
                          [](Game& game, WindowHost& main) { return new MonsterEditor(game, main); });
    window.navigator().addTarget(FileId::Monster, QStringLiteral("frmMonster"), showNumber);
    window.registerWindow(QStringLiteral("frmSpell"),
                          [](Game& game, WindowHost& main) { return new SpellEditor(game, main); });
    window.navigator().addTarget(FileId::Spell, QStringLiteral("frmSpell"), showSpell);
    window.registerWindow(QStringLiteral("frmShop"),
                          [](Game& game, WindowHost& main) { return new ShopEditor(game, main); });
    window.navigator().addTarget(FileId::Shop, QStringLiteral("frmShop"), showNumber);
}

} // namespace gvt
