#include "platform/anim/Animation.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>

namespace vm {

namespace {

struct WrapName {
    WrapMode mode;
    const char* name;
};
constexpr WrapName kWrapNames[] = {{WrapMode::Default, "Default"},
                                   {WrapMode::Once, "Once"},
                                   {WrapMode::Loop, "Loop"},
                                   {WrapMode::PingPong, "PingPong"},
                                   {WrapMode::ClampForever, "ClampForever"}};

}  // namespace

bool FieldTraits<WrapMode>::Read(WrapMode& f, const nlohmann::json& j, FieldContext&) {
    for (const WrapName& w : kWrapNames) {
        if ((j.is_string() && j.get<std::string>() == w.name) ||
            (j.is_number_integer() && j.get<int>() == static_cast<int>(w.mode))) {
            f = w.mode;
            return true;
        }
    }
    return false;
}

std::string FieldTraits<WrapMode>::Show(WrapMode f) {
    for (const WrapName& w : kWrapNames)
        if (w.mode == f) return w.name;
    return std::to_string(static_cast<int>(f));
}

bool FieldTraits<AnimationClipDef>::Read(AnimationClipDef& f, const nlohmann::json& j, FieldContext& ctx) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string() ||
        j["name"].get<std::string>().empty())
        return false;
    AnimationClipDef read{.name = j["name"].get<std::string>()};
    if (j.contains("length")) {
        if (!j["length"].is_number()) return false;
        read.length = j["length"].get<float>();
        if (!std::isfinite(read.length) || read.length <= 0) return false;
    }
    if (j.contains("wrapMode") && !FieldTraits<WrapMode>::Read(read.wrapMode, j["wrapMode"], ctx))
        return false;
    f = std::move(read);
    return true;
}

float AnimationState::poseTime() const {
    if (length <= 0) return 0;
    switch (wrapMode) {
        case WrapMode::Loop:
            return time - std::floor(time / length) * length;
        case WrapMode::PingPong: {
            const float span = 2 * length;
            const float t = time - std::floor(time / span) * span;
            return t <= length ? t : span - t;
        }
        default:
            return std::clamp(time, 0.0f, length);
    }
}

void Animation::Describe(TypeBuilder<Animation>& t) {
    t.field("clips", &Animation::clips)
        .field("clip", &Animation::clip)
        .field("playAutomatically", &Animation::playAutomatically)
        .field("wrapMode", &Animation::wrapMode);
    t.info().operations["Play"] = OperationInfo{"Play", [](Component& c, const Value& v) {
                                                    auto& a = static_cast<Animation&>(c);
                                                    if (HasValue(v))
                                                        a.Play(ValueText(v));
                                                    else
                                                        a.Play();
                                                }};
    t.info().operations["CrossFade"] = OperationInfo{"CrossFade", [](Component& c, const Value& v) {
                                                         static_cast<Animation&>(c).CrossFade(ValueText(v));
                                                     }};
    t.info().operations["Stop"] = OperationInfo{"Stop", [](Component& c, const Value& v) {
                                                    auto& a = static_cast<Animation&>(c);
                                                    if (HasValue(v))
                                                        a.Stop(ValueText(v));
                                                    else
                                                        a.Stop();
                                                }};
}

WrapMode Animation::Resolve(WrapMode m) const {
    if (m != WrapMode::Default) return m;
    return wrapMode == WrapMode::Default ? WrapMode::Once : wrapMode;
}

void Animation::Awake() {
    for (const AnimationClipDef& def : clips) {
        if (def.name.empty()) {
            log().Warning("Animation on " + name() + ": a clip without a name left out");
            continue;
        }
        if (Find(def.name))
            log().Warning("Animation on " + name() + ": clip '" + def.name +
                          "' listed twice, the last is kept");
        AddClip(def);
    }
}

void Animation::Start() {
    if (playAutomatically && !clip.empty()) Play();
}

void Animation::OnEnable() { AnimationSystem::Of(engine()).Add(*this); }

void Animation::OnDisable() { AnimationSystem::Of(engine()).Remove(*this); }

void Animation::AddClip(const AnimationClipDef& def) {
    const float length = std::isfinite(def.length) && def.length > 0 ? def.length : 1.0f;
    if (AnimationState* known = Find(def.name)) {
        StopState(*known);
        known->length = length;
        known->wrapMode = Resolve(def.wrapMode);
        return;
    }
    auto s = std::make_unique<AnimationState>();
    s->name = def.name;
    s->length = length;
    s->wrapMode = Resolve(def.wrapMode);
    states_.push_back(std::move(s));
}

AnimationState* Animation::Find(std::string_view n) const {
    for (const auto& s : states_)
        if (s->name == n) return s.get();
    return nullptr;
}

AnimationState* Animation::FindOrWarn(std::string_view n, const char* what) const {
    AnimationState* s = Find(n);
    if (!s && warned_.insert(std::string(n)).second)
        log().Warning("Animation on " + name() + ": no clip '" + std::string(n) + "' (" + what + " ignored)");
    return s;
}

AnimationState* Animation::operator[](std::string_view n) { return FindOrWarn(n, "state"); }
const AnimationState* Animation::operator[](std::string_view n) const { return FindOrWarn(n, "state"); }

void Animation::StopState(AnimationState& s) {
    s.enabled = false;
    s.time = 0;
    s.weight = 0;
    s.fadeRate = 0;
}

bool Animation::Play() {
    if (clip.empty()) {
        if (warned_.insert("").second) log().Warning("Animation on " + name() + ": no default clip to play");
        return false;
    }
    return Play(clip);
}

bool Animation::Play(std::string_view n) {
    AnimationState* s = FindOrWarn(n, "Play");
    if (!s) return false;
    for (const auto& other : states_)
        if (other.get() != s) StopState(*other);
    if (!s->enabled) s->time = 0;
    s->enabled = true;
    s->weight = 1;
    s->fadeRate = 0;
    return true;
}

void Animation::CrossFade(std::string_view n, float fade) {
    if (!(fade > 0) || !std::isfinite(fade)) {
        Play(n);
        return;
    }
    AnimationState* s = FindOrWarn(n, "CrossFade");
    if (!s) return;
    if (!s->enabled) {
        s->time = 0;
        s->weight = 0;
        s->enabled = true;
    }
    s->fadeTarget = 1;
    s->fadeRate = 1 / fade;
    for (const auto& other : states_) {
        if (other.get() == s || !other->enabled) continue;
        other->fadeTarget = 0;
        other->fadeRate = 1 / fade;
    }
}

bool Animation::IsPlaying(std::string_view n) const {
    const AnimationState* s = Find(n);
    return s && s->enabled;
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled; });
}

void Animation::Stop() {
    for (const auto& s : states_) StopState(*s);
}

void Animation::Stop(std::string_view n) {
    if (AnimationState* s = FindOrWarn(n, "Stop")) StopState(*s);
}

void Animation::Rewind(std::string_view n) {
    if (AnimationState* s = FindOrWarn(n, "Rewind")) s->time = 0;
}

void Animation::Advance(float seconds) {
    const float dt = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    for (const auto& owned : states_) {
        AnimationState& s = *owned;
        if (!s.enabled) continue;
        s.time += dt * s.speed;
        if (s.wrapMode == WrapMode::Once &&
            ((s.speed >= 0 && s.time >= s.length) || (s.speed < 0 && s.time <= 0))) {
            StopState(s);
            continue;
        }
        if (s.fadeRate > 0) {
            const float step = s.fadeRate * dt;
            if (std::fabs(s.fadeTarget - s.weight) <= step) {
                s.weight = s.fadeTarget;
                s.fadeRate = 0;
                if (s.fadeTarget <= 0) StopState(s);
            } else {
                s.weight += s.fadeTarget > s.weight ? step : -step;
            }
        }
    }
}

}  // namespace vm
