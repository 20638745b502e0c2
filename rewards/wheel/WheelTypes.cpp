// The registration of the prize wheel.
#include "rewards/wheel/WheelTypes.h"

#include "platform/core/TypeRegistry.h"
#include "rewards/wheel/TurnPanel.h"

namespace vm {

void RegisterWheelTypes() { RegisterTypes<TurnPanel>(); }

}  // namespace vm
