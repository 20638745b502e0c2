// The phone's back key (Escape on the desktop) asks to leave the game: it opens the exit panel,
// or the native quit dialog where the channel has no exit entry. Sits on the persistent canvas,
// so it works on every screen that has panels.
#pragma once

#include "platform/core/Component.h"

namespace vm {

class BackKeyExit : public Component {
    VM_COMPONENT(BackKeyExit, Component)
public:
    static void Describe(TypeBuilder<BackKeyExit>& t);

    /// Opens the exit panel unless it is already up.
    void OnBack();

protected:
    void Update() override;
};

}  // namespace vm
