// Channel-driven visibility of prize-wheel entries.
#include "bridge/ads/AdShowTurn.h"

#include "bridge/ClientIde.h"
#include "bridge/ClientIdeSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Weak.h"

namespace vm {

void AdShowTurn::Describe(TypeBuilder<AdShowTurn>& t) { t.op("ChengeShow", &AdShowTurn::ChengeShow); }

bool AdShowTurn::ShowsOn(Channel channel) {
    return channel != Channel::oppo && channel != Channel::oppo_rpk && channel != Channel::oppo_o_rpk;
}

// Every entry asks for itself, and each answer walks all entries, so several entries repeat the
// same result; it depends only on the channel, which makes the repeats harmless.
void AdShowTurn::Start() {
    ClientIdeSystem::Control(ClientIde::ChannelInfo, Weak(this, [](AdShowTurn& self, const ChannelObj& c) {
                                 ApplyToAll(self.engine(), c);
                             }));
}

void AdShowTurn::ApplyToAll(Engine& engine, const ChannelObj& channel) {
    // The argument true brings in inactive entries too; without it an entry hidden earlier could
    // not be switched back on here.
    for (AdShowTurn* entry : engine.FindObjectsOfType<AdShowTurn>(true))
        entry->ChengeShow(ShowsOn(channel.initChannel));
}

void AdShowTurn::ChengeShow(bool show) { gameObject().SetActive(show); }

}  // namespace vm
