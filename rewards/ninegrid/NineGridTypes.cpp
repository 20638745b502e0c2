// The registration of the nine-grid draw.
#include "rewards/ninegrid/NineGridTypes.h"

#include "platform/core/TypeRegistry.h"
#include "rewards/ninegrid/GirdItem.h"
#include "rewards/ninegrid/GirdPanel.h"

namespace vm {

void RegisterNineGridTypes() { RegisterTypes<GirdPanel, GirdItem, GirdImg>(); }

}  // namespace vm
