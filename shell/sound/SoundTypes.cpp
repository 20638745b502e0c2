/*
 * Passes BKMusic, the one type listed here, to the type registry.
 */
#include "shell/sound/SoundTypes.h"

#include "platform/core/TypeRegistry.h"
#include "shell/sound/BKMusic.h"

namespace vm {

void RegisterSoundTypes() { RegisterTypes<BKMusic>(); }

}  // namespace vm
