// The cat's types: the controller and the stand-alone wear switch.
#include "gameplay/cat/CatTypes.h"

#include "gameplay/cat/CatControl.h"
#include "gameplay/cat/WearEquip.h"
#include "platform/core/TypeRegistry.h"

namespace vm {

void RegisterCatTypes() { RegisterTypes<CatControl, WearEquip>(); }

}  // namespace vm
