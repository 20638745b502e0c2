/*
 * Turns reported pointer positions into hover, press, click and drag calls, keeping one pointer's
 * state between host calls. PointerDown and PointerUp both run PointerMove first, so enter_ and
 * the hover chain are current before a press or release is resolved. PointerDown stores the press,
 * click and drag targets, later moves feed ProcessDrag, and PointerUp uses those targets before
 * ResetPress clears them. Targets come from walking up from the hit object, and Send delivers to
 * the components found there. Both Tap overloads go through this same path.
 */
#include "platform/ui/EventSystem.h"

#include "platform/core/Engine.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UIRaycast.h"

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <utility>

namespace vm {

namespace {

// The handler interfaces do not derive from Component, so dynamic_cast casts sideways to H.
// Disabled or dying components do not count, which lets FindHandler go on to a parent.
template <class H>
bool Handles(const GameObject& o) {
    if (!o.activeInHierarchy()) return false;
    for (const auto& c : o.components())
        if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled() && !c->destroying()) return true;
    return false;
}

/// The nearest object, from `from` up, with a live handler of interface H.
template <class H>
GameObject* FindHandler(GameObject* from) {
    for (Transform* at = from ? &from->transform() : nullptr; at; at = at->parent())
        if (Handles<H>(at->gameObject())) return &at->gameObject();
    return nullptr;
}

/// Calls `call` on every live handler of interface H on `target`. The handlers are listed first:
/// a handler may add, disable or destroy components while the event goes out.
template <class H, class F>
void Send(GameObject* target, F&& call) {
    if (!target) return;
    std::vector<Ref<Component>> handlers;
    for (const auto& c : target->components())
        if (dynamic_cast<H*>(c.get())) handlers.emplace_back(c.get());
    // Checked again right before each call, because an earlier handler may have disabled or
    // destroyed this one.
    for (const Ref<Component>& ref : handlers) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled() || c->destroying()) continue;
        call(*dynamic_cast<H*>(c));
    }
}

std::string PathOf(const GameObject& o) {
    std::string path = o.name;
    for (const Transform* at = o.transform().parent(); at; at = at->parent())
        path = at->gameObject().name + "/" + path;
    return path;
}

// The root counts as inside itself; a null object is inside nothing.
bool IsInside(const GameObject* o, const GameObject& root) {
    for (const Transform* at = o ? &o->transform() : nullptr; at; at = at->parent())
        if (&at->gameObject() == &root) return true;
    return false;
}

}  // namespace

EventSystem& EventSystem::Of(Engine& engine) { return engine.Service<EventSystem>(); }

// PointerMove passes delta in because position_ already holds the new position when this snapshot
// is built.
PointerEventData EventSystem::Data(glm::vec2 delta) const {
    PointerEventData e;
    e.position = position_;
    e.delta = delta;
    e.pressPosition = pressPosition_;
    e.pointerEnter = enter_;
    e.pointerPress = press_;
    e.dragging = dragging_;
    return e;
}

// Only the difference between the two ancestor chains gets events: moving from button A to button
// B in the same panel exits A and enters B, while the panel, present in both chains, hears
// nothing.
void EventSystem::UpdateHover(GameObject* target, const PointerEventData& e) {
    std::vector<Ref<GameObject>> chain;
    for (Transform* at = target ? &target->transform() : nullptr; at; at = at->parent())
        chain.emplace_back(&at->gameObject());
    const auto contains = [](const std::vector<Ref<GameObject>>& list, GameObject* o) {
        return std::any_of(list.begin(), list.end(), [o](const Ref<GameObject>& r) { return r.get() == o; });
    };
    // The new hover state is stored before any event goes out, so a handler that asks hovered()
    // already sees the new target.
    const std::vector<Ref<GameObject>> old = std::exchange(hovered_, chain);
    enter_ = target;
    // Objects the pointer left, deepest first; then the ones it came into, deepest first.
    for (const Ref<GameObject>& h : old)
        if (GameObject* o = h.get(); o && !contains(chain, o))
            Send<PointerExitHandler>(o, [&](PointerExitHandler& x) { x.OnPointerExit(e); });
    for (const Ref<GameObject>& n : chain)
        if (GameObject* o = n.get(); o && !contains(old, o))
            Send<PointerEnterHandler>(o, [&](PointerEnterHandler& x) { x.OnPointerEnter(e); });
}

void EventSystem::ProcessDrag(const PointerEventData& moved) {
    GameObject* drag = drag_.get();
    if (!drag) return;
    PointerEventData e = moved;
    if (!dragging_) {
        // Straight-line distance from the press, not path length: with a threshold of 10, a press
        // at (100, 100) is no drag at (106, 107), about 9.2 away, but is one at (106, 108),
        // exactly 10.
        if (glm::distance(position_, pressPosition_) < dragThreshold) return;
        dragging_ = true;
        e.dragging = true;
        Send<DragHandler>(drag, [&](DragHandler& h) { h.OnBeginDrag(e); });
        // A drag taken by another object (a list scrolled from one of its buttons) ends the press.
        if (press_.get() != drag) {
            Send<PointerUpHandler>(press_.get(), [&](PointerUpHandler& h) { h.OnPointerUp(e); });
            eligibleForClick_ = false;
            press_ = nullptr;
            e.pointerPress = nullptr;
        }
    }
    // The move that crosses the threshold sends both OnBeginDrag and OnDrag. drag_ is read again
    // since a handler may have ended the press, which clears it.
    Send<DragHandler>(drag_.get(), [&](DragHandler& h) { h.OnDrag(e); });
}

void EventSystem::PointerMove(glm::vec2 position) {
    const glm::vec2 delta = hasPosition_ ? position - position_ : glm::vec2(0.0f);
    position_ = position;
    hasPosition_ = true;
    GameObject* target = UIRaycast::Raycast(engine(), position);
    const PointerEventData e = Data(delta);
    // The second test catches a hovered element that no longer exists: enter_ and target are then
    // both null, yet hovered_ still lists ancestors that are owed their exit.
    if (target != enter_.get() || hovered_.empty() != (target == nullptr)) {
        PointerEventData entering = e;
        entering.pointerEnter = target;
        UpdateHover(target, entering);
    }
    // Data is built again because UpdateHover may have changed enter_ since the first snapshot.
    if (down_ && delta != glm::vec2(0.0f)) ProcessDrag(Data(delta));
}

void EventSystem::PointerDown(glm::vec2 position) {
    if (down_) PointerUp(position_);
    PointerMove(position);
    GameObject* hit = enter_.get();
    down_ = true;
    pressPosition_ = position;
    dragging_ = false;
    eligibleForClick_ = true;
    GameObject* downTarget = FindHandler<PointerDownHandler>(hit);
    clickTarget_ = FindHandler<PointerClickHandler>(hit);
    drag_ = FindHandler<DragHandler>(hit);
    // With no down handler, the click target stands in as the pressed object, so it can still
    // receive the up.
    press_ = downTarget ? downTarget : clickTarget_.get();
    const PointerEventData e = Data(glm::vec2(0.0f));
    Send<PointerDownHandler>(downTarget, [&](PointerDownHandler& h) { h.OnPointerDown(e); });
}

void EventSystem::PointerUp(glm::vec2 position) {
    PointerMove(position);
    if (!down_) return;
    const PointerEventData e = Data(glm::vec2(0.0f));
    Send<PointerUpHandler>(press_.get(), [&](PointerUpHandler& h) { h.OnPointerUp(e); });
    // Searched again from what is under the pointer now: releasing on another child of the same
    // button still clicks, releasing elsewhere does not.
    GameObject* clickHere = FindHandler<PointerClickHandler>(enter_.get());
    if (eligibleForClick_ && clickHere && clickHere == clickTarget_.get()) {
        lastClicked_ = clickHere;
        Send<PointerClickHandler>(clickHere, [&](PointerClickHandler& h) { h.OnPointerClick(e); });
    }
    if (dragging_) Send<DragHandler>(drag_.get(), [&](DragHandler& h) { h.OnEndDrag(e); });
    // Cleared last, since the up, click and end-drag steps above read this state.
    ResetPress();
}

void EventSystem::PointerLeave() {
    if (down_) PointerUp(position_);
    if (!hovered_.empty() || enter_) UpdateHover(nullptr, Data(glm::vec2(0.0f)));
    // Makes the next move start with a zero delta instead of a jump from the old position.
    hasPosition_ = false;
}

void EventSystem::ResetPress() {
    down_ = false;
    dragging_ = false;
    eligibleForClick_ = false;
    press_ = nullptr;
    clickTarget_ = nullptr;
    drag_ = nullptr;
}

TapResult EventSystem::Tap(glm::vec2 position) {
    lastClicked_ = nullptr;
    PointerDown(position);
    TapResult result;
    result.tapped = true;
    result.position = position;
    // Taken between down and up, because PointerLeave empties enter_.
    result.hit = enter_;
    PointerUp(position);
    PointerLeave();
    result.clicked = lastClicked_;
    return result;
}

TapResult EventSystem::Tap(GameObject& element) {
    TapResult result;
    const std::string path = PathOf(element);
    if (!element.activeInHierarchy()) {
        result.problem = path + " is not active";
        return result;
    }
    const auto rect = UILayout::ScreenRectOf(element);
    if (!rect) {
        result.problem = path + " is not under a screen-space canvas";
        return result;
    }
    const glm::vec2 centre = rect->center();
    const Screen& s = engine().screen();
    // Written as a negated range test so that a NaN centre is rejected too. The upper edges are
    // exclusive: on a screen 1080 wide, x = 1080 is off.
    if (!(centre.x >= 0 && centre.y >= 0 && centre.x < static_cast<float>(s.width) &&
          centre.y < static_cast<float>(s.height))) {
        result.problem = fmt::format("{} has its centre ({}, {}) off the screen", path, centre.x, centre.y);
        result.position = centre;
        return result;
    }
    // Replaces the whole result, so reachedTarget and problem are filled in afterwards; tapped
    // stays true even when something else was hit.
    result = Tap(centre);
    result.reachedTarget = IsInside(result.hit.get(), element);
    if (!result.reachedTarget) {
        result.problem = result.hit ? path + " is covered by " + PathOf(*result.hit)
                                    : path + " has nothing that takes pointer input at its centre";
    }
    return result;
}

bool EventSystem::IsPointerOverUI() {
    return hasPosition_ && UIRaycast::Raycast(engine(), position_) != nullptr;
}

}  // namespace vm
