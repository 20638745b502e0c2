// The water tank ("vodní nádrž") of a printer or a water dispenser: a scratched printer smokes
// and turns burnt for 20 s; an opened dispenser leaks for 7 s and can no longer be reached.
#pragma once

#include "gameplay/cat/CatTargets.h"
#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace vm {

class MeshRenderer;

class vodaNadrz : public Component, public CatTankTarget {
    VM_COMPONENT(vodaNadrz, Component)
public:
    static void Describe(TypeBuilder<vodaNadrz>& t);
    /// The cat renames a printer it has scratched to this.
    static constexpr const char* kScratchedPrefix = "xx";
    static constexpr const char* kBurntPrinterName = "tiskarnaKonec";  ///< "printer's end"
    static constexpr float kPrinterSeconds = 20;
    static constexpr float kDispenserSeconds = 7;

    Ref<GameObject> partikly;  ///< "particles": the smoke or leak effect
    Material burnMat;
    Ref<MeshRenderer> bottle;  ///< the part that takes burnMat; empty: the object's own renderer

    /// "Function": the smoke (scratched printer) or leak (dispenser) effect.
    void funkce() override;
    /// "End": the effect stops.
    void konec();
};

}  // namespace vm
