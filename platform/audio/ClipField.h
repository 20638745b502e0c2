// Content binding of clip fields: a resource path string in content, loaded through the audio
// service of the engine that builds the content.
#pragma once

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

namespace vm {

template <>
struct FieldTraits<std::shared_ptr<const AudioClip>> {
    static bool Read(std::shared_ptr<const AudioClip>& f, const nlohmann::json& j, FieldContext& ctx) {
        if (j.is_null()) {
            f = nullptr;
            return true;
        }
        if (!j.is_string()) return false;
        f = ctx.LoadClip(j.get<std::string>());  // a miss is logged there and stays null
        return true;
    }
    static std::string Show(const std::shared_ptr<const AudioClip>& f) { return f ? f->name : "null"; }
};

}  // namespace vm
