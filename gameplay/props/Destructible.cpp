/*
 * Swaps a prop for its pre-broken copy when it is knocked hard enough, and reports the break to
 * the linked cat. Awake delays LinkCat, which finds the body and, in single player, the cat; in
 * multiplayer the contact handlers fill kocka instead. A collision leaves its velocity in dir,
 * then Fracture or BreakAtTouch sets frac, calls SpawnBroken, which reads dir, and destroys the
 * object. The pieces carry FracturedPieces, whose timer runs on after the prop is gone.
 */
#include "gameplay/props/Destructible.h"

#include "gameplay/cat/CatControl.h"
#include "gameplay/cat/NetworkedCatRewards.h"
#include "gameplay/props/PropLinks.h"
#include "platform/audio/ClipField.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/nav/Pickup.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

#include <glm/geometric.hpp>

namespace vm {

namespace {
constexpr const char* kPlayerTag = "Player";
constexpr const char* kNoFoodScene = "Level1";  // the shop counts knocked-over goods elsewhere
}  // namespace

void Destructible::Describe(TypeBuilder<Destructible>& t) {
    t.field("fracturedVersion", &Destructible::fracturedVersion)
        .field("kocka", &Destructible::kocka)
        .field("removeShards", &Destructible::removeShards, kSeconds)
        .field("breakSound", &Destructible::breakSound)
        .field("Vaza", &Destructible::Vaza)
        .field("ukol", &Destructible::ukol)
        .field("trpaslik", &Destructible::trpaslik);
    // Awake schedules LinkCat by this name, so the two strings must stay the same.
    t.op("Fracture", &Destructible::Fracture).op("LinkCat", &Destructible::LinkCat);
}

void Destructible::Awake() { Invoke("LinkCat", kLinkDelay); }

void Destructible::LinkCat() {
    if (IsSinglePlayer(engine()) && !kocka) kocka = FindPlayerCat(engine());
    rb = gameObject().GetComponent<Rigidbody>();
}

glm::vec3 Destructible::Position() const {
    // Until the link is made there is no body to read; the object's own pose is the same place.
    return rb ? rb->position() : transform().position();
}

void Destructible::OnTriggerEnter(Collider& other) {
    if (!IsSinglePlayer(engine()) && other.gameObject().CompareTag(kPlayerTag))
        if (CatControl* cat = CatOf(other.gameObject())) kocka = cat;
}

void Destructible::OnCollisionEnter(const Collision& collision) {
    GameObject* other = collision.gameObject;
    const bool byPlayer = other && other->CompareTag(kPlayerTag);
    // In multiplayer the last player cat to touch the prop gets the credit. This comes before the
    // speed test so that a break in this same collision already counts for that cat.
    if (byPlayer && !IsSinglePlayer(engine()))
        if (CatControl* cat = CatOf(*other)) kocka = cat;
    // The test is strict: a speed of exactly 3 leaves the prop whole. dir must be set before
    // Fracture, because SpawnBroken turns it into the shards' impulse.
    if (glm::length(collision.relativeVelocity) > kBreakSpeed) {
        dir = collision.relativeVelocity;
        Fracture();
    }
    // Fracture may have set frac just above; the check then prevents a second set of pieces.
    if (byPlayer && !frac && trpaslik) BreakAtTouch();
}

void Destructible::Fracture() {
    // Without a cat nothing happens and frac stays false, so a later knock can still break the
    // prop.
    if (frac || !kocka) return;
    frac = true;
    CatControl& cat = *kocka;
    if (IsSinglePlayer(engine())) {
        if (!ukol && !Vaza && engine().activeScene().name != kNoFoodScene) cat.Food();
        cat.odmena();
        if (Vaza) cat.pridatVazy();
    } else {
        log().Debug("Fracture");
        if (NetworkedCatRewards* net = NetworkedCatOf(cat)) net->odmena();
    }
    if (auto* pickup = gameObject().GetComponent<Pickup>()) pickup->SetEnabled(false);
    for (Collider* c : gameObject().GetComponents<Collider>()) c->SetEnabled(false);
    for (MeshRenderer* mesh : gameObject().GetComponents<MeshRenderer>()) engine().Destroy(*mesh);
    const glm::vec3 at = Position();
    SpawnBroken();
    if (!breakSound.empty()) {
        // Range leaves out its upper bound: three clips give 0, 1 or 2.
        const int pick = engine().random().Range(0, static_cast<int>(breakSound.size()));
        PlayClipAt(engine(), breakSound[static_cast<std::size_t>(pick)], at);
    }
    engine().Destroy(gameObject());
}

void Destructible::BreakAtTouch() {
    // Garden ornaments burst at a touch: no sound and no counters, only the score line.
    frac = true;
    SpawnBroken();
    if (IsSinglePlayer(engine()) && kocka) kocka->odmena();
    engine().Destroy(gameObject());
}

void Destructible::SpawnBroken() {
    if (fracturedVersion.empty()) {
        log().Warning("Destructible " + name() + " has no broken version; it just disappears");
        return;
    }
    GameObject* pieces = engine().content().Instantiate(fracturedVersion);
    if (!pieces) return;  // the miss is logged by the loader
    const glm::vec3 at = Position();
    pieces->transform().SetPosition(at);
    pieces->transform().SetRotation(transform().rotation());
    // Each shard gets the reversed impact velocity as an impulse at one shared point: a dir of (0,
    // 0, 5) pushes with (0, 0, -5).
    for (Rigidbody* shard : pieces->GetComponentsInChildren<Rigidbody>(true))
        shard->AddForceAtPosition(-dir, at, ForceMode::Impulse);
    // A broken version that brings its own timer keeps its own freezeAfter.
    if (!pieces->GetComponent<FracturedPieces>()) pieces->AddComponent<FracturedPieces>();
    engine().Destroy(*pieces, removeShards);
}

void FracturedPieces::Describe(TypeBuilder<FracturedPieces>& t) {
    t.field("freezeAfter", &FracturedPieces::freezeAfter, kSeconds);
    t.op("Freeze", &FracturedPieces::Freeze);
}

void FracturedPieces::Start() { Invoke("Freeze", freezeAfter); }

void FracturedPieces::Freeze() {
    frozen_ = true;
    for (Rigidbody* body : gameObject().GetComponentsInChildren<Rigidbody>(true)) {
        for (Collider* c : body->gameObject().GetComponents<Collider>()) engine().Destroy(*c);
        engine().Destroy(*body);
    }
}

}  // namespace vm
