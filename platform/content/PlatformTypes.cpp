#include "platform/content/PlatformTypes.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Camera.h"
#include "platform/ui/Widgets.h"

namespace vm {

void RegisterPlatformTypes() {
    RegisterTypes<Camera, AudioSource, RectTransform, Canvas, CanvasScaler, CanvasGroup, Text, Image, Button,
                  Slider, ScrollRect>();
}

}  // namespace vm
