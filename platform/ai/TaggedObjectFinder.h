// The tagged-object finder of an NPC state machine: the scene objects carrying its tags, cached at
// three points of the machine's life (when it is created, when its state changes, every frame),
// each point with a list of its own, so that a state reads what was found without a scene search.
#pragma once

#include "platform/core/Object.h"

#include <glm/glm.hpp>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

class Engine;
class GameObject;

enum class CachePoint { Awake = 0, StateChange = 1, EveryFrame = 2 };

/// "Awake", "StateChange", "EveryFrame"; false for anything else.
bool CachePointFromName(std::string_view name, CachePoint& point);
const char* CachePointName(CachePoint point);

class TaggedObjectFinder {
public:
    std::vector<std::string> tags{"Player"};

    /// Finds the active objects carrying any of the tags and keeps them as `point`'s list.
    void Cache(Engine& engine, CachePoint point);
    /// The objects found at `point`, those destroyed since left out.
    std::vector<GameObject*> Objects(CachePoint point) const;
    /// The object of the most recently cached list nearest to `from`; null when none is alive.
    GameObject* Nearest(const glm::vec3& from) const;
    /// How many times `point` was cached.
    int cacheCount(CachePoint point) const { return counts_[static_cast<std::size_t>(point)]; }

private:
    std::array<std::vector<Ref<GameObject>>, 3> lists_{};
    std::array<int, 3> counts_{};
    int latest_ = -1;  // the point cached last
};

}  // namespace vm
