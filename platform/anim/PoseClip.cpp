// Reading and sampling part poses. Every key is checked on its own: a typo costs one key.
#include "platform/anim/PoseClip.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

namespace vm {

namespace {

// Keeps a left-out field apart from a malformed one: a missing key gives `fallback`, while a value
// that is present but is not three finite numbers gives nullopt and makes ReadPoseTracks drop the
// whole key. An explicit null counts as present and is refused.
std::optional<glm::vec3> Vec3(const nlohmann::json& k, const char* key, glm::vec3 fallback) {
    if (!k.contains(key)) return fallback;
    const auto& p = k[key];
    if (!p.is_array() || p.size() != 3) return std::nullopt;
    glm::vec3 v;
    for (std::size_t a = 0; a < 3; ++a) {
        if (!p[a].is_number()) return std::nullopt;
        v[static_cast<glm::length_t>(a)] = p[a].get<float>();
        // A JSON number can be too large for a float; an infinity let through here would spread
        // into every blend that touches this key.
        if (!std::isfinite(v[static_cast<glm::length_t>(a)])) return std::nullopt;
    }
    return v;
}

}  // namespace

PoseOffset PoseOffset::Mix(const PoseOffset& a, const PoseOffset& b, float w) {
    // Angles blend as plain numbers with no shortest way round: 350 to 10 degrees at w 0.5 gives
    // 180, not 0.
    return {a.position + (b.position - a.position) * w, a.rotation + (b.rotation - a.rotation) * w,
            a.scale + (b.scale - a.scale) * w};
}

PoseOffset SamplePose(const std::vector<PoseKey>& keys, float t) {
    if (keys.empty()) return {};
    // Written as a negation so that a NaN `t` also takes the first key. Past this line `t` is
    // above the first key, so the loop can start at 1 and look back at i - 1.
    if (!(t > keys.front().t)) return keys.front().offset;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        // Stops at the first key at or after `t`. Two keys with the same t make a jump: at exactly
        // that time the earlier one is shown, just after it the blend starts from the later one.
        if (t > keys[i].t) continue;
        const PoseKey& a = keys[i - 1];
        const PoseKey& b = keys[i];
        const float span = b.t - a.t;
        const float u = span > 0 ? std::clamp((t - a.t) / span, 0.0f, 1.0f) : 1.0f;
        // The cubic has zero slope at both ends, which gives the easing. With keys at 0.2 and 0.6,
        // t = 0.3 gives u = 0.25 and a weight of 0.0625 * 2.5 = 0.156.
        return PoseOffset::Mix(a.offset, b.offset, u * u * (3.0f - 2.0f * u));
    }
    return keys.back().offset;
}

std::vector<PoseTrack> ReadPoseTracks(const nlohmann::json& list, const std::string& at,
                                      std::vector<std::string>& parts,
                                      const std::function<void(const std::string&)>& warn) {
    std::vector<PoseTrack> tracks;
    if (!list.is_array()) {
        warn(at + ".pose must be a list of part tracks, the state poses nothing");
        return tracks;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& tr = list[i];
        const std::string here = at + ".pose[" + std::to_string(i) + "]";
        if (!tr.is_object() || !tr.contains("part") || !tr["part"].is_string() ||
            tr["part"].get<std::string>().empty() || !tr.contains("keys") || !tr["keys"].is_array()) {
            warn(here + ": needs a part path and a list of keys, left out");
            continue;
        }
        const std::string part = tr["part"].get<std::string>();
        auto found = std::find(parts.begin(), parts.end(), part);
        // For a part not seen before, this equals parts.size(), the slot the push_back below will
        // fill. `parts` must therefore not change between here and there, which also keeps `found`
        // valid.
        const int index = static_cast<int>(found - parts.begin());
        // Looks only at this state's tracks, since several states may pose the same part. A track
        // dropped for having no usable key was never added, so a later track for that part can
        // still be taken.
        if (std::any_of(tracks.begin(), tracks.end(),
                        [index](const PoseTrack& t) { return t.part == index; })) {
            warn(here + ": part '" + part + "' has a track already, the first is kept");
            continue;
        }
        PoseTrack track;
        const auto& keys = tr["keys"];
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const auto& key = keys[k];
            const std::string kat = here + ".keys[" + std::to_string(k) + "]";
            const bool hasT = key.is_object() && key.contains("t") && key["t"].is_number();
            // A missing or non-numeric t becomes -1, so the range test below refuses it with the
            // same warning.
            const float t = hasT ? key["t"].get<float>() : -1.0f;
            if (!(t >= 0 && t <= 1)) {
                warn(kat + ": t must be a number in [0, 1], key left out");
                continue;
            }
            const auto position = Vec3(key, "position", glm::vec3(0.0f));
            const auto rotation = Vec3(key, "rotation", glm::vec3(0.0f));
            const auto scale = Vec3(key, "scale", glm::vec3(1.0f));
            if (!position || !rotation || !scale) {
                warn(kat + ": position, rotation and scale must be three numbers each, key left out");
                continue;
            }
            track.keys.push_back({t, {*position, *rotation, *scale}});
        }
        if (track.keys.empty()) {
            warn(here + ": part '" + part + "' has no usable key, left out");
            continue;
        }
        // Stable, so keys sharing a t stay in content order; SamplePose relies on that order to
        // decide which side of a jump each one is on.
        std::stable_sort(track.keys.begin(), track.keys.end(),
                         [](const PoseKey& a, const PoseKey& b) { return a.t < b.t; });
        // Comes after the last check that can reject the track, so `parts` gains no entry for a
        // part that ends up without keys.
        if (found == parts.end()) parts.push_back(part);
        track.part = index;
        tracks.push_back(std::move(track));
    }
    return tracks;
}

}  // namespace vm
