// Sliders: the value kept inside the limits and rounded when asked, listeners told of real changes
// only, fill and handle following the value in each direction, content values in any key order,
// and the pointer setting the value along the track.
#include "platform/ui/Slider.h"

#include "platform/content/Content.h"
#include "platform/content/PlatformTypes.h"
#include "tests/platform/ui/UIScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vm {
namespace {

using test::Box;

// Wires a slider to a fill, a handle and a listener that records each value it is told, so a test
// can compare both the state and the exact run of notifications. The listener captures the scene's
// address, so a scene must stay where it was built.
struct SliderScene {
    Engine engine;
    Slider* slider;
    RectTransform* fill;
    RectTransform* handle;
    std::vector<float> told;

    /// Track 100..500 x 100..120 on a 1000 x 500 screen; the fill and handle areas fill the track.
    SliderScene() {
        test::SetScreen(engine, 1000, 500);
        GameObject& canvas = test::MakeCanvas(engine);
        GameObject& track = test::MakeImage(canvas, "Bar", Box(100, 100, 400, 20));
        const test::RectDef whole = test::Fill();
        GameObject& fillArea = test::MakeElement(track, "FillArea", whole).gameObject();
        fill = &test::MakeElement(fillArea, "Fill", whole);
        GameObject& handleArea = test::MakeElement(track, "HandleArea", whole).gameObject();
        // The zero in sizeDelta leaves the height to the anchors: once the slider spreads them
        // 0..1 across the track, the handle is as tall as the track and 20 wide.
        handle = &test::MakeElement(handleArea, "Handle", {.sizeDelta = {20, 0}});
        slider = track.AddComponent<Slider>();
        slider->fillRect = fill;
        slider->handleRect = handle;
        // Added after the rects are wired, so `told` holds only what happens once the scene is
        // complete.
        slider->onValueChanged.AddListener([this](float v) { told.push_back(v); });
    }
};

// Each row gets its own scene: limits and rounding first, then the one SetValue under test. With
// limits 0..10 and whole numbers, 3.6 becomes 4 and is told; with 0..1, -1 is clamped to the 0
// already held and stays silent.
TEST(Slider, KeepsTheValueInsideTheLimitsAndTellsRealChanges) {
    // NaN compares false with everything, so a plain clamp could let it through; the row with
    // limits 2..5 expects it to end at the lower limit.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float min, max;
        bool whole;
        float set;
        float value;
        bool told;
    };
    const Case cases[] = {
        {0, 1, false, 0.5f, 0.5f, true},
        {0, 1, false, 2, 1, true},
        {0, 1, false, -1, 0, false},  // already 0: no change to tell
        {0, 10, true, 3.6f, 4, true},
        {0, 10, true, 3.4f, 3, true},
        {2, 5, false, nan, 2, false},
        {5, 2, false, 10, 5, true},  // limits given the wrong way round still bound the value
        {-4, -1, false, 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.min << ".." << c.max << (c.whole ? " whole" : "") << " set " << c.set);
        SliderScene s;
        s.slider->SetMinValue(c.min);
        s.slider->SetMaxValue(c.max);
        s.slider->SetWholeNumbers(c.whole);
        const float before = s.slider->value();
        // The setters above may already have told a change: a maximum of -1 pushes the starting 0
        // down to -1. Without the clear, that entry would be mixed with those of SetValue.
        s.told.clear();
        s.slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(s.slider->value(), c.value);
        // An exact comparison is fine here, since the expected values (halves and whole numbers)
        // have exact float forms. It also catches a value told twice.
        EXPECT_EQ(s.told, c.told ? std::vector<float>{c.value} : std::vector<float>{}) << "before " << before;
    }
}

// Raising the maximum to 10 leaves 0 alone and tells nothing. Then 8 is told, the maximum of 5
// cuts it to 5 and tells that, 2.4 goes in silently, and rounding turns it into 2, told again.
TEST(Slider, NewLimitsAndRoundingMoveTheValueAndTellIt) {
    SliderScene s;
    s.slider->SetMaxValue(10);
    s.slider->SetValue(8);
    s.slider->SetMaxValue(5);
    s.slider->SetValueWithoutNotify(2.4f);
    s.slider->SetWholeNumbers(true);
    EXPECT_EQ(s.told, (std::vector<float>{8, 5, 2}));
    // 2 on the range 0..5 is 2 / 5 = 0.4.
    EXPECT_FLOAT_EQ(s.slider->normalizedValue(), 0.4f);
}

// The value 1 of 0..4 is a quarter of the way. The forward directions put the fill at 0..0.25 of
// the axis and the handle at 0.25; the reversed ones mirror this to 0.75..1 and 0.75. Across the
// axis both keep 0..1.
TEST(Slider, FillAndHandleFollowTheValueInItsDirection) {
    using D = Slider::Direction;
    struct Case {
        D direction;
        glm::vec2 fillMin, fillMax;
        glm::vec2 handleMin, handleMax;
    };
    const Case cases[] = {
        {D::LeftToRight, {0, 0}, {0.25f, 1}, {0.25f, 0}, {0.25f, 1}},
        {D::RightToLeft, {0.75f, 0}, {1, 1}, {0.75f, 0}, {0.75f, 1}},
        {D::BottomToTop, {0, 0}, {1, 0.25f}, {0, 0.25f}, {1, 0.25f}},
        {D::TopToBottom, {0, 0.75f}, {1, 1}, {0, 0.75f}, {1, 0.75f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        SliderScene s;
        // The direction goes in before the value, so that the placement done by SetValue already
        // uses it.
        s.slider->direction = c.direction;
        s.slider->SetMaxValue(4);
        s.slider->SetValue(1);
        EXPECT_EQ(s.fill->anchorMin, c.fillMin);
        EXPECT_EQ(s.fill->anchorMax, c.fillMax);
        EXPECT_EQ(s.handle->anchorMin, c.handleMin);
        EXPECT_EQ(s.handle->anchorMax, c.handleMax);
    }
    // A filled image shows the value by its fill amount and keeps its whole rectangle.
    SliderScene s;
    auto* image = s.fill->gameObject().AddComponent<Image>();
    // The type has to be Filled before the value changes, because it decides whether the slider
    // drives the fill amount or the anchors.
    image->type = ImageType::Filled;
    s.slider->SetValue(0.3f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.3f);
    EXPECT_EQ(s.fill->anchorMax, glm::vec2(1, 1));
}

// The limits must hold for the final set of fields, not for those read so far: 5.6 checked against
// the default maximum of 1 would be lost, while here it rounds to 6 and fills (6 - 2) / (10 - 2) =
// 0.5.
TEST(Slider, ContentValuesLandInsideTheLimitsWhateverTheKeyOrder) {
    // InstantiateJson looks component types up by name, so they have to be registered before the
    // first object is built.
    RegisterPlatformTypes();
    struct Case {
        const char* fields;
        float value;
        float fillEnd;
    };
    const Case cases[] = {
        {R"({"value": 5.6, "minValue": 2, "maxValue": 10, "wholeNumbers": true, "fillRect": "Fill"})", 6,
         0.5f},
        {R"({"value": -3, "minValue": 2, "maxValue": 10, "fillRect": "Fill"})", 2, 0},
        {R"({"maxValue": 4, "value": 9, "fillRect": "Fill"})", 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        Engine engine;
        GameObject& canvas = test::MakeCanvas(engine);
        using Json = nlohmann::json;
        const Json component = {{"type", "Slider"}, {"fields", Json::parse(c.fields)}};
        // Json::array is spelled out because bare braces turn into an object when each element is
        // a pair that begins with a string.
        const Json fill = {{"name", "Fill"}, {"components", Json::array({Json{{"type", "RectTransform"}}})}};
        const Json bar = {
            {"name", "Bar"}, {"components", Json::array({component})}, {"children", Json::array({fill})}};
        GameObject* o = engine.content().InstantiateJson(bar, &canvas.transform(), "test");
        ASSERT_TRUE(o);
        auto* slider = o->GetComponent<Slider>();
        EXPECT_FLOAT_EQ(slider->value(), c.value);
        const auto* fillRect = o->transform().Find("Fill")->gameObject().GetComponent<RectTransform>();
        EXPECT_FLOAT_EQ(fillRect->anchorMax.x, c.fillEnd);
    }
}

// Screen x maps to the value over the track's 100..500: 400 gives (400 - 100) / 400 = 0.75 and 200
// gives 0.25. At 50 the result would be -0.125, which the limits hold at 0. Releasing at the same
// point tells nothing more.
TEST(Slider, ThePointerSetsTheValueAlongTheTrack) {
    SliderScene s;
    EventSystem& events = EventSystem::Of(s.engine);
    events.PointerDown({400, 110});
    EXPECT_FLOAT_EQ(s.slider->value(), 0.75f);
    events.PointerMove({200, 110});
    EXPECT_FLOAT_EQ(s.slider->value(), 0.25f);
    events.PointerMove({50, 110});  // past the start of the track
    events.PointerUp({50, 110});
    EXPECT_FLOAT_EQ(s.slider->value(), 0);
    EXPECT_EQ(s.told, (std::vector<float>{0.75f, 0.25f, 0}));

    // At this point the tap would set 0.75, so an unchanged 0 shows that the slider ignored it.
    s.slider->interactable = false;
    events.Tap({400, 110});
    EXPECT_FLOAT_EQ(s.slider->value(), 0);
}

}  // namespace
}  // namespace vm
