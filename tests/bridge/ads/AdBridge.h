// Test helper of the advertising tests: an engine with the native receiver, the calls sent after
// it announced itself, and native answers delivered the way the phone delivers them.
#pragma once

#include "bridge/ClientIdeMessage.h"
#include "bridge/ads/AdShow.h"
#include "platform/core/Engine.h"
#include "shell/language/Language.h"

#include <string>
#include <utility>
#include <vector>

namespace vm::test {

using Call = std::pair<std::string, std::string>;
using Calls = std::vector<Call>;

struct AdBridge {
    Engine engine;
    ClientIdeMessage* receiver = nullptr;
    std::size_t callsBefore = 0;

    explicit AdBridge(Language language = Language::English) {
        AdShow::FollowLanguage(engine, [language] { return language == Language::Chinese; });
        receiver = engine.CreateObject(NativeHost::kReceiver).AddComponent<ClientIdeMessage>();
        engine.RunFrames(1);
        callsBefore = engine.native().Calls().size();
    }

    /// Calls sent since the last time this was asked, as (name, parameter).
    std::vector<Call> TakeCalls() {
        const auto& all = engine.native().Calls();
        std::vector<Call> out;
        for (std::size_t i = callsBefore; i < all.size(); ++i)
            out.emplace_back(all[i].name, all[i].parameter);
        callsBefore = all.size();
        return out;
    }

    /// Delivers one native answer between frames.
    void Answer(const std::string& method, const std::string& argument) {
        engine.native().Post(method, argument);
        engine.RunFrames(1);
    }
};

}  // namespace vm::test
