/*
 * Keeps a separate list of tagged objects for each cache point and answers distance queries from
 * the list filled last. Cache must run before Nearest can return anything.
 */
#include "platform/ai/TaggedObjectFinder.h"

#include "platform/core/Engine.h"

namespace vm {

namespace {
// In the order of CachePoint's values, because both functions below convert by index.
constexpr const char* kPointNames[] = {"Awake", "StateChange", "EveryFrame"};
}

bool CachePointFromName(std::string_view name, CachePoint& point) {
    for (int i = 0; i < 3; ++i)
        if (name == kPointNames[i]) {
            point = static_cast<CachePoint>(i);
            return true;
        }
    return false;
}

const char* CachePointName(CachePoint point) { return kPointNames[static_cast<int>(point)]; }

void TaggedObjectFinder::Cache(Engine& engine, CachePoint point) {
    auto& list = lists_[static_cast<std::size_t>(point)];
    list.clear();
    for (const std::string& tag : tags)
        for (GameObject* o : engine.FindGameObjectsWithTag(tag)) list.emplace_back(o);
    ++counts_[static_cast<std::size_t>(point)];
    // Set even when nothing was found, so an empty newer list hides an older full one.
    latest_ = static_cast<int>(point);
}

std::vector<GameObject*> TaggedObjectFinder::Objects(CachePoint point) const {
    std::vector<GameObject*> out;
    for (const Ref<GameObject>& r : lists_[static_cast<std::size_t>(point)])
        if (r && !r->destroying()) out.push_back(r.get());
    return out;
}

GameObject* TaggedObjectFinder::Nearest(const glm::vec3& from) const {
    if (latest_ < 0) return nullptr;
    GameObject* best = nullptr;
    float bestDistance = 0;
    for (GameObject* o : Objects(static_cast<CachePoint>(latest_))) {
        // Objects may have been switched off since caching, so activity is tested again here.
        if (!o->activeInHierarchy()) continue;
        const float d = glm::distance(o->transform().position(), from);
        // At equal distance the object listed first stays.
        if (!best || d < bestDistance) {
            best = o;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace vm
