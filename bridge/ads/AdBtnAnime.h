// The rocking of an ad button: it swings to 20 degrees and back for ever, in real time.
#pragma once

#include "platform/core/Component.h"

#include <glm/vec3.hpp>

namespace vm {

class AdBtnAnime : public Component {
    VM_COMPONENT(AdBtnAnime, Component)
public:
    static void Describe(TypeBuilder<AdBtnAnime>& t);

    /// Euler angles, degrees, the swing reaches before it turns back.
    static constexpr glm::vec3 kSwingDegrees{0, 0, 20};

    float fadeTime = 1.0f;  ///< seconds of one swing, real time (the time scale does not slow it)

protected:
    void Start() override;
};

}  // namespace vm
