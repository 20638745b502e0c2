// The key format of the wardrobe.
#include "rewards/shop/WardrobeKeys.h"

#include "platform/store/KeyValueStore.h"

namespace vm {

// Spells the wardrobe's store keys from a kind's name and an item id, and raises an item to owned
// through the same spelling.
const char* WardrobeKindName(WardrobeKind kind) {
    switch (kind) {
        case WardrobeKind::Skin:
            return "Skin";
        case WardrobeKind::Hat:
            return "Hat";
        case WardrobeKind::Glasses:
            return "Glasses";
        case WardrobeKind::Wear:
            return "Wear";
    }
    // Reached only by a value outside the four enumerators, such as a cast integer, which then
    // shares the skin's keys.
    return "Skin";
}

std::string OwnershipKey(WardrobeKind kind, int id) {
    return std::string("VelmoraItem") + WardrobeKindName(kind) + std::to_string(id);
}

std::string SelectionKey(WardrobeKind kind) {
    return std::string("VelmoraCurrent") + WardrobeKindName(kind) + "Num";
}

void GrantWardrobeItem(KeyValueStore& store, WardrobeKind kind, int id) {
    const std::string key = OwnershipKey(kind, id);
    if (store.GetInt(key) != kItemInUse) store.SetInt(key, kItemOwned);
}

}  // namespace vm
