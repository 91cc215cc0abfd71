#pragma once

#include <filesystem>

namespace gvt {

class AbilityDatabase;
class Game;

// The ability database's file: "ability.sqlite" in the program's folder.
std::filesystem::path abilityDatabaseFile(Game& game);

// Makes `abilities` the game's ability database and opens it at the start of
// every open sequence (its failure is shown there, and the sequence goes on).
// The database must live as long as the game.
void attachAbilityDatabase(Game& game, AbilityDatabase& abilities);

} // namespace gvt
