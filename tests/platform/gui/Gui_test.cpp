// The immediate-mode GUI driven through real frames: clicks over two frames, which control a press
// reaches (depth, order, disabled ones), text field focus and typing, the per-pass command list and
// state, and the layout of areas, windows, rows and flexible space.
#include "platform/gui/Gui.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "tests/platform/gui/GuiProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vm {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

/// An engine on a 1000 x 500 screen, with the pointer fed in GUI (top-left) pixels.
class GuiTest : public ::testing::Test {
protected:
    // The height set here is the same 500 that Down and Up subtract from, so the two must change
    // together.
    GuiTest() {
        engine.screen().width = 1000;
        engine.screen().height = 500;
    }
    // Input counts y from the bottom of the screen and the GUI from the top, so y = 120 in a test
    // is fed in as 380.
    void Down(glm::vec2 at) { Input::Of(engine).MouseDown(0, {at.x, 500 - at.y}); }
    void Up(glm::vec2 at) { Input::Of(engine).MouseUp(0, {at.x, 500 - at.y}); }
    void Frame() { engine.Step(kFrame); }
    /// Presses at `down`, releases at `up` a frame later, and runs the frame that sees the release.
    void Click(glm::vec2 down, glm::vec2 up) {
        // The frame between press and release lets one GUI pass see the button held before another
        // sees it let go.
        Down(down);
        Frame();
        Up(up);
        Frame();
    }
    // Finds the first command with this text, or null when nothing drew it. The pointer leads into
    // the current command list, which each pass rebuilds, so look it up again after a Frame
    // instead of keeping it.
    const GuiCommand* Drawn(std::string_view text) const {
        for (const GuiCommand& c : Gui::Of(const_cast<Engine&>(engine)).commands())
            if (c.text == text) return &c;
        return nullptr;
    }

    Engine engine;
};

// Records the frame number of each click, which checks both how many clicks there were and when
// they came.
TEST_F(GuiTest, AButtonClicksOnTheFrameAPressThatBeganOnItIsReleasedInsideIt) {
    struct Case {
        const char* what;
        glm::vec2 down, up;
        int clicks;
    };
    // The button covers x 100 to 300 and y 100 to 150, so (150, 120) and (160, 125) are inside and
    // (400, 300) is outside.
    const Case cases[] = {
        {"released inside", {150, 120}, {160, 125}, 1},
        {"dragged off before release", {150, 120}, {400, 300}, 0},
        {"began outside, released inside", {400, 300}, {150, 120}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint64_t> clickedOn;
        bool held = false;
        test::GuiProbe& probe = test::MakeGuiProbe(engine, [&](Gui& gui) {
            if (gui.Button(GuiRect{100, 100, 200, 50}, "Go")) clickedOn.push_back(engine.time().frameCount);
        });
        Frame();  // drawn once before the press, as a player sees it first
        Down(c.down);
        Frame();
        // Sampled while the press is still down; after the release the control is no longer shown
        // as held.
        held = Drawn("Go")->on;
        Up(c.up);
        Frame();
        const std::uint64_t releaseFrame = engine.time().frameCount;
        // One more frame after the release would expose a click that is reported twice.
        Frame();
        ASSERT_EQ(static_cast<int>(clickedOn.size()), c.clicks);
        if (c.clicks) {
            EXPECT_EQ(clickedOn.front(), releaseFrame);
            EXPECT_TRUE(held);
        }
        // The draw callback refers to this iteration's locals, so the probe has to be gone before
        // they go out of scope. The frame also lets the next case start without this button.
        engine.Destroy(probe.gameObject());
        Frame();
    }
}

// The two buttons overlap, and the press at (200, 125) lies in both: the first spans 100 to 300 by
// 100 to 150, the second 150 to 350 by 110 to 160.
TEST_F(GuiTest, APressGoesToTheTopmostControlAndPaintingPutsItLast) {
    struct Case {
        const char* what;
        int firstDepth, secondDepth;
        bool secondEnabled;
        const char* clicked;  // "" for none
    };
    const Case cases[] = {
        {"equal depth: the later drawn is on top", 0, 0, true, "second"},
        {"lower depth is on top though drawn first", -2, 0, true, "first"},
        {"a disabled control on top takes the press and does nothing", 0, 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string clicked;
        test::GuiProbe& probe = test::MakeGuiProbe(engine, [&](Gui& gui) {
            // Depth and enabled apply to the controls drawn after they are set, so one pass can
            // give each button its own values.
            gui.depth = c.firstDepth;
            if (gui.Button(GuiRect{100, 100, 200, 50}, "first")) clicked += "first";
            gui.depth = c.secondDepth;
            gui.enabled = c.secondEnabled;
            // Text is appended instead of assigned, so a press that reached both buttons would
            // show up as "firstsecond".
            if (gui.Button(GuiRect{150, 110, 200, 50}, "second")) clicked += "second";
        });
        Frame();
        Click({200, 125}, {200, 125});
        EXPECT_EQ(clicked, c.clicked);
        const auto order = Gui::Of(engine).PaintOrder();
        ASSERT_EQ(order.size(), 2u);
        // With equal depths of 0 the comparison is false and the later drawn button is expected
        // last; with -2 against 0 it is true and the first one is.
        const bool firstOnTop = c.firstDepth < c.secondDepth;
        EXPECT_EQ(order.back()->text, firstOnTop ? "first" : "second") << "the top one is painted last";
        engine.Destroy(probe.gameObject());
        Frame();
    }
}

TEST_F(GuiTest, AWindowTakesPressesOnItsEmptyPartsAndTogglesFlipOnClick) {
    bool under = false, value = false;
    test::MakeGuiProbe(engine, [&](Gui& gui) {
        // This button fills the whole screen, so any press that falls through the window sets the
        // flag.
        if (gui.Button(GuiRect{0, 0, 1000, 500}, "behind")) under = true;
        gui.BeginWindow({100, 100, 300, 200}, "W");
        // The toggle keeps no value of its own: it is handed the current one and returns the next,
        // which has to be stored for the following pass.
        value = gui.Toggle(value, "sound");
        gui.EndWindow();
    });
    Frame();
    // The window spans 100 to 400 by 100 to 300, so this point is inside it but away from the
    // toggle near its top.
    Click({350, 250}, {350, 250});
    EXPECT_FALSE(under);
    const GuiCommand* toggle = Drawn("sound");
    ASSERT_NE(toggle, nullptr);
    // Copied out before clicking, because the frames run by Click replace the command that the
    // pointer refers to.
    const glm::vec2 at = toggle->rect.center();
    Click(at, at);
    EXPECT_TRUE(value);
    EXPECT_TRUE(Drawn("sound")->on);
    Click(at, at);
    EXPECT_FALSE(value);
    EXPECT_FALSE(under);
}

TEST_F(GuiTest, APressFollowsItsControlWhenAnotherIsDrawnAheadOfIt) {
    // A row appearing above the pressed button (a room list filling in) shifts the drawing order:
    // the press must stay with the button it began on, never pass to the one now first in order.
    struct Case {
        const char* what;
        bool layout;          // laid out: the new row also pushes the button from under the finger
        const char* clicked;  // on the release at the press's spot
    };
    // With fixed rectangles the button stays under the finger and the release still clicks it. In
    // a layout the new row pushes it down, so the release at the old spot lands off it and nothing
    // is clicked.
    const Case cases[] = {{"fixed rectangles", false, "create "}, {"a layout", true, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool rowShown = false;
        std::string clicked;
        auto& probe = test::MakeGuiProbe(engine, [&](Gui& gui) {
            if (c.layout) {
                gui.BeginArea({0, 0, 400, 400});
                // Drawing the row moves CREATE ROOM from second to third and puts MAIN MENU
                // second. A press remembered by position alone would therefore pass to MAIN MENU,
                // which is why that button is checked below.
                if (rowShown && gui.Button("JOIN ROOM")) clicked += "join ";
                if (gui.Button("MAIN MENU")) clicked += "menu ";
                if (gui.Button("CREATE ROOM")) clicked += "create ";
                gui.EndArea();
            } else {
                if (rowShown && gui.Button(GuiRect{0, 0, 100, 30}, "JOIN ROOM")) clicked += "join ";
                if (gui.Button(GuiRect{0, 100, 100, 30}, "MAIN MENU")) clicked += "menu ";
                if (gui.Button(GuiRect{0, 200, 100, 30}, "CREATE ROOM")) clicked += "create ";
            }
        });
        Frame();
        const glm::vec2 at = Drawn("CREATE ROOM")->rect.center();
        Down(at);
        Frame();
        rowShown = true;
        Frame();
        EXPECT_FALSE(Drawn("MAIN MENU")->on) << "the press is not shown on another button";
        Frame();  // the pass that drew the row found the pressed button again
        EXPECT_FALSE(Drawn("MAIN MENU")->on);
        EXPECT_EQ(Drawn("CREATE ROOM")->on, !c.layout);
        Up(at);
        Frame();
        EXPECT_EQ(clicked, c.clicked);
        clicked.clear();
        // The layout may have moved the button, so its place is read again. The fresh click shows
        // that the earlier press left nothing behind that blocks a new one.
        const glm::vec2 now = Drawn("CREATE ROOM")->rect.center();
        Click(now, now);
        EXPECT_EQ(clicked, "create ");
        engine.Destroy(probe.gameObject());
        Frame();
    }
}

TEST_F(GuiTest, ATextFieldTakesTypingOnlyWhileFocusedAndStopsAtItsLength) {
    std::string name = "ab";
    test::MakeGuiProbe(engine, [&](Gui& gui) {
        // The name goes to the next control drawn, so this call has to come directly before the
        // text field.
        gui.SetNextControlName("Name");
        name = gui.TextField(GuiRect{100, 100, 200, 30}, name, 5);
        gui.Button(GuiRect{100, 300, 100, 30}, "elsewhere");
    });
    Input& input = Input::Of(engine);
    Frame();
    // Text typed without focus is dropped, not saved up: the later result is "abc" with no trace
    // of "zz".
    input.TextInput("zz");
    Frame();
    EXPECT_EQ(name, "ab") << "not focused yet";

    Click({150, 115}, {150, 115});
    EXPECT_EQ(Gui::Of(engine).nameOfFocusedControl(), "Name");
    input.TextInput("c\x01");  // a control character is not text
    Frame();
    EXPECT_EQ(name, "abc");
    input.KeyDown(KeyCode::Backspace);
    Frame();
    // Releasing the key lets a later KeyDown count as a new press.
    input.KeyUp(KeyCode::Backspace);
    EXPECT_EQ(name, "ab");
    // Three of the five characters fit after "ab", so "yz" is cut off. The result takes 8 bytes in
    // UTF-8, which shows that the limit counts characters.
    input.TextInput("é金xyz");
    Frame();
    EXPECT_EQ(name, "abé金x") << "five characters, however many bytes";

    Click({150, 315}, {150, 315});
    EXPECT_EQ(Gui::Of(engine).nameOfFocusedControl(), "");
    input.KeyDown(KeyCode::Backspace);
    Frame();
    EXPECT_EQ(name, "abé金x") << "a press elsewhere took the focus away";
    input.KeyUp(KeyCode::Backspace);

    // Focus is requested from outside the GUI pass, and a frame runs before any typing so that the
    // pass can meet the named field.
    Gui::Of(engine).FocusControl("Name");
    Frame();
    input.TextInput("q");
    Frame();
    EXPECT_EQ(name, "abé金x") << "full";
    input.KeyDown(KeyCode::Backspace);
    Frame();
    EXPECT_EQ(name, "abé金") << "focused by name, a backspace erases one whole character";
}

TEST_F(GuiTest, EachPassStartsWithAnEmptyListAndFreshState) {
    bool show = true;
    glm::vec4 seen{0.0f};
    // Starts at 7, which is neither the default 0 nor the 3 set during the pass, so the final 0
    // must have been read from the GUI. The colour starts at zero for the same reason.
    int seenDepth = 7;
    test::MakeGuiProbe(engine, [&](Gui& gui) {
        seen = gui.color;
        seenDepth = gui.depth;
        if (!show) return;
        gui.color = {0, 1, 0, 1};
        gui.depth = 3;
        gui.Label(GuiRect{10, 10, 100, 20}, "hello");
    });
    Frame();
    ASSERT_EQ(Gui::Of(engine).commands().size(), 1u);
    EXPECT_EQ(Gui::Of(engine).commands()[0].color, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(Gui::Of(engine).commands()[0].depth, 3);
    // The callback still reads the state but draws nothing, so the second pass shows whether the
    // green colour and depth 3 leaked over from the first.
    show = false;
    Frame();
    EXPECT_TRUE(Gui::Of(engine).commands().empty());
    EXPECT_EQ(seen, glm::vec4(1, 1, 1, 1));
    EXPECT_EQ(seenDepth, 0);
}

TEST_F(GuiTest, ANoLongerDrawnListIsClearedEvenWhenNothingDrawsAnyMore) {
    test::GuiProbe& probe = test::MakeGuiProbe(engine, [](Gui& gui) { gui.Box(GuiRect{0, 0, 50, 50}, "x"); });
    Frame();
    EXPECT_EQ(Gui::Of(engine).commands().size(), 1u);
    // Removes the only probe, so no later pass has a callback that could replace the old list.
    engine.Destroy(probe.gameObject());
    Frame();
    Frame();
    EXPECT_TRUE(Gui::Of(engine).commands().empty());
}

TEST_F(GuiTest, LayoutStacksRowsAndSharesTheRoomLeftAmongFlexibleSpaces) {
    GuiStyle plain;
    bool rightClicked = false;
    test::MakeGuiProbe(engine, [&](Gui& gui) {
        // The area ends at x = 590 and y = 380. The style is passed by address and used in every
        // pass, so it has to outlive the frames.
        gui.BeginArea({100, 50, 490, 330}, &plain);
        gui.Space(10);
        gui.Label("title", {.height = 20});
        // Takes the height left over: 330 - 10 - 20 - 25 = 275, which puts the row at y = 50 + 10
        // + 20 + 275 = 355.
        gui.FlexibleSpace();
        gui.BeginHorizontal();
        gui.Button("left", {.width = 130, .height = 25});
        // Takes the width left over: 490 - 130 - 130 = 230, so the right button starts at 100 +
        // 130 + 230 = 460.
        gui.FlexibleSpace();
        if (gui.Button("right", {.width = 130, .height = 25})) rightClicked = true;
        gui.EndHorizontal();
        gui.EndArea();
        gui.Label(GuiRect{5, 5, 10, 10}, "outside");
    });
    Frame();
    const struct {
        const char* text;
        GuiRect rect;
    } expected[] = {
        {"title", {100, 60, 490, 20}},               // under the space, as wide as the area
        {"left", {100, 355, 130, 25}},               // pushed to the bottom by the flexible space
        {"right", {100 + 490 - 130, 355, 130, 25}},  // pushed to the right
        {"outside", {5, 5, 10, 10}},                 // after the area: screen pixels again
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.text);
        const GuiCommand* c = Drawn(e.text);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->rect, e.rect);
    }
    // A press where the laid-out button ended up reaches it.
    Click({500, 365}, {500, 365});
    EXPECT_TRUE(rightClicked);
}

TEST_F(GuiTest, AScrollViewClipsItsContentAndADragScrollsItWithinTheContent) {
    glm::vec2 scroll{0, 0};
    int clicks = 0;
    test::MakeGuiProbe(engine, [&](Gui& gui) {
        gui.BeginArea({0, 0, 300, 200});
        // The offset belongs to the caller: it is passed in and the returned value stored,
        // otherwise a drag would be lost with the next pass.
        scroll = gui.BeginScrollView(scroll, {.width = 200, .height = 100});
        for (int i = 0; i < 10; ++i)
            if (gui.Button("row " + std::to_string(i), {.height = 30})) ++clicks;
        gui.EndScrollView();
        gui.EndArea();
    });
    Frame();
    const GuiCommand* last = Drawn("row 9");
    ASSERT_NE(last, nullptr);
    // Ten rows of 30 make 300 pixels of content, and row 9 starts at 9 x 30 = 270. It is still
    // listed though it lies below the 100-pixel view; the clip rectangle is what hides it.
    EXPECT_EQ(last->rect.y, 270);
    EXPECT_EQ(last->clip, (GuiRect{0, 0, 200 - Gui::kScrollBarWidth, 100}));
    // Drag up by 500 pixels: the view stops at the end of its 300 pixels of content.
    Down({50, 80});
    Frame();
    for (int y = 60; y >= -420; y -= 20) {
        // The mouse has a finger id of its own, so moving that finger continues the press begun by
        // MouseDown.
        Input::Of(engine).TouchMove(Input::kMouseFinger, {50, 500 - static_cast<float>(y)});
        Frame();
    }
    Up({50, -420});
    Frame();
    Frame();
    // The end of the scroll is content minus view, 300 - 100 = 200, however far the pointer went;
    // row 9 is then drawn at 270 - 200 = 70.
    EXPECT_EQ(scroll.y, 200);
    EXPECT_EQ(clicks, 0) << "a drag is no click";
    EXPECT_EQ(Drawn("row 9")->rect.y, 70);
}

}  // namespace
}  // namespace vm
