// The stand-alone wear switch: "CurrentWearNum" 0..3 shows that wear, anything else none.
#include "gameplay/cat/WearEquip.h"

#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <optional>

namespace vm {
namespace {

// An absent key and a stored 0 must differ: the first shows nothing, the second shows the first
// wear. Both 4 and -1 lie just outside the four entries.
TEST(WearEquip, ShowsTheWearTheKeyPicksOrNone) {
    struct Case {
        std::optional<int> stored;
        int shown;  // -1: none
    };
    const Case cases[] = {{std::nullopt, -1}, {0, 0}, {3, 3}, {4, -1}, {-1, -1}, {2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
        Engine engine;
        if (c.stored) engine.store().SetInt("CurrentWearNum", *c.stored);
        GameObject& cat = engine.CreateObject("Cat");
        std::vector<GameObject*> wears;
        for (int i = 0; i < 4; ++i)
            wears.push_back(&engine.CreateObject("Wear" + std::to_string(i), &cat.transform()));
        auto* equip = cat.AddComponent<WearEquip>();
        for (GameObject* w : wears) equip->wears.push_back(w);
        // The component reads the key once frames run, so the key and the list must be set before
        // this.
        engine.RunFrames(1);
        // When the expected index is -1 no i equals it, so all four wears must be inactive.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(wears[static_cast<std::size_t>(i)]->activeSelf(), i == c.shown) << i;
    }
}

// The number 2 is valid for a full list, but this one has a single entry. The wear is hidden and
// the log names the number.
TEST(WearEquip, ANumberBeyondItsListShowsNone) {
    Engine engine;
    engine.store().SetInt("CurrentWearNum", 2);
    GameObject& cat = engine.CreateObject("Cat");
    GameObject& only = engine.CreateObject("Wear0", &cat.transform());
    cat.AddComponent<WearEquip>()->wears = {&only};
    engine.RunFrames(1);
    EXPECT_FALSE(only.activeSelf());
    EXPECT_TRUE(engine.log().Contains("has no wear number 2"));
}

}  // namespace
}  // namespace vm
