// A prize-wheel entry, hidden on the oppo channels and shown on every other channel.
#pragma once

#include "bridge/ChannelObj.h"
#include "platform/core/Component.h"

namespace vm {

class AdShowTurn : public Component {
    VM_COMPONENT(AdShowTurn, Component)
public:
    static void Describe(TypeBuilder<AdShowTurn>& t);

    /// Whether prize-wheel entries show on `channel`: not on oppo, oppo_rpk or oppo_o_rpk.
    static bool ShowsOn(Channel channel);

    /// Activates or deactivates this entry's object ("Chenge" is the game's spelling).
    void ChengeShow(bool show);

protected:
    /// Asks for the channel configuration; the answer applies to every AdShowTurn of the scene,
    /// hidden ones included.
    void Start() override;

private:
    static void ApplyToAll(Engine& engine, const ChannelObj& channel);
};

}  // namespace vm
