// The player's cat in a level: joystick walking, gravity and jumps on the parent's character
// capsule, the cat's animator, the contact rules for props and rides, and the level's task
// counters, score and win. One class, its sources split by concern: CatControl (set-up, frame),
// CatJump, CatHud, CatTasks, CatContacts, CatRides and CatCosmetics.
#pragma once

#include "gameplay/cat/CatTaskLabels.h"
#include "gameplay/cat/JumpTimer.h"
#include "platform/core/Component.h"
#include "platform/physics/ContactHandler.h"
#include "platform/render/Material.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace vm {

class Animator;
class CharacterController;
class Collider;
class Joystick;
class LevelHud;
class MeshRenderer;
class NetworkedCatRewards;
struct Time;

/// Lives on the cat model (tagged "Player"), a child of the object carrying the character
/// capsule. Props find it through that tag and call the counting operations below; the HUD's
/// buttons and the joystick call the input operations. Movement runs in Update and advances the
/// fixed step once per 60th of a second (StepOf), so it keeps the pace a 60 Hz display gives it
/// at any frame rate.
class CatControl : public Component, public ContactHandler {
    VM_COMPONENT(CatControl, Component)
public:
    static void Describe(TypeBuilder<CatControl>& t);

    static constexpr float kBaseJumpSpeed = 6;
    static constexpr float kFootSpeed = 1.2f;   ///< axisYSpeed on foot
    static constexpr float kSkateSpeed = 2.0f;  ///< axisYSpeed on the skate
    static constexpr float kJumpLockSeconds = 0.2f;
    static constexpr float kActionSeconds = 5;  ///< scratch and open actions
    static constexpr float kVoiceLockSeconds = 5;
    static constexpr const char* kMoveBarTag = "MoveBar";
    /// The frame rate at which one frame advances the cat's movement by exactly the fixed step.
    static constexpr float kReferenceRate = 60;
    /// How far below its start the cat may get before it counts as fallen out of the level.
    static constexpr float kFallenDepth = 4;

    /// The share of the fixed step that the frame `time` describes: the fixed step at 60 Hz, in
    /// proportion at other frame rates, 0 while the game is paused. What the cat's movement, its
    /// jump charge and the level's turning advance by each frame.
    static float StepOf(const Time& time);

    // ---- links set by the level content ----
    std::vector<Ref<GameObject>> kamery;        ///< [0] follow camera, [1] close-up for scratch/open
    std::vector<Ref<GameObject>> skateObjekty;  ///< [0] skate under the cat, [1] the level's skate
    std::vector<Material> skins;
    std::vector<Ref<GameObject>> hats;
    std::vector<Ref<GameObject>> glasss;
    std::vector<Ref<GameObject>> wears;
    Ref<MeshRenderer> skinnedMesh;  ///< the body that wears the skin material
    Ref<GameObject> parentObj;      ///< slide paths animator (root motion); heading tested at slides
    Ref<GameObject> kocka;          ///< "cat": the object seated on the carousel
    Ref<GameObject> rootKocka;      ///< receives skate pose messages in multiplayer
    float gravity = 2;

    // Selection keys of the wardrobe, read once before the first frame.
    std::string SaveCurrentSkinName = "VelmoraCurrentSkinNum";
    std::string SaveCurrentHatName = "VelmoraCurrentHatNum";
    std::string SaveCurrentGlassesName = "VelmoraCurrentGlassesNum";
    std::string SaveCurrentWearName = "VelmoraCurrentWearNum";

    // ---- movement and jump ----
    Ref<CharacterController> controller;  ///< the parent's capsule, found at creation
    Ref<Joystick> moveBar;                ///< the joystick of the object tagged "MoveBar"
    Ref<Animator> animation;              ///< the cat's own animator
    glm::vec3 moveDirection{0.0f};        ///< gravity and jump velocity, world units per second
    float jumpSpeedNew = kBaseJumpSpeed;  ///< vertical speed of the next jump or bounce
    float axisYSpeed = kFootSpeed;        ///< forward speed factor
    float speedCoefficient = 0;           ///< run build-up, kept in [1, 2.7] from the first frame
    float accelerationSpeed = 0.6f;       ///< change of speedCoefficient per second
    float silaSkoku = 0;                  ///< "jump force": charge in [0, 1]
    JumpTimer Jumptimer;                  ///< 0.2 s lock after a jump start
    bool skokk = false;                   ///< a jump is under way; cleared on landing
    bool skokkk = false;                  ///< jump lock: no new jump until landing
    bool movement = false;                ///< joystick held (read by the network copy)
    bool skakani = false;                 ///< jump pressed (read by the network copy)
    bool skakani2 = false;                ///< landed while in "A_jump_idle"

    // ---- mode and contact state ----
    int typhry = 0;                    ///< persistent int "single": 1 single player, else multiplayer
    bool market = false;               ///< scene "Level1" (the shop)
    bool kancly = false;               ///< scene "Level2" (the office)
    Ref<GameObject> kolidujiciObjekt;  ///< what the cat stands at to scratch or open
    bool koberec = false;              ///< at a carpet
    bool kreslo = false;               ///< at a sofa or chair
    bool kopirkaTrigger = false;       ///< at a printer
    bool pokladna = false;             ///< at a cash register
    bool CoolerTrigger = false;        ///< at a water dispenser
    bool cooldownNaLidi = false;       ///< people's voice reaction locked for 5 s
    int skore = 0;                     ///< score of this run, paid out as coins at the win
    bool konec = false;                ///< the level has been won

    // ---- task counters, targets and done flags: counter, target, done ----
    int pokladnyCount = 0, pokladnyCountMax = 5;  ///< cash registers
    bool pokladnyDone = false;
    int mysi = 0, mysiMax = 3;  ///< mice
    bool mysiDone = false;
    int cedule = 0, ceduleMax = 5;  ///< billboards
    bool ceduleDone = false;
    int kose = 0, koseMax = 6;  ///< trash cans
    bool koseDone = false;
    int tyce = 0, tyceMax = 5;  ///< front-desk poles
    bool tyceDone = false;
    int secretFood = 0, secretFoodMax = 8;
    bool secretFoodDone = false;
    int Cooler = 0, CoolerMax = 5;  ///< water dispensers
    bool CoolerDone = false;
    int pavouci = 0, pavouciMax = 8;  ///< spiders
    bool pavouciDone = false;
    int monitor = 0, monitorMax = 10;
    bool monitorDone = false;
    int kopirka = 0, kopirkaMax = 3;  ///< printers
    bool kopirkaDone = false;
    int armchair = 0, armchairMax = 4;  ///< sofas and chairs
    bool armChairDone = false;
    int sklad = 0, skladMax = 2;  ///< warehouse fires
    bool skladDone = false;
    int ballActual = 0, ballMax = 4;  ///< balls down the slide
    bool ballDone = false;
    int popActual = 0, popMax = 15;  ///< balloons
    bool popDone = false;
    int rideActual = 0, rideMax = 3;  ///< carousel rides
    bool rideDone = false;
    int food = 0, foodMax = 7;  ///< wasted food
    bool foodDone = false;
    int trampolineActual = 0, trampolineMax = 3;
    bool trampolineDone = false;
    int ballPoolActual = 0, ballPoolMax = 6;  ///< balls into the pool
    bool ballPoolDone = false;
    int koberce = 0, koberceMax = 3;  ///< carpets
    bool koberceDone = false;
    int vases = 0, maxVases = 6;
    bool vaseDone = false;

    // ---- rides ----
    bool naSkatu = false;                  ///< on the skate
    std::string SkateName = "Zadnyskate";  ///< tag of the skate in use
    glm::vec3 PoziceSkatuVector{0.0f};     ///< last dismount position (shared with the network copy)
    float yRotaceSkate = 0;                ///< last dismount heading, degrees
    bool SkateRPCStart = true;             ///< during the first 0.5 s after creation
    bool kolotoc = false;                  ///< seated on the carousel
    bool konecS = false;                   ///< the carousel score window has closed
    bool trampoline = false;               ///< trampoline window open
    bool skluzavka = false;                ///< a slide ride is under way
    bool bezOdmeny = true;                 ///< "no reward": the next slide end pays nothing
    Ref<GameObject> mic;                   ///< "ball" carried down a slide
    bool parentMic = false;                ///< a ball has been attached this run

    // ---- input (joystick, HUD buttons) ----
    /// Joystick down: movement on; the "pohyb" (walk) bool too unless on the skate.
    void pohyb();
    /// Joystick up: movement off; the "pohyb" bool too unless on the skate.
    void pohyb2();
    /// Jump button down and up: starts a jump unless one is locked (the impulse comes with the
    /// next grounded frame).
    void skok();
    /// One step of a charged jump; fires the jump at full charge.
    void zacatekSkok();
    /// Clears the jump lock without landing.
    void skok3();
    /// Grab button: the 5 s scratch at a carpet, sofa, chair or printer.
    void skrabani();
    void skrabani2();
    /// Take button at a cash register: the 5 s opening.
    void otevreniPokladny();
    void zavreniPokladny();
    /// The 5 s water dispenser opening (office level only).
    void otevreniVody();
    void zavreniVody();
    /// What the HUD's take button does: the dispenser action while the cat stands at a water
    /// dispenser in the office, else the cash-register action.
    void takeButtonDown();
    /// Skate buttons.
    void nasednoutNaSkate();
    void sesednoutZeSkate();
    /// The networked cat's mount and dismount of a remote copy: starts the repeated step 0.2 s
    /// later, every 0.5 s until the copy knows which skate it rides.
    void nasednoutNaSkate2();
    void sesednoutZeSkate2();
    void nasednoutNaSkateRPC();
    void sesednoutZeSkateRPC();

    // ---- counting operations called by props ----
    void pridatVazy();     ///< a vase broke
    void Food();           ///< a non-vase object broke (nothing in the office)
    void cedulee();        ///< a billboard fell
    void rozbitMonitor();  ///< a monitor fell
    void zapalitSklad();   ///< the warehouse caught fire
    void BallSlide();      ///< a ball reached the slide's end
    void BallFontana();    ///< a ball fell into the pool
    void odmena();         ///< "reward": logs the score, changes nothing

    /// Pays the score as coins and opens the win panel.
    void GameWin();

    // ---- timed calls (by name) ----
    void lidiZnova();  ///< frees the people's voice lock
    void RPCSkate();   ///< 0.5 s after creation
    void konecScoreKolotoc();
    void trampolineKonec();
    void kolotocVypnuto();  ///< 0.1 s after leaving the carousel
    void skluzavkaKonec();  ///< the end of a slide ride

    /// True when every task of the current level is done (the win test).
    bool LevelTasksDone() const;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionStay(const Collision& collision) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    // Per-frame pieces (CatControl.cpp / CatJump.cpp).
    void Land();
    /// Gravity, the move and the run build-up over `step` (at most one 60 Hz frame's share).
    void MovePiece(float step, float vertical);
    /// Puts a cat that has fallen out of the level back where it started.
    void ReturnIfFallen();
    void ApplyJumpImpulse();
    void StartJump();
    bool Grounded() const;
    float Step() const;  ///< StepOf this frame
    float Now() const;

    // HUD access (CatHud.cpp). The panel is looked up each time: it belongs to the UI, not the cat.
    LevelHud* Hud() const;
    void InitTaskHud();
    void SetMission(int line, const std::string& text) const;
    void ShowUseButton(int index, bool show) const;
    void ShowSkateButton(int index, bool show) const;
    void SetJumpFill(float amount) const;
    void ShowCompletion(const char* chinese, const char* english) const;
    void WriteLine(int line, const cat_labels::TaskLabel& label, int counter, int target,
                   bool singlePlayerOnly) const;

    // The counting rule and the actions (CatTasks.cpp).
    /// Counter + 1 up to the target; the done flag and the message the first time it is reached.
    void Count(int& counter, int target, bool& done, const char* chinese, const char* english) const;
    void StartAction(const char* state, int hideUpTo);
    void EndAction();
    void SetCameras(bool closeUp) const;

    // Animator and small helpers (CatControl.cpp).
    void Play(std::string_view state) const;
    void SetBool(std::string_view name, bool value) const;
    bool InState(std::string_view state) const;
    int RandomScore(int min, int maxIncluded) const;
    bool single() const { return typhry == 1; }
    void WarnOnce(const std::string& key, const std::string& line) const;

    // Task rows of the contact rules (CatTasks.cpp).
    void MouseCaught(GameObject& mouse);
    void MealTouched(GameObject& meal);
    void MysteriousFoodFound(GameObject& chicken);
    void SpiderTouched(GameObject& spider);
    void BalloonTouched(GameObject& balloon);
    void RideCounted(GameObject& ride);
    void TrampolineTouched(GameObject& trampolineObject);
    void TrashCanHit(GameObject& can);
    void PoleHit(GameObject& pole);
    void ScoreObjectZem(GameObject& object);

    // Reachable objects and reactions of the contact rules (CatContacts.cpp).
    void StandAt(GameObject& object, bool& flag, int useButton);
    void LeaveUsable(bool& flag, int useButton);
    void PeopleVoice(GameObject& person);

    // Rides (CatRides.cpp).
    void SkateReached(GameObject& skate);
    bool HasSkates() const;  ///< both skate links are set; logs once when not
    /// What the carousel seats: `kocka`, or the whole cat when the link names the model.
    GameObject* SeatedObject();
    /// The carousel ring's score; true when the window has closed and the handling ends.
    bool CarouselScore();
    NetworkedCatRewards* NetworkedCat() const;
    const Transform& Root() const;  ///< the capsule's transform, else the model's

    // Cosmetics (CatCosmetics.cpp).
    void ApplyCosmetics();

    // ---- prop hooks (CatProps.cpp) and rides (CatRides.cpp) ----
    /// The spider takes a hit; true when it died of it.
    bool HitSpider(GameObject& spider);
    /// The balloon whose body the cat touched bursts.
    void BurstBalloon(GameObject& body);
    /// The balloon whose string the cat touched flies away.
    void ReleaseBalloon(GameObject& string);
    /// Runs the smoke or leak effect of the first water tank among `object` and its children.
    void RunWaterTank(GameObject* object);
    /// Marks the touched food's breakable as counted, so that breaking it later counts no food.
    void MarkFoodCounted(GameObject& meal);
    /// Seats the cat on the carousel; true when the handling of this contact ends.
    bool SeatOnCarousel(GameObject& seat);
    void LeaveCarousel();
    void CarouselStep();
    /// The trampoline's bounce window.
    void StartTrampoline(GameObject& trampolineObject);
    void TrampolineStep();
    /// A slide entry; true when the handling of this contact ends.
    bool EnterSlide(GameObject& slide);
    void CarryOnSlide(GameObject& object);
    /// Hands the slide path's root motion to the capsule when `parentObj` rides on it: moving
    /// the model alone would leave the capsule (and the cat's contacts) at the top of the slide.
    void CarryRootMotion(Animator& animator);
    void RideMove(const glm::vec3& move, float yaw);

    struct Pose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    Pose start_;  // where the capsule stood before the first frame

    mutable std::vector<std::string> warned_;  // keys of problems already logged
};

}  // namespace vm
