/*
 * Awake stores 1 under kSingleKey and saves it, then switches the two linked objects.
 */
#include "shell/scenes/typhry.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/store/KeyValueStore.h"

#include <string>

namespace vm {

void typhry::Describe(TypeBuilder<typhry>& t) { t.field("obj", &typhry::obj); }

void typhry::Awake() {
    KeyValueStore& store = engine().store();
    store.SetInt(kSingleKey, 1);
    store.Save();
    log().Debug("单人>" + std::to_string(store.GetInt(kSingleKey)));
    // Covers both a list that is too short and an empty slot: with one linked object, obj[0] is
    // shown and index 1 only logs a warning.
    const auto show = [this](std::size_t i, bool active) {
        if (GameObject* o = i < obj.size() ? obj[i].get() : nullptr)
            o->SetActive(active);
        else
            log().Warning("typhry: obj[" + std::to_string(i) + "] is not set; nothing to " +
                          (active ? "show" : "hide"));
    };
    show(0, true);
    show(1, false);
}

}  // namespace vm
