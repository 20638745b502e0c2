/*
 * Collects host events into per-frame input state and hands it to the game. Feeding calls change
 * the held state and record edges; EndFrame, run by the engine or by BeginFrame, clears those
 * edges and ages the touches. Touches live in records_, and touches_ is a copy rebuilt after
 * changes for the game to read. Axis values are moved lazily by Integrate, which has to run before
 * held keys or axis definitions change. One finger at a time, or the left mouse button acting as a
 * finger, is also forwarded to the EventSystem as the UI pointer.
 */
#include "platform/input/Input.h"

#include "platform/core/Engine.h"
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

namespace vm {

namespace {

/// The key's slot; a value outside the enum reads as None, which is never held.
std::size_t Index(KeyCode key) {
    // A negative value turns into a huge size_t, so the single upper bound check covers both ends.
    // Slot 0 stays false because KeyDown refuses it.
    const auto i = static_cast<std::size_t>(key);
    return i < static_cast<std::size_t>(KeyCode::Count) ? i : 0;
}

bool Ended(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

/// `value` moved towards `target` by at most `step` (all the way when the step is not positive).
float Approach(float value, float target, float step) {
    // Written as a negation so that a NaN step also lands on the target. Otherwise min and max
    // stop an overshoot: from 0.9 towards 1 with step 0.25 gives 1, not 1.15.
    if (!(step > 0)) return target;
    if (value < target) return std::min(value + step, target);
    return std::max(value - step, target);
}

}  // namespace

Input::Input(Engine& engine) : engine_(&engine) {
    // Starts at the current time, so the first Integrate does not count time from before this
    // object existed.
    integratedAt_ = engine.time().unscaledTime;
    engine.AddSystem(FramePhase::EndOfFrame, SystemOrder::kInput, "input", [this](Engine&) { EndFrame(); });
    axes_.push_back({InputAxis{.name = "Horizontal",
                               .negative = {KeyCode::A, KeyCode::LeftArrow},
                               .positive = {KeyCode::D, KeyCode::RightArrow}}});
    axes_.push_back({InputAxis{.name = "Vertical",
                               .negative = {KeyCode::S, KeyCode::DownArrow},
                               .positive = {KeyCode::W, KeyCode::UpArrow}}});
}

Input& Input::Of(Engine& engine) { return engine.Service<Input>(); }

void Input::WarnOnce(const std::string& key, const std::string& line) const {
    // insert reports false for a key already in the set, so each key logs once in this object's
    // life. Callers prefix their keys ("key:", "axis:") to keep equal names of different kinds
    // apart.
    if (!warned_.insert(key).second) return;
    if (engine_) engine_->log().Warning("input: " + line);
}

// ---------------------------------------------------------------------------------------------
// Frames

void Input::BeginFrame() {
    // The edges were already cleared when the engine's frame ended; rolling again would wipe
    // events fed since then. This call only uses up the flag.
    if (rolled_) {
        rolled_ = false;
        return;
    }
    EndFrame();
    // EndFrame raised the flag; it is lowered here so that the next BeginFrame rolls again if no
    // engine frame comes between.
    rolled_ = false;
}

void Input::EndFrame() {
    Integrate();
    down_.fill(false);
    up_.fill(false);
    typed_.clear();
    mouseDown_.fill(false);
    mouseUp_.fill(false);
    mouseDelta_ = glm::vec2(0.0f);
    scroll_ = 0;
    // Must come before the loop that applies pending ends. A tap between two frames is Began with
    // pendingEnd; the first EndFrame turns it into Ended, the game reads that for one frame, and
    // the second EndFrame erases it here. In the other order the end would never be seen.
    std::erase_if(records_, [](const TouchRecord& r) { return !r.pendingEnd && Ended(r.touch.phase); });
    for (TouchRecord& r : records_) {
        r.touch.deltaPosition = glm::vec2(0.0f);
        if (r.pendingEnd) {
            r.pendingEnd = false;
            r.touch.phase = r.endPhase;
        } else {
            r.touch.phase = TouchPhase::Stationary;
        }
    }
    touches_.clear();
    // Pointers and references into touches_, such as FindTouch returns, do not outlast this
    // rebuild or the next touch event.
    for (const TouchRecord& r : records_) touches_.push_back(r.touch);
    rolled_ = true;
}

// ---------------------------------------------------------------------------------------------
// Keys

KeyCode Input::Key(std::string_view name) const {
    if (auto key = KeyFromName(name)) return *key;
    WarnOnce("key:" + std::string(name), "no key named '" + std::string(name) + "'");
    return KeyCode::None;
}

bool Input::GetKey(KeyCode key) const { return held_[Index(key)]; }
bool Input::GetKeyDown(KeyCode key) const { return down_[Index(key)]; }
bool Input::GetKeyUp(KeyCode key) const { return up_[Index(key)]; }
bool Input::GetKey(std::string_view key) const { return GetKey(Key(key)); }
bool Input::GetKeyDown(std::string_view key) const { return GetKeyDown(Key(key)); }
bool Input::GetKeyUp(std::string_view key) const { return GetKeyUp(Key(key)); }

bool Input::anyKey() const {
    return std::any_of(held_.begin(), held_.end(), [](bool b) { return b; }) ||
           std::any_of(mouseHeld_.begin(), mouseHeld_.end(), [](bool b) { return b; });
}

bool Input::anyKeyDown() const {
    return std::any_of(down_.begin(), down_.end(), [](bool b) { return b; }) ||
           std::any_of(mouseDown_.begin(), mouseDown_.end(), [](bool b) { return b; });
}

void Input::KeyDown(KeyCode key) {
    // Ignoring a key already held keeps auto-repeat from giving a second down edge.
    if (Index(key) == 0 || held_[Index(key)]) return;
    Integrate();  // the time before the press moved the axes with the keys held then
    held_[Index(key)] = true;
    down_[Index(key)] = true;
}

void Input::KeyUp(KeyCode key) {
    if (Index(key) == 0 || !held_[Index(key)]) return;
    // The time up to the release still counts with the key held.
    Integrate();
    held_[Index(key)] = false;
    up_[Index(key)] = true;
}

void Input::TextInput(std::string_view utf8) {
    // The cast matters where char is signed: bytes of multi-byte UTF-8 characters are 0x80 and
    // above, and would compare as negative and be dropped.
    for (const char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) typed_ += c;
}

void Input::SetKey(KeyCode key, bool held) {
    if (held)
        KeyDown(key);
    else
        KeyUp(key);
}

// ---------------------------------------------------------------------------------------------
// Axes

const Input::AxisRun* Input::FindAxis(std::string_view name) const {
    for (const AxisRun& a : axes_)
        if (a.def.name == name) return &a;
    WarnOnce("axis:" + std::string(name), "no axis named '" + std::string(name) + "'");
    return nullptr;
}

float Input::Raw(const InputAxis& axis) const {
    const auto any = [this](const std::vector<KeyCode>& keys) {
        return std::any_of(keys.begin(), keys.end(), [this](KeyCode k) { return held_[Index(k)]; });
    };
    // Several keys of one side count once: A and LeftArrow together give -1, and adding D gives 0.
    return (any(axis.positive) ? 1.0f : 0.0f) - (any(axis.negative) ? 1.0f : 0.0f);
}

// Moves every axis over the real time since the last call, using the keys held now. With the
// default sensitivity of 3, holding D for 0.1 s takes Horizontal from 0 to 0.3.
void Input::Integrate() {
    if (!engine_) return;
    const float now = engine_->time().unscaledTime;
    const float dt = now - integratedAt_;
    integratedAt_ = now;
    // Repeated calls at the same time add nothing, so reading an axis several times in a frame
    // does not speed it up.
    if (!(dt > 0)) return;
    for (AxisRun& a : axes_) {
        const float target = Raw(a.def);
        if (target == 0) {
            a.value = Approach(a.value, 0, a.def.gravity * dt);
            continue;
        }
        // The product is negative only when value and target lie on opposite sides. From 0.6
        // towards -1 with a step of 0.3, snapping gives -0.3; without it the value would be 0.3.
        if (a.def.snap && a.value * target < 0) a.value = 0;
        a.value = Approach(a.value, target, a.def.sensitivity * dt);
    }
}

std::optional<float> Input::MouseAxis(std::string_view axis) const {
    if (axis == "Mouse X") return mouseDelta_.x * kMouseAxisPerPixel;
    if (axis == "Mouse Y") return mouseDelta_.y * kMouseAxisPerPixel;
    if (axis == "Mouse ScrollWheel") return scroll_ * kScrollPerNotch;
    return std::nullopt;
}

float Input::GetAxis(std::string_view axis) {
    // Mouse names are tried first, so a key axis registered under one of them is not reached. They
    // also skip the unknown-axis warning.
    if (auto mouse = MouseAxis(axis)) return *mouse;
    Integrate();
    const AxisRun* a = FindAxis(axis);
    return a ? a->value : 0.0f;
}

float Input::GetAxisRaw(std::string_view axis) const {
    if (auto mouse = MouseAxis(axis)) return *mouse;
    const AxisRun* a = FindAxis(axis);
    return a ? Raw(a->def) : 0.0f;
}

void Input::SetAxis(InputAxis axis) {
    // Time up to now is settled under the old definition. A replaced axis keeps its current value
    // and only the definition changes.
    Integrate();
    for (AxisRun& a : axes_) {
        if (a.def.name != axis.name) continue;
        a.def = std::move(axis);
        return;
    }
    axes_.push_back({std::move(axis)});
}

// ---------------------------------------------------------------------------------------------
// Touches

Touch Input::GetTouch(int index) const {
    if (index >= 0 && index < touchCount()) return touches_[static_cast<std::size_t>(index)];
    WarnOnce("touch:" + std::to_string(index),
             "no touch " + std::to_string(index) + " (" + std::to_string(touchCount()) + " down)");
    // Canceled rather than the default Began, so a bad index does not look like a new touch.
    return Touch{.phase = TouchPhase::Canceled};
}

const Touch* Input::FindTouch(int fingerId) const {
    for (const Touch& t : touches_)
        if (t.fingerId == fingerId && !Ended(t.phase)) return &t;
    return nullptr;
}

Input::TouchRecord* Input::Live(int fingerId) {
    // Unlike FindTouch, this treats a touch waiting for its pending end as lifted, so the same
    // finger can go down again before the next frame and get a record of its own.
    for (TouchRecord& r : records_)
        if (r.touch.fingerId == fingerId && !r.pendingEnd && !Ended(r.touch.phase)) return &r;
    return nullptr;
}

void Input::Begin(int fingerId, glm::vec2 position, bool fromMouse) {
    if (Live(fingerId)) {
        WarnOnce("again:" + std::to_string(fingerId),
                 "finger " + std::to_string(fingerId) + " down again without lifting; taken as a move");
        TouchMove(fingerId, position);
        return;
    }
    records_.push_back(
        {Touch{.fingerId = fingerId, .position = position}, false, TouchPhase::Ended, fromMouse});
    touches_.push_back(records_.back().touch);
    // Only a finger going down while the pointer is free takes it. When the owner lifts, other
    // fingers already down do not inherit it.
    if (drivesPointer && pointerFinger_ < 0 && engine_) {
        pointerFinger_ = fingerId;
        EventSystem::Of(*engine_).PointerDown(position);
    }
}

void Input::End(int fingerId, glm::vec2 position, TouchPhase phase) {
    TouchRecord* r = Live(fingerId);
    if (!r) return;
    // Deltas add up over the frame: moves from x 10 to 14 to 17 leave a delta of 7.
    r->touch.deltaPosition += position - r->touch.position;
    r->touch.position = position;
    // Not yet seen by a frame: it shows as Began first and ends in the frame after.
    if (r->touch.phase == TouchPhase::Began) {
        r->pendingEnd = true;
        r->endPhase = phase;
    } else {
        r->touch.phase = phase;
    }
    touches_.clear();
    for (const TouchRecord& rec : records_) touches_.push_back(rec.touch);
}

void Input::PointerMove(glm::vec2 position) {
    if (drivesPointer && engine_) EventSystem::Of(*engine_).PointerMove(position);
}

void Input::TouchDown(int fingerId, glm::vec2 position) { Begin(fingerId, position, false); }

void Input::TouchMove(int fingerId, glm::vec2 position) {
    TouchRecord* r = Live(fingerId);
    if (!r) return;  // a move of a finger we never saw go down
    r->touch.deltaPosition += position - r->touch.position;
    r->touch.position = position;
    // A touch that began this frame stays Began even when it moves, or the game would miss its
    // beginning; the movement shows in the delta.
    if (r->touch.phase == TouchPhase::Stationary) r->touch.phase = TouchPhase::Moved;
    touches_.clear();
    for (const TouchRecord& rec : records_) touches_.push_back(rec.touch);
    if (fingerId == pointerFinger_) PointerMove(position);
}

void Input::TouchUp(int fingerId, glm::vec2 position) {
    // Checked before End, after which Live no longer finds the finger. A lift without a matching
    // down leaves the pointer alone.
    if (!Live(fingerId)) return;
    End(fingerId, position, TouchPhase::Ended);
    if (fingerId != pointerFinger_) return;
    // Freed even when drivesPointer was switched off during the press, so the next finger can own
    // the pointer.
    pointerFinger_ = -1;
    if (!drivesPointer || !engine_) return;
    EventSystem& events = EventSystem::Of(*engine_);
    events.PointerUp(position);
    events.PointerLeave();  // a lifted finger hovers nothing
}

void Input::TouchCancel(int fingerId) {
    TouchRecord* r = Live(fingerId);
    if (!r) return;
    const glm::vec2 at = r->touch.position;
    End(fingerId, at, TouchPhase::Canceled);
    if (fingerId != pointerFinger_) return;
    pointerFinger_ = -1;
    // The UI has no cancel: the press ends where the finger last was.
    if (drivesPointer && engine_) EventSystem::Of(*engine_).PointerLeave();
}

// ---------------------------------------------------------------------------------------------
// Mouse

bool Input::GetMouseButton(int button) const {
    return button >= 0 && button < kMouseButtons && mouseHeld_[static_cast<std::size_t>(button)];
}
bool Input::GetMouseButtonDown(int button) const {
    return button >= 0 && button < kMouseButtons && mouseDown_[static_cast<std::size_t>(button)];
}
bool Input::GetMouseButtonUp(int button) const {
    return button >= 0 && button < kMouseButtons && mouseUp_[static_cast<std::size_t>(button)];
}

void Input::MouseAt(glm::vec2 position) {
    // The first position the host gives is where the mouse is, not a move from the corner.
    if (mouseKnown_) mouseDelta_ += position - mousePosition_;
    mouseKnown_ = true;
    mousePosition_ = position;
}

void Input::MouseScroll(float notches) {
    // One NaN or infinity would spoil the sum for the rest of the frame.
    if (!std::isfinite(notches)) return;
    scroll_ += notches;
}

void Input::MouseMove(glm::vec2 position) {
    MouseAt(position);
    TouchRecord* r = Live(kMouseFinger);
    // A real finger may also have id 0; the mouse must not drag that one along.
    if (r && r->fromMouse) {
        TouchMove(kMouseFinger, position);
        return;
    }
    if (pointerFinger_ < 0) PointerMove(position);  // hover
}

void Input::MouseDown(int button, glm::vec2 position) {
    if (button < 0 || button >= kMouseButtons) return;
    const auto b = static_cast<std::size_t>(button);
    MouseAt(position);
    if (mouseHeld_[b]) return;
    mouseHeld_[b] = true;
    mouseDown_[b] = true;
    // Only the left button makes a touch; the others just set their held state and edge.
    if (button == 0 && !Live(kMouseFinger)) Begin(kMouseFinger, position, true);
}

void Input::MouseUp(int button, glm::vec2 position) {
    if (button < 0 || button >= kMouseButtons) return;
    const auto b = static_cast<std::size_t>(button);
    MouseAt(position);
    if (!mouseHeld_[b]) return;
    mouseHeld_[b] = false;
    mouseUp_[b] = true;
    TouchRecord* r = Live(kMouseFinger);
    // The button's own state is already updated above; a touch 0 that belongs to a real finger is
    // left down.
    if (button != 0 || !r || !r->fromMouse) return;
    End(kMouseFinger, position, TouchPhase::Ended);
    if (pointerFinger_ != kMouseFinger) return;
    pointerFinger_ = -1;
    if (drivesPointer && engine_) EventSystem::Of(*engine_).PointerUp(position);  // the mouse still hovers
}

void Input::ReleaseAll() {
    // Going through KeyUp and MouseUp gives the game its up edges and settles the axes. The mouse
    // comes before the fingers, so its touch ends as Ended and is not canceled below.
    for (std::size_t k = 0; k < kKeys; ++k)
        if (held_[k]) KeyUp(static_cast<KeyCode>(k));
    for (int b = 0; b < kMouseButtons; ++b)
        if (mouseHeld_[static_cast<std::size_t>(b)]) MouseUp(b, mousePosition_);
    // The ids are gathered first because TouchCancel changes the records and calls into the UI.
    std::vector<int> fingers;
    for (const TouchRecord& r : records_)
        if (!r.pendingEnd && !Ended(r.touch.phase)) fingers.push_back(r.touch.fingerId);
    for (int f : fingers) TouchCancel(f);
}

}  // namespace vm
