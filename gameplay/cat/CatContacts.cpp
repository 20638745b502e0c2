// The cat's contact rules: what entering or leaving a trigger and hitting a body do, tested by
// the other object's tag or name in a fixed order. Several rules can apply to one contact; some
// end the handling.
#include "gameplay/cat/CatControl.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

#include <string_view>

namespace vm {

namespace {

/// Who a rule applies to.
enum class Mode {
    Any,
    SinglePlayer,  ///< typhry == 1 only
    NotOffice,     ///< any scene but "Level2"
};

// What an enter rule returns: Stop ends the walk through the table, so rules further down are not
// tried even if they match the object.
enum class Then { Continue, Stop };

// One row of a contact table. The handler type is a parameter because enter rules return a Then
// and exit rules return nothing. The lambdas capture nothing, so they convert to plain function
// pointers and receive the cat as an argument.
template <class Handler>
struct Rule {
    bool (*matches)(const GameObject&);
    Mode mode;
    Handler apply;
};

// Button indices for ShowUseButton. StandAt and LeaveUsable must be given the same one for a given
// kind of object.
constexpr int kGrabButton = 0;
constexpr int kTakeButton = 3;

// Matches by prefix, so copies with a suffix such as "chair (2)" count too. "PREF_chair_03" needs
// its own test because "chair" is not at its start.
bool IsChair(const GameObject& o) {
    const std::string_view n = o.name;
    return n.starts_with("arm") || n.starts_with("couch") || n.starts_with("chair") ||
           n.starts_with("PREF_chair_03");
}

bool IsSkate(const GameObject& o) { return o.tag == "skate1" || o.tag == "skate2" || o.tag == "skate3"; }

bool IsPrinter(const GameObject& o) { return std::string_view(o.name).starts_with("PREF_office_printer_02"); }
bool IsCarpet(const GameObject& o) { return std::string_view(o.name).starts_with("carpet"); }
bool IsCooler(const GameObject& o) { return o.name == "mesh_cooler_01"; }

}  // namespace

// Tries the rows from top to bottom, so their order is part of the behaviour. An object named
// "M_1" and tagged "Trampolina" first plays its voice and then starts the trampoline, as both rows
// return Continue.
void CatControl::OnTriggerEnter(Collider& other) {
    using Apply = Then (*)(CatControl&, GameObject&);
    static const Rule<Apply> kRules[] = {
        {[](const GameObject& o) { return o.tag == "podlaha"; }, Mode::Any,
         [](CatControl& c, GameObject&) {
             // The floor ends a trampoline window and settles the landing animation.
             c.trampoline = false;
             // "JumpDown" becomes true only if the animator is still in "A_jump_idle" at the
             // moment of contact; any other state sets it to false.
             c.SetBool("JumpDown", c.InState("A_jump_idle"));
             c.SetBool("skok", false);
             return Then::Continue;
         }},
        {[](const GameObject& o) { return o.name == "kolotoc_karusol"; }, Mode::Any,
         [](CatControl& c, GameObject&) { return c.CarouselScore() ? Then::Stop : Then::Continue; }},
        {[](const GameObject& o) { return o.name == "Pisk1" || o.name == "Pisk2"; }, Mode::Any,
         [](CatControl& c, GameObject&) {
             // Every entry adds a whole number from 7 to 19, both ends included.
             c.skore += c.RandomScore(7, 19);
             return Then::Continue;
         }},
        {IsCooler, Mode::SinglePlayer,
         [](CatControl& c, GameObject& o) {
             // Sets the flag that LeaveUsable clears in the matching exit rule; both name the same
             // flag and button.
             c.StandAt(o, c.CoolerTrigger, kTakeButton);
             return Then::Continue;
         }},
        {[](const GameObject& o) { return o.tag == "Skluzavka"; }, Mode::Any,
         [](CatControl& c, GameObject& o) { return c.EnterSlide(o) ? Then::Stop : Then::Continue; }},
        {IsPrinter, Mode::SinglePlayer,
         [](CatControl& c, GameObject& o) {
             c.StandAt(o, c.kopirkaTrigger, kGrabButton);
             return Then::Continue;
         }},
        {[](const GameObject& o) { return o.name == "araneae_tenebrae"; }, Mode::SinglePlayer,
         [](CatControl& c, GameObject& o) {
             c.SpiderTouched(o);
             return Then::Continue;
         }},
        {[](const GameObject& o) { return o.tag == "karusel"; }, Mode::Any,
         [](CatControl& c, GameObject& o) { return c.SeatOnCarousel(o) ? Then::Stop : Then::Continue; }},
        {[](const GameObject& o) { return o.tag == "meal"; }, Mode::NotOffice,
         [](CatControl& c, GameObject& o) {
             // Reached only outside the office, as the row's mode is tested before its tag.
             c.MealTouched(o);
             return Then::Continue;
         }},
        {[](const GameObject& o) { return o.tag == "chicken"; }, Mode::Any,
         [](CatControl& c, GameObject& o) {
             c.MysteriousFoodFound(o);
             return Then::Continue;
         }},
        {IsCarpet, Mode::SinglePlayer,
         [](CatControl& c, GameObject& o) {
             c.StandAt(o, c.koberec, kGrabButton);
             return Then::Continue;
         }},
        {[](const GameObject& o) { return o.tag == "Pokladna"; }, Mode::SinglePlayer,
         [](CatControl& c, GameObject& o) {
             c.StandAt(o, c.pokladna, kTakeButton);
             return Then::Continue;
         }},
        {[](const GameObject& o) { return std::string_view(o.name).starts_with("GIANT"); }, Mode::Any,
         [](CatControl& c, GameObject& o) {
             c.MouseCaught(o);
             return Then::Continue;
         }},
        {IsChair, Mode::Any,
         [](CatControl& c, GameObject& o) {
             c.StandAt(o, c.kreslo, kGrabButton);
             return Then::Continue;
         }},
        {[](const GameObject& o) { return std::string_view(o.name).starts_with("M_"); }, Mode::Any,
         [](CatControl& c, GameObject& o) {
             c.PeopleVoice(o);
             return Then::Continue;
         }},
        {[](const GameObject& o) { return o.tag == "Balonek"; }, Mode::Any,
         [](CatControl& c, GameObject& o) {
             c.BalloonTouched(o);
             return Then::Continue;
         }},
        {[](const GameObject& o) { return o.tag == "Kolotoc"; }, Mode::Any,
         [](CatControl& c, GameObject& o) {
             c.RideCounted(o);
             return Then::Continue;
         }},
        {[](const GameObject& o) { return o.tag == "Trampolina"; }, Mode::Any,
         [](CatControl& c, GameObject& o) {
             c.TrampolineTouched(o);
             c.StartTrampoline(o);
             return Then::Continue;
         }},
        {IsSkate, Mode::Any,
         [](CatControl& c, GameObject& o) {
             // A third skate is only picked up on foot; the first two can be swapped for.
             if (o.tag != "skate3" || !c.naSkatu) c.SkateReached(o);
             return Then::Continue;
         }},
    };

    // Read before the rules: a rule may deactivate, retag or rename the object.
    GameObject& object = other.gameObject();
    // Copied once, so every row of this contact is judged by the same scene flag even if a handler
    // changes the member.
    const bool office = kancly;
    for (const auto& rule : kRules) {
        // The mode comes before the match, so a row that does not apply in this game never
        // examines the object and cannot stop the walk.
        if (rule.mode == Mode::SinglePlayer && !single()) continue;
        if (rule.mode == Mode::NotOffice && office) continue;
        if (!rule.matches(object)) continue;
        if (rule.apply(*this, object) == Then::Stop) return;
    }
}

// Handlers here return nothing, so every matching row runs. The loop tests only the single-player
// mode, since no exit row uses NotOffice; a row with that mode would need a test of its own.
void CatControl::OnTriggerExit(Collider& other) {
    using Apply = void (*)(CatControl&, GameObject&);
    // Leaving the trampoline only restores the base jump speed. The `trampoline` flag stays as it
    // is, and the floor rule in OnTriggerEnter is what clears it on contact with the ground.
    static const Rule<Apply> kRules[] = {
        {[](const GameObject& o) { return o.tag == "karusel"; }, Mode::Any,
         [](CatControl& c, GameObject&) { c.LeaveCarousel(); }},
        {IsSkate, Mode::Any,
         [](CatControl& c, GameObject&) {
             // Both buttons are hidden whichever skate was left, so it does not matter which of
             // them had been shown.
             c.ShowSkateButton(0, false);
             c.ShowSkateButton(1, false);
         }},
        {[](const GameObject& o) { return o.tag == "Trampolina"; }, Mode::Any,
         [](CatControl& c, GameObject&) { c.jumpSpeedNew = kBaseJumpSpeed; }},
        {IsCarpet, Mode::Any, [](CatControl& c, GameObject&) { c.LeaveUsable(c.koberec, kGrabButton); }},
        {[](const GameObject& o) { return o.tag == "Pokladna"; }, Mode::SinglePlayer,
         [](CatControl& c, GameObject&) { c.LeaveUsable(c.pokladna, kTakeButton); }},
        {IsPrinter, Mode::Any,
         [](CatControl& c, GameObject&) { c.LeaveUsable(c.kopirkaTrigger, kGrabButton); }},
        {IsCooler, Mode::SinglePlayer,
         [](CatControl& c, GameObject&) { c.LeaveUsable(c.CoolerTrigger, kTakeButton); }},
        {IsChair, Mode::Any, [](CatControl& c, GameObject&) { c.LeaveUsable(c.kreslo, kGrabButton); }},
    };
    GameObject& object = other.gameObject();
    for (const auto& rule : kRules) {
        if (rule.mode == Mode::SinglePlayer && !single()) continue;
        if (rule.matches(object)) rule.apply(*this, object);
    }
}

// A contact may arrive without an object and is then ignored. An object has one tag, so at most
// one of the branches runs.
void CatControl::OnCollisionEnter(const Collision& collision) {
    GameObject* object = collision.gameObject;
    if (!object) return;
    if (object->tag == "ObjectZem")
        ScoreObjectZem(*object);
    else if (object->tag == "trashCan")
        TrashCanHit(*object);
    else if (object->tag == "tyce")
        PoleHit(*object);
}

// Stay contacts repeat, so a ball or cube the cat was already touching when `skluzavka` became
// true is still picked up, which a single enter contact would miss. Once `parentMic` is set,
// further contacts are ignored.
void CatControl::OnCollisionStay(const Collision& collision) {
    GameObject* object = collision.gameObject;
    if (!object || !skluzavka || parentMic) return;
    if (object->tag == "Ball" || object->tag == "Kocka") CarryOnSlide(*object);
}

// `flag` refers to one of the cat's own members, which lets one routine serve every usable kind. A
// later call replaces `kolidujiciObjekt`, so it names the object reached last.
void CatControl::StandAt(GameObject& object, bool& flag, int useButton) {
    flag = true;
    kolidujiciObjekt = &object;
    ShowUseButton(useButton, true);
}

// Undoes StandAt and needs the same flag and button that were passed there; a different pair would
// leave the flag set or the button showing.
void CatControl::LeaveUsable(bool& flag, int useButton) {
    flag = false;
    ShowUseButton(useButton, false);
    kolidujiciObjekt = nullptr;
}

// The lock belongs to the cat, not to the person, so one voice silences everybody else until it
// ends. It is taken before the AudioSource is looked up, so a person without a voice starts it as
// well.
void CatControl::PeopleVoice(GameObject& person) {
    if (cooldownNaLidi) return;
    cooldownNaLidi = true;
    Invoke("lidiZnova", kVoiceLockSeconds);
    if (auto* voice = person.GetComponent<AudioSource>())
        voice->Play();
    else
        log().Debug("CatControl: '" + person.name + "' has no voice to play");
}

}  // namespace vm
