// Level verbs: `warp` finds a spot where the cat touches a target with the physics world's ray
// casts, `hud` reads the HUD's task lines.
#include "app/driver/verbs/LevelVerbs.h"

#include "app/driver/ScriptDriver.h"
#include "app/driver/verbs/PanelVerbs.h"
#include "app/driver/verbs/Words.h"
#include "gameplay/cat/CatControl.h"
#include "gameplay/hud/GamePanel.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Text.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UIRaycast.h"
#include "shell/ui/UIManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <ostream>

namespace vm {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kWalkableNormalY = 0.7f;  // steeper tops are not stood on
constexpr float kOverlap = 0.03f;         // how far the cat's front goes into a solid it is put against
constexpr float kGap = 0.005f;            // above the surface, on top of the capsule's skin
constexpr int kGridSteps = 10;            // spots tried across a trigger, per axis
constexpr float kLevelStep = 0.05f;       // floors closer than this count as one level

struct Aabb {
    glm::vec3 lo{std::numeric_limits<float>::max()};
    glm::vec3 hi{std::numeric_limits<float>::lowest()};

    bool empty() const { return lo.x > hi.x; }
    void Add(const Aabb& o) {
        lo = glm::min(lo, o.lo);
        hi = glm::max(hi, o.hi);
    }
    glm::vec3 center() const { return (lo + hi) * 0.5f; }
};

/// Bounds of a collider's shape (turned with its object) in a frame turned by `frame` from the
/// world's, around `origin`: the world's own bounds by default.
Aabb BoundsOf(const Collider& c, const glm::quat& frame = glm::quat(1, 0, 0, 0),
              const glm::vec3& origin = {}) {
    const Transform& t = c.transform();
    const ColliderShape s = c.WorldShape(t.lossyScale());
    const glm::quat toFrame = glm::inverse(frame);
    const glm::vec3 center = toFrame * (c.worldCenter() - origin);
    const glm::mat3 r = glm::mat3_cast(toFrame * t.rotation());
    glm::vec3 half(0.0f);
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            const glm::mat3 a(glm::abs(r[0]), glm::abs(r[1]), glm::abs(r[2]));
            half = a * s.halfExtents;
            break;
        }
        case ColliderShape::Kind::Sphere:
            half = glm::vec3(s.radius);
            break;
        case ColliderShape::Kind::Capsule: {
            const glm::vec3 axis = r[s.axis] * std::max(s.height * 0.5f - s.radius, 0.0f);
            half = glm::abs(axis) + glm::vec3(s.radius);
            break;
        }
    }
    return Aabb{center - half, center + half};
}

bool IsUnder(const GameObject& object, const GameObject& root) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}

/// The live colliders of `object` (and its children, when asked), the capsule left out.
std::vector<Collider*> CollidersOf(GameObject& object, bool withChildren) {
    std::vector<Collider*> out;
    const auto add = [&out](GameObject& o) {
        for (Collider* c : o.GetComponents<Collider>())
            if (c->isActiveAndEnabled() && !dynamic_cast<CharacterController*>(c)) out.push_back(c);
    };
    if (!withChildren) {
        add(object);
        return out;
    }
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy()) continue;
        add(*o);
        for (Transform* child : o->transform().children()) stack.push_back(&child->gameObject());
    }
    return out;
}

/// What the cat is made of, as warp needs it.
struct Cat {
    GameObject* root = nullptr;  // carries the capsule: what moves
    CharacterController* capsule = nullptr;
    GameObject* model = nullptr;  // tagged "Player": its colliders report the contacts
    // In the root's frame, at the root's current heading (the cat turns only about y).
    glm::vec3 contactLo{0.0f};
    glm::vec3 contactHi{0.0f};
    float footToRoot = 0;  // from the capsule's lowest point up to the root, plus the skin
    float radius = 0;
    float height = 0;
    glm::vec3 capsuleCenter{0.0f};  // in the root's frame
};

std::optional<Cat> FindCat(Engine& engine, std::string& problem) {
    Cat cat;
    cat.model = engine.FindWithTag("Player");
    if (!cat.model) {
        problem = "no active object tagged Player (is a level loaded?)";
        return std::nullopt;
    }
    cat.capsule = cat.model->GetComponentInParent<CharacterController>();
    if (!cat.capsule) {
        problem = cat.model->name + " (tagged Player) has no CharacterController above it";
        return std::nullopt;
    }
    cat.root = &cat.capsule->gameObject();
    Transform& root = cat.root->transform();
    const glm::quat heading = root.rotation();
    const glm::vec3 origin = root.position();
    Aabb contact;  // in the root's own frame, whichever way the cat faces now
    for (Collider* c : CollidersOf(*cat.model, false)) contact.Add(BoundsOf(*c, heading, origin));
    if (contact.empty()) {
        problem = cat.model->name + " has no collider to touch things with";
        return std::nullopt;
    }
    cat.contactLo = contact.lo;
    cat.contactHi = contact.hi;
    const glm::mat3 inv = glm::mat3_cast(glm::inverse(heading));
    const ColliderShape s = cat.capsule->WorldShape(root.lossyScale());
    cat.radius = s.radius;
    cat.height = s.height;
    cat.capsuleCenter = inv * (cat.capsule->worldCenter() - origin);
    const float skin = std::max(cat.capsule->skinWidth, 0.0f);
    cat.footToRoot = -(cat.capsuleCenter.y - s.height * 0.5f) + skin + kGap;
    return cat;
}

/// Ray casts that see through the cat.
class Probe {
public:
    Probe(Engine& engine, const Cat& cat) : physics_(Physics::Of(engine)), cat_(cat) {
        physics_.SyncTransforms();  // queries must see the world as it stands now
    }

    /// Solid hits along a ray, nearest first, the cat's own left out.
    std::vector<RaycastHit> Hits(const glm::vec3& from, const glm::vec3& dir, float length) {
        std::vector<RaycastHit> out;
        for (RaycastHit& h :
             physics_.RaycastAll(from, dir, length, kDefaultRaycastLayers, QueryTriggers::Ignore)) {
            GameObject* o = h.gameObject();
            if (o && !IsUnder(*o, *cat_.root)) out.push_back(h);
        }
        return out;
    }

    /// The highest walkable surface at (x, z) no higher than `top`, whose column up to the cat's
    /// height is free; `ignore` colliders neither block nor carry. Nothing when there is none.
    std::optional<float> Ground(float x, float z, float top, const std::vector<Collider*>& ignore = {}) {
        const float above = top + 3;
        const auto hits = Hits({x, above, z}, {0, -1, 0}, above + 50);
        std::vector<const RaycastHit*> passed;  // surfaces above the one stood on
        for (const RaycastHit& h : hits) {
            Collider* c = h.collider.get();
            if (!c || std::find(ignore.begin(), ignore.end(), c) != ignore.end()) continue;
            if (h.point.y > top + 1e-3f || h.normal.y < kWalkableNormalY) {
                passed.push_back(&h);
                continue;
            }
            // Something met higher up must not reach down into the cat standing here.
            const float head = h.point.y + cat_.footToRoot + cat_.capsuleCenter.y + cat_.height * 0.5f;
            const bool blocked = std::any_of(passed.begin(), passed.end(), [&](const RaycastHit* p) {
                const Collider* pc = p->collider.get();
                return pc && BoundsOf(*pc).lo.y < head;
            });
            if (blocked) return std::nullopt;
            return h.point.y;
        }
        return std::nullopt;
    }

    /// True when the capsule standing with its root at `root` meets no solid (besides `ignore`).
    bool Free(const glm::vec3& root, float yaw, const std::vector<Collider*>& ignore = {}) {
        const glm::quat q = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
        const glm::vec3 center = root + q * cat_.capsuleCenter;
        const float reach = cat_.radius + std::max(cat_.capsule->skinWidth, 0.0f);
        const float half = std::max(cat_.height * 0.5f - cat_.radius, 0.0f);
        const auto ignored = [&ignore](const RaycastHit& h) {
            return std::find(ignore.begin(), ignore.end(), h.collider.get()) != ignore.end();
        };
        // Rays starting inside a collider do not see it: look down on the capsule's footprint
        // from above for anything that reaches into its height.
        const float feet = root.y - cat_.footToRoot + 0.02f;
        const float head = center.y + cat_.height * 0.5f;
        for (int k = -1; k < 8; ++k) {
            glm::vec3 at = center;
            if (k >= 0) {
                const float a = glm::radians(45.0f * static_cast<float>(k));
                at += glm::vec3(std::sin(a), 0.0f, std::cos(a)) * reach;
            }
            const float above = head + 3;
            for (const RaycastHit& h : Hits({at.x, above, at.z}, {0, -1, 0}, above - feet)) {
                const Collider* c = h.collider.get();
                if (c && !ignored(h) && BoundsOf(*c).lo.y < head) return false;
            }
        }
        for (const float dy : {-half, 0.0f, half}) {
            for (int k = 0; k < 8; ++k) {
                const float a = glm::radians(45.0f * static_cast<float>(k));
                const glm::vec3 dir(std::sin(a), 0.0f, std::cos(a));
                for (const RaycastHit& h : Hits(center + glm::vec3(0, dy, 0), dir, reach))
                    if (h.collider && !ignored(h)) return false;
            }
        }
        for (const RaycastHit& h : Hits(center, {0, 1, 0}, cat_.height * 0.5f))
            if (h.collider && !ignored(h)) return false;
        return true;
    }

private:
    Physics& physics_;
    const Cat& cat_;
};

struct Spot {
    glm::vec3 root{0.0f};
    float yaw = 0;
    const char* how = "";
};

float YawTowards(const glm::vec3& from, const glm::vec3& to, float fallback) {
    const glm::vec2 d(to.x - from.x, to.z - from.z);
    if (glm::length(d) < 1e-4f) return fallback;
    return glm::degrees(std::atan2(d.x, d.y));
}

float HeadingOf(const Transform& t) {
    const glm::vec3 f = t.forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

/// Standing inside a trigger: a free spot whose floor lets the cat's contact box reach into it,
/// the lowest such floor first and on it the spot nearest the trigger's middle.
/// True when (x, z) lies within one of `triggers` seen from above, each in its own turned frame:
/// the bounds of a turned trigger reach past its corners.
bool UnderATrigger(const std::vector<Collider*>& triggers, float x, float z) {
    for (const Collider* c : triggers) {
        const glm::quat frame = c->transform().rotation();
        const glm::vec3 origin = c->worldCenter();
        const Aabb own = BoundsOf(*c, frame, origin);
        // The point at the trigger's own height, so that only the footprint is tested.
        const glm::vec3 p = glm::inverse(frame) * (glm::vec3(x, origin.y, z) - origin);
        const glm::vec3 mid = own.center();
        const glm::vec3 half = (own.hi - own.lo) * 0.5f;
        // A trigger tipped so far that it has no footprint to speak of counts by its bounds.
        const glm::vec3 up = glm::inverse(frame) * glm::vec3(0, 1, 0);
        const bool upright = std::abs(up.y) > 0.99f;
        if (!upright || (std::abs(p.x - mid.x) <= half.x + 1e-3f && std::abs(p.z - mid.z) <= half.z + 1e-3f))
            return true;
    }
    return false;
}

std::optional<Spot> InsideTrigger(const Cat& cat, Probe& probe, const Aabb& zone, const glm::vec3& facing,
                                  float heading, const std::vector<Collider*>& triggers) {
    std::vector<glm::vec2> spots;
    for (int i = 0; i <= kGridSteps; ++i)
        for (int k = 0; k <= kGridSteps; ++k)
            spots.emplace_back(zone.lo.x + (zone.hi.x - zone.lo.x) * static_cast<float>(i) / kGridSteps,
                               zone.lo.z + (zone.hi.z - zone.lo.z) * static_cast<float>(k) / kGridSteps);
    const glm::vec2 mid(zone.center().x, zone.center().z);
    std::stable_sort(spots.begin(), spots.end(), [&mid](const glm::vec2& a, const glm::vec2& b) {
        return glm::length(a - mid) < glm::length(b - mid);
    });
    // The lowest place wins (the floor beside a counter rather than its top), then the one
    // nearest the middle.
    std::optional<Spot> best;
    float bestLevel = 0;
    for (const glm::vec2& p : spots) {
        if (!UnderATrigger(triggers, p.x, p.y)) continue;
        const float top = zone.hi.y - (cat.contactLo.y + cat.footToRoot) - 1e-3f;
        const auto ground = probe.Ground(p.x, p.y, top);
        if (!ground) continue;
        const float rootY = *ground + cat.footToRoot;
        if (rootY + cat.contactHi.y <= zone.lo.y + 1e-3f) continue;  // its floor is too far below
        const float level = std::round(*ground / kLevelStep);
        if (best && level >= bestLevel) continue;
        const glm::vec3 root(p.x, rootY, p.y);
        const float yaw = YawTowards(root, facing, heading);
        if (!probe.Free(root, yaw)) continue;
        best = Spot{root, yaw, "inside its trigger"};
        bestLevel = level;
    }
    return best;
}

/// Against a solid: on the floor beside it, the cat's front a little into it, tried all round
/// starting from the side the cat comes from.
std::optional<Spot> AgainstSolid(const Cat& cat, Probe& probe, const std::vector<Collider*>& solids,
                                 const Aabb& box, const glm::vec3& from) {
    const glm::vec3 c = box.center();
    glm::vec2 d0(from.x - c.x, from.z - c.z);
    d0 = glm::length(d0) > 1e-4f ? glm::normalize(d0) : glm::vec2(0, -1);
    const float front = cat.contactHi.z;
    for (int step = 0; step < 12; ++step) {
        const int sector = (step + 1) / 2;  // 0, 1, 1, 2, 2 ...: each turn tried to both sides
        const float turn = glm::radians(30.0f * static_cast<float>(sector) * (step % 2 ? 1.0f : -1.0f));
        const glm::vec2 d(d0.x * std::cos(turn) - d0.y * std::sin(turn),
                          d0.x * std::sin(turn) + d0.y * std::cos(turn));
        const float half = std::min(std::abs(d.x) > 1e-4f ? (box.hi.x - c.x) / std::abs(d.x) : 1e9f,
                                    std::abs(d.y) > 1e-4f ? (box.hi.z - c.z) / std::abs(d.y) : 1e9f);
        glm::vec2 at = glm::vec2(c.x, c.z) + d * (half + front);
        const auto ground = probe.Ground(at.x, at.y, box.hi.y, solids);
        if (!ground) continue;
        const float rootY = *ground + cat.footToRoot;
        const float lo = std::max(rootY + cat.contactLo.y, box.lo.y);
        const float hi = std::min(rootY + cat.contactHi.y, box.hi.y);
        if (hi <= lo) continue;  // standing here the cat is wholly above or below it
        // Where the solid really is at that height (its bounds may be wider than its shape).
        const glm::vec3 start(at.x + d.x, (lo + hi) * 0.5f, at.y + d.y);
        for (const RaycastHit& h : probe.Hits(start, glm::vec3(-d.x, 0, -d.y), half + front + 1.0f))
            if (std::find(solids.begin(), solids.end(), h.collider.get()) != solids.end()) {
                at = glm::vec2(h.point.x, h.point.z) + d * (front - kOverlap);
                break;
            }
        const glm::vec3 root(at.x, rootY, at.y);
        const float yaw = glm::degrees(std::atan2(-d.x, -d.y));
        if (!probe.Free(root, yaw, solids)) continue;
        return Spot{root, yaw, "against it"};
    }
    return std::nullopt;
}

/// Candidates for a warp target, in the order of the scene: active objects with colliders, the
/// cat's own left out.
std::vector<GameObject*> Candidates(Engine& engine, const Cat& cat, const std::string& query,
                                    std::string& what) {
    std::vector<GameObject*> all;
    std::vector<GameObject*> stack = engine.RootObjects();
    std::reverse(stack.begin(), stack.end());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy() || o->destroying() || IsUnder(*o, *cat.root)) continue;
        all.push_back(o);
        const auto& children = o->transform().children();
        for (auto c = children.rbegin(); c != children.rend(); ++c) stack.push_back(&(*c)->gameObject());
    }
    std::function<bool(const GameObject&)> test;
    if (query.rfind("tag:", 0) == 0) {
        what = "tagged " + query.substr(4);
        test = [tag = query.substr(4)](const GameObject& o) { return o.tag == tag; };
    } else if (query.rfind("component:", 0) == 0) {
        what = "with a " + query.substr(10);
        test = [type = query.substr(10)](const GameObject& o) {
            return o.GetComponentByName(type) != nullptr;
        };
    } else if (query.size() > 1 && query.back() == '*') {
        const std::string prefix = query.substr(0, query.size() - 1);
        what = "named " + prefix + "...";
        test = [prefix](const GameObject& o) { return o.name.rfind(prefix, 0) == 0; };
    } else {
        what = "named " + query;
        test = [&query](const GameObject& o) { return o.name == query; };
    }
    std::vector<GameObject*> out;
    bool withoutCollider = false;
    for (GameObject* o : all) {
        if (!test(*o)) continue;
        if (CollidersOf(*o, true).empty())
            withoutCollider = true;
        else
            out.push_back(o);
    }
    if (out.empty() && withoutCollider) what += " that has a collider to touch";
    return out;
}

std::string Warp(ScriptDriver& d, const std::string& query, std::optional<int> ordinal,
                 std::optional<float> facing) {
    Engine& engine = d.engine();
    std::string problem;
    const auto cat = FindCat(engine, problem);
    if (!cat) return "warp: " + problem;
    std::string what;
    const std::vector<GameObject*> found = Candidates(engine, *cat, query, what);
    if (found.empty()) return "warp: no active object " + what;
    GameObject* target = found.front();  // by name: the first, as Find gives it
    if (ordinal) {
        if (*ordinal < 1 || *ordinal > static_cast<int>(found.size()))
            return fmt::format("warp: there are {} active objects {}, so no number {}", found.size(), what,
                               *ordinal);
        target = found[static_cast<std::size_t>(*ordinal - 1)];
    } else if (query.back() == '*' || query.find(':') != std::string::npos) {
        const glm::vec3 from = cat->root->transform().position();
        target = *std::min_element(found.begin(), found.end(), [&](GameObject* a, GameObject* b) {
            return glm::length(a->transform().position() - from) <
                   glm::length(b->transform().position() - from);
        });
    }
    const glm::vec3 from = cat->root->transform().position();

    Probe probe(engine, *cat);
    // Its own triggers first; else its solids and those below it; else the triggers below it.
    std::vector<Collider*> triggers;
    std::vector<Collider*> solids;
    for (Collider* c : CollidersOf(*target, false))
        if (c->isTrigger) triggers.push_back(c);
    if (triggers.empty()) {
        std::vector<Collider*> below;
        for (Collider* c : CollidersOf(*target, true)) (c->isTrigger ? below : solids).push_back(c);
        if (solids.empty()) triggers = below;
    }
    std::optional<Spot> spot;
    if (!triggers.empty()) {
        Aabb zone;
        for (Collider* c : triggers) zone.Add(BoundsOf(*c));
        spot = InsideTrigger(*cat, probe, zone, zone.center(), HeadingOf(cat->root->transform()), triggers);
        if (!spot) {
            // Out of reach from any floor (a balloon in the air): the cat is put into it.
            const glm::vec3 contactMid = (cat->contactLo + cat->contactHi) * 0.5f;
            const float yaw = HeadingOf(cat->root->transform());
            const glm::quat q = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
            spot = Spot{zone.center() - q * contactMid, yaw, "in the air inside its trigger"};
        }
    } else {
        Aabb box;
        for (Collider* c : solids) box.Add(BoundsOf(*c));
        spot = AgainstSolid(*cat, probe, solids, box, from);
        if (!spot) return "warp: no free floor next to " + target->name + " where the cat would touch it";
    }

    if (facing) {
        // A ride tests the heading it is entered at: the spot stays, the way the cat faces is given.
        spot->yaw = *facing;
        if (!probe.Free(spot->root, spot->yaw))
            return fmt::format("warp: the cat does not fit there facing {}", *facing);
    }
    Transform& root = cat->root->transform();
    root.SetPosition(spot->root);
    root.SetRotation(glm::angleAxis(glm::radians(spot->yaw), glm::vec3(0, 1, 0)));
    d.out() << fmt::format("warp {} -> {} at ({:.2f}, {:.2f}, {:.2f}) facing {:.0f}, {}\n", query,
                           target->name, spot->root.x, spot->root.y, spot->root.z, spot->yaw, spot->how);
    // The contacts come with the next physics step, which must come before the cat's next move:
    // one frame long enough to hold a fixed step (they run before Update) does that.
    const Time& time = engine.time();
    if (time.timeScale > 0) engine.Step(time.fixedDeltaTime / time.timeScale);
    return "";
}

/// The cat put on the highest floor at (x, z) that it fits on, facing `facing` (else as it faces).
std::string WarpAt(ScriptDriver& d, float x, float z, std::optional<float> facing) {
    Engine& engine = d.engine();
    std::string problem;
    const auto cat = FindCat(engine, problem);
    if (!cat) return "warp: " + problem;
    Probe probe(engine, *cat);
    const auto ground = probe.Ground(x, z, 1000);
    if (!ground) return fmt::format("warp: no floor the cat fits on at ({}, {})", x, z);
    const glm::vec3 root(x, *ground + cat->footToRoot, z);
    const float yaw = facing ? *facing : HeadingOf(cat->root->transform());
    if (!probe.Free(root, yaw)) return fmt::format("warp: the cat does not fit at ({}, {})", x, z);
    Transform& t = cat->root->transform();
    t.SetPosition(root);
    t.SetRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
    d.out() << fmt::format("warp at ({:.2f}, {:.2f}, {:.2f}) facing {:.0f}\n", root.x, root.y, root.z, yaw);
    const Time& time = engine.time();
    if (time.timeScale > 0) engine.Step(time.fixedDeltaTime / time.timeScale);
    return "";
}

GamePanel* Hud(Engine& engine, std::string& problem) {
    auto* hud = dynamic_cast<GamePanel*>(engine.Service<UIManager>().Find("GamePanel"));
    if (!hud) problem = "no GamePanel (is a level loaded?)";
    return hud;
}

std::string MissionText(const GamePanel& hud, std::size_t i) {
    if (i >= hud.missions.size() || !hud.missions[i]) return "(no line)";
    std::string out;
    for (char c : hud.missions[i]->text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

}  // namespace

void AddLevelVerbs(ScriptDriver& d) {
    d.Add("warp", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        const char* usage =
            "usage: warp NAME|PREFIX*|tag:TAG|component:TYPE [N] [facing DEGREES] | warp at X Z [facing "
            "DEGREES]";
        ScriptDriver::Args words = a;
        std::optional<float> facing;
        if (words.size() >= 4 && words[words.size() - 2] == "facing") {
            if (!(facing = WordFloat(words.back()))) return usage;
            words.resize(words.size() - 2);
        }
        if (words.size() == 4 && words[1] == "at") {
            const auto x = WordFloat(words[2]), z = WordFloat(words[3]);
            if (!x || !z) return usage;
            return WarpAt(d, *x, *z, facing);
        }
        if (words.size() != 2 && words.size() != 3) return usage;
        std::optional<int> ordinal;
        if (words.size() == 3 && !(ordinal = WordInt(words[2]))) return usage;
        return Warp(d, words[1], ordinal, facing);
    });
    d.Add("ride", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 1) return "usage: ride";
        const CatControl* cat = d.engine().FindObjectOfType<CatControl>();
        if (!cat) return "no CatControl (is a level loaded?)";
        const CharacterController* capsule = cat->gameObject().GetComponentInParent<CharacterController>();
        const glm::vec3 at = (capsule ? capsule->transform() : cat->transform()).position();
        d.out() << fmt::format(
            "ride skate={} skateName={} carousel={} trampoline={} slide={} score={} at ({:.2f}, {:.2f}, "
            "{:.2f})\n",
            cat->naSkatu, cat->SkateName, cat->kolotoc, cat->trampoline, cat->skluzavka, cat->skore, at.x,
            at.y, at.z);
        return "";
    });
    d.AddExpectation("cat", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        const char* usage = "usage: expect cat near NAME DISTANCE";
        if (a.size() != 5 || a[2] != "near") return usage;
        const auto within = WordFloat(a[4]);
        if (!within || *within < 0) return usage;
        std::string problem;
        const auto cat = FindCat(d.engine(), problem);
        if (!cat) return problem;
        const glm::vec3 at = cat->root->transform().position();
        std::string what;
        const std::vector<GameObject*> found = Candidates(d.engine(), *cat, a[3], what);
        if (found.empty()) return "no active object " + what;
        float nearest = std::numeric_limits<float>::max();
        for (GameObject* o : found) nearest = std::min(nearest, glm::length(o->transform().position() - at));
        if (nearest <= *within) return "";
        return fmt::format(
            "the cat at ({:.2f}, {:.2f}, {:.2f}) is {:.2f} from the nearest object {}, not within {}", at.x,
            at.y, at.z, nearest, what, *within);
    });
    d.Add("hud", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 1) return "usage: hud";
        std::string problem;
        const GamePanel* hud = Hud(d.engine(), problem);
        if (!hud) return problem;
        for (std::size_t i = 0; i < GamePanel::kMissionLines; ++i)
            d.out() << "hud " << i << " \"" << MissionText(*hud, i) << "\"\n";
        return "";
    });
    d.AddExpectation("hud", [&d](const ScriptDriver::Args& a, const std::string& line) -> std::string {
        if (a.size() < 3) return "usage: expect hud I TEXT";
        const auto i = WordInt(a[2]);
        if (!i || *i < 0 || *i >= GamePanel::kMissionLines)
            return "a task line is 0 to 5, not '" + a[2] + "'";
        std::string problem;
        const GamePanel* hud = Hud(d.engine(), problem);
        if (!hud) return problem;
        const std::string got = MissionText(*hud, static_cast<std::size_t>(*i));
        const std::string want = ScriptDriver::RestAfter(line, 3);
        return got == want ? "" : "task line " + a[2] + " shows \"" + got + "\", expected \"" + want + "\"";
    });
}

}  // namespace vm
