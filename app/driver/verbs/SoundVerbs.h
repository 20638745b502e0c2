// Driver vocabulary of sound: what the null audio backend recorded as played, and checks on it.
#pragma once

namespace vm {

class ScriptDriver;

/// sounds                       prints every clip started since the last `sounds`:
///                              "sound CLIP volume V listener L" (plus "muted", "loop", "from T s")
/// expect sound CLIP [VOLUME]   a clip with that resource path was started since the last
///                              `expect sound` (at that effective volume, volume x listener, 0 when
///                              muted); prints its volume and the listener volume
void AddSoundVerbs(ScriptDriver& d);

}  // namespace vm
