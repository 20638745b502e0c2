// WearEquip's pick at start.
#include "gameplay/cat/WearEquip.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

namespace vm {

// Hides every linked wear at start, then shows the one whose index is stored under kKey.
void WearEquip::Describe(TypeBuilder<WearEquip>& t) { t.field("wears", &WearEquip::wears); }

void WearEquip::Start() {
    for (const Ref<GameObject>& wear : wears)
        if (wear) wear->SetActive(false);
    const int value = engine().store().GetInt(kKey, -1);
    // A missing key reads as -1 and leaves everything hidden, without a warning.
    if (value < 0 || value >= kChoices) return;
    if (value >= static_cast<int>(wears.size()) || !wears[value]) {
        log().Warning("WearEquip: '" + name() + "' has no wear number " + std::to_string(value));
        return;
    }
    wears[value]->SetActive(true);
}

}  // namespace vm
