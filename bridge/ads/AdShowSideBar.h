// An side-bar entry, shown only where the channel shows the side bar.
#pragma once

#include "bridge/ChannelObj.h"
#include "platform/core/Component.h"

namespace vm {

class AdShowSideBar : public Component {
    VM_COMPONENT(AdShowSideBar, Component)
public:
    static void Describe(TypeBuilder<AdShowSideBar>& t);

    /// Activates or deactivates this entry's object ("Chenge" is the game's spelling).
    void ChengeShow(bool show);

protected:
    /// Asks for the channel configuration; the answer applies to every AdShowSideBar of the scene,
    /// hidden ones included: visible iff showSideCard.
    void Start() override;

private:
    static void ApplyToAll(Engine& engine, const ChannelObj& channel);
};

}  // namespace vm
