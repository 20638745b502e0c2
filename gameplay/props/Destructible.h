// A breakable prop (vases, food, ornaments): a hard enough knock replaces it with its pre-broken
// version, whose shards fly off, freeze after a while and vanish; breaking feeds the cat's vase
// and food counters. Also the pieces' timer that outlives the intact object.
#pragma once

#include "gameplay/cat/CatTargets.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/physics/ContactHandler.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <vector>

namespace vm {

class CatControl;
class Rigidbody;

/// Needs a collider and a dynamic Rigidbody on its object so that knocks reach it.
class Destructible : public Component, public ContactHandler, public CatFoodTarget {
    VM_COMPONENT(Destructible, Component)
public:
    static void Describe(TypeBuilder<Destructible>& t);
    /// Relative speeds above this break the object.
    static constexpr float kBreakSpeed = 3;
    /// The cat is linked (and the rigid body found) this long after creation, so that objects
    /// settling when the level starts do not break.
    static constexpr float kLinkDelay = 1;
    /// Shards lose their bodies and colliders this long after breaking.
    static constexpr float kFreezeShardsAfter = 3;

    /// Resource path of the pre-broken version ("Props/Broken/Vase").
    std::string fracturedVersion;
    Ref<CatControl> kocka;    ///< "cat": the controller whose counters this feeds
    float removeShards = 30;  ///< seconds until the broken version goes
    std::vector<std::shared_ptr<const AudioClip>> breakSound;  ///< one plays at random
    bool Vaza = false;                                         ///< "vase": counts as a vase, never as food
    bool ukol = false;      ///< "task": already counted as food (the cat touched it)
    bool trpaslik = false;  ///< "dwarf": breaks silently at the cat's touch, whatever the speed

    /// Breaks the object and counts it, once, when a cat is linked.
    void Fracture();
    /// The object has broken.
    bool broken() const { return frac; }
    void MarkFoodCounted() override { ukol = true; }

    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;

protected:
    void Awake() override;

private:
    void LinkCat();
    void BreakAtTouch();
    /// Creates the broken version where the object stands and sends its shards off.
    void SpawnBroken();
    glm::vec3 Position() const;

    bool frac = false;
    Ref<Rigidbody> rb;
    glm::vec3 dir{0.0f};  // the impact's relative velocity
};

/// On a broken version: removes every shard's rigid body and colliders after `freezeAfter`
/// seconds, so the pieces lie still and cost nothing.
class FracturedPieces : public Component {
    VM_COMPONENT(FracturedPieces, Component)
public:
    static void Describe(TypeBuilder<FracturedPieces>& t);
    float freezeAfter = Destructible::kFreezeShardsAfter;

    /// Bodies and colliders gone.
    bool frozen() const { return frozen_; }
    void Freeze();

protected:
    void Start() override;

private:
    bool frozen_ = false;
};

}  // namespace vm
