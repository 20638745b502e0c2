// Driver vocabulary of the menu: answering the pending rewarded video as the phone's SDK would, and
// checks of the state the menu panels leave behind.
#pragma once

namespace vm {

class ScriptDriver;

/// video ok|fail                     answers the rewarded video like the native side: "callMsg"
///                                   with a non-empty text (watched to the end) or "callFail";
///                                   prints which request was waiting, if any, then one frame
/// expect video pending|none         whether a rewarded-video callback waits for its answer
/// expect templevel N                BrawnManager.tempLevelId, the level the loading scene opens
/// expect interactable PANEL.FIELD[N] true|false
///                                   whether the Button on the linked object takes clicks
void AddMenuVerbs(ScriptDriver& d);

}  // namespace vm
