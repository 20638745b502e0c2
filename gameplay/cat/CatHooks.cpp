// Where the cat reaches into rides that are not in the game yet: each hook is the one place its
// behaviour will be called from. Until then it logs and leaves the ride as it is.
#include "gameplay/cat/CatControl.h"

#include "platform/core/Engine.h"

namespace vm {

bool CatControl::SeatOnCarousel(GameObject& seat) {
    log().Debug("CatControl: carousel seat '" + seat.name + "' reached, but the carousel cannot seat yet");
    return false;
}

// Nothing to undo or to hold while SeatOnCarousel seats nobody.
void CatControl::LeaveCarousel() {}
void CatControl::CarouselStep() {}

void CatControl::StartTrampoline(GameObject& trampolineObject) {
    log().Debug("CatControl: trampoline '" + trampolineObject.name + "' reached, but it cannot bounce yet");
}

// Runs only while a trampoline window is open, which StartTrampoline does not open yet.
void CatControl::TrampolineStep() {}

bool CatControl::EnterSlide(GameObject& slide) {
    log().Debug("CatControl: slide '" + slide.name + "' reached, but slides cannot be ridden yet");
    return false;
}

void CatControl::CarryOnSlide(GameObject& object) {
    log().Debug("CatControl: '" + object.name + "' met on a slide, but slides cannot carry yet");
}

}  // namespace vm
