/*
 * Adds a command that taps a scene object found by its path instead of through a panel's field.
 * The handler resolves the path with FindPath, refuses a missing or hidden object, sends the tap
 * through the EventSystem and then steps one frame. An empty return value means success.
 */
#include "app/driver/verbs/SceneUiVerbs.h"

#include "app/driver/ScriptDriver.h"
#include "platform/core/Engine.h"
#include "platform/ui/EventSystem.h"

#include <fmt/format.h>

#include <ostream>

namespace vm {

namespace {

constexpr float kFrame = 1.0f / 60.0f;

GameObject* FindPath(Engine& engine, const std::string& path) {
    const std::size_t slash = path.find('/');
    // Without a slash, `slash` is npos and substr returns the whole path, so a bare name is looked
    // up as is. "PoseButtons/SitBtn" finds "PoseButtons" first and then "SitBtn" below it.
    GameObject* root = engine.Find(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    Transform* t = root->transform().Find(path.substr(slash + 1));
    return t ? &t->gameObject() : nullptr;
}

}  // namespace

void AddSceneUiVerbs(ScriptDriver& d) {
    d.Add("tapobject", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 2) return "usage: tapobject PATH";
        GameObject* object = FindPath(d.engine(), a[1]);
        if (!object) return "tapobject: no object at " + a[1];
        // Checked before the tap so that a hidden object gets its own message rather than the
        // general one for a missed tap.
        if (!object->activeInHierarchy()) return "tapobject: " + a[1] + " is hidden";
        const TapResult tap = EventSystem::Of(d.engine()).Tap(*object);
        if (!tap.tapped || !tap.reachedTarget)
            return "tapobject " + a[1] +
                   ": nothing was hit: " + (tap.problem.empty() ? "not tapped" : tap.problem);
        d.out() << fmt::format("tapobject {} at ({}, {}): ", a[1], tap.position.x, tap.position.y)
                << (tap.clicked ? "clicked " + tap.clicked->name : std::string("no click handler took it"))
                << "\n";
        d.engine().Step(kFrame);
        return "";
    });
}

}  // namespace vm
