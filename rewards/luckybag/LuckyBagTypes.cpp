// The registration of the lucky bags.
#include "rewards/luckybag/LuckyBagTypes.h"

#include "platform/core/TypeRegistry.h"
#include "rewards/luckybag/FDPanel.h"
#include "rewards/luckybag/FDYPanel.h"
#include "rewards/luckybag/GunFDPanel.h"
#include "rewards/luckybag/JOperateFunction.h"
#include "rewards/luckybag/RainAnime.h"

namespace vm {

// Registers the event receiver, its three panels and the rain component in one call, which makes
// these types known to the type registry.
void RegisterLuckyBagTypes() { RegisterTypes<JOperateFunction, FDPanel, GunFDPanel, FDYPanel, RainAnime>(); }

}  // namespace vm
