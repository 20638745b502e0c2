// The cat's rides: reaching, mounting and leaving a skate (with the network copy's repeated
// steps), the carousel seat and its score window, the trampoline's bounce window and the slides.
// Ride objects are level content found by tag or name; a missing part is logged once and the ride
// is left as it is.
#include "gameplay/cat/CatControl.h"

#include "bridge/ads/AdShow.h"
#include "gameplay/cat/NetworkedCatRewards.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Weak.h"
#include "platform/physics/CharacterController.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include <cmath>
#include <string>

namespace vm {

namespace {

// Ride state lives in flags on the controller: naSkatu for the skate, kolotoc for the carousel,
// trampoline and skluzavka for the other two. Entering a ride sets its flag along with speed,
// parenting or slope limit; leaving puts these back, for the last three through a callback named
// in Invoke. Those names are strings, so renaming such a method means changing its Invoke text
// too. Skate mounting has two paths, a direct one for single play and a message with repeated
// steps for the networked cat.
constexpr int kSkateIn = 0;
constexpr int kSkateOut = 1;
constexpr float kSkateStepDelay = 0.2f;
constexpr float kSkateStepRepeat = 0.5f;

constexpr float kSeatPitch = -35;  // the cat leans forward on the horse
constexpr float kCarouselLeaveSeconds = 0.1f;
constexpr float kCarouselScoreWindow = 180;

// Seconds from touching a trampoline until trampolineKonec clears the flag.
constexpr float kTrampolineWindow = 4;
constexpr int kMinBounce = 15, kMaxBounce = 24;

constexpr float kRideSlopeLimit = 20;  // the chute is steep: the capsule must not climb back up
constexpr float kWalkSlopeLimit = 65;
constexpr int kMinSlideScore = 50, kMaxSlideScore = 149;

bool IsSkateTag(const std::string& tag) { return tag == "skate1" || tag == "skate2" || tag == "skate3"; }

/// World heading in [0, 360), from where the object faces: Euler angles of a turned object may
/// read as (180, 180 - h, 180).
float Heading(const Transform& t) {
    // Forward +Z gives 0 and +X gives 90. Forward -X gives atan2(-1, 0) = -90, which the
    // correction below turns into 270.
    const glm::vec3 f = t.forward();
    float h = std::fmod(glm::degrees(std::atan2(f.x, f.z)), 360.0f);
    if (h < 0) h += 360;
    return h;
}

// One row per rideable slide. The name serves twice: it is matched against the touched object and
// then played as the animator state, so both must be spelled alike.
struct Slide {
    const char* name;
    bool (*rides)(float heading);
    float seconds;
    bool endsWhenRefused;  ///< a refused entry ends the handling of the contact
};

// Ranges that straddle heading 0 need "or": 350 passes the yellow slide's h >= 335 and 10 passes
// its h <= 25. The blue slide's range does not wrap and excludes its ends, so exactly 30 is
// refused.
const Slide kSlides[] = {
    {"Zluta_skluzavka", [](float h) { return h <= 25 || h >= 335; }, 4, true},
    {"Modra_skluzavka", [](float h) { return h > 30 && h < 90; }, 3, false},
    {"Oranzova_skluzavka", [](float h) { return h <= 25 || h >= 335; }, 4, true},
    {"Zelena_skluzavka", [](float h) { return h <= 15 || h >= 300; }, 2, true},
};

}  // namespace

// ---- skate ----

void CatControl::SkateReached(GameObject& skate) {
    ShowSkateButton(kSkateIn, true);
    // Slot 0 is the cat's own skate and slot 1 the level's. Growing the list keeps a slot 0 that
    // is already linked.
    if (skateObjekty.size() < 2) skateObjekty.resize(2);
    skateObjekty[1] = &skate;
    SkateName = skate.tag;
}

bool CatControl::HasSkates() const {
    if (skateObjekty.size() >= 2 && skateObjekty[0] && skateObjekty[1]) return true;
    WarnOnce("skates", "CatControl: skateObjekty needs the cat's skate and the level's skate");
    return false;
}

void CatControl::nasednoutNaSkate() {
    if (single()) {
        axisYSpeed = kSkateSpeed;
        naSkatu = true;
        ShowSkateButton(kSkateIn, false);
        ShowSkateButton(kSkateOut, true);
        // Speed, flag and buttons have switched by now, so missing links cost the visible swap of
        // skates but not the ride itself.
        if (HasSkates()) {
            skateObjekty[0]->SetActive(true);
            skateObjekty[1]->SetActive(false);
        }
    } else {
        // The networked cat mounts every copy; a level without one simply has no receiver.
        gameObject().SendMessage("Skate", {}, false);
    }
    AdShow::AdInGame();
}

void CatControl::sesednoutZeSkate() {
    if (single()) {
        axisYSpeed = kFootSpeed;
        naSkatu = false;
        if (HasSkates()) {
            skateObjekty[0]->SetActive(false);
            GameObject& skate = *skateObjekty[1];
            skate.SetActive(true);
            // Left where the cat stands, facing its way.
            skate.transform().SetPosition(Root().position());
            skate.transform().SetRotation(Root().rotation());
        }
    } else {
        gameObject().SendMessage("SkateZesednout", {}, false);
    }
    AdShow::AdInGame();
}

void CatControl::nasednoutNaSkate2() {
    // The first attempt comes after 0.2 s, then one every 0.5 s (0.2, 0.7, 1.2) until the step
    // cancels its own repeat.
    InvokeRepeating("nasednoutNaSkateRPC", kSkateStepDelay, kSkateStepRepeat);
}
void CatControl::sesednoutZeSkate2() {
    InvokeRepeating("sesednoutZeSkateRPC", kSkateStepDelay, kSkateStepRepeat);
}

void CatControl::nasednoutNaSkateRPC() {
    if (naSkatu) return;
    naSkatu = true;
    const bool known = IsSkateTag(SkateName);
    if (known) CancelInvoke("nasednoutNaSkateRPC");
    axisYSpeed = kSkateSpeed;
    if (!known) {
        // Until the network copy has learnt which skate its owner took, the repeat tries again.
        WarnOnce("skatename:" + SkateName,
                 "CatControl: '" + SkateName + "' is not a skate tag; the mount waits");
        return;
    }
    ShowSkateButton(kSkateIn, false);
    ShowSkateButton(kSkateOut, true);
    if (skateObjekty.size() < 2) skateObjekty.resize(2);
    // The skate is looked up by tag because SkateReached may never have run on this copy. The
    // lookup must come before SetActive(false) hides the skate.
    skateObjekty[1] = engine().FindWithTag(SkateName);
    if (!HasSkates()) return;
    skateObjekty[0]->SetActive(true);
    skateObjekty[1]->SetActive(false);
}

void CatControl::sesednoutZeSkateRPC() {
    // Cancelled before the skate check below, so a level with missing skates does not keep
    // repeating the dismount.
    if (IsSkateTag(SkateName)) CancelInvoke("sesednoutZeSkateRPC");
    axisYSpeed = kFootSpeed;
    naSkatu = false;
    if (!HasSkates()) return;
    skateObjekty[0]->SetActive(false);
    GameObject& skate = *skateObjekty[1];
    skate.SetActive(true);
    // While this flag is set, the skate takes the stored pose and nothing is sent. RPCSkate clears
    // it, after which a dismount uses the cat's own pose and passes it on.
    if (SkateRPCStart) {
        // A copy made just now takes the pose its owner left the skate in.
        skate.transform().SetPosition(PoziceSkatuVector);
        skate.transform().SetEulerAngles({0, yRotaceSkate, 0});
        return;
    }
    skate.transform().SetPosition(Root().position());
    skate.transform().SetRotation(Root().rotation());
    PoziceSkatuVector = Root().position();
    // Only the heading is kept, so a skate placed from the stored pose stands level, whatever tilt
    // the cat had.
    yRotaceSkate = Heading(Root());
    if (rootKocka) {
        // The message value holds no vector: the position goes as "x y z".
        const glm::vec3& p = PoziceSkatuVector;
        // std::to_string writes six decimals: (1.5, 0, -2) goes out as "1.500000 0.000000
        // -2.000000". The receiver has to split it at the spaces.
        rootKocka->SendMessage("SkatePozice",
                               std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z),
                               false);
        rootKocka->SendMessage("SkateRotace", yRotaceSkate, false);
    }
}

void CatControl::RPCSkate() { SkateRPCStart = false; }

// ---- carousel ----

GameObject* CatControl::SeatedObject() {
    // The model cannot leave its capsule: a link to the model itself seats the whole cat.
    if (kocka.get() == &gameObject() && controller) return &controller->gameObject();
    return kocka.get();
}

// True means the cat was already seated and nothing changed; false covers both a fresh seating and
// a missing cat.
bool CatControl::SeatOnCarousel(GameObject& seat) {
    if (kolotoc) return true;
    GameObject* cat = SeatedObject();
    if (!cat) {
        WarnOnce("kocka", "CatControl: no kocka link; the carousel seats nobody");
        return false;
    }
    kolotoc = true;
    Transform& t = cat->transform();
    t.SetParent(&seat.transform(), true);
    t.localPosition = seat.transform().localPosition;
    // Yaw is kept while pitch and roll are replaced: local angles (5, 120, 8) become (-35, 120,
    // 0).
    t.SetLocalEulerAngles({kSeatPitch, t.localEulerAngles().y, 0});
    return false;
}

void CatControl::CarouselStep() {
    GameObject* cat = SeatedObject();
    if (!cat) return;
    Transform& t = cat->transform();
    if (skokk) {
        t.SetParent(nullptr, true);
        log().Debug("kolopryc");
        t.SetLocalEulerAngles({0, t.localEulerAngles().y, 0});
    }
    t.SetLocalEulerAngles({kSeatPitch, t.localEulerAngles().y, 0});
}

// The cat is detached and levelled at once, but kolotoc stays set for another 0.1 s. A seat
// contact in that time finds the cat still marked as seated and does not put it back.
void CatControl::LeaveCarousel() {
    if (GameObject* cat = SeatedObject()) {
        Transform& t = cat->transform();
        t.SetParent(nullptr, true);
        t.SetLocalEulerAngles({0, t.localEulerAngles().y, 0});
    }
    Invoke("kolotocVypnuto", kCarouselLeaveSeconds);
}

void CatControl::kolotocVypnuto() {
    kolotoc = false;
    if (GameObject* cat = SeatedObject()) {
        Transform& t = cat->transform();
        // Levelled a second time, since a CarouselStep during the delay would have pitched the cat
        // forward again.
        t.SetLocalEulerAngles({0, t.localEulerAngles().y, 0});
    }
}

// Pays on each call until the window closes, then returns true without paying. Every paid call
// queues a timer, but the first one to fire closes the window, 180 s after the first payment.
bool CatControl::CarouselScore() {
    if (konecS) return true;
    skore += RandomScore(2, 14);
    Invoke("konecScoreKolotoc", kCarouselScoreWindow);
    return false;
}

void CatControl::konecScoreKolotoc() { konecS = true; }

// ---- trampoline ----

void CatControl::StartTrampoline(GameObject& trampolineObject) {
    // Drawn once per contact, so the bounces within one window share the same height.
    jumpSpeedNew = static_cast<float>(RandomScore(kMinBounce, kMaxBounce));
    trampoline = true;
    Invoke("trampolineKonec", kTrampolineWindow);
    if (auto* sound = trampolineObject.GetComponent<AudioSource>())
        sound->Play();
    else
        WarnOnce("trampoline-sound:" + trampolineObject.name,
                 "CatControl: trampoline '" + trampolineObject.name + "' has no sound to play");
}

void CatControl::TrampolineStep() {
    if (Grounded() && Jumptimer.Done(Now())) {
        moveDirection.y = -2;
        moveDirection = transform().rotation() * moveDirection;
        // Set after the rotation, so a tilted cat still gets the full upward speed; turning the
        // vector afterwards would divert part of it sideways.
        moveDirection.y = jumpSpeedNew;
    } else if (moveDirection.y > 0) {
        SetBool("skok", true);
    } else {
        SetBool("JumpDown", true);
    }
    // Must stay last: a grounded cat whose jump lock has not yet passed takes one of the animation
    // branches above, and this clears the flag it set.
    if (Grounded()) {
        SetBool("skok", false);
        SetBool("JumpDown", false);
    }
}

void CatControl::trampolineKonec() { trampoline = false; }

// ---- slides ----

bool CatControl::EnterSlide(GameObject& slide) {
    // Checked before the table, which has no such row and would report the zone as an unknown
    // slide.
    if (slide.name == "MrtvaZona") {
        // The dead zone at the bottom stops a ride short without paying.
        bezOdmeny = true;
        skluzavkaKonec();
        return false;
    }
    const Slide* which = nullptr;
    for (const Slide& s : kSlides)
        if (slide.name == s.name) which = &s;
    if (!which) {
        WarnOnce("slide:" + slide.name,
                 "CatControl: '" + slide.name + "' is tagged Skluzavka but is no known slide");
        return false;
    }
    if (!parentObj) {
        WarnOnce("parentObj", "CatControl: no parentObj link; slides cannot be ridden");
        return false;
    }
    const float heading = Heading(parentObj->transform());
    if (slide.name == "Zelena_skluzavka") log().Debug(slide.name);
    // The one path that can return true. Facing 180 at the green slide ends the contact's
    // handling, while the same heading at the blue slide lets it go on.
    if (!which->rides(heading)) return which->endsWhenRefused;

    if (auto* animator = parentObj->GetComponent<Animator>()) {
        // Installed before root motion is switched on, so the clip's movement goes to the capsule
        // from the start.
        CarryRootMotion(*animator);
        animator->applyRootMotion = true;
        animator->Play(which->name);
    } else {
        WarnOnce("parentObj-animator", "CatControl: parentObj has no Animator; the slide path cannot play");
    }
    skluzavka = true;
    if (controller) controller->slopeLimit = kRideSlopeLimit;
    // The ride ends by this timer, not by the clip, so the table's seconds must match the length
    // of the slide animation.
    Invoke("skluzavkaKonec", which->seconds);
    return false;
}

// Sends the clip's motion to the capsule when parentObj is the capsule's object or lies below it;
// otherwise the model would slide away from its capsule. A handler already present is kept, so
// later rides do not install another.
void CatControl::CarryRootMotion(Animator& animator) {
    if (!controller || animator.onAnimatorMove) return;
    const Transform* capsule = &controller->transform();
    for (const Transform* t = &parentObj->transform(); t; t = t->parent()) {
        if (t != capsule) continue;
        animator.onAnimatorMove =
            Weak(this, [](CatControl& self, glm::vec3 move, float yaw) { self.RideMove(move, yaw); });
        return;
    }
}

void CatControl::RideMove(const glm::vec3& move, float yaw) {
    if (!controller || !controller->isActiveAndEnabled()) return;
    controller->Move(move);
    if (yaw != 0) {
        Transform& root = controller->transform();
        // Yaw arrives in degrees and glm wants radians. Multiplying on the right turns the capsule
        // about its own up axis.
        root.SetRotation(root.rotation() * glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
    }
}

void CatControl::CarryOnSlide(GameObject& object) {
    if (!parentObj) return;
    parentMic = true;
    mic = &object;
    log().Debug(object.name);
    // Parented with its world pose kept, the object rides along without jumping. It stays in mic
    // so that skluzavkaKonec can release it.
    object.transform().SetParent(&parentObj->transform(), true);
}

// Runs from the ride timer and from the dead zone. bezOdmeny is read first and reset at the end,
// so a refused reward does not carry over to the next ride.
void CatControl::skluzavkaKonec() {
    if (controller) controller->slopeLimit = kWalkSlopeLimit;
    if (!bezOdmeny) {
        const int amount = RandomScore(kMinSlideScore, kMaxSlideScore);
        if (single()) {
            skore += amount;
        } else if (auto* net = NetworkedCat()) {
            net->prenos(amount);
        }
    }
    if (parentObj)
        if (auto* animator = parentObj->GetComponent<Animator>()) animator->applyRootMotion = false;
    if (mic) mic->transform().SetParent(nullptr, true);
    bezOdmeny = false;
    skluzavka = false;
}

NetworkedCatRewards* CatControl::NetworkedCat() const {
    // The rewards interface is not itself a component type, so each component is tested by cast.
    // One being destroyed is passed over.
    for (const auto& c : gameObject().components())
        if (auto* net = dynamic_cast<NetworkedCatRewards*>(c.get()); net && !c->destroying()) return net;
    log().Warning("CatControl: no networked cat beside the controller; the slide score is dropped");
    return nullptr;
}

// The capsule's transform when there is a controller, since that is what moves through the level;
// otherwise the cat's own.
const Transform& CatControl::Root() const { return controller ? controller->transform() : transform(); }

}  // namespace vm
