#include "gameplay/props/PropLinks.h"

#include "gameplay/cat/CatControl.h"
#include "gameplay/cat/NetworkedCatRewards.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/store/KeyValueStore.h"
#include "shell/progress/BrawnManager.h"
#include "shell/scenes/typhry.h"

#include <algorithm>

namespace vm {

namespace {
constexpr const char* kPlayerTag = "Player";
constexpr const char* kSoundObjectName = "PropSound";
constexpr float kMinSoundSeconds = 0.1f;

/// Reads one plain value into a field: no links, pictures or resources are involved.
class PlainValue final : public FieldContext {
public:
    explicit PlainValue(Log& log) : log_(log) {}
    GameObject* ResolveObject(std::string_view) override { return nullptr; }
    void Defer(std::function<void()> link) override { link(); }
    void Warn(const std::string& what) override { log_.Warning(what); }
    Picture LoadPicture(const std::string& path) override { return Picture::Named(path); }
    const nlohmann::json* LoadJson(const std::string&) override { return nullptr; }

private:
    Log& log_;
};
}  // namespace

bool IsSinglePlayer(Engine& engine) { return engine.store().GetInt(typhry::kSingleKey) == 1; }

CatControl* CatOf(GameObject& object) { return object.GetComponentInParent<CatControl>(); }

CatControl* FindPlayerCat(Engine& engine) {
    // The cat's colliders may carry the tag too; the one that matters carries the controller.
    for (GameObject* o : engine.FindGameObjectsWithTag(kPlayerTag))
        if (CatControl* cat = CatOf(*o)) return cat;
    return nullptr;
}

NetworkedCatRewards* NetworkedCatOf(CatControl& cat) {
    for (const auto& c : cat.gameObject().components())
        if (auto* rewards = dynamic_cast<NetworkedCatRewards*>(c.get()); rewards && !c->destroying())
            return rewards;
    cat.log().Warning("no networked cat beside the cat controller on " + cat.name() + "; reward dropped");
    return nullptr;
}

bool SetBoolField(Component& component, std::string_view field, bool value) {
    const FieldInfo* info = component.Type().FindField(field);
    if (!info) return false;
    // Only a bool field's reader takes a JSON bool: a field of another kind refuses it and keeps
    // its value.
    PlainValue context(component.log());
    return info->read(component, nlohmann::json(value), context);
}

void PlayClipAt(Engine& engine, const std::shared_ptr<const AudioClip>& clip, const glm::vec3& position) {
    if (!clip) return;
    GameObject& object = engine.CreateObject(kSoundObjectName);
    object.transform().SetPosition(position);
    auto* source = object.AddComponent<AudioSource>();
    source->clip = clip;
    source->volume = BrawnManager::Instance().SoundValue();
    source->Play();
    engine.Destroy(object, std::max(clip->length(), kMinSoundSeconds));
}

}  // namespace vm
