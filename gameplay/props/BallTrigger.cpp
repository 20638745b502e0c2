/*
 * Finds the player's cat at Start and reports arriving balls to it, while each subclass picks
 * which of the cat's counters is called.
 */
#include "gameplay/props/BallTrigger.h"

#include "gameplay/cat/CatControl.h"
#include "gameplay/props/PropLinks.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

namespace vm {

void BallTrigger::Start() { skript = FindPlayerCat(engine()); }

void BallTrigger::OnTriggerEnter(Collider& other) {
    GameObject& ball = other.gameObject();
    if (!ball.CompareTag(kBallTag) || !IsSinglePlayer(engine())) return;
    // Untagged before counting, so the same ball fails the tag check on its next entry, even if no
    // cat was found.
    ball.tag = "Untagged";
    if (skript)
        Count(*skript);
    else
        log().Warning(std::string(Type().name) + " on " + name() + ": no cat to count the ball");
}

void voda::Count(CatControl& cat) { cat.BallFontana(); }

void micTrigger::Count(CatControl& cat) { cat.BallSlide(); }

}  // namespace vm
