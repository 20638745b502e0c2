// Driver vocabulary of the channel configuration: answering every request that waits for it.
#pragma once

namespace vm {

class ScriptDriver;

/// channel [JSON]               answers every channel request still waiting ("callChannel" with
///                              JSON, or "" for the stored one), one frame each; prints how many
void AddChannelVerbs(ScriptDriver& d);

}  // namespace vm
