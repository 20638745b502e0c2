// Channel-driven visibility of icon-ad entries.
#include "bridge/ads/AdShowIcon.h"

#include "bridge/ClientIde.h"
#include "bridge/ClientIdeSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Weak.h"

namespace vm {

void AdShowIcon::Describe(TypeBuilder<AdShowIcon>& t) { t.op("ChengeShow", &AdShowIcon::ChengeShow); }

void AdShowIcon::Start() {
    // Each entry that starts sends its own request, and each answer updates all entries, so
    // repeated answers just set the same state again.
    ClientIdeSystem::Control(ClientIde::ChannelInfo, Weak(this, [](AdShowIcon& self, const ChannelObj& c) {
                                 ApplyToAll(self.engine(), c);
                             }));
}

void AdShowIcon::ApplyToAll(Engine& engine, const ChannelObj& channel) {
    // The argument true includes inactive objects. Without it, an entry hidden by one answer could
    // not be shown again by a later one.
    for (AdShowIcon* entry : engine.FindObjectsOfType<AdShowIcon>(true))
        entry->ChengeShow(channel.showAdIcon);
}

void AdShowIcon::ChengeShow(bool show) { gameObject().SetActive(show); }

}  // namespace vm
