// Game time of one engine: scaled and unscaled clocks, the fixed step and the time scale.
#pragma once

#include <cstdint>

namespace vm {

struct Time {
    float time = 0;                ///< scaled seconds since start
    float deltaTime = 0;           ///< scaled seconds of this frame
    float unscaledTime = 0;        ///< real seconds since start
    float unscaledDeltaTime = 0;   ///< real seconds of this frame
    float fixedDeltaTime = 0.02f;  ///< the fixed step, in scaled seconds
    float fixedTime = 0;           ///< scaled time of the latest fixed step
    float timeScale = 1;
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace vm
