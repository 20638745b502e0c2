#include "platform/content/PlatformTypes.h"

#include "platform/core/Camera.h"
#include "platform/ui/Widgets.h"

namespace vm {

void RegisterPlatformTypes() { RegisterTypes<Camera, Text, Image, Button, ScrollRect, Canvas, CanvasScaler>(); }

}  // namespace vm
