/*
 * Finds the graphics under a screen point by walking the layout's draw list from its end, so that
 * what is drawn last is hit first.
 */
#include "platform/ui/UIRaycast.h"

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UILayout.h"

namespace vm {

std::vector<UIRaycastHit> UIRaycast::RaycastAll(Engine& engine, glm::vec2 screen) {
    std::vector<UIRaycastHit> hits;
    const Screen& s = engine.screen();
    // Written as a negated range test so that NaN coordinates are rejected too.
    if (!(screen.x >= 0 && screen.y >= 0 && screen.x < static_cast<float>(s.width) &&
          screen.y < static_cast<float>(s.height)))
        return hits;
    const std::vector<UIDrawItem> items = UILayout::DrawList(engine);
    // The decrement sits in the condition because the index is unsigned and could never drop below
    // zero.
    for (std::size_t i = items.size(); i-- > 0;) {
        const UIDrawItem& item = items[i];
        if (!item.graphic->raycastTarget || !item.blocksRaycasts || !item.canvas->screenSpace()) continue;
        const auto local = item.frame.WorldToLocal(screen);
        if (!local || !item.frame.rect.Contains(*local)) continue;
        // Depth is the index in the full draw list, so skipped graphics leave gaps.
        hits.push_back({item.graphic, &item.graphic->gameObject(), item.canvas, static_cast<int>(i)});
    }
    return hits;
}

GameObject* UIRaycast::Raycast(Engine& engine, glm::vec2 screen) {
    const auto hits = RaycastAll(engine, screen);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

}  // namespace vm
