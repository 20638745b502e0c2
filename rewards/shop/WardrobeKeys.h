// The store keys of the wardrobe: one ownership key per item and one selection key per kind. The
// shop owns them; the other reward panels grant items by writing the same keys.
#pragma once

#include <string>

namespace vm {

class KeyValueStore;

enum class WardrobeKind { Skin, Hat, Glasses, Wear };

/// What an ownership key holds.
enum WardrobeState : int { kItemLocked = 0, kItemOwned = 1, kItemInUse = 2 };

/// "Skin", "Hat", "Glasses" or "Wear": the part both keys of a kind share.
const char* WardrobeKindName(WardrobeKind kind);

/// "VelmoraItem" + kind + the id in decimal, for example "VelmoraItemHat3".
std::string OwnershipKey(WardrobeKind kind, int id);

/// "VelmoraCurrent" + kind + "Num", for example "VelmoraCurrentHatNum".
std::string SelectionKey(WardrobeKind kind);

/// A reward's grant of an item: it becomes owned, unless it is the one being worn, which stays in
/// use (marking it merely owned would leave the wardrobe showing nothing worn while the cat wears
/// it). Does not save.
void GrantWardrobeItem(KeyValueStore& store, WardrobeKind kind, int id);

}  // namespace vm
