// One running game: its scene, objects (including those kept across scene loads), time,
// scheduler, services and the frame loop. Tests create one Engine each.
#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/core/Clock.h"
#include "platform/core/Device.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/native/NativeHost.h"
#include "platform/store/KeyValueStore.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

namespace vm {

class Audio;
class Content;

struct Scene {
    std::string name;
    int buildIndex = -1;
};

/// Points of the frame where engine systems (physics, tweens, audio) run their own step.
enum class FramePhase {
    AfterFixedStep,  ///< after each fixed step's FixedUpdate (physics)
    AfterUpdate,     ///< after Update, before delayed calls and coroutines (tweens)
    EndOfFrame,      ///< after the GUI passes, before destroys and scene loads (audio)
};

/// Where a system runs within its phase: lower first. The order is declared here, not by which
/// service the game happened to touch first.
namespace SystemOrder {
inline constexpr int kPhysics = 100;      // AfterFixedStep
inline constexpr int kNavigation = 50;    // AfterUpdate: agents walk, then animation poses them
inline constexpr int kAnimation = 100;    // AfterUpdate: poses first, so tweens may override them
inline constexpr int kTweens = 200;       // AfterUpdate
inline constexpr int kGuiBegin = 300;     // AfterUpdate: opens the pass the GUI callbacks fill
inline constexpr int kGuiFinish = 100;    // EndOfFrame: closes the pass before hosts read it
inline constexpr int kNet = 150;          // EndOfFrame: room events between frames; what they start is heard
inline constexpr int kAudio = 200;        // EndOfFrame
inline constexpr int kKeyBindings = 250;  // EndOfFrame: held keys hold the joystick for the next frame
inline constexpr int kInput = 300;        // EndOfFrame: per-frame key edges end after every reader
inline constexpr int kHost = 1000;        // EndOfFrame: the window draws what the frame made
}  // namespace SystemOrder

/// Objects on this layer are the UI's (the layer UI content is built on); timings count them apart.
inline constexpr int kUILayer = 5;

/// Wall-clock seconds one frame spent, by where they went. Filled only while profiling is on
/// (benchmarks and tools); off, a frame reads no clock.
struct FrameTimings {
    double components = 0;     ///< lifecycle callbacks (Start ... OnGUI) of components not on kUILayer
    double ui = 0;             ///< lifecycle callbacks of components on kUILayer objects
    double physics = 0;        ///< the systems after each fixed step
    double updateSystems = 0;  ///< the systems after Update (animation, tweens)
    double delayed = 0;        ///< delayed calls and coroutines
    double endSystems = 0;     ///< the end-of-frame systems (audio, input)
    double other = 0;          ///< native messages, destroys and scene loads
    double total = 0;          ///< the whole frame
};

struct EngineDef {
    std::filesystem::path contentDir{};            ///< folder with scenes/ and resources/; empty: none
    std::unique_ptr<KeyValueStore> store{};        ///< null: in memory
    std::unique_ptr<NativeHost> native{};          ///< null: a scripted host that answers nothing
    std::unique_ptr<AudioBackend> audioBackend{};  ///< null: a null backend that records what plays
    Device device{};
    std::uint64_t seed = 1;
    bool manualClock = true;  ///< false: follow the system clock
    float fixedDeltaTime = 0.02f;
};

class Engine {
public:
    explicit Engine(EngineDef def = {});
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    /// The engine whose frame is running, or the latest one created on this thread. Only the
    /// game's static `Instance` accessors need it; with no engine it stops the program with a
    /// message instead of handing out a null reference.
    static Engine& Current();
    static Engine* CurrentOrNull();
    void MakeCurrent();

    // Frame loop
    /// Runs one frame that lasted `realSeconds` of real time.
    void Step(float realSeconds);
    /// Runs frames of 1/60 s until `seconds` of real time have passed.
    void RunFor(float seconds, float frameSeconds = 1.0f / 60.0f);
    void RunFrames(int frames, float frameSeconds = 1.0f / 60.0f);
    /// Times every frame from now on (or stops); lastFrameTimings() holds the latest one.
    void SetProfiling(bool on) { profiling_ = on; }
    const FrameTimings& lastFrameTimings() const { return timings_; }

    // Objects
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    /// Destroys at the end of the frame (or after `delay` seconds of game time), with children.
    void Destroy(GameObject& object, float delay = 0);
    void Destroy(Component& component);
    /// Keeps a root object (and its children) alive across scene loads.
    void DontDestroyOnLoad(GameObject& object);
    /// Active objects by name or tag; null / empty when none.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    std::vector<GameObject*> RootObjects() const;
    /// The first live component whose registered type (or a base type) is named `typeName`.
    Component* FindComponentByName(std::string_view typeName, bool includeInactive = false) const;
    std::size_t objectCount() const { return objectCount_; }

    // Scenes
    /// Replaces the current scene at the end of the frame.
    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    const Scene& activeScene() const { return scene_; }
    Event<const Scene&> sceneLoaded;

    // Named operations
    /// Calls operation `op` of `target` after `delay` seconds of game time (repeating when
    /// `rate` > 0); an unknown name is logged and ignored.
    void Invoke(Component& target, std::string_view op, float delay, float rate = 0);

    // Services
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    Log& log() { return log_; }
    Clock& clock() { return clock_; }
    Random& random() { return random_; }
    Device& device() { return device_; }
    Screen& screen() { return screen_; }
    KeyValueStore& store() { return *store_; }
    /// Hosts build the store and native host with the engine's log, so they are set after it.
    void SetStore(std::unique_ptr<KeyValueStore> store);
    void SetNative(std::unique_ptr<NativeHost> native);
    NativeHost& native() { return *native_; }
    Content& content() { return *content_; }
    Audio& audio() { return *audio_; }

    /// Per-engine slot for a game singleton (`BrawnManager::Instance` and the like).
    template <class T>
    Ref<T>& Singleton() {
        auto& slot = singletons_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<Ref<T>>();
        return *std::static_pointer_cast<Ref<T>>(slot);
    }

    /// A plain game service with one instance per engine (no scene object), made on first use
    /// and destroyed with the engine after every object. A service that works on its engine
    /// is built with it (`T(Engine&)`); plain state needs no engine.
    template <class T>
    T& Service() {
        auto& slot = services_[std::type_index(typeid(T))];
        if (!slot) {
            if constexpr (std::is_constructible_v<T, Engine&>)
                slot = std::make_shared<T>(*this);
            else
                slot = std::make_shared<T>();
        }
        return *std::static_pointer_cast<T>(slot);
    }

    /// Runs `step` at `phase` of every frame, ordered by `order` (SystemOrder) and, among equal
    /// orders, by when it was added. A system added while its phase runs joins the next time.
    void AddSystem(FramePhase phase, int order, std::string name, std::function<void(Engine&)> step);
    /// The systems' names in the order they run, phase by phase.
    std::vector<std::string> SystemNames() const;

    /// True while the engine runs destroy or activation callbacks: structural changes that
    /// would be half-done (reparenting) wait until the callbacks return.
    bool locked() const { return lock_ > 0; }
    /// Reparents now, or after the callbacks that are running; refuses a dying object or parent.
    void RequestSetParent(Transform& child, Transform* parent, bool worldPositionStays);
    struct Lock {
        explicit Lock(Engine& e) : engine(e) { ++engine.lock_; }
        ~Lock() { engine.Unlock(); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        Engine& engine;
    };

    /// Called by GameObject when components or active flags change.
    void Register(Component& c);
    void Activate(GameObject& object);  // runs Awake/OnEnable of a staged object tree
    void NotifyActiveChanged(GameObject& object, bool nowActive);
    void NotifyEnabledChanged(Component& c, bool nowEnabled);

private:
    void DeliverNativeMessages();
    void RunStarts();
    template <class Fn>
    void ForEachLive(Fn&& fn);
    void EndOfFrame();
    void FlushDestroyed();
    void ApplySceneLoad();
    void MarkDestroy(GameObject& object);
    void CallOnEnable(Component& c);
    void CallOnDisable(Component& c);
    void DestroyCallbacks(Component& c);
    void Unlock();
    void CompactTables();

    Time time_;
    Log log_;
    Clock clock_;
    Random random_;
    Device device_;
    Screen screen_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<NativeHost> native_;
    std::unique_ptr<Content> content_;
    std::unique_ptr<Audio> audio_;
    Scheduler scheduler_;

    // Objects and components in creation order; a destroyed one leaves a null hole (its index
    // is stored in it, so removal is O(1)) and holes are compacted once they are many.
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> live_;  // dispatch order = creation order
    std::size_t objectCount_ = 0;
    std::size_t objectHoles_ = 0;
    std::size_t liveHoles_ = 0;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    struct DelayedDestroy {
        Ref<GameObject> object;
        float at;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    int lock_ = 0;
    struct Reparent {
        Ref<GameObject> child;
        Ref<GameObject> parent;  // null handle with `toRoot`: to the top of the scene
        bool toRoot;
        bool worldPositionStays;
    };
    std::vector<Reparent> reparents_;

    Scene scene_;
    std::optional<std::variant<std::string, int>> pendingScene_;
    float fixedAccumulator_ = 0;
    std::unordered_map<std::type_index, std::shared_ptr<void>> singletons_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    struct System {
        FramePhase phase;
        int order;
        std::uint64_t seq;
        std::string name;
        std::function<void(Engine&)> step;
    };
    std::vector<System> systems_;  // sorted by phase, order, seq
    std::vector<System> addedSystems_;
    std::uint64_t systemSeq_ = 0;
    int runningSystems_ = 0;
    void RunSystems(FramePhase phase);
    void MergeAddedSystems();
    bool profiling_ = false;
    FrameTimings timings_;
};

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
    for (const auto& o : objects_) {
        if (!o || o->destroying() || (!includeInactive && !o->activeInHierarchy())) continue;
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& o : objects_) {
        if (!o || o->destroying() || (!includeInactive && !o->activeInHierarchy())) continue;
        for (T* t : o->GetComponents<T>()) out.push_back(t);
    }
    return out;
}

}  // namespace vm
