/*
 * Gives a game its ability database and hooks the database's opening in before the game's own,
 * reporting a failure through the game's prompter.
 */
#include "core/abilities/abilitystartup.h"

#include "core/abilities/abilitydatabase.h"
#include "core/game/game.h"

namespace gvt {

std::filesystem::path abilityDatabaseFile(Game& game)
{
    return std::filesystem::path(game.settings().programFolder()) / "ability.sqlite";
}

void attachAbilityDatabase(Game& game, AbilityDatabase& abilities)
{
    game.setAbilities(&abilities);
    game.setBeforeOpenHook([&abilities](Game& g) { abilities.open(abilityDatabaseFile(g)).showTo(g.prompter()); });
}

} // namespace gvt
