// The networked cat's root: sets the cat up as the local player's or as a remote copy, and
// streams the cat's animation flags, cosmetics and skateboard state (the owner writes, each copy
// applies). Creation runs when the room builds the cat; the stream at the room's rate.
#pragma once

#include "multiplayer/net/NetStream.h"
#include "platform/core/Component.h"

#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace vm {

class Animator;
class KeyValueStore;
class CatControl;
class MeshRenderer;

class skriptnaMP : public Component, public NetObserved {
    VM_COMPONENT(skriptnaMP, Component)
public:
    static void Describe(TypeBuilder<skriptnaMP>& t);

    // Shown only for the local player: its camera and two control and interface objects.
    Ref<GameObject> kamera;
    Ref<GameObject> easy;
    Ref<GameObject> ngui;
    Ref<Animator> animator;
    Ref<CatControl> kocka;  ///< kocka: cat
    Ref<MeshRenderer> skinrenderer;
    int skinn = 0;
    int hat = 0;
    int obojky = 0;    ///< collar
    int privesky = 0;  ///< pendant
    int brejle = 0;    ///< glasses
    std::string skateName = "Zadnyskate";
    glm::vec3 PoziceSkatuVector{0.0f};
    float yRotaceSkate = 0;
    int jumpsSeen = 0;  ///< jumps a copy has been told of (a jump is shorter than a glance)

    /// "x y z": where the cat's skateboard was left (the cat controller's message).
    void SkatePozice(std::string position);
    void SkateRotace(float y);
    void SkateName(std::string name);

    std::vector<NetKind> StreamLayout() const override;
    void WriteStream(NetStreamWriter& out) override;
    void ReadStream(NetStreamReader& in) override;

    /// The wardrobe's choices as the persistent cosmetic keys the networked cat reads.
    static void StoreWardrobeChoices(KeyValueStore& store);

protected:
    void Awake() override;

private:
    void ApplyCosmetics(int skin, int hatIndex, int collar, int glasses);
    // What a copy shows now; -1 before the first update, so the first one is applied.
    int shown_[4] = {-1, -1, -1, -1};
};

}  // namespace vm
