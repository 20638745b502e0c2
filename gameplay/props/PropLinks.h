// How props reach the cat: the game mode, the controller of the object tagged "Player", the
// networked cat beside it in multiplayer, and one-shot sounds left behind where a prop broke.
#pragma once

#include "platform/audio/AudioClip.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string_view>

namespace vm {

class CatControl;
class Component;
class Engine;
class GameObject;
class NetworkedCatRewards;

/// The persistent int "single" is 1 (single player); anything else is multiplayer.
bool IsSinglePlayer(Engine& engine);
/// The cat controller on an active object tagged "Player", or null when the level has none.
CatControl* FindPlayerCat(Engine& engine);
/// The controller an object tagged "Player" belongs to (on it or an ancestor), or null.
CatControl* CatOf(GameObject& object);
/// The networked cat beside `cat`; null, with a log line, when the cat has none.
NetworkedCatRewards* NetworkedCatOf(CatControl& cat);
/// Plays `clip` once at `position` on an object of its own that outlives the prop that broke,
/// at the player's effect volume. Does nothing without a clip.
void PlayClipAt(Engine& engine, const std::shared_ptr<const AudioClip>& clip, const glm::vec3& position);

/// Sets the bool field `field` that `component`'s type binds for content, for links to components
/// known by type name only. False when the type binds no such bool field.
bool SetBoolField(Component& component, std::string_view field, bool value);

inline bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace vm
