// The pieces around the combat players: the start-point reset (RespawnController), the body left
// at a death that brings its player back (RagdollBody), a weapon model's effects (WeaponModel),
// the local fighter's controls and weapons (FighterControl) and the round logic behind the object
// tagged "Network": teams, the round timer and the kill feed (CombatRound).
#pragma once

#include "platform/core/Component.h"
#include "platform/gui/GuiStyle.h"
#include "platform/physics/ContactHandler.h"

#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace vm {

class Collider;

class RespawnController : public Component, public ContactHandler {
    VM_COMPONENT(RespawnController, Component)
public:
    static void Describe(TypeBuilder<RespawnController>& t);
    float StartingMinHeight = 20;
    float StartingMaxHeight = 40;
    glm::vec4 StartingRange{-5, -5, 10, 10};  ///< x, y, width, height
    Ref<Collider> RespawnCollider;
    void PlaceAtStart();
    void OnCollisionEnter(const Collision& collision) override;

protected:
    void Start() override { PlaceAtStart(); }
};

class RagdollBody : public Component {
    VM_COMPONENT(RagdollBody, Component)
public:
    static void Describe(TypeBuilder<RagdollBody>& t);
    float respawnSeconds = 3;
    float lifetime = 8;
    /// The local player died here: a new fighter follows after respawnSeconds.
    void RespawnAfter();
    /// A remote player died here: the body only lies there for a while.
    void clearCamera();

private:
    Coroutine Respawn();
};

class WeaponModel : public Component {
    VM_COMPONENT(WeaponModel, Component)
public:
    static void Describe(TypeBuilder<WeaponModel>& t);
    Ref<GameObject> flash;  ///< shown for a moment at each shot or swing
    int effects = 0;        ///< effects shown (for tests and the driver)
    void syncMachineGun(float errorAngle);
    void syncKnife();

private:
    Coroutine Flash();
};

class FighterControl : public Component {
    VM_COMPONENT(FighterControl, Component)
public:
    static void Describe(TypeBuilder<FighterControl>& t);
    struct Weapon {
        std::string name;
        float damage;
        float range;
    };
    static const std::vector<Weapon>& Weapons();

    float moveSpeed = 5;
    float turnPerPixel = 0.25f;  ///< degrees of yaw per pixel the mouse moves
    int weapon = 0;
    float attackSeconds = 0.3f;

    void Fire();
    void SwitchWeapon();

protected:
    void Start() override;
    void Update() override;

private:
    bool IsLocal() const;
    float fall_ = 0;
    float attackLeft_ = 0;
    glm::vec2 lastMouse_{0.0f};
    bool mouseKnown_ = false;
};

class CombatRound : public Component {
    VM_COMPONENT(CombatRound, Component)
public:
    static void Describe(TypeBuilder<CombatRound>& t);
    static constexpr int kDefaultRound = 600;
    GuiSkin guiSKin = GuiSkin::Default();
    int roundDuration = kDefaultRound;  ///< seconds, from the room's "RoundDuration"
    std::string gameMode = "DM";        ///< "TDM" or "DM", from the room's "GameMode"
    float timeLeft = kDefaultRound;
    std::vector<std::string> feed;  ///< the kill feed, newest last
    std::string winner;             ///< while the round's end is shown

    void AddKillNotification(std::string name);
    void PlayerFellDown(std::string name);
    /// The team a joining player takes: the smaller one (red on a tie); none in "DM".
    static std::string TeamFor(const std::string& mode, int red, int blue);

protected:
    void Start() override;
    void Update() override;
    void OnGUI() override;

private:
    void Feed(std::string line);
    void EndRound();
    float shownUntil_ = 0;
    std::vector<float> feedTimes_;
};

}  // namespace vm
