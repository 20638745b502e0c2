/*
 * Rocks an ad button in a bare engine with game time stopped and samples its z angle on the way
 * up, at the top and back at rest.
 */
#include "bridge/ads/AdBtnAnime.h"

#include "platform/core/Engine.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

TEST(AdBtnAnime, SwingsToTwentyDegreesAndBackInRealTime) {
    Engine engine;
    GameObject& button = engine.CreateObject("AdButton");
    button.AddComponent<AdBtnAnime>();
    engine.time().timeScale = 0;  // a paused game still rocks its ad buttons
    // The swing covers 20 degrees per second: 10 after 0.5 s, 20 after 1 s and 0 again after 2 s.
    // The 1 degree tolerance absorbs frame steps.
    engine.RunFor(0.5f);
    EXPECT_NEAR(button.transform().localEulerAngles().z, 10.0f, 1.0f);
    engine.RunFor(0.5f);
    EXPECT_NEAR(button.transform().localEulerAngles().z, 20.0f, 1.0f);
    engine.RunFor(1.0f);
    EXPECT_NEAR(button.transform().localEulerAngles().z, 0.0f, 1.0f);
}

}  // namespace
}  // namespace vm
