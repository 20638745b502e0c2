/*
 * Rewards the tagged player when something strikes this object hard enough. The hit is recorded
 * first, then the reward goes to the player's CatControl and, unless the stored "single" is 1,
 * also to its first live NetworkedCatRewards.
 */
#include "multiplayer/ui/ScoreObject.h"

#include "gameplay/cat/CatControl.h"
#include "gameplay/cat/NetworkedCatRewards.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/store/KeyValueStore.h"

#include <glm/geometric.hpp>

namespace vm {

void ScoreObject::Describe(TypeBuilder<ScoreObject>& t) {
    t.field("relativeVelocity", &ScoreObject::relativeVelocity).field("hits", &ScoreObject::hits);
}

void ScoreObject::OnCollisionEnter(const Collision& collision) {
    // A hit at exactly kMinSpeed doesn't count, and the negated form rejects a NaN speed too.
    if (!(glm::length(collision.relativeVelocity) > kMinSpeed)) return;
    relativeVelocity = collision.relativeVelocity;
    ++hits;
    if (GameObject* player = engine().FindWithTag("Player")) {
        if (auto* cat = player->GetComponent<CatControl>()) cat->odmena();
        // The controller's hook only logs; in a room the cat's networked half pays its player.
        if (engine().store().GetInt("single") != 1)
            for (const auto& c : player->components())
                if (auto* net = dynamic_cast<NetworkedCatRewards*>(c.get()); net && !c->destroying()) {
                    net->odmena();
                    break;
                }
    } else {
        log().Warning("ScoreObject: no object tagged Player to reward");
    }
    // Comes after the lookup by tag, since clearing it earlier would hide a striker that itself
    // carries the Player tag.
    if (collision.gameObject) collision.gameObject->tag = "Untagged";
}

}  // namespace vm
