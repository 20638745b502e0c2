// Images: the native size taken from the picture's rectangle, and the fill amount kept in 0..1
// however it is written.
#include "platform/ui/Image.h"

#include "platform/content/Content.h"
#include "platform/content/PlatformTypes.h"
#include "tests/platform/ui/UIScene.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace vm {
namespace {

// Builds a picture covering a whole texture of the given size, with four bytes per pixel all set
// to 255. The pixel content does not matter here, only the dimensions.
Picture PictureOf(int width, int height) {
    auto texture = std::make_shared<Texture>();
    texture->width = width;
    texture->height = height;
    texture->pixels.assign(static_cast<std::size_t>(width * height * 4), 255);
    texture->name = "test";
    return Picture::FromTexture(texture);
}

TEST(Image, SetNativeSizeTakesThePicturesPixelSizeAtItsAnchor) {
    struct Case {
        const char* name;
        Picture sprite;
        // Without one, the object starts as a plain object, and the test expects it to have a
        // RectTransform by the time the native size is set.
        bool withRect;
        glm::vec2 size;      // expected size delta
        bool anchorsJoined;  // anchorMax moved to anchorMin
    };
    Picture part = PictureOf(128, 64);
    // The size must come from this 30 x 20 part, not from the 128 x 64 texture around it.
    part.rect = {10, 10, 30, 20};
    const Case cases[] = {
        {"whole texture", PictureOf(64, 32), true, {64, 32}, true},
        {"part of a texture", part, true, {30, 20}, true},
        {"no RectTransform yet", PictureOf(16, 48), false, {16, 48}, true},
        {"known by name only", Picture::Named("Pictures/Coin"), true, {-10, -10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        test::SetScreen(engine, 1000, 500);
        GameObject& canvas = test::MakeCanvas(engine);
        GameObject* o = &engine.CreateObject("Icon", &canvas.transform());
        if (c.withRect)
            o = &test::MakeElement(canvas, "Icon", test::Stretch({0.2f, 0.2f}, {0.8f, 0.6f}, {-10, -10}))
                     .gameObject();
        auto* image = o->AddComponent<Image>();
        image->sprite = c.sprite;
        image->SetNativeSize();

        auto* rt = o->GetComponent<RectTransform>();
        ASSERT_TRUE(rt);
        // A picture known only by name has no size to apply, so the size delta of -10 and the
        // separate anchors must survive unchanged.
        EXPECT_EQ(rt->sizeDelta, c.size);
        EXPECT_EQ(rt->anchorMax == rt->anchorMin, c.anchorsJoined);
        if (c.anchorsJoined) {
            // With joined anchors the size delta is the whole size. Had they stayed at 0.2 and
            // 0.8, the anchor region would add 600 pixels to the width.
            EXPECT_FLOAT_EQ(rt->ScreenRect()->width, c.size.x);
            EXPECT_FLOAT_EQ(rt->ScreenRect()->height, c.size.y);
        } else {
            EXPECT_TRUE(engine.log().Contains("picture 'Pictures/Coin' has no pixel size yet"));
        }
    }
}

TEST(Image, FillAmountStaysBetweenZeroAndOne) {
    RegisterPlatformTypes();
    struct Case {
        nlohmann::json given;
        float shown;
    };
    // Numbers outside the range end at the nearer limit, and text that is not a number leaves the
    // image completely filled.
    const Case cases[] = {{0.3, 0.3f}, {1.7, 1}, {-0.2, 0}, {"half", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.dump());
        Engine engine;
        const nlohmann::json image = {{"type", "Image"}, {"fields", {{"fillAmount", c.given}}}};
        // The explicit array call keeps the single component a one-element list; braces around one
        // JSON value could be taken as a copy of it.
        const nlohmann::json icon = {{"name", "Icon"}, {"components", nlohmann::json::array({image})}};
        GameObject* o = engine.content().InstantiateJson(icon, nullptr, "test");
        ASSERT_TRUE(o);
        EXPECT_FLOAT_EQ(o->GetComponent<Image>()->fillAmount(), c.shown);
    }
    Image image;
    // NaN fails every ordered comparison, so a plain clamp would let it through; it has to end up
    // as 0.
    image.SetFillAmount(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(image.fillAmount(), 0);
}

}  // namespace
}  // namespace vm
