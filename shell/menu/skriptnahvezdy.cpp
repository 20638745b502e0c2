// The stars of a level button, read once before the first frame.
#include "shell/menu/skriptnahvezdy.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/store/KeyValueStore.h"

#include <algorithm>

namespace vm {

void skriptnahvezdy::Describe(TypeBuilder<skriptnahvezdy>& t) { t.field("hvezdy", &skriptnahvezdy::hvezdy); }

void skriptnahvezdy::Start() {
    // Nothing in the game writes these keys, so the stars stay as the template has them unless the
    // store already holds a count.
    const int stars = engine().store().GetInt(kKeyPrefix + gameObject().name);
    if (stars <= 0) return;
    const std::size_t shown = std::min(static_cast<std::size_t>(std::min(stars, kMaxStars)), hvezdy.size());
    for (std::size_t i = 0; i < shown; ++i)
        if (GameObject* star = hvezdy[i].get()) star->SetActive(true);
}

}  // namespace vm
