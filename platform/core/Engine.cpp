/*
 * Drives one game a frame at a time. Step delivers native messages and pending Starts, runs fixed
 * steps, then Update, delayed calls, LateUpdate and OnGUI with registered systems between them,
 * and ends with destroys and a scene load. Components enter through Register, which lists them for
 * dispatch and, once their object is active, queues them for Start. Destroying only marks and
 * queues; FlushDestroyed later runs the callbacks and frees the objects, so one destroyed in
 * Update is still in memory for the rest of that frame's callbacks.
 */
#include "platform/core/Engine.h"

#include "platform/anim/AnimationSystem.h"
#include "platform/audio/Audio.h"
#include "platform/content/Content.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/input/KeyControls.h"
#include "platform/physics/Physics.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/EventSystem.h"
#include "platform/native/NativeHost.h"
#include "platform/native/ScriptedNativeHost.h"
#include "platform/store/KeyValueStore.h"

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace vm {

namespace {
// One per thread, so engines on different threads do not see each other. The constructor and each
// Step set it through MakeCurrent.
thread_local Engine* tCurrent = nullptr;
constexpr int kMaxFixedStepsPerFrame = 8;  // a long frame must not snowball into more work

using ProfileClock = std::chrono::steady_clock;
double SecondsSince(ProfileClock::time_point start) {
    return std::chrono::duration<double>(ProfileClock::now() - start).count();
}

/// Adds the time from its making to its end to `into`; does nothing when `on` is false.
class PhaseTimer {
public:
    // A null `into_` stands for "off", so neither end of the timer reads the clock then.
    PhaseTimer(bool on, double& into) : into_(on ? &into : nullptr) {
        if (into_) start_ = ProfileClock::now();
    }
    ~PhaseTimer() {
        if (into_) *into_ += SecondsSince(start_);
    }
    PhaseTimer(const PhaseTimer&) = delete;
    PhaseTimer& operator=(const PhaseTimer&) = delete;

private:
    double* into_;
    ProfileClock::time_point start_;
};
}  // namespace

// Content and Audio take the engine itself, so they are made in the body, once all members exist.
Engine::Engine(EngineDef def)
    : clock_(def.manualClock),
      random_(def.seed),
      device_(std::move(def.device)),
      store_(def.store ? std::move(def.store) : KeyValueStore::InMemory()),
      native_(def.native ? std::move(def.native) : std::make_unique<ScriptedNativeHost>()) {
    time_.fixedDeltaTime = def.fixedDeltaTime;
    content_ = std::make_unique<Content>(*this, def.contentDir);
    audio_ = std::make_unique<Audio>(*this, std::move(def.audioBackend));
    // The engine's own systems exist from the start, so their order never depends on which one
    // the game reached first.
    Service<Physics>();
    Service<AnimationSystem>();
    Service<Tweens>();
    Service<Gui>();
    Service<Input>();
    Service<KeyControls>();
    Service<EventSystem>();
    // Comes last: a service built above must use the engine it is handed, since Current() does not
    // yet name this one.
    MakeCurrent();
}

Engine::~Engine() {
    // Destroy the objects while the services they use in OnDestroy still exist; a few rounds,
    // since an OnDestroy may make new objects.
    for (int round = 0; round < 4 && objectCount_ > 0; ++round) {
        // Marking runs no callbacks, so the table cannot grow under this loop; OnDestroy runs in
        // FlushDestroyed.
        for (auto& o : objects_)
            if (o) MarkDestroy(*o);
        FlushDestroyed();
    }
    // Another engine may have become current on this thread since; its claim must stay.
    if (tCurrent == this) tCurrent = nullptr;
}

void Engine::SetStore(std::unique_ptr<KeyValueStore> store) {
    // Null is ignored, so store() has something to refer to. A replaced store is destroyed here,
    // which ends any reference taken from store() earlier.
    if (store) store_ = std::move(store);
}

void Engine::SetNative(std::unique_ptr<NativeHost> native) {
    // Null is ignored here too, because DeliverNativeMessages uses `native_` without a check.
    if (native) native_ = std::move(native);
}

Engine& Engine::Current() {
    if (!tCurrent) {
        // A reference to no engine would crash later, far from the cause.
        std::fputs("Engine::Current() called with no engine on this thread\n", stderr);
        std::abort();
    }
    return *tCurrent;
}
Engine* Engine::CurrentOrNull() { return tCurrent; }
void Engine::MakeCurrent() { tCurrent = this; }

// ---------------------------------------------------------------------------------------------
// Frame loop

void Engine::Step(float realSeconds) {
    // With several engines on one thread, callbacks must find the one being stepped, not the one
    // created last.
    MakeCurrent();
    realSeconds = std::max(realSeconds, 0.0f);
    time_.unscaledDeltaTime = realSeconds;
    time_.unscaledTime += realSeconds;
    // Game time is scaled, unscaled time is not: 0.02 s at a scale of 0.5 adds 0.01 to `time` and
    // 0.02 to `unscaledTime`. At scale 0 no fixed time builds up, but Update still runs.
    time_.deltaTime = realSeconds * time_.timeScale;
    time_.time += time_.deltaTime;
    ++time_.frameCount;
    clock_.Tick(realSeconds);
    // Read once, so that `frameStart` and the total below agree even if a callback switches
    // profiling during the frame.
    const bool profile = profiling_;
    const ProfileClock::time_point frameStart = profile ? ProfileClock::now() : ProfileClock::time_point{};
    if (profile) timings_ = {};

    {
        PhaseTimer t(profile, timings_.other);
        DeliverNativeMessages();
    }
    // Runs before the fixed steps, so a component started here gets its FixedUpdate and Update in
    // this same frame.
    RunStarts();

    // Carries the unused part of a step to the next frame. With steps of 0.02 s and frames of 1/60
    // s, the first frame runs none (0.0167), the second runs one (0.0333) and leaves 0.0133.
    fixedAccumulator_ += time_.deltaTime;
    for (int steps = 0; fixedAccumulator_ >= time_.fixedDeltaTime && time_.fixedDeltaTime > 0; ++steps) {
        // For example, 0.25 s of backlog with steps of 0.02 s runs 8 steps (0.16), which leaves
        // 0.09; fmod then keeps about 0.01 and four steps are lost.
        if (steps >= kMaxFixedStepsPerFrame) {
            // The backlog past the cap is dropped, keeping the part of a step it ends in. Draining
            // it a step at a time never ends for a huge one (a huge time scale): subtracting a
            // step from such a float leaves it as it was.
            fixedAccumulator_ =
                std::isfinite(fixedAccumulator_) ? std::fmod(fixedAccumulator_, time_.fixedDeltaTime) : 0.0f;
            break;
        }
        fixedAccumulator_ -= time_.fixedDeltaTime;
        // Counts only steps that really run, so it falls behind `time` when the cap drops some.
        time_.fixedTime += time_.fixedDeltaTime;
        time_.inFixedStep = true;
        ForEachLive([](Component& c) { c.FixedUpdate(); });
        {
            PhaseTimer t(profile, timings_.physics);
            RunSystems(FramePhase::AfterFixedStep);
        }
        time_.inFixedStep = false;
    }

    ForEachLive([](Component& c) { c.Update(); });
    {
        PhaseTimer t(profile, timings_.updateSystems);
        RunSystems(FramePhase::AfterUpdate);
    }
    {
        PhaseTimer t(profile, timings_.delayed);
        // Sits between Update and LateUpdate, so LateUpdate sees what the delayed calls of this
        // frame changed.
        scheduler_.Run(time_);
    }
    ForEachLive([](Component& c) { c.LateUpdate(); });
    ForEachLive([](Component& c) { c.OnGUI(); });
    {
        PhaseTimer t(profile, timings_.endSystems);
        RunSystems(FramePhase::EndOfFrame);
    }
    {
        PhaseTimer t(profile, timings_.other);
        EndOfFrame();
    }
    if (profile) timings_.total = SecondsSince(frameStart);
}

// Keeps `systems_` sorted by phase, order and sequence number. Orders 200, 100, 200 added to one
// phase run as 100, the first 200, the second 200.
void Engine::AddSystem(FramePhase phase, int order, std::string name, std::function<void(Engine&)> step) {
    System system{phase, order, ++systemSeq_, std::move(name), std::move(step)};
    // Holds during any phase, not just the system's own: an insert would invalidate the iterators
    // of the loop in RunSystems.
    if (runningSystems_ > 0) {
        addedSystems_.push_back(std::move(system));  // the running list stays as it is
        return;
    }
    const auto before = [](const System& a, const System& b) {
        return std::tie(a.phase, a.order, a.seq) < std::tie(b.phase, b.order, b.seq);
    };
    // std::move is only a cast here; the system is moved inside insert, after upper_bound has
    // compared it.
    systems_.insert(std::upper_bound(systems_.begin(), systems_.end(), system, before), std::move(system));
}

void Engine::MergeAddedSystems() {
    // Called when no phase is running, so AddSystem inserts at once. Each system gets a new
    // sequence number, but going through the list in order keeps equal orders as they were added.
    for (System& s : std::exchange(addedSystems_, {}))
        AddSystem(s.phase, s.order, std::move(s.name), std::move(s.step));
}

// Systems still waiting in `addedSystems_` are not listed.
std::vector<std::string> Engine::SystemNames() const {
    std::vector<std::string> out;
    for (const System& s : systems_) out.push_back(s.name);
    return out;
}

void Engine::RunSystems(FramePhase phase) {
    // A count, not a flag: a step may itself lead to RunSystems again, and the list may change
    // only when the outermost call is done.
    ++runningSystems_;
    for (const System& s : systems_)
        if (s.phase == phase) s.step(*this);
    if (--runningSystems_ == 0 && !addedSystems_.empty()) MergeAddedSystems();
}

void Engine::RunFor(float seconds, float frameSeconds) {
    // Rounds to the nearest frame, so a division that lands just under a whole number loses none:
    // 0.03 s at 1/60 s gives 1.8, hence 2 frames. `frameSeconds` must be above zero.
    const int frames = static_cast<int>(seconds / frameSeconds + 0.5f);
    RunFrames(frames, frameSeconds);
}

void Engine::RunFrames(int frames, float frameSeconds) {
    for (int i = 0; i < frames; ++i) Step(frameSeconds);
}

// Goes by index because a callback may add components and make `live_` reallocate. The live test
// is made at each component's turn, so one disabled or destroyed by an earlier callback of the
// pass is skipped, as is one whose Start has not run.
template <class Fn>
void Engine::ForEachLive(Fn&& fn) {
    const std::size_t n = live_.size();  // components added during the phase wait a frame
    const auto live = [](const Component* c) {
        return c && c->started_ && c->enabled_ && !c->destroying_ && c->owner_->activeInHierarchy_;
    };
    if (!profiling_) {
        for (std::size_t i = 0; i < n; ++i)
            if (Component* c = live_[i]; live(c)) fn(*c);
        return;
    }
    // The pass is timed whole and only the few UI callbacks one by one, so that timing does not
    // cost more than the callbacks it measures.
    const ProfileClock::time_point start = ProfileClock::now();
    double ui = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = live_[i];
        if (!live(c)) continue;
        if (c->owner_->layer != kUILayer) {
            fn(*c);
            continue;
        }
        PhaseTimer t(true, ui);
        fn(*c);
    }
    timings_.ui += ui;
    // UI time is taken out so that it is not counted twice: a pass of 5 ms with 2 ms in UI adds 3
    // here and 2 to `ui`.
    timings_.components += SecondsSince(start) - ui;
}

void Engine::DeliverNativeMessages() {
    if (!native_->HasMessages()) return;
    for (const NativeMessage& m : native_->TakeMessages()) {
        // Find passes over inactive, staged and dying objects, so a message for one of these is
        // logged and dropped. A receiver may still have components whose Start has not run.
        GameObject* receiver = Find(m.target);
        if (!receiver) {
            log_.Warning("native message " + m.method + " dropped: no active object named " + m.target);
            continue;
        }
        receiver->SendMessage(m.method, Value(m.argument), true);
    }
}

void Engine::RunStarts() {
    if (pendingStart_.empty()) return;
    // Takes the whole list first: components added by a Start below go into the fresh list and
    // start next frame.
    auto batch = std::exchange(pendingStart_, {});
    for (const Ref<Component>& ref : batch) {
        Component* c = ref.get();
        // A component can be queued more than once, for instance by being disabled and enabled
        // again before its Start; `started_` lets only the first entry through. The handle is null
        // if the component is gone.
        if (!c || c->destroying_ || c->started_) continue;
        if (!c->isActiveAndEnabled()) {
            pendingStart_.push_back(ref);  // starts once enabled
            continue;
        }
        c->started_ = true;
        PhaseTimer t(profiling_, c->owner_->layer == kUILayer ? timings_.ui : timings_.components);
        c->Start();
    }
}

void Engine::EndOfFrame() {
    if (!delayedDestroys_.empty()) {
        std::vector<GameObject*> due;
        std::erase_if(delayedDestroys_, [&](const DelayedDestroy& d) {
            if (!d.object) return true;
            // Measured in game time: a delay of 0.5 asked for at 2.0 falls due at the end of the
            // first frame whose time reaches 2.5.
            if (d.at > time_.time) return false;
            due.push_back(d.object.get());
            return true;
        });
        for (GameObject* o : due) MarkDestroy(*o);
    }
    FlushDestroyed();
    // Follows the flush, so objects destroyed during the frame have had their OnDestroy before the
    // scene changes.
    ApplySceneLoad();
}

// ---------------------------------------------------------------------------------------------
// Objects

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
    // The table owns the object through a pointer, so references to it survive the table's growth.
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    ++objectCount_;
    GameObject& o = *objects_.back();
    o.tableIndex_ = objects_.size() - 1;
    if (parent) {
        o.transform_.parent_ = parent;
        parent->children_.push_back(&o.transform_);
        o.activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
        // A child of a staged object is staged too, so its components wait for Activate with the
        // rest of the tree.
        o.staged_ = parent->gameObject().staged_;
        if (parent->gameObject().destroying_) {
            log_.Warning("CreateObject '" + o.name + "' under '" + parent->gameObject().name +
                         "', which is being destroyed: it goes with its parent");
            // The parent's own MarkDestroy has already gone through its children, so this late one
            // must be queued by itself.
            MarkDestroy(o);
        }
    }
    return o;
}

void Engine::Register(Component& c) {
    // Lets FlushDestroyed clear the slot without a search; CompactTables must rewrite it whenever
    // entries move.
    c.liveIndex_ = live_.size();
    live_.push_back(&c);
    GameObject& o = *c.owner_;
    // Awake is only put off: Activate runs it for a staged tree, NotifyActiveChanged for an object
    // that becomes active.
    if (o.staged_ || !o.activeInHierarchy_) return;
    // Set before the call, so that an Awake which switches its own object off and on does not run
    // twice.
    c.awoken_ = true;
    c.Awake();
    // Tested again because Awake may have disabled or destroyed the component or deactivated its
    // object.
    if (c.enabled_ && !c.destroying_ && o.activeInHierarchy_) CallOnEnable(c);
    // Queued even when disabled; RunStarts keeps it waiting until it is enabled.
    pendingStart_.emplace_back(&c);
}

// Lists the tree parent first, then makes two passes over it. A root with children left and right,
// where left has a child leaf, gives root, left, leaf, right.
void Engine::Activate(GameObject& object) {
    std::vector<GameObject*> tree;
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->staged_ = false;
        tree.push_back(o);
        // Children pushed last first, so that callbacks follow the order of the file.
        const auto& children = o->transform_.children();
        for (auto c = children.rbegin(); c != children.rend(); ++c) stack.push_back(&(*c)->gameObject());
    }
    // Awake everything first so that OnEnable and Start may rely on the whole tree.
    for (GameObject* o : tree) {
        if (!o->activeInHierarchy_) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            // A component added by an Awake in this pass has already been woken by Register, and
            // must not be woken again.
            if (c.awoken_ || c.destroying_) continue;
            c.awoken_ = true;
            c.Awake();
        }
    }
    for (GameObject* o : tree) {
        if (!o->activeInHierarchy_) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (!c.awoken_ || c.destroying_) continue;
            if (c.enabled_) CallOnEnable(c);
            if (!c.started_) pendingStart_.emplace_back(&c);
        }
    }
}

// Handles the components of this one object and does not go down to its children. Components that
// never woke, because the object had been inactive so far, get their Awake here.
void Engine::NotifyActiveChanged(GameObject& object, bool nowActive) {
    if (object.staged_) return;
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.destroying_) continue;
        if (nowActive) {
            if (!object.activeInHierarchy_) return;  // deactivated again by a callback
            if (!c.awoken_) {
                c.awoken_ = true;
                c.Awake();
            }
            if (c.enabled_) CallOnEnable(c);
            if (!c.started_) pendingStart_.emplace_back(&c);
        } else {
            CallOnDisable(c);
            // Deactivating an object calls StopAll for its components; NotifyEnabledChanged, for a
            // single disabled component, does not.
            scheduler_.StopAll(c);
        }
    }
}

void Engine::NotifyEnabledChanged(Component& c, bool nowEnabled) {
    // Before Awake a change of the flag needs no callback, since whoever runs Awake looks at
    // `enabled_` afterwards.
    if (c.owner_->staged_ || !c.owner_->activeInHierarchy_ || !c.awoken_) return;
    if (nowEnabled) {
        CallOnEnable(c);
        if (!c.started_) pendingStart_.emplace_back(&c);
    } else {
        CallOnDisable(c);
    }
}

// With CallOnDisable, keeps the two callbacks strictly in turn. If Awake enables its own
// component, OnEnable runs through NotifyEnabledChanged and the later call from Register does
// nothing.
void Engine::CallOnEnable(Component& c) {
    if (c.onEnabled_) return;
    c.onEnabled_ = true;
    c.OnEnable();
}

void Engine::CallOnDisable(Component& c) {
    if (!c.onEnabled_) return;
    c.onEnabled_ = false;
    c.OnDisable();
}

void Engine::Destroy(GameObject& object, float delay) {
    if (delay > 0) {
        // Held by handle, since the object may be destroyed by other means before its time;
        // EndOfFrame then drops the entry.
        delayedDestroys_.push_back({Ref<GameObject>(&object), time_.time + delay});
        return;
    }
    MarkDestroy(object);
}

void Engine::Destroy(Component& component) {
    // Keeps a component from being queued twice, as FlushDestroyed removes it at its first entry.
    // Components of a dying object are flagged already and go with it.
    if (component.destroying_) return;
    component.destroying_ = true;
    ++component.owner_->componentsVersion_;
    componentDestroyQueue_.push_back(&component);
}

// Only flags and queues, parents ahead of children. The early return makes repeated calls harmless
// and ends the walk at a subtree already marked.
void Engine::MarkDestroy(GameObject& object) {
    if (object.destroying_) return;
    object.destroying_ = true;
    destroyQueue_.push_back(&object);
    ++object.componentsVersion_;
    for (auto& c : object.components_) c->destroying_ = true;
    for (Transform* child : object.transform_.children()) MarkDestroy(child->gameObject());
}

void Engine::DestroyCallbacks(Component& c) {
    CallOnDisable(c);
    // A component that never woke gets no OnDestroy.
    if (c.awoken_) c.OnDestroy();
    // After the callbacks, so that whatever they scheduled for this component is stopped as well.
    scheduler_.StopAll(c);
    scheduler_.Cancel(c);
}

void Engine::FlushDestroyed() {
    // Callbacks below may destroy more (handled in the next round), create objects or add
    // components to live objects; they cannot add to or reparent what is going.
    Lock lock(*this);
    // Each round takes both queues whole; the loop ends when a round's callbacks have destroyed
    // nothing more.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        for (Component* c : std::exchange(componentDestroyQueue_, {})) {
            GameObject& o = *c->owner_;
            if (o.destroying_) continue;  // goes with its object below
            DestroyCallbacks(*c);
            // Leaves a hole instead of erasing, so the `liveIndex_` of the others stays right.
            live_[c->liveIndex_] = nullptr;
            ++liveHoles_;
            // Index loop: the callbacks above may have added components to `o`.
            for (std::size_t i = 0; i < o.components_.size(); ++i)
                if (o.components_[i].get() == c) {
                    o.components_.erase(o.components_.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
            ++o.componentsVersion_;
        }

        const auto objects = std::exchange(destroyQueue_, {});
        // All callbacks of the round run before anything is unlinked or freed, so an OnDestroy can
        // still reach its parent, children and other objects of the round.
        for (GameObject* o : objects)
            for (std::size_t i = 0; i < o->components_.size(); ++i) DestroyCallbacks(*o->components_[i]);
        for (GameObject* o : objects) {
            o->transform_.Detach();
            // A child created by a callback above is queued for the next round and outlives this
            // object; it must not keep a pointer to it.
            for (Transform* child : o->transform_.children_) child->parent_ = nullptr;
            o->transform_.children_.clear();
            for (const auto& c : o->components_) {
                live_[c->liveIndex_] = nullptr;
                ++liveHoles_;
            }
        }
        // Only this round's objects go: one marked by a callback above still has its own round.
        for (GameObject* o : objects) {
            objects_[o->tableIndex_].reset();
            ++objectHoles_;
            --objectCount_;
        }
    }
    CompactTables();
}

void Engine::CompactTables() {
    // Holes are skipped by every walk; squeezing them out costs a pass, so it waits until they
    // are a quarter of the list and each destroy pays O(1) on average.
    constexpr std::size_t kMinHoles = 64;
    // With 300 entries, 70 holes wait (280 < 300) and 75 are squeezed out; a table of 100 waits
    // for 64. Erasing keeps the order of the rest, so dispatch stays in creation order.
    if (objectHoles_ >= kMinHoles && objectHoles_ * 4 >= objects_.size()) {
        std::erase(objects_, nullptr);
        for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->tableIndex_ = i;
        objectHoles_ = 0;
    }
    if (liveHoles_ >= kMinHoles && liveHoles_ * 4 >= live_.size()) {
        std::erase(live_, nullptr);
        for (std::size_t i = 0; i < live_.size(); ++i) live_[i]->liveIndex_ = i;
        liveHoles_ = 0;
    }
}

void Engine::RequestSetParent(Transform& child, Transform* parent, bool worldPositionStays) {
    GameObject& c = child.gameObject();
    if (c.destroying_) {
        log_.Warning("SetParent refused: '" + c.name + "' is being destroyed");
        return;
    }
    if (parent && parent->gameObject().destroying_) {
        log_.Warning("SetParent refused: '" + c.name + "' cannot go under '" + parent->gameObject().name +
                     "', which is being destroyed");
        return;
    }
    // Handles are stored, not pointers, as either object may be gone by the time of Unlock.
    // `toRoot` tells a wish for no parent from a parent that has died.
    if (lock_ > 0) {
        reparents_.push_back({Ref<GameObject>(&c), Ref<GameObject>(parent ? &parent->gameObject() : nullptr),
                              parent == nullptr, worldPositionStays});
        return;
    }
    child.ApplyParent(parent, worldPositionStays);
}

void Engine::Unlock() {
    // Only the outermost lock replays the waiting requests.
    if (--lock_ > 0) return;
    while (!reparents_.empty()) {
        for (const Reparent& r : std::exchange(reparents_, {})) {
            GameObject* child = r.child.get();
            GameObject* parent = r.parent.get();
            if (!child) continue;
            if (!r.toRoot && !parent) {
                log_.Warning("SetParent of '" + child->name +
                             "' dropped: its new parent was destroyed first");
                continue;
            }
            // Goes through the full check again, because child or parent may have been marked for
            // destruction while the request waited.
            RequestSetParent(child->transform_, parent ? &parent->transform_ : nullptr, r.worldPositionStays);
        }
    }
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    if (object.transform_.parent()) {
        log_.Warning("DontDestroyOnLoad only works for root objects: " + object.name);
        return;
    }
    // ApplySceneLoad tests this on roots only; the children survive because MarkDestroy never
    // reaches them.
    object.persistent_ = true;
}

// Searches the whole table in creation order, so the oldest of several matches wins.
GameObject* Engine::Find(std::string_view name) const {
    for (const auto& o : objects_)
        if (o && o->name == name && o->activeInHierarchy_ && !o->destroying_ && !o->staged_) return o.get();
    return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (o && o->tag == tag && o->activeInHierarchy_ && !o->destroying_ && !o->staged_) return o.get();
    return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (o && o->tag == tag && o->activeInHierarchy_ && !o->destroying_ && !o->staged_)
            out.push_back(o.get());
    return out;
}

Component* Engine::FindComponentByName(std::string_view typeName, bool includeInactive) const {
    for (const auto& o : objects_) {
        // `includeInactive` lets in inactive objects, but not staged or dying ones.
        if (!o || o->destroying_ || o->staged_ || (!includeInactive && !o->activeInHierarchy_)) continue;
        if (Component* c = o->GetComponentByName(typeName)) return c;
    }
    return nullptr;
}

std::vector<GameObject*> Engine::RootObjects() const {
    std::vector<GameObject*> out;
    // Unlike Find, this includes inactive and staged objects.
    for (const auto& o : objects_)
        if (o && !o->transform_.parent() && !o->destroying_) out.push_back(o.get());
    return out;
}

// ---------------------------------------------------------------------------------------------
// Scenes and named operations

void Engine::LoadScene(std::string_view name) { pendingScene_ = std::string(name); }
// Both forms share one slot, so the last call before the end of the frame wins. The scene is not
// looked up until ApplySceneLoad.
void Engine::LoadScene(int buildIndex) { pendingScene_ = buildIndex; }

void Engine::ApplySceneLoad() {
    if (!pendingScene_) return;
    // Cleared before any work: a failed load is not tried again, and a LoadScene called by a
    // callback below waits for the next end of frame.
    auto request = *std::exchange(pendingScene_, std::nullopt);
    std::string name;
    if (const int* index = std::get_if<int>(&request)) {
        name = content_->SceneName(*index);
        if (name.empty()) {
            log_.Error("Scene with build index " + std::to_string(*index) +
                       " couldn't be loaded: not in the build list");
            return;
        }
    } else {
        name = std::get<std::string>(request);
    }
    // Checked before anything is destroyed, so an unknown scene leaves the current one running.
    if (!content_->HasScene(name)) {
        log_.Error("Scene '" + name + "' couldn't be loaded: no such scene in the content");
        return;
    }
    for (auto& o : objects_)
        if (o && !o->transform_.parent() && !o->persistent_) MarkDestroy(*o);
    FlushDestroyed();
    // Time left over from the old scene must not count towards the new one's first fixed step.
    fixedAccumulator_ = 0;
    // Set before the build, so code that runs during it reads the new scene from activeScene().
    scene_ = Scene{name, content_->BuildIndexOf(name)};
    // By now the old objects are gone and activeScene() names the new scene; on failure only the
    // event is withheld.
    if (!content_->BuildScene(name)) {
        log_.Error("Scene '" + name + "' couldn't be built: its file is unreadable");
        return;
    }
    // Listeners run before the new components' Start, which waits for RunStarts in the next Step.
    sceneLoaded.Raise(scene_);
}

void Engine::Invoke(Component& target, std::string_view op, float delay, float rate) {
    const OperationInfo* info = target.Type().FindOperation(op);
    if (!info) {
        log_.Error("Trying to Invoke method: " + target.Type().name + "." + std::string(op) +
                   " couldn't be called.");
        return;
    }
    // A negative delay counts as zero: at time 3.0, a delay of -1 is due at 3.0. The operation is
    // not called here but left to the scheduler's run within a frame.
    scheduler_.Invoke(target, *info, time_.time + std::max(delay, 0.0f), rate);
}

}  // namespace vm
