// The cat controller's bindings, its set-up at creation and before the first frame, and the
// per-frame order: gravity, the move, the run build-up, the win test, landing, rides, the impulse.
#include "gameplay/cat/CatControl.h"

#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/input/Joystick.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

namespace vm {

namespace {

// Range of the multiplier on walking speed: 1 is a plain walk, and a full run is 2.7 times as
// fast.
constexpr float kMinSpeedCoefficient = 1.0f;
constexpr float kMaxSpeedCoefficient = 2.7f;
constexpr float kRunThreshold = 0.6f;        // joystick forward beyond this builds up the run
// The animation reaches its cap sooner than the movement does: a coefficient of 1 plays at 0.8 and
// 2 at 1.6, while the cat goes on gaining speed up to 2.7.
constexpr float kRunAnimationFactor = 0.8f;  // animator speed per unit of speedCoefficient in "A_run"
constexpr float kMaxRunAnimationSpeed = 1.6f;
constexpr float kGroundedFallSpeed = -2;  // keeps the capsule pressed onto the ground
// The minus sign makes a positive `gravity` pull down: a value of 10 gives a vertical acceleration
// of -12.
constexpr float kGravityFactor = -1.2f;
constexpr float kSkateRpcStartSeconds = 0.5f;
// Pieces a frame's move is cut into at most: frames longer than this many 60 Hz frames (a stall)
// move in longer pieces.
constexpr int kMaxMovePieces = 8;

// The office's low furniture needs a smaller capsule that climbs steeper.
constexpr float kOfficeSlopeLimit = 65;
constexpr glm::vec3 kOfficeCenter{0.0f, 0.2f, 0.02f};
constexpr float kOfficeHeight = 0.45f;

}  // namespace

// Binds members to names given as strings, which the compiler does not check against the members
// beside them. A renamed member therefore needs its string looked at by hand, along with every
// place that uses the name.
void CatControl::Describe(TypeBuilder<CatControl>& t) {
    t.field("kamery", &CatControl::kamery)
        .field("skateObjekty", &CatControl::skateObjekty)
        .field("skins", &CatControl::skins)
        .field("hats", &CatControl::hats)
        .field("glasss", &CatControl::glasss)
        .field("wears", &CatControl::wears)
        .field("skinnedMesh", &CatControl::skinnedMesh)
        .field("parentObj", &CatControl::parentObj)
        .field("kocka", &CatControl::kocka)
        .field("rootKocka", &CatControl::rootKocka)
        .field("gravity", &CatControl::gravity)
        .field("SaveCurrentSkinName", &CatControl::SaveCurrentSkinName)
        .field("SaveCurrentHatName", &CatControl::SaveCurrentHatName)
        .field("SaveCurrentGlassesName", &CatControl::SaveCurrentGlassesName)
        .field("SaveCurrentWearName", &CatControl::SaveCurrentWearName)
        .field("moveDirection", &CatControl::moveDirection)
        .field("jumpSpeedNew", &CatControl::jumpSpeedNew)
        .field("axisYSpeed", &CatControl::axisYSpeed)
        .field("speedCoefficient", &CatControl::speedCoefficient)
        .field("accelerationSpeed", &CatControl::accelerationSpeed)
        .field("silaSkoku", &CatControl::silaSkoku)
        .field("skokk", &CatControl::skokk)
        .field("skokkk", &CatControl::skokkk)
        .field("movement", &CatControl::movement)
        .field("skakani", &CatControl::skakani)
        .field("skakani2", &CatControl::skakani2)
        .field("typhry", &CatControl::typhry)
        .field("market", &CatControl::market)
        .field("kancly", &CatControl::kancly)
        .field("kolidujiciObjekt", &CatControl::kolidujiciObjekt)
        .field("koberec", &CatControl::koberec)
        .field("kreslo", &CatControl::kreslo)
        .field("kopirkaTrigger", &CatControl::kopirkaTrigger)
        .field("pokladna", &CatControl::pokladna)
        .field("CoolerTrigger", &CatControl::CoolerTrigger)
        .field("cooldownNaLidi", &CatControl::cooldownNaLidi)
        .field("skore", &CatControl::skore)
        .field("konec", &CatControl::konec);
    // These come in threes: a running value, its maximum and its done entry. The spelling is not
    // uniform (`maxVases` beside `vaseDone`, `armchairMax` beside `armChairDone`), so a name
    // cannot be derived from its neighbours.
    t.field("pokladnyCount", &CatControl::pokladnyCount)
        .field("pokladnyCountMax", &CatControl::pokladnyCountMax)
        .field("pokladnyDone", &CatControl::pokladnyDone)
        .field("mysi", &CatControl::mysi)
        .field("mysiMax", &CatControl::mysiMax)
        .field("mysiDone", &CatControl::mysiDone)
        .field("cedule", &CatControl::cedule)
        .field("ceduleMax", &CatControl::ceduleMax)
        .field("ceduleDone", &CatControl::ceduleDone)
        .field("kose", &CatControl::kose)
        .field("koseMax", &CatControl::koseMax)
        .field("koseDone", &CatControl::koseDone)
        .field("tyce", &CatControl::tyce)
        .field("tyceMax", &CatControl::tyceMax)
        .field("tyceDone", &CatControl::tyceDone)
        .field("secretFood", &CatControl::secretFood)
        .field("secretFoodMax", &CatControl::secretFoodMax)
        .field("secretFoodDone", &CatControl::secretFoodDone)
        .field("Cooler", &CatControl::Cooler)
        .field("CoolerMax", &CatControl::CoolerMax)
        .field("CoolerDone", &CatControl::CoolerDone)
        .field("pavouci", &CatControl::pavouci)
        .field("pavouciMax", &CatControl::pavouciMax)
        .field("pavouciDone", &CatControl::pavouciDone)
        .field("monitor", &CatControl::monitor)
        .field("monitorMax", &CatControl::monitorMax)
        .field("monitorDone", &CatControl::monitorDone)
        .field("kopirka", &CatControl::kopirka)
        .field("kopirkaMax", &CatControl::kopirkaMax)
        .field("kopirkaDone", &CatControl::kopirkaDone)
        .field("armchair", &CatControl::armchair)
        .field("armchairMax", &CatControl::armchairMax)
        .field("armChairDone", &CatControl::armChairDone)
        .field("sklad", &CatControl::sklad)
        .field("skladMax", &CatControl::skladMax)
        .field("skladDone", &CatControl::skladDone)
        .field("ballActual", &CatControl::ballActual)
        .field("ballMax", &CatControl::ballMax)
        .field("ballDone", &CatControl::ballDone)
        .field("popActual", &CatControl::popActual)
        .field("popMax", &CatControl::popMax)
        .field("popDone", &CatControl::popDone)
        .field("rideActual", &CatControl::rideActual)
        .field("rideMax", &CatControl::rideMax)
        .field("rideDone", &CatControl::rideDone)
        .field("food", &CatControl::food)
        .field("foodMax", &CatControl::foodMax)
        .field("foodDone", &CatControl::foodDone)
        .field("trampolineActual", &CatControl::trampolineActual)
        .field("trampolineMax", &CatControl::trampolineMax)
        .field("trampolineDone", &CatControl::trampolineDone)
        .field("ballPoolActual", &CatControl::ballPoolActual)
        .field("ballPoolMax", &CatControl::ballPoolMax)
        .field("ballPoolDone", &CatControl::ballPoolDone)
        .field("koberce", &CatControl::koberce)
        .field("koberceMax", &CatControl::koberceMax)
        .field("koberceDone", &CatControl::koberceDone)
        .field("vases", &CatControl::vases)
        .field("maxVases", &CatControl::maxVases)
        .field("vaseDone", &CatControl::vaseDone);
    t.field("naSkatu", &CatControl::naSkatu)
        .field("SkateName", &CatControl::SkateName)
        .field("PoziceSkatuVector", &CatControl::PoziceSkatuVector)
        .field("yRotaceSkate", &CatControl::yRotaceSkate)
        .field("SkateRPCStart", &CatControl::SkateRPCStart)
        .field("kolotoc", &CatControl::kolotoc)
        .field("konecS", &CatControl::konecS)
        .field("trampoline", &CatControl::trampoline)
        .field("skluzavka", &CatControl::skluzavka)
        .field("bezOdmeny", &CatControl::bezOdmeny)
        .field("mic", &CatControl::mic)
        .field("parentMic", &CatControl::parentMic);

    // Among these are the names handed to Invoke: "RPCSkate" in Awake and "lidiZnova" in the
    // contact code. A change to one of them has to be made in both places.
    t.op("pohyb", &CatControl::pohyb)
        .op("pohyb2", &CatControl::pohyb2)
        .op("skok", &CatControl::skok)
        .op("zacatekSkok", &CatControl::zacatekSkok)
        .op("skok3", &CatControl::skok3)
        .op("skrabani", &CatControl::skrabani)
        .op("skrabani2", &CatControl::skrabani2)
        .op("otevreniPokladny", &CatControl::otevreniPokladny)
        .op("zavreniPokladny", &CatControl::zavreniPokladny)
        .op("otevreniVody", &CatControl::otevreniVody)
        .op("zavreniVody", &CatControl::zavreniVody)
        .op("takeButtonDown", &CatControl::takeButtonDown)
        .op("nasednoutNaSkate", &CatControl::nasednoutNaSkate)
        .op("sesednoutZeSkate", &CatControl::sesednoutZeSkate)
        .op("pridatVazy", &CatControl::pridatVazy)
        .op("Food", &CatControl::Food)
        .op("cedulee", &CatControl::cedulee)
        .op("rozbitMonitor", &CatControl::rozbitMonitor)
        .op("zapalitSklad", &CatControl::zapalitSklad)
        .op("BallSlide", &CatControl::BallSlide)
        .op("BallFontana", &CatControl::BallFontana)
        .op("odmena", &CatControl::odmena)
        .op("GameWin", &CatControl::GameWin)
        .op("lidiZnova", &CatControl::lidiZnova)
        .op("RPCSkate", &CatControl::RPCSkate)
        .op("konecScoreKolotoc", &CatControl::konecScoreKolotoc)
        .op("trampolineKonec", &CatControl::trampolineKonec)
        .op("kolotocVypnuto", &CatControl::kolotocVypnuto)
        .op("skluzavkaKonec", &CatControl::skluzavkaKonec)
        .op("nasednoutNaSkate2", &CatControl::nasednoutNaSkate2)
        .op("sesednoutZeSkate2", &CatControl::sesednoutZeSkate2)
        .op("nasednoutNaSkateRPC", &CatControl::nasednoutNaSkateRPC)
        .op("sesednoutZeSkateRPC", &CatControl::sesednoutZeSkateRPC);
}

// Sets what does not depend on the other objects of the scene, then finds the capsule that Start
// and each frame's move rely on.
void CatControl::Awake() {
    jumpSpeedNew = kBaseJumpSpeed;
    SkateRPCStart = true;
    Invoke("RPCSkate", kSkateRpcStartSeconds);

    Transform* parent = transform().parent();
    // The capsule sits on the parent, so moving it carries the cat along as a child. With no
    // parent or no controller the pointer stays null, and later code tests it before each use.
    controller = parent ? parent->gameObject().GetComponent<CharacterController>() : nullptr;
    if (!controller) {
        log().Warning("CatControl: no CharacterController on the parent of '" + name() +
                      "'; the cat stays where it is");
        return;
    }
    // Reads the scene name directly because `kancly` is not assigned until Start.
    if (engine().activeScene().name == "Level2") {
        controller->slopeLimit = kOfficeSlopeLimit;
        controller->center = kOfficeCenter;
        controller->height = kOfficeHeight;
    }
}

// Fills in the links and modes that Update and the contact rules read. A missing joystick or
// animator is reported once here; afterwards the code does without it.
void CatControl::Start() {
    // `moveBar` also stays empty when the tagged object exists but carries no Joystick.
    if (GameObject* bar = engine().FindWithTag(kMoveBarTag)) moveBar = bar->GetComponent<Joystick>();
    if (moveBar)
        moveBar->catControl = this;
    else
        log().Warning("CatControl: no joystick on an object tagged MoveBar; the cat cannot walk");
    animation = gameObject().GetComponent<Animator>();
    if (!animation) log().Warning("CatControl: no Animator on '" + name() + "'");
    axisYSpeed = kFootSpeed;
    // Replaces whatever value the content gave `typhry`. The contact rules marked SinglePlayer
    // apply only when it is 1.
    typhry = engine().store().GetInt("single");

    // Must be taken before the first move: ReturnIfFallen measures its depth from this height and
    // puts the capsule back here.
    if (controller) start_ = {controller->transform().position(), controller->transform().rotation()};

    const std::string& scene = engine().activeScene().name;
    market = scene == "Level1";
    kancly = scene == "Level2";

    // Play begins at normal speed, whatever time scale was in force before.
    engine().time().timeScale = 1;
    ApplyCosmetics();
    InitTaskHud();
}

// The order matters. A fallen cat is put back first, so this frame's move starts from the restored
// place; the win test, landing and rides follow the move and see where it ended.
void CatControl::Update() {
    ReturnIfFallen();
    const float v = moveBar ? moveBar->Vertical() : 0.0f;
    // A long frame moves in pieces no longer than a 60 Hz frame: each piece then sees the ground
    // and the walls as a 60 Hz frame does, so a slow display neither skips a landing nor lets the
    // capsule step through a thin wall.
    const float frame = Step();
    // Take a reference of 1/60 s. A step of 1/30 s gives 2 pieces; one of 0.5 s would give 30 and
    // is capped at 8 pieces of 0.0625 s each. The small subtraction before rounding up keeps a
    // ratio such as 2.00001 from becoming 3 pieces.
    const float reference = engine().time().fixedDeltaTime;
    // Capped before the conversion: a frame of a huge time scale holds more pieces than an int.
    const int pieces = frame > reference && reference > 0
                           ? static_cast<int>(std::min(std::ceil(frame / reference - 1e-4f),
                                                       static_cast<float>(kMaxMovePieces)))
                           : 1;
    // A step of zero, as with a time scale of 0, skips the move, while the win test, landing and
    // ride code below still run.
    if (frame > 0)
        for (int i = 0; i < pieces; ++i) MovePiece(frame / static_cast<float>(pieces), v);

    // InState is false without an animator, so the pointer needs no further test here.
    if (InState("A_run"))
        animation->speed = std::min(speedCoefficient * kRunAnimationFactor, kMaxRunAnimationSpeed);

    // `konec` is set before the call and ends the testing, so the win is announced from here only
    // once.
    if (!konec && LevelTasksDone()) {
        konec = true;
        GameWin();
    }

    // Placed after the pieces, so the ground contact it can ask for is the one the last piece
    // left.
    Land();
    if (trampoline) TrampolineStep();

    // On the carousel its own step takes the place of the jump impulse; the two never run in the
    // same frame.
    if (!kolotoc)
        ApplyJumpImpulse();
    else
        CarouselStep();
}

// Advances the cat by one piece: height first, then the walk along its forward axis, then the run
// build-up. Every rate is multiplied by `step`, so several pieces add up to the whole frame.
void CatControl::MovePiece(float step, float v) {
    const float reference = engine().time().fixedDeltaTime;
    const glm::vec3 forward = transform().forward();
    float rise = 0;
    // Ground contact counts only when Jumptimer has finished and no trampoline is active.
    // Otherwise a capsule still touching the floor would have its fresh upward speed overwritten
    // with -2, and the jump would be lost.
    if (Grounded() && Jumptimer.Done(Now()) && !trampoline) {
        moveDirection.y = kGroundedFallSpeed;
        rise = moveDirection.y * step;
    } else {
        // A 60 Hz frame adds gravity first and then moves with the new speed. Moving by the mean
        // of the speeds across this piece, less half a 60 Hz frame's worth of gravity, traces the
        // same curve at any piece length: a jump peaks as high at 30 or 144 Hz as at 60.
        const float fall = gravity * kGravityFactor;
        // With a speed of 6, a fall of -12 and a reference of 1/60 s, one piece of 1/60 s rises (6
        // - 0.2) / 60 = 0.0967. A single piece of 1/30 s rises (6 - 0.3) / 30 = 0.19, the same as
        // two short ones: (5.8 + 5.6) / 60.
        rise = (moveDirection.y + fall * (step + reference) * 0.5f) * step;
        // Updated after `rise`, because the formula above starts from the speed at the beginning
        // of the piece.
        moveDirection.y += fall * step;
    }

    // A negative `v` walks the cat backwards. The coefficient is the one left by the previous
    // piece, since it is changed only at the end.
    glm::vec3 motion = forward * v * step * axisYSpeed * speedCoefficient;
    // `rise` is already a distance, so unlike the x and z speeds it is not multiplied by `step`
    // again.
    motion += glm::vec3(moveDirection.x * step, rise, moveDirection.z * step);
    if (controller) controller->Move(motion);

    // The run builds up and fades at the same rate. With an accelerationSpeed of 1 it takes 1.7 s
    // to go from 1 to 2.7. A stick at exactly 0.6 slows the cat, as the comparison is strict, and
    // so does walking backwards.
    speedCoefficient += (v > kRunThreshold ? 1.0f : -1.0f) * accelerationSpeed * step;
    speedCoefficient = std::clamp(speedCoefficient, kMinSpeedCoefficient, kMaxSpeedCoefficient);
}

// Only the height is compared, so the cat may wander any distance sideways. Without a controller
// there is no recorded start and nothing to put back.
void CatControl::ReturnIfFallen() {
    if (!controller) return;
    Transform& root = controller->transform();
    if (root.position().y >= start_.position.y - kFallenDepth) return;
    // Whatever way the cat got out of the level (over a wall, through a gap), it would fall for
    // good and the run could never be finished: it starts again where the level put it.
    log().Warning("CatControl: the cat fell out of " + engine().activeScene().name + " at (" +
                  std::to_string(root.position().x) + ", " + std::to_string(root.position().z) +
                  "); it is back at its start");
    // The capsule's transform is moved, not the cat's own, which would only shift the cat within
    // its parent.
    root.SetPosition(start_.position);
    root.SetRotation(start_.rotation);
    // Without this the speed gathered in the fall would carry on at the start: two seconds at -12
    // leave a downward speed of 24.
    moveDirection = glm::vec3(0.0f);
    speedCoefficient = kMinSpeedCoefficient;
}

// `movement` follows the request in either case, but on a skate the animator's "pohyb" is left
// alone so that the walk does not play there. pohyb2 mirrors this when the walk ends.
void CatControl::pohyb() {
    movement = true;
    if (!naSkatu) SetBool("pohyb", true);
}

void CatControl::pohyb2() {
    movement = false;
    if (!naSkatu) SetBool("pohyb", false);
}

// Without a controller the cat counts as airborne.
bool CatControl::Grounded() const { return controller && controller->isGrounded(); }
// Counts the frame in reference frames and gives each the length of one fixed step. When
// fixedDeltaTime equals 1 / kReferenceRate, the result is deltaTime itself.
float CatControl::StepOf(const Time& time) { return time.deltaTime * kReferenceRate * time.fixedDeltaTime; }
float CatControl::Step() const { return StepOf(engine().time()); }
float CatControl::Now() const { return engine().time().time; }

// This and the next two helpers accept a missing animator, so callers need no test: commands do
// nothing and InState answers false.
void CatControl::Play(std::string_view state) const {
    if (animation) animation->Play(state);
}

void CatControl::SetBool(std::string_view name, bool value) const {
    if (animation) animation->SetBool(name, value);
}

bool CatControl::InState(std::string_view state) const { return animation && animation->IsInState(0, state); }

// Range leaves out its upper limit, hence the added 1: RandomScore(7, 19) asks for Range(7, 20)
// and can return 19.
int CatControl::RandomScore(int min, int maxIncluded) const {
    return engine().random().Range(min, maxIncluded + 1);
}

// Repeats are recognised by `key`, not by the text, so a line with changing details is still
// logged only once. Keys are never removed, which makes the silence last as long as this
// component.
void CatControl::WarnOnce(const std::string& key, const std::string& line) const {
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    log().Warning(line);
}

}  // namespace vm
