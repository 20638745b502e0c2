// The one rule both cats follow to show the wardrobe's choices, including a stored number that
// the model has no entry for (a shop and a scene layout out of step).
#include "shell/scenes/CosmeticSelection.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/KeyValueStore.h"

namespace vm::cosmetics {

// With three entries, selection 2 gives entry 2, while 3 or -1 logs a warning and gives entry 0.
std::optional<std::size_t> EntryFor(int selection, std::size_t count, std::string_view kind, Log& log) {
    // The empty list has to be handled first, because the fallback to entry 0 would index past its
    // end.
    if (count == 0) {
        log.Debug("Cosmetics: the cat has no " + std::string(kind) + " models; none is shown");
        return std::nullopt;
    }
    if (selection >= 0 && static_cast<std::size_t>(selection) < count)
        return static_cast<std::size_t>(selection);
    log.Warning("Cosmetics: no " + std::string(kind) + " model number " + std::to_string(selection) +
                " on this cat; entry 0 is shown");
    return 0;
}

int Selection(const KeyValueStore& store, const std::string& key) { return store.GetInt(key, 0); }

void HideAll(const std::vector<Ref<GameObject>>& list) {
    for (const Ref<GameObject>& entry : list)
        if (entry) entry->SetActive(false);
}

// Only switches an object on. The one shown before stays visible unless the caller runs HideAll
// first, as MenuScene does.
void ShowEntry(const std::vector<Ref<GameObject>>& list, int selection, std::string_view kind, Log& log) {
    const auto entry = EntryFor(selection, list.size(), kind, log);
    if (!entry) return;
    // A slot that exists but holds no object does not fall back to entry 0; the warning is logged
    // and this kind stays as it was.
    if (GameObject* object = list[*entry].get())
        object->SetActive(true);
    else
        log.Warning("Cosmetics: " + std::string(kind) + " entry " + std::to_string(*entry) +
                    " is not linked");
}

// Replaces the single material of the body, so unlike the object lists it needs no hiding step. An
// empty skin list leaves the current material in place.
void WearSkin(MeshRenderer* mesh, const std::vector<Material>& skins, int selection, Log& log) {
    if (!mesh) {
        log.Debug("Cosmetics: no body renderer to put the skin on");
        return;
    }
    if (const auto entry = EntryFor(selection, skins.size(), "skin", log)) mesh->material = skins[*entry];
}

}  // namespace vm::cosmetics
