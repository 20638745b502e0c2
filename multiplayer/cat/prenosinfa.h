// The networked cat beside its controller: streams the cat's pose (remote copies glide to it),
// keeps the hunger meter with its feeding break, pays the player's score into the player property
// "Kills" (only on the owner's client, only for its own calls) and relays skate boarding to every
// client. Runs in Update (hunger), contacts, remote calls and coroutines (the break, gliding).
#pragma once

#include "gameplay/cat/NetworkedCatRewards.h"
#include "multiplayer/net/NetStream.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/physics/ContactHandler.h"

#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

namespace vm {

class CatControl;
class Joystick;
class Slider;
class Text;

class prenosinfa : public Component, public NetObserved, public NetworkedCatRewards, public ContactHandler {
    VM_COMPONENT(prenosinfa, Component)
public:
    static void Describe(TypeBuilder<prenosinfa>& t);
    static constexpr float kMaxFood = 300;
    static constexpr int kStarvePenalty = 400;

    Ref<CatControl> kocka;   ///< kocka: cat
    Ref<GameObject> player;  ///< the object whose pose is streamed and moved
    int skinn = 0;
    int hat = 0;
    glm::vec3 position{0.0f};  ///< the last pose received (remote copy)
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float smoothing = 10;
    float jidlo = 120;   ///< jidlo: food, the hunger meter, 0 to 300
    float cas = 0;       ///< time of the last hunger tick
    bool konec = false;  ///< starving until the feeding break ends
    bool zere = false;   ///< zere: eating; the feeding break runs
    bool naSkatu = false;
    std::vector<bool> odmenaVypnuta = std::vector<bool>(9, false);  ///< reward slots on cooldown
    Ref<Slider> foodSlider;
    std::vector<Ref<Text>> casLabel;  ///< [0] countdown, [1] the hungry message
    std::string Wait = "Wait";
    Ref<GameObject> spawnjidlo;  ///< the "Respawn" spot
    Ref<GameObject> joystick;
    Ref<Joystick> joystick2;
    Ref<GameObject> skateIcon;
    Ref<GameObject> GUIzrani;
    Ref<GameObject> miska;
    std::shared_ptr<const AudioClip> zraniZvuk;
    std::shared_ptr<const AudioClip> ChramstZvuk;

    // Entry points of the cat controller, the props and the remote calls.
    void Skate();
    void SkateZesednout();
    void SkateRPC();
    void SkateRPCZesednout();
    void prenos(int skore) override;
    void odmena() override;
    void odmenaTV() override;
    void doSkore(int skore);
    void odmenaZapnuta1() { odmenaVypnuta[1] = false; }
    void odmenaZapnuta2() { odmenaVypnuta[2] = false; }
    void odmenaZapnuta3() { odmenaVypnuta[3] = false; }
    void odmenaZapnuta4() { odmenaVypnuta[4] = false; }
    void odmenaZapnuta5() { odmenaVypnuta[5] = false; }
    void zrani();

    /// What the countdown and the hungry message read now (also without their Text objects).
    const std::string& countdownText() const { return countdown_; }
    const std::string& hungryText() const { return hungry_; }

    std::vector<NetKind> StreamLayout() const override;
    void WriteStream(NetStreamWriter& out) override;
    void ReadStream(NetStreamReader& in) override;

    void OnTriggerEnter(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    bool IsLocal() const;
    void Food();
    void Reward(int slot, float cooldown);
    void ToRespawn();
    void Play(const std::shared_ptr<const AudioClip>& clip);
    Coroutine UpdateData();
    Coroutine Cekani();
    Coroutine StartBreakLater();
    int Points(int min, int max);
    bool received_ = false;
    std::string countdown_;
    std::string hungry_;
};

}  // namespace vm
