// Channel-driven visibility of side-bar entries.
#include "bridge/ads/AdShowSideBar.h"

#include "bridge/ClientIde.h"
#include "bridge/ClientIdeSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Weak.h"

namespace vm {

void AdShowSideBar::Describe(TypeBuilder<AdShowSideBar>& t) {
    t.op("ChengeShow", &AdShowSideBar::ChengeShow);
}

void AdShowSideBar::Start() {
    // The request is tied to this entry through Weak, but its answer is applied to every side-bar
    // entry, so one started entry is enough to update the others.
    ClientIdeSystem::Control(ClientIde::ChannelInfo, Weak(this, [](AdShowSideBar& self, const ChannelObj& c) {
                                 ApplyToAll(self.engine(), c);
                             }));
}

void AdShowSideBar::ApplyToAll(Engine& engine, const ChannelObj& channel) {
    // Inactive objects are searched too, because ChengeShow(false) deactivates the entry's whole
    // object and a later answer must still find it.
    for (AdShowSideBar* entry : engine.FindObjectsOfType<AdShowSideBar>(true))
        entry->ChengeShow(channel.showSideCard);
}

void AdShowSideBar::ChengeShow(bool show) { gameObject().SetActive(show); }

}  // namespace vm
