// GetMemory: the device's memory size reaches the store, saved, before the object's first frame.
#include "shell/progress/GetMemory.h"

#include "app/driver/GameSetup.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace vm {
namespace {

TEST(GetMemory, StoresTheMemorySizeInMegabytesBeforeTheFirstFrame) {
    struct Case {
        // The size is wider than the int the store holds. 1 << 40 does not fit and is stored as
        // INT_MAX; a plain cast could give 0 or a negative size.
        std::uint64_t megabytes;
        int stored;
    };
    const Case cases[] = {{3072, 3072}, {0, 0}, {std::uint64_t{1} << 40, INT_MAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.megabytes);
        Engine engine(EngineDef{.device = Device{.memoryMegabytes = c.megabytes}});
        engine.CreateObject("Memory").AddComponent<GetMemory>();
        // Adding the component writes nothing yet; the value appears in the course of the first
        // Step.
        EXPECT_FALSE(engine.store().HasKey("ram"));
        engine.Step(1.0f / 60.0f);
        // The fallback of -1 tells a stored 0 from a missing key.
        EXPECT_EQ(engine.store().GetInt("ram", -1), c.stored);
    }
}

TEST(GetMemory, TheFirstSceneRecordsItAtEveryStart) {
    RegisterGameTypes();
    Engine engine(EngineDef{.contentDir = VELMORA_SOURCE_DIR "/content",
                            .device = Device{.language = "en", .memoryMegabytes = 6144}});
    // No component is added by hand here, so the value can only come from what the scene itself
    // contains.
    engine.LoadScene(0);
    engine.RunFrames(2);
    // Scene 0 still has to be the active one after two frames, or a later scene might have
    // recorded the size.
    ASSERT_EQ(engine.activeScene().buildIndex, 0);
    EXPECT_EQ(engine.store().GetInt("ram", -1), 6144);
}

}  // namespace
}  // namespace vm
