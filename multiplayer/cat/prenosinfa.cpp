/*
 * Keeps a networked cat's pose, hunger and score in step between clients. The owner's Update
 * drains jidlo; at zero konec stops the drain, and after a short delay zrani opens the feeding
 * break, which the coroutine Cekani counts down and ends. Score changes go through prenos as a
 * remote call and are booked by doSkore on the owner's client, where konec decides between adding
 * and subtracting. Remote copies instead take poses from ReadStream and glide towards them in
 * UpdateData.
 */
#include "multiplayer/cat/prenosinfa.h"

#include "gameplay/cat/CatControl.h"
#include "gameplay/props/PropLinks.h"
#include "multiplayer/net/NetworkedObject.h"
#include "platform/anim/Animator.h"
#include "platform/audio/ClipField.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/input/Joystick.h"
#include "platform/net/NetService.h"
#include "platform/physics/Collider.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

namespace vm {

namespace {
constexpr float kEatAmount = 60;
constexpr float kStartFood = 120;
constexpr float kAfterBreak = 180;
constexpr float kBreakDelay = 0.3f;
constexpr const char* kHungry = "Your puppy is hungry. Wait until your puppy is fed.";

// Content may leave these references empty; an empty one is skipped.
void Show(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->SetActive(on);
}
}  // namespace

void prenosinfa::Describe(TypeBuilder<prenosinfa>& t) {
    t.field("kocka", &prenosinfa::kocka)
        .field("player", &prenosinfa::player)
        .field("skinn", &prenosinfa::skinn)
        .field("hat", &prenosinfa::hat)
        .field("smoothing", &prenosinfa::smoothing)
        .field("jidlo", &prenosinfa::jidlo)
        .field("konec", &prenosinfa::konec)
        .field("zere", &prenosinfa::zere)
        .field("naSkatu", &prenosinfa::naSkatu)
        .field("foodSlider", &prenosinfa::foodSlider)
        .field("casLabel", &prenosinfa::casLabel)
        .field("Wait", &prenosinfa::Wait)
        .field("joystick", &prenosinfa::joystick)
        .field("joystick2", &prenosinfa::joystick2)
        .field("skateIcon", &prenosinfa::skateIcon)
        .field("GUIzrani", &prenosinfa::GUIzrani)
        .field("miska", &prenosinfa::miska)
        .field("zraniZvuk", &prenosinfa::zraniZvuk)
        .field("ChramstZvuk", &prenosinfa::ChramstZvuk);
    // Rpc and Invoke reach several of these by string, among them doSkore, the two skate calls and
    // odmenaZapnuta plus a slot number, so a rename must cover both places.
    t.op("Skate", &prenosinfa::Skate)
        .op("SkateZesednout", &prenosinfa::SkateZesednout)
        .op("SkateRPC", &prenosinfa::SkateRPC)
        .op("SkateRPCZesednout", &prenosinfa::SkateRPCZesednout)
        .op("prenos", &prenosinfa::prenos)
        .op("odmena", &prenosinfa::odmena)
        .op("odmenaTV", &prenosinfa::odmenaTV)
        .op("doSkore", &prenosinfa::doSkore)
        .op("zrani", &prenosinfa::zrani)
        .op("odmenaZapnuta1", &prenosinfa::odmenaZapnuta1)
        .op("odmenaZapnuta2", &prenosinfa::odmenaZapnuta2)
        .op("odmenaZapnuta3", &prenosinfa::odmenaZapnuta3)
        .op("odmenaZapnuta4", &prenosinfa::odmenaZapnuta4)
        .op("odmenaZapnuta5", &prenosinfa::odmenaZapnuta5);
}

bool prenosinfa::IsLocal() const {
    // A cat without a network view counts as local, so hunger also works outside a room.
    const NetworkedObject* view = NetworkedObject::Of(gameObject());
    return !view || view->isLocal;
}

// Both ends are meant to be reachable: Range is given max + 1 as an exclusive upper end, so
// Points(10, 34) yields 10 to 34.
int prenosinfa::Points(int min, int max) { return engine().random().Range(min, max + 1); }

void prenosinfa::Awake() {
    jidlo = kStartFood;
    if (!kocka) kocka = gameObject().GetComponent<CatControl>();
    const KeyValueStore& store = engine().store();
    // These are this client's own choices, even on a remote copy, until ReadStream replaces them
    // with the owner's.
    skinn = store.GetInt("skin");
    hat = store.GetInt("cepice");
    // Start writes slots 1 to 8 and Reward indexes without a bounds check, so content must not
    // leave the list shorter than nine.
    if (odmenaVypnuta.size() < 9) odmenaVypnuta.resize(9, false);
    if (!IsLocal()) StartCoroutine(UpdateData());
}

void prenosinfa::Start() {
    for (std::size_t i = 1; i <= 8; ++i) odmenaVypnuta[i] = false;
    hungry_ = kHungry;
    if (casLabel.size() > 1 && casLabel[1]) casLabel[1]->text = hungry_;
    Wait = "Wait:";
    spawnjidlo = engine().FindWithTag("Respawn");
    if (!spawnjidlo)
        log().Warning("prenosinfa: no object tagged Respawn; feeding and teleports stay in place");
    // Starts the hunger clock here; left at 0, the first tick could fall due at once.
    cas = engine().time().time;
}

Coroutine prenosinfa::UpdateData() {
    for (;;) {
        // Waits for a first pose; otherwise the copy would be drawn towards the default position
        // at the origin.
        if (GameObject* p = player.get(); p && received_) {
            // At 60 frames a second, 1/60 × 10 moves the copy about a sixth of the remaining way.
            // The cap at 1 keeps a frame longer than 0.1 s from overshooting the target.
            const float f = std::min(engine().time().deltaTime * smoothing, 1.0f);
            Transform& t = p->transform();
            t.SetPosition(glm::mix(t.position(), position, f));
            t.SetRotation(glm::normalize(glm::slerp(t.rotation(), rotation, f)));
        }
        co_await NextFrame();
    }
}

std::vector<NetKind> prenosinfa::StreamLayout() const {
    // WriteStream and ReadStream must keep exactly this order and these kinds: skin, hat,
    // position, rotation.
    return {NetKind::Int, NetKind::Int, NetKind::Vec3, NetKind::Quat};
}

void prenosinfa::WriteStream(NetStreamWriter& out) {
    out.Write(static_cast<std::int32_t>(skinn));
    out.Write(static_cast<std::int32_t>(hat));
    const GameObject* p = player.get();
    // Without a player object a zero position and identity rotation are still written, so the
    // stream keeps its layout.
    out.Write(p ? p->transform().position() : glm::vec3(0.0f));
    out.Write(p ? p->transform().rotation() : glm::quat(1, 0, 0, 0));
}

void prenosinfa::ReadStream(NetStreamReader& in) {
    skinn = in.ReadInt();
    hat = in.ReadInt();
    position = in.ReadVec3();
    rotation = in.ReadQuat();
    if (!received_ && player) {
        // The first pose places the copy; later ones are glided to.
        player->transform().SetPosition(position);
        player->transform().SetRotation(rotation);
    }
    // Set last, because the test above needs the old value to recognise the first pose.
    received_ = true;
}

// ---- skate ----

void prenosinfa::Skate() {
    naSkatu = true;
    if (auto* view = NetworkedObject::Of(gameObject())) view->Rpc("SkateRPC", net::RpcTarget::AllBuffered);
}

void prenosinfa::SkateZesednout() {
    naSkatu = false;
    if (auto* view = NetworkedObject::Of(gameObject()))
        view->Rpc("SkateRPCZesednout", net::RpcTarget::AllBuffered);
}

void prenosinfa::SkateRPC() { gameObject().SendMessage("nasednoutNaSkate2", {}, false); }
void prenosinfa::SkateRPCZesednout() { gameObject().SendMessage("sesednoutZeSkate2", {}, false); }

// ---- score ----

void prenosinfa::prenos(int skore) {
    // Without a network view the score is dropped. Nothing is booked here, only sent; skore is a
    // positive amount even for a penalty, as doSkore picks the sign.
    auto* view = NetworkedObject::Of(gameObject());
    if (!view) return;
    const net::PlayerRef me = NetService::Of(engine()).service().localPlayer().ref;
    view->Rpc("doSkore", net::RpcTarget::All, {static_cast<std::int32_t>(skore), me});
}

void prenosinfa::odmena() { prenos(Points(10, 34)); }
void prenosinfa::odmenaTV() { prenos(Points(25, 249)); }

void prenosinfa::doSkore(int skore) {
    const NetworkedObject* view = NetworkedObject::Of(gameObject());
    if (!view || !view->isLocal) return;
    net::RoomService& net = NetService::Of(engine()).service();
    // Who sent it is the server's stamp: a call another client made for its copy of this cat,
    // or one that names this player without being from it, pays nothing.
    if (view->currentCall().sender != net.localPlayer().ref) return;
    int kills = 0;
    const net::NetTable& props = net.localPlayer().properties;
    if (auto it = props.find("Kills"); it != props.end()) {
        if (const auto* k = std::get_if<std::int32_t>(&it->second))
            kills = *k;
        else
            log().Warning("prenosinfa: the player's Kills is not a whole number; counted from 0");
    }
    // While konec is set the amount is taken away, never below zero: 1000 kills less 400 leaves
    // 600, and 100 leaves 0. The sum is done in long long so that it cannot overflow before the
    // clamp to the int32 range.
    const long long next =
        konec ? std::max(0LL, static_cast<long long>(kills) - skore) : static_cast<long long>(kills) + skore;
    net.SetLocalPlayerProperties(
        {{"Kills", static_cast<std::int32_t>(std::clamp<long long>(next, 0, INT32_MAX))}});
}

// ---- hunger and the feeding break ----

void prenosinfa::Update() {
    if (!IsLocal()) return;
    Food();
}

void prenosinfa::Food() {
    const float now = engine().time().time;
    // One point goes roughly each second, so the starting 120 last about two minutes. konec holds
    // the meter still until the break is over.
    if (now - cas > 1 && !konec) {
        jidlo -= 1;
        if (foodSlider) foodSlider->SetValue(jidlo / kMaxFood);
        cas = now;
        if (jidlo <= 0) {
            jidlo = 0;
            // Set before the break is scheduled, so the following frames cannot schedule a second
            // one.
            konec = true;
            // The cat must be off the skateboard before it is moved and posed for eating. The
            // controller does the dismount when there is one; otherwise the remote call is sent
            // directly.
            if (naSkatu) {
                if (CatControl* cat = kocka.get())
                    cat->sesednoutZeSkate();
                else
                    SkateZesednout();
            }
            StartCoroutine(StartBreakLater());
        }
    }
}

Coroutine prenosinfa::StartBreakLater() {
    co_await WaitForSeconds(kBreakDelay);
    zrani();
}

void prenosinfa::ToRespawn() {
    GameObject* p = player.get();
    GameObject* spot = spawnjidlo.get();
    if (!p || !spot) return;
    // Shifts the landing point by a whole number from -2 to 2 along x, so that cats sent here do
    // not all land on one point.
    const float r = static_cast<float>(engine().random().Range(-2, 3));
    p->transform().SetPosition(spot->transform().localPosition + glm::vec3(r, 0, 0));
}

void prenosinfa::zrani() {
    // From here CatMapScene::OnGUI draws the hungry message and countdown.
    zere = true;
    // Reached from Food, konec is already true, which makes this amount a deduction.
    prenos(kStarvePenalty);
    ToRespawn();
    if (GameObject* p = player.get()) p->transform().SetLocalEulerAngles({0, 180, 0});
    if (CatControl* cat = kocka.get()) {
        cat->transform().SetLocalEulerAngles({0, -90, 0});
        if (auto* a = cat->gameObject().GetComponent<Animator>()) a->Play("A_eat");
    }
    // Cekani later sets fixed speeds, 1.3 vertical and 90 horizontal, not the values found here.
    if (Joystick* j = joystick2.get()) {
        j->horizontalAxisSpeed = 0;
        j->verticalAxisSpeed = 0;
    }
    Show(joystick, false);
    Show(skateIcon, false);
    Show(GUIzrani, true);
    Show(miska, true);
    StartCoroutine(Cekani());
}

Coroutine prenosinfa::Cekani() {
    auto countdown = [this](const std::string& suffix) {
        countdown_ = Wait + suffix;
        if (!casLabel.empty() && casLabel[0]) casLabel[0]->text = countdown_;
    };
    // Ten steps of one second, the countdown going from 10 to 1. The meter is left alone in step
    // 0, then reads 20, 40 and so on up to 180 in step 9, which equals kAfterBreak.
    for (int step = 0; step < 10; ++step) {
        if (step > 0) {
            jidlo = static_cast<float>(20 * step);
            if (foodSlider) foodSlider->SetValue(jidlo / kMaxFood);
        }
        countdown(": 0:" + std::to_string(10 - step));
        // The sound plays at the start and again four seconds in.
        if (step == 0 || step == 4) Play(zraniZvuk);
        co_await WaitForSeconds(1.0);
    }
    jidlo = kAfterBreak;
    if (foodSlider) foodSlider->SetValue(jidlo / kMaxFood);
    if (CatControl* cat = kocka.get()) {
        cat->transform().SetLocalEulerAngles({0, 0, 0});
        if (auto* a = cat->gameObject().GetComponent<Animator>()) a->Play("A_idle");
    }
    Show(joystick, true);
    if (Joystick* j = joystick2.get()) {
        j->verticalAxisSpeed = 1.3f;
        j->horizontalAxisSpeed = 90;
    }
    zere = false;
    Show(GUIzrani, false);
    Show(miska, false);
    konec = false;
    // Restarts the hunger clock; the old time lies about ten seconds back and would cost a point
    // on the next frame.
    cas = engine().time().time;
}

void prenosinfa::Play(const std::shared_ptr<const AudioClip>& clip) {
    if (clip) PlayClipAt(engine(), clip, transform().position());
}

// ---- contacts ----

void prenosinfa::Reward(int slot, float cooldown) {
    // A slot pays once, then stays shut until the Invoke below calls its odmenaZapnuta method.
    // Those methods exist for slots 1 to 5 only, so a new slot needs its own, registered in
    // Describe.
    if (odmenaVypnuta[static_cast<std::size_t>(slot)]) return;
    odmenaVypnuta[static_cast<std::size_t>(slot)] = true;
    prenos(Points(10, 34));
    Invoke("odmenaZapnuta" + std::to_string(slot), cooldown);
}

void prenosinfa::OnTriggerEnter(Collider& other) {
    // There is no ownership test here. A score sent from a remote copy's contact is dropped by
    // doSkore, since its sender is not the cat's owner.
    GameObject& o = other.gameObject();
    if (o.tag == "multiItem") {
        Play(ChramstZvuk);
        // Capped at the full meter: 270 + 60 gives 300, not 330.
        jidlo = std::min(jidlo + kEatAmount, kMaxFood);
        engine().Destroy(o);
    } else if (o.tag == "gnome") {
        // Uses no cooldown slot, so each new contact pays again.
        prenos(Points(10, 34));
    } else if (o.tag == "teleport") {
        ToRespawn();
    }
    // Checked apart from the tags above, so one object can trigger both. The names sharing slot 4
    // also share its cooldown: after the trampolina, the kolotoc pays nothing for 5 seconds.
    if (o.name == "Pisk1")
        Reward(2, 10);
    else if (o.name == "Pisk2")
        Reward(3, 10);
    else if (o.name == "kolotoc" || o.name == "trampolina")
        Reward(4, 5);
    else if (o.name == "kolotoc_karusol")
        Reward(5, 2);
}

void prenosinfa::OnCollisionEnter(const Collision& collision) {
    // The other object can be null here, so it is tested before its tag is read.
    if (collision.gameObject && collision.gameObject->tag == "Ball") Reward(1, 10);
}

}  // namespace vm
