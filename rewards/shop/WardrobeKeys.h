// The store keys of the wardrobe: one ownership key per item and one selection key per kind. The
// shop owns them; the other reward panels grant items by writing the same keys.
#pragma once

#include <string>

namespace vm {

enum class WardrobeKind { Skin, Hat, Glasses, Wear };

/// What an ownership key holds.
enum WardrobeState : int { kItemLocked = 0, kItemOwned = 1, kItemInUse = 2 };

/// "Skin", "Hat", "Glasses" or "Wear": the part both keys of a kind share.
const char* WardrobeKindName(WardrobeKind kind);

/// "VelmoraItem" + kind + the id in decimal, for example "VelmoraItemHat3".
std::string OwnershipKey(WardrobeKind kind, int id);

/// "VelmoraCurrent" + kind + "Num", for example "VelmoraCurrentHatNum".
std::string SelectionKey(WardrobeKind kind);

}  // namespace vm
