#pragma once

namespace gvt {

class Game;
class Prompter;
struct ToolHooks;

// The bulk tools of the Tools menu. Each asks its questions through the
// prompter (any answer but Yes changes nothing), closes its kind's editor,
// rewrites every record of the Items or Monsters file in one transaction with
// the progress window showing, and ends with its message. True when the run
// completed; false when it was declined or failed (the file as before).

// Game Limit 0 on every item but the excepted ones.
bool runNoLimitedItems(Game& game, Prompter& prompter, const ToolHooks& hooks);
// Ability slots holding the level-restriction abilities (135, 136) cleared
// with their values.
bool runNoLevelRestrictions(Game& game, Prompter& prompter, const ToolHooks& hooks);
// Experience divided by a divisor from 2 to 20; never below 1.
bool runDivideAllExp(Game& game, Prompter& prompter, const ToolHooks& hooks);
// Experience multiplied by a factor from 2 to 20, held to a cap.
bool runMultiplyAllExp(Game& game, Prompter& prompter, const ToolHooks& hooks);
// Date Killed and Time Killed 0.
bool runResetLastKilledTimes(Game& game, Prompter& prompter, const ToolHooks& hooks);

} // namespace gvt
