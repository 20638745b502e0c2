// The retained UI in one include: layout (RectTransform, Canvas, CanvasScaler, CanvasGroup), the
// widgets (Text, Image, Button, Slider, ScrollRect), the UI raycast and the pointer events.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UIRaycast.h"
#include "platform/ui/UIRect.h"
