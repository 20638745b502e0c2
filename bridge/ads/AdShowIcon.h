// An icon-ad entry, shown only where the channel shows icon ads.
#pragma once

#include "bridge/ChannelObj.h"
#include "platform/core/Component.h"

namespace vm {

class AdShowIcon : public Component {
    VM_COMPONENT(AdShowIcon, Component)
public:
    static void Describe(TypeBuilder<AdShowIcon>& t);

    /// Activates or deactivates this entry's object ("Chenge" is the game's spelling).
    void ChengeShow(bool show);

protected:
    /// Asks for the channel configuration; the answer applies to every AdShowIcon of the scene,
    /// hidden ones included: visible iff showAdIcon.
    void Start() override;

private:
    static void ApplyToAll(Engine& engine, const ChannelObj& channel);
};

}  // namespace vm
