// Driver vocabulary of the progress store: read and check coins, brawns and levels, run the
// first start and single regeneration ticks (so scripts can jump the wall clock without a menu).
#pragma once

namespace vm {

class ScriptDriver;

/// Adds `firststart`, `brawns`, `coins`, `levels`, `setbrawns N`, `regen` and the expectations
/// `expect brawns|coins|levels N` and `expect timer M:S` (the timer text of the last `regen`).
void AddProgressVerbs(ScriptDriver& d);

}  // namespace vm
