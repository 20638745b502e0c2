/*
 * Forwards a component's requests to its owner, the engine and the engine's scheduler, passing
 * itself along so that delayed calls and coroutines are tied to it. Nearly all of this goes
 * through owner_, which is not checked for null, so it must be set before these methods are used.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"

namespace vm {

Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }
Log& Component::log() const { return owner_->engine().log(); }
const std::string& Component::name() const { return owner_->name; }

void Component::SetEnabled(bool value) {
    // Setting the same value again ends here, so the engine is notified only of a real change.
    if (enabled_ == value) return;
    enabled_ = value;
    engine().NotifyEnabledChanged(*this, value);
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy() && !destroying_; }

void Component::Invoke(std::string_view op, float delay) { engine().Invoke(*this, op, delay); }
void Component::InvokeRepeating(std::string_view op, float delay, float rate) {
    engine().Invoke(*this, op, delay, rate);
}
void Component::CancelInvoke() { engine().scheduler().Cancel(*this); }
void Component::CancelInvoke(std::string_view op) { engine().scheduler().Cancel(*this, op); }
bool Component::IsInvoking(std::string_view op) const { return engine().scheduler().IsInvoking(*this, op); }

CoroutineId Component::StartCoroutine(Coroutine routine) {
    // The component's own enabled flag is not tested. A refused routine is destroyed unrun, since
    // it suspends before its first statement.
    if (!owner_->activeInHierarchy() || destroying_) {
        log().Warning("Coroutine couldn't be started because the game object '" + name() + "' is inactive!");
        return 0;
    }
    return engine().scheduler().Start(*this, std::move(routine), engine().time());
}

void Component::StopCoroutine(CoroutineId id) { engine().scheduler().Stop(id); }
void Component::StopAllCoroutines() { engine().scheduler().StopAll(*this); }

}  // namespace vm
