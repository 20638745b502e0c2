/*
 * Lets a driver script look at NPCs and test them, either at once or over a stretch of simulated
 * time. Objects are looked up by name among the scene's active ones, and their state machine,
 * agent and transform are read without being changed. The state and seat checks answer from the
 * current frame, while the movement and patrol checks step the engine themselves, so the scene has
 * moved on when they return. Handlers return an empty string on success and an explanation
 * otherwise.
 */
#include "app/driver/verbs/NpcVerbs.h"

#include "app/driver/ScriptDriver.h"
#include "app/driver/verbs/Words.h"
#include "platform/ai/NpcStateMachine.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include <charconv>
#include <cmath>
#include <ostream>

namespace vm {

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The whole word must be a number, so "2s" is refused. Writing !(s >= 0) instead of s < 0 also
// turns away NaN. The limit of 600 keeps a check to 36000 frames.
std::optional<float> Seconds(const std::string& word) {
    float s = 0;
    const char* end = word.data() + word.size();
    if (word.empty() || std::from_chars(word.data(), end, s).ptr != end || !(s >= 0) || s > 600)
        return std::nullopt;
    return s;
}

// The distance is taken in the parent's space, so the seat is expected to be the parent, and
// within 0.01 of its origin counts as seated.
bool Seated(const GameObject& o) { return glm::length(o.transform().localPosition) < 0.01f; }

// Walks depth first, a parent before its children, which fixes the order that NAME#N counts in. An
// inactive object ends its branch, so nothing below it is counted.
void Collect(Transform& t, std::string_view name, std::vector<GameObject*>& out) {
    GameObject& o = t.gameObject();
    if (!o.activeInHierarchy()) return;
    if (o.name == name) out.push_back(&o);
    for (Transform* c : t.children()) Collect(*c, name, out);
}

/// NAME, or NAME#N: the N-th (from 1) active object of that name in the order of the scene.
GameObject* Named(Engine& e, const std::string& word) {
    // The last '#' splits the word, so earlier ones stay part of the name. "Guard#2" collects the
    // objects called "Guard" and returns found[1]; a suffix that is no number, a number below 1 or
    // one past the end gives null.
    const auto hash = word.rfind('#');
    if (hash == std::string::npos) return e.Find(word);
    int n = 0;
    const char* end = word.data() + word.size();
    if (std::from_chars(word.data() + hash + 1, end, n).ptr != end || n < 1) return nullptr;
    std::vector<GameObject*> found;
    for (GameObject* root : e.RootObjects())
        Collect(root->transform(), std::string_view(word).substr(0, hash), found);
    return n <= static_cast<int>(found.size()) ? found[static_cast<std::size_t>(n - 1)] : nullptr;
}

}  // namespace

void AddNpcVerbs(ScriptDriver& d) {
    d.Add("npc", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 2) return "usage: npc NAME";
        GameObject* o = d.engine().Find(a[1]);
        if (!o) return "no active object '" + a[1] + "'";
        // Either component may be absent: the state then prints as "-" and the agent as "off".
        const auto* fsm = o->GetComponent<NpcStateMachine>();
        const auto* agent = o->GetComponent<NavMeshAgent>();
        const glm::vec3 p = o->transform().position();
        d.out() << fmt::format("npc {} state {} seated {} agent {} at {:.2f} {:.2f} {:.2f}\n", a[1],
                               fsm ? fsm->currentStateName() : "-", Seated(*o) ? "yes" : "no",
                               agent && agent->enabled() ? "on" : "off", p.x, p.y, p.z);
        return "";
    });
    d.AddExpectation("npc", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 4) return "usage: expect npc NAME STATE[|STATE]";
        GameObject* o = d.engine().Find(a[2]);
        const auto* fsm = o ? o->GetComponent<NpcStateMachine>() : nullptr;
        if (!fsm) return "no active object '" + a[2] + "' with an NpcStateMachine";
        const std::string& now = fsm->currentStateName();
        // Tries the alternatives from left to right. For "Sit|Walk", bar is 3 and "Sit" is
        // compared, then "Walk" remains; there bar is npos, so substr takes all of it, and the
        // emptied view ends the loop.
        std::string_view wanted = a[3];
        while (!wanted.empty()) {
            const auto bar = wanted.find('|');
            if (wanted.substr(0, bar) == now) return "";
            wanted = bar == std::string_view::npos ? std::string_view{} : wanted.substr(bar + 1);
        }
        return a[2] + " is in '" + now + "', expected " + a[3];
    });
    d.AddExpectation("seated", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 4 || (a[3] != "yes" && a[3] != "no")) return "usage: expect seated NAME yes|no";
        GameObject* o = d.engine().Find(a[2]);
        if (!o) return "no active object '" + a[2] + "'";
        const bool seated = Seated(*o);
        return seated == (a[3] == "yes") ? ""
                                         : a[2] + (seated ? " sits at its seat" : " is away from its seat");
    });
    d.AddExpectation("moves", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        const auto seconds = a.size() == 5 ? Seconds(a[3]) : std::nullopt;
        // a[4] is read only once seconds holds a value, which implies five words.
        if (!seconds || (a[4] != "yes" && a[4] != "no")) return "usage: expect moves NAME[#N] SECONDS yes|no";
        GameObject* o = Named(d.engine(), a[2]);
        if (!o) return "no active object '" + a[2] + "'";
        // The NPC may be destroyed while frames run. The Ref then tests false, which ends the
        // loop, and the verdict rests on the distance seen so far.
        const Ref<GameObject> watched(o);
        const glm::vec3 from = o->transform().position();
        // The farthest distance is kept, not the last, so an NPC that walks off and comes back
        // still counts as moved.
        float farthest = 0;
        // Rounding matters because the quotient of two floats can fall just short of a whole
        // number: 2 seconds should give 120 frames, not 119.
        for (int f = 0; f < static_cast<int>(std::lround(*seconds / kFrame)) && watched; ++f) {
            d.engine().Step(kFrame);
            if (watched) farthest = std::max(farthest, glm::distance(watched->transform().position(), from));
        }
        const bool moved = farthest > 0.05f;
        return moved == (a[4] == "yes") ? ""
                                        : fmt::format("{} {} (at most {:.2f} from where it was)", a[2],
                                                      moved ? "moved" : "stood still", farthest);
    });
    // Fails at once when the NPC is over the box, and otherwise judges at the end by its patrol
    // progress, so that one standing still does not pass merely by staying clear.
    d.AddExpectation("clear", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        const auto seconds = a.size() == 5 ? Seconds(a[4]) : std::nullopt;
        if (!seconds) return "usage: expect clear NAME OBJECT SECONDS";
        GameObject* o = d.engine().Find(a[2]);
        GameObject* block = d.engine().Find(a[3]);
        const auto* fsm = o ? o->GetComponent<NpcStateMachine>() : nullptr;
        const auto* box = block ? block->GetComponent<BoxCollider>() : nullptr;
        if (!fsm) return "no active object '" + a[2] + "' with an NpcStateMachine";
        if (!box) return "no active object '" + a[3] + "' with a box collider";
        const Ref<GameObject> watched(o);
        int points = 0;
        int last = fsm->patrolIndex();
        for (int f = 0; f < static_cast<int>(std::lround(*seconds / kFrame)) && watched; ++f) {
            d.engine().Step(kFrame);
            if (!watched) break;
            // In the block's own space its rotation and scale are already accounted for, so plain
            // comparisons with the collider's size will do.
            const glm::vec3 local = block->transform().InverseTransformPoint(watched->transform().position());
            const glm::vec3 half = box->size * 0.5f;
            const glm::vec3 c = box->center;
            // Height is left out, so standing on top counts too. Only the NPC's position is
            // tested, not its width: with size.x 2 and center.x 0, a local x of 0.9 is inside and
            // exactly 1 is not.
            if (std::abs(local.x - c.x) < half.x && std::abs(local.z - c.z) < half.z)
                return fmt::format("{} walked over {} at frame {}", a[2], a[3], f);
            // A change of index since the last frame counts as one point reached. Points visited
            // again count again, so a short route can reach four by looping.
            if (fsm->patrolIndex() != last) {
                ++points;
                last = fsm->patrolIndex();
            }
        }
        d.out() << a[2] << " reached " << points << " patrol points\n";
        return points >= 4 ? "" : a[2] + " reached only " + std::to_string(points) + " patrol points";
    });
}

}  // namespace vm
