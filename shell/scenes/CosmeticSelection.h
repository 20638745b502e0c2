// Putting the wardrobe's choices on a cat model: one object or material per kind, picked by the
// stored selection number. Shared by the menu cat and the level cat.
#pragma once

#include "platform/core/Object.h"
#include "platform/render/Material.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

class GameObject;
class KeyValueStore;
class Log;
class MeshRenderer;

namespace cosmetics {

/// The list entry a stored selection number shows: the number itself when the list has it, else
/// entry 0 (logged, naming `kind`); nothing for an empty list.
std::optional<std::size_t> EntryFor(int selection, std::size_t count, std::string_view kind, Log& log);

/// The stored selection of `key` (0 when absent).
int Selection(const KeyValueStore& store, const std::string& key);

/// Deactivates every object of `list` (empty slots are skipped).
void HideAll(const std::vector<Ref<GameObject>>& list);

/// Activates the entry of `list` that `selection` picks (see EntryFor).
void ShowEntry(const std::vector<Ref<GameObject>>& list, int selection, std::string_view kind, Log& log);

/// Gives `mesh` the material of `skins` that `selection` picks (see EntryFor).
void WearSkin(MeshRenderer* mesh, const std::vector<Material>& skins, int selection, Log& log);

}  // namespace cosmetics

}  // namespace vm
