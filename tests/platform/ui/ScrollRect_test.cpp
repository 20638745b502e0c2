// Scroll areas: the content placed by the normalized position, content that fits left alone, and
// dragging that scrolls.
#include "platform/ui/ScrollRect.h"

#include "tests/platform/ui/UIScene.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::Box;

/// A 300 x 200 view (screen 100..400 x 100..300) with a content as wide as the view and
/// `contentHeight` tall, hanging from the view's top edge.
struct ScrollScene {
    Engine engine;
    ScrollRect* scroll;
    RectTransform* content;

    explicit ScrollScene(float contentHeight) {
        test::SetScreen(engine, 1000, 500);
        GameObject& canvas = test::MakeCanvas(engine);
        GameObject& view = test::MakeImage(canvas, "Scroll", Box(100, 100, 300, 200));
        const test::RectDef hanging = test::Stretch({0, 1}, {1, 1}, {0, contentHeight}, {0.5f, 1});
        content = &test::MakeElement(view, "Content", hanging);
        content->gameObject().AddComponent<Text>();
        scroll = view.AddComponent<ScrollRect>();
        scroll->content = content;
    }
    float contentBottom() const { return content->ScreenRect()->y; }
};

TEST(ScrollRect, PlacesTheContentByTheNormalizedPosition) {
    struct Case {
        float contentHeight;
        float position;
        float bottom;  // content's lower edge on the screen
    };
    const Case cases[] = {
        {600, 1, -300},                     // top of the content at the top of the view
        {600, 0, 100},                      // bottom of the content at the bottom of the view
        {600, 0.5f, -100}, {600, 7, -300},  // clamped to 1
        {150, 0, 150},                      // fits: stays hanging from the top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.contentHeight << " at " << c.position);
        ScrollScene s(c.contentHeight);
        s.scroll->verticalNormalizedPosition = c.position;
        s.engine.RunFrames(1);  // the content follows at the end of the frame
        EXPECT_NEAR(s.contentBottom(), c.bottom, 1e-3f);
        EXPECT_NEAR(s.content->ScreenRect()->x, 100, 1e-3f);
    }
}

TEST(ScrollRect, DraggingScrollsTheContent) {
    ScrollScene s(600);
    s.scroll->verticalNormalizedPosition = 1;
    s.scroll->UpdateContentPosition();
    EventSystem& events = EventSystem::Of(s.engine);
    events.PointerDown({250, 150});
    events.PointerMove({250, 250});  // pull the content up by 100 of its 400 hidden
    EXPECT_FLOAT_EQ(s.scroll->verticalNormalizedPosition, 0.75f);
    EXPECT_NEAR(s.contentBottom(), -200, 1e-3f);
    events.PointerMove({250, 200});
    events.PointerUp({250, 200});
    EXPECT_FLOAT_EQ(s.scroll->verticalNormalizedPosition, 0.875f);
    EXPECT_NEAR(s.contentBottom(), -250, 1e-3f);
}

}  // namespace
}  // namespace vm
