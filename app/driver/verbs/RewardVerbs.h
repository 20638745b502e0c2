// Driver vocabulary of the nine-grid draw and the lucky bags: taps at a rhythm, the state of the
// grid, the lucky bag's bar and the rain's buttons.
#pragma once

namespace vm {

class ScriptDriver;

/// taps PANEL.FIELD[N] COUNT [EVERY]  taps a button COUNT times as a finger would, EVERY seconds of
///                                   real time apart (default 0: all in one frame), then one frame
/// grid                              prints the nine-grid: each box's stored state, what the open
///                                   panel shows, the free draws and which draw button shows
/// expect grid N                     N prizes are stored as drawn, and the open grid uncovers those
/// bag                               prints the open lucky bag's taps, taps needed and bar
/// bagmax N                          sets the taps needed of the open lucky bag (or rain)
/// expect bar VALUE                  the open lucky bag's bar shows VALUE (within 0.01)
/// expect timescale VALUE           the game's time scale is VALUE
/// rain                              prints the rain's seconds left and its live and created buttons
/// expect rain created|live MIN [MAX]  buttons created since the rain began, or live now, in range
/// raintap N                         taps N live rain buttons, one a frame, as a finger would
void AddRewardVerbs(ScriptDriver& d);

}  // namespace vm
