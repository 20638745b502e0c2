/*
 * Plays named clips by keeping a time and a weight for each and posing child transforms from the
 * weighted result. Awake turns the clip definitions into states through AddClip; Play, CrossFade
 * and Stop only change a state's flags, time and weights. Advance then moves times and fades
 * forward and calls ApplyPose, which blends the enabled clips over each part's rest pose. parts_
 * and posed_ run in parallel, and the part numbers in the tracks index both.
 */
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
        // Content may give the mode by name or by its numeric value; both are looked up in the
        // table, so an unlisted number is refused.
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
    // Pose problems go to ctx as warnings and don't fail the clip, unlike a bad length or wrap
    // mode.
    if (j.contains("pose"))
        read.pose = ReadPoseTracks(j["pose"], "clip '" + read.name + "'", read.poseParts,
                                   [&ctx](const std::string& w) { ctx.Warn(w); });
    f = std::move(read);
    return true;
}

// Maps the running time, which Advance lets grow past the length, to a point inside the clip.
float AnimationState::poseTime() const {
    if (length <= 0) return 0;
    switch (wrapMode) {
        case WrapMode::Loop:
            // floor also handles time running backwards: with length 2, time 5 gives 1 and time
            // -0.5 gives 1.5.
            return time - std::floor(time / length) * length;
        case WrapMode::PingPong: {
            const float span = 2 * length;
            // One round trip is twice the length. With length 2, time 7 leaves 3 of a span of 4,
            // which is past the turn and gives 4 - 3 = 1.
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

// The clip's own mode wins, then the component's, then Once. AddClip stores the result, so
// changing wrapMode later affects only clips added after that.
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
        // Tested before AddClip, which would create the state and make the name look repeated.
        if (Find(def.name))
            log().Warning("Animation on " + name() + ": clip '" + def.name +
                          "' listed twice, the last is kept");
        AddClip(def);
    }
}

void Animation::Start() {
    // Awake has built the states by now, so the default clip can be found.
    if (playAutomatically && !clip.empty()) Play();
}

void Animation::OnEnable() { AnimationSystem::Of(engine()).Add(*this); }

void Animation::OnDisable() { AnimationSystem::Of(engine()).Remove(*this); }

void Animation::AddClip(const AnimationClipDef& def) {
    // Clips can also be added from code without passing the reader's check. A length of 0 would
    // end a Once clip on its first Advance.
    const float length = std::isfinite(def.length) && def.length > 0 ? def.length : 1.0f;
    // The clip's own part list is folded into this component's, so clips posing one part blend.
    std::vector<PoseTrack> tracks;
    for (const PoseTrack& track : def.pose) {
        // A track with a part number outside the clip's list, or without keys, is dropped.
        if (track.part < 0 || track.part >= static_cast<int>(def.poseParts.size()) || track.keys.empty())
            continue;
        const std::string& path = def.poseParts[static_cast<std::size_t>(track.part)];
        auto found = std::find(parts_.begin(), parts_.end(), path);
        if (found == parts_.end()) {
            // Both lists must grow together, or ApplyPose would pair a path with another part's
            // rest pose.
            parts_.push_back(path);
            posed_.emplace_back();
            found = parts_.end() - 1;
        }
        // Renumbered from the clip's list to the shared one: if "Arm" is part 0 of this clip but
        // already stands second in parts_, the track gets 1.
        tracks.push_back({static_cast<int>(found - parts_.begin()), track.keys});
    }
    AnimationState* s = Find(def.name);
    if (s) {
        // The state object is reused, so pointers handed out by operator[] stay valid. It is
        // stopped because its time and weight belong to the old clip; its speed is kept.
        StopState(*s);
    } else {
        // Each state is held by pointer, so its address survives the growth of the vector.
        states_.push_back(std::make_unique<AnimationState>());
        s = states_.back().get();
        s->name = def.name;
    }
    s->length = length;
    s->wrapMode = Resolve(def.wrapMode);
    s->tracks = std::move(tracks);
}

AnimationState* Animation::Find(std::string_view n) const {
    for (const auto& s : states_)
        if (s->name == n) return s.get();
    return nullptr;
}

// One warning per name, whatever the operation: after a failed Play, a Stop of the same name is
// silent.
AnimationState* Animation::FindOrWarn(std::string_view n, const char* what) const {
    AnimationState* s = Find(n);
    if (!s && warned_.insert(std::string(n)).second)
        log().Warning("Animation on " + name() + ": no clip '" + std::string(n) + "' (" + what + " ignored)");
    return s;
}

AnimationState* Animation::operator[](std::string_view n) { return FindOrWarn(n, "state"); }
const AnimationState* Animation::operator[](std::string_view n) const { return FindOrWarn(n, "state"); }

// fadeTarget may keep its old value, as Advance reads it only while fadeRate is above 0.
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

// Switches at once: the other clips stop and this one gets full weight, ending any fade. A clip
// already enabled keeps its time; use Rewind to start it over.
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
    // Written as a negation so that NaN also takes the immediate switch; 0 would otherwise divide
    // by zero below.
    if (!(fade > 0) || !std::isfinite(fade)) {
        Play(n);
        return;
    }
    AnimationState* s = FindOrWarn(n, "CrossFade");
    // Leaving before the loop keeps the current clips playing when the name is unknown.
    if (!s) return;
    // A clip still enabled, even one fading out, goes on from its present time and weight, so the
    // pose doesn't jump.
    if (!s->enabled) {
        s->time = 0;
        s->weight = 0;
        s->enabled = true;
    }
    s->fadeTarget = 1;
    // Weight per second: a fade of 0.25 gives 4, so a frame of 0.05 seconds moves the weight by
    // 0.2. A clip caught at weight 0.4 fades out in 0.1 seconds.
    s->fadeRate = 1 / fade;
    for (const auto& other : states_) {
        if (other.get() == s || !other->enabled) continue;
        other->fadeTarget = 0;
        other->fadeRate = 1 / fade;
    }
}

bool Animation::IsPlaying(std::string_view n) const {
    const AnimationState* s = Find(n);
    // Also true while the clip is fading out, until its weight reaches 0.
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
    // Negative or non-finite steps count as 0; playing backwards is done with a negative speed.
    const float dt = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    for (const auto& owned : states_) {
        AnimationState& s = *owned;
        if (!s.enabled) continue;
        s.time += dt * s.speed;
        // A Once clip ends at its length, or at 0 when running backwards. It is stopped rather
        // than held, so its weight leaves the blend immediately.
        if (s.wrapMode == WrapMode::Once &&
            ((s.speed >= 0 && s.time >= s.length) || (s.speed < 0 && s.time <= 0))) {
            StopState(s);
            continue;
        }
        if (s.fadeRate > 0) {
            const float step = s.fadeRate * dt;
            // Lands exactly on the target when the remaining distance fits in this step, which
            // prevents overshooting and swinging around it.
            if (std::fabs(s.fadeTarget - s.weight) <= step) {
                s.weight = s.fadeTarget;
                s.fadeRate = 0;
                // A faded-out clip is disabled, so its next start begins at time 0.
                if (s.fadeTarget <= 0) StopState(s);
            } else {
                s.weight += s.fadeTarget > s.weight ? step : -step;
            }
        }
    }
    // Runs even when nothing is enabled, since that is what puts the parts back to rest after a
    // stop.
    ApplyPose();
}

PoseOffset Animation::Blend(int part) const {
    // A weighted mean of the offsets of the clips posing the part; what their weights leave short
    // of 1 is the rest pose, so a clip fading out lets the part sink back to rest.
    PoseOffset sum{glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f)};
    float total = 0;
    for (const auto& owned : states_) {
        const AnimationState& s = *owned;
        if (!s.enabled || !(s.weight > 0)) continue;
        for (const PoseTrack& track : s.tracks) {
            if (track.part != part) continue;
            // SamplePose is given the position as a fraction of the clip, from 0 to 1.
            const float folded = s.length > 0 ? s.poseTime() / s.length : 0.0f;
            const PoseOffset o = SamplePose(track.keys, std::clamp(folded, 0.0f, 1.0f));
            sum.position += o.position * s.weight;
            sum.rotation += o.rotation * s.weight;
            sum.scale += o.scale * s.weight;
            total += s.weight;
        }
    }
    if (total < 1) {
        // Rest is 0 for position and rotation but 1 for scale, so only scale needs filling up. One
        // clip at weight 0.25 with scale 2 gives 0.5 + 0.75 = 1.25.
        sum.scale += glm::vec3(1.0f) * (1 - total);
        return sum;
    }
    // Reached only with a total of 1 or more, so overlapping clips are averaged and the division
    // is defined.
    return {sum.position / total, sum.rotation / total, sum.scale / total};
}

PoseOffset Animation::PartOffset(std::string_view path) const {
    const auto found = std::find(parts_.begin(), parts_.end(), path);
    if (found == parts_.end()) return {};
    return Blend(static_cast<int>(found - parts_.begin()));
}

void Animation::ApplyPose() {
    for (std::size_t i = 0; i < parts_.size(); ++i) {
        PosedPart& p = posed_[i];
        // The part is looked up once, and its transform at that moment becomes the rest pose. This
        // must precede the first write below, or the offsets would build on themselves. A part not
        // found isn't searched for again.
        if (!p.looked) {
            p.looked = true;
            if (Transform* t = transform().Find(parts_[i])) {
                // The prefix keeps part paths apart from clip names in the shared warned_ set.
                p = {&t->gameObject(), true, t->localPosition, t->localRotation, t->localScale};
            } else if (warned_.insert("part:" + parts_[i]).second) {
                log().Warning("Animation on " + name() + ": no part '" + parts_[i] +
                              "' to pose; it is left out");
            }
        }
        GameObject* object = p.object.get();
        if (!object) continue;
        const PoseOffset o = Blend(static_cast<int>(i));
        Transform& t = object->transform();
        // Computed from the stored rest pose each time, so changes made elsewhere to these local
        // values are overwritten.
        t.localPosition = p.position + o.position;
        // The offset is in degrees, and multiplying on the right turns the part about its own rest
        // axes.
        t.localRotation = p.rotation * glm::quat(glm::radians(o.rotation));
        t.localScale = p.scale * o.scale;
    }
}

}  // namespace vm
