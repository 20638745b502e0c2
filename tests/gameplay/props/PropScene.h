// Scene builders of the prop tests: an engine on a small content folder (empty level scenes and
// a two-shard broken version), the game mode, a bare cat the props can find by its "Player" tag,
// a networked cat that records rewards, and contact records made by hand for exact speeds.
#pragma once

#include "gameplay/cat/CatControl.h"
#include "gameplay/cat/NetworkedCatRewards.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactHandler.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/KeyValueStore.h"
#include "tests/platform/core/TempContent.h"

#include <memory>
#include <string>

namespace vm::test {

/// Stands in for the networked cat beside the controller: counts the rewards it is asked for.
class RecordingNetCat : public Component, public NetworkedCatRewards {
    VM_COMPONENT(RecordingNetCat, Component)
public:
    int rewards = 0;
    int tvRewards = 0;
    void odmena() override { ++rewards; }
    void odmenaTV() override { ++tvRewards; }
    void prenos(int) override {}
};

inline const char* kBrokenPath = "Props/Broken/TestVase";

class PropWorld {
public:
    explicit PropWorld(const std::string& scene = "Level4", bool single = true) {
        content_.Build({"MainMenu", "Level1", "Level2", "Level4"});
        for (const char* s : {"MainMenu", "Level1", "Level2", "Level4"})
            content_.Scene(s, nlohmann::json::array());
        const auto shard = [](const char* name, float x) {
            return nlohmann::json{{"name", name},
                                  {"transform", {{"position", {x, 0, 0}}}},
                                  {"components",
                                   {{{"type", "BoxCollider"}, {"fields", {{"size", {0.2, 0.2, 0.2}}}}},
                                    {{"type", "Rigidbody"}, {"fields", {{"useGravity", false}}}}}}};
        };
        content_.Write(
            std::string("resources/") + kBrokenPath + ".json",
            {{"name", "BrokenVase"}, {"children", {shard("ShardA", -0.2f), shard("ShardB", 0.2f)}}});
        engine = std::make_unique<Engine>(EngineDef{.contentDir = content_.dir()});
        SetSingle(single);
        engine->LoadScene(scene);
        engine->Step(0);
    }

    void SetSingle(bool single) { engine->store().SetInt("single", single ? 1 : 0); }

    /// A cat controller on an object tagged "Player", with a small kinematic body so that it
    /// touches props through the physics world.
    CatControl& MakeCat(const glm::vec3& at = glm::vec3(0, 0, -20)) {
        GameObject& o = engine->CreateObject("CatModel");
        o.tag = "Player";
        o.transform().localPosition = at;
        o.AddComponent<SphereCollider>()->radius = 0.3f;
        auto* rb = o.AddComponent<Rigidbody>();
        rb->isKinematic = true;
        return *o.AddComponent<CatControl>();
    }

    Engine& operator*() { return *engine; }
    Engine* operator->() { return engine.get(); }

    std::unique_ptr<Engine> engine;

private:
    TempContent content_;
};

/// A collision record as the physics service would hand it over, for exact relative speeds.
inline Collision Knock(GameObject& other, const glm::vec3& relativeVelocity) {
    Collision c;
    c.gameObject = &other;
    c.collider = other.GetComponent<Collider>();
    c.rigidbody = other.GetComponent<Rigidbody>();
    c.relativeVelocity = relativeVelocity;
    return c;
}

}  // namespace vm::test
