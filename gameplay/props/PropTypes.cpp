/*
 * Hands the prop component types to the type registry in a single call.
 */
#include "gameplay/props/PropTypes.h"

#include "gameplay/props/BallTrigger.h"
#include "gameplay/props/BurnEffect.h"
#include "gameplay/props/Destructible.h"
#include "gameplay/props/PavoukLife.h"
#include "gameplay/props/Spadnutinazem.h"
#include "gameplay/props/balonekBum.h"
#include "gameplay/props/horeni2.h"
#include "gameplay/props/padajiciCedule.h"
#include "gameplay/props/pohyblivyObjekty.h"
#include "gameplay/props/rozbitaTV.h"
#include "gameplay/props/vodaNadrz.h"
#include "platform/core/Fields.h"

namespace vm {

// A new prop type needs both its include above and an entry here; one header may supply several
// types, as Destructible.h does with FracturedPieces.
void RegisterPropTypes() {
    RegisterTypes<Destructible, FracturedPieces, balonekBum, horeni2, BurnEffect, vodaNadrz, voda, micTrigger,
                  rozbitaTV, padajiciCedule, pohyblivyObjekty, Spadnutinazem, PavoukLife>();
}

}  // namespace vm
