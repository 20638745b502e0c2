// Driver vocabulary of the immediate-mode GUI: what the latest GUI pass drew, pressing its buttons
// and toggles, and typing into the focused text field.
#pragma once

namespace vm {

class ScriptDriver;

/// gui               prints the controls of the latest GUI pass, painting order:
///                   "KIND "TEXT" at X Y W H" (plus "disabled", "on", "depth D")
/// press TEXT        presses and releases, over two frames, the middle of the first enabled button
///                   or toggle drawn with that text
/// type TEXT         types the text (the rest of the line) into the focused text field; one frame
/// expect gui TEXT   a control with that text was drawn in the latest GUI pass
void AddGuiVerbs(ScriptDriver& d);

}  // namespace vm
