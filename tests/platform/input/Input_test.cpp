// Device input as a component sees it during a frame: key edges that last one frame, axes that
// follow the keys with their sensitivity and gravity, touch phases (including a tap shorter than a
// frame), the mouse as touch 0 and touches driving the UI pointer.
#include "platform/input/Input.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "tests/platform/ui/UIScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace vm {
namespace {

// Feeds Input the events a host would send and checks what a component reads back in its Update.
// Events go in between engine steps; InputScene::Frame then runs one step with a reader installed
// in the probe and returns what it saw, so a single expectation describes a single frame. Edges
// and Phases flatten key and touch state into short strings, which lets a whole frame be compared
// at once. Calling Frame always consumes a frame, so the number and order of the reads matter as
// much as the events.
constexpr float kFrame = 0.1f;

/// Runs `look` in its Update, where the game reads input.
class InputProbe : public Component {
    VM_COMPONENT(InputProbe, Component)
public:
    std::function<void(Input&)> look;

protected:
    void Update() override {
        // Some tests step the engine with no reader installed, and calling an empty std::function
        // would throw.
        if (look) look(Input::Of(engine()));
    }
};

// Members initialise in declaration order: the engine has to come first because both the input
// reference and the probe are obtained from it.
struct InputScene {
    Engine engine;
    Input& input = Input::Of(engine);
    InputProbe* probe = engine.CreateObject("Probe").AddComponent<InputProbe>();

    /// Runs one frame and returns what `read` saw in it.
    template <class T>
    T Frame(std::function<T(Input&)> read) {
        // T must be default constructible. If the probe's Update did not run, the caller would get
        // this value-initialised result, such as an empty string, 0 or false.
        T seen{};
        // The lambda refers to locals of this call, so it is removed again after the step; left in
        // place, a later plain Step would write through dangling references.
        probe->look = [&](Input& in) { seen = read(in); };
        engine.Step(kFrame);
        probe->look = nullptr;
        return seen;
    }
};

// The held state comes first and the edges after it, so a key tapped between two frames reads "-
// down up": not held any more, yet both edges are visible.
std::string Edges(Input& in, KeyCode k) {
    return std::string(in.GetKey(k) ? "held" : "-") + (in.GetKeyDown(k) ? " down" : "") +
           (in.GetKeyUp(k) ? " up" : "");
}

TEST(Input, KeyEdgesLastTheFrameAfterTheEvent) {
    struct Case {
        const char* what;
        std::function<void(Input&)> feed;
        std::vector<std::string> frames;  // what the next frames see
    };
    const Case cases[] = {
        {"press", [](Input& in) { in.KeyDown(KeyCode::Space); }, {"held down", "held", "held"}},
        {"press and release between two frames",
         [](Input& in) {
             in.KeyDown(KeyCode::Space);
             in.KeyUp(KeyCode::Space);
         },
         {"- down up", "-"}},
        {"a repeated press while held",
         [](Input& in) {
             in.KeyDown(KeyCode::Space);
             in.KeyDown(KeyCode::Space);
         },
         {"held down", "held"}},
        {"a release of a key never pressed", [](Input& in) { in.KeyUp(KeyCode::Space); }, {"-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputScene s;
        // Finishes one frame before feeding, so that the events arrive between two frames instead
        // of ahead of the first one.
        s.engine.Step(kFrame);
        c.feed(s.input);
        // One engine step is run for each expected string; the later strings prove that the edges
        // have expired.
        for (const std::string& expected : c.frames)
            EXPECT_EQ(s.Frame<std::string>([](Input& in) { return Edges(in, KeyCode::Space); }), expected);
    }

    // SetKey takes the state instead of an event. The press edge is used up by the plain Step, so
    // the frame after the release shows "- up" without "down".
    InputScene s;
    s.input.SetKey(KeyCode::W, true);
    s.engine.Step(kFrame);
    s.input.SetKey(KeyCode::W, false);
    EXPECT_EQ(s.Frame<std::string>([](Input& in) { return Edges(in, KeyCode::W); }), "- up");
    EXPECT_EQ(s.Frame<std::string>([](Input& in) { return Edges(in, KeyCode::W); }), "-");
}

TEST(Input, AHostThatStartsEachFrameSeesEachEdgeOnce) {
    InputScene s;
    std::vector<std::string> seen;
    // Installed directly and not through Frame, which would clear the reader after one step; here
    // it has to record three frames in a row.
    s.probe->look = [&](Input& in) { seen.push_back(Edges(in, KeyCode::E)); };
    for (int frame = 0; frame < 3; ++frame) {
        // BeginFrame has to come before the frame's events. Called after KeyDown it would end the
        // press edge, as the idle engine below shows.
        s.input.BeginFrame();
        if (frame == 0) s.input.KeyDown(KeyCode::E);
        s.engine.Step(kFrame);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"held down", "held", "held"}));

    // Without frames of the engine in between, BeginFrame alone ends the previous input frame.
    Engine idle;
    Input& loose = Input::Of(idle);
    loose.KeyDown(KeyCode::E);
    EXPECT_TRUE(loose.GetKeyDown(KeyCode::E));
    loose.BeginFrame();
    EXPECT_FALSE(loose.GetKeyDown(KeyCode::E));
    EXPECT_TRUE(loose.GetKey(KeyCode::E));
}

// The cases fix that letter case and the space inside a name do not matter ("left shift" and
// "LeftShift"), that short forms such as "up" and "enter" work, and that a digit means the Alpha
// key.
TEST(Input, KeysByName) {
    struct Case {
        const char* name;
        KeyCode key;
    };
    const Case cases[] = {{"w", KeyCode::W},
                          {"W", KeyCode::W},
                          {"space", KeyCode::Space},
                          {"left shift", KeyCode::LeftShift},
                          {"LeftShift", KeyCode::LeftShift},
                          {"up", KeyCode::UpArrow},
                          {"Up Arrow", KeyCode::UpArrow},
                          {"1", KeyCode::Alpha1},
                          {"enter", KeyCode::Return},
                          {"Escape", KeyCode::Escape}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyFromName(c.name), c.key);
    }
    EXPECT_EQ(KeyFromName("warp"), std::nullopt);

    InputScene s;
    s.input.KeyDown(KeyCode::LeftShift);
    // An unknown name reads as not held. It is asked for in two separate frames but logged once,
    // so code that polls a misspelt key does not flood the log.
    EXPECT_TRUE(s.Frame<bool>([](Input& in) { return in.GetKey("left shift") && !in.GetKey("warp"); }));
    s.Frame<bool>([](Input& in) { return in.GetKey("warp"); });
    EXPECT_EQ(s.engine.log().Count("no key named 'warp'"), 1u);
}

TEST(Input, AxesFollowTheKeysWithSensitivityAndGravity) {
    InputScene s;
    s.engine.Step(kFrame);
    // Both values are read in the same frame, because each call steps the engine and so moves the
    // smoothed axis on by up to 0.3.
    const auto horizontal = [&s] {
        return s.Frame<std::pair<float, float>>([](Input& in) {
            return std::pair{in.GetAxis("Horizontal"), in.GetAxisRaw("Horizontal")};
        });
    };
    s.input.KeyDown(KeyCode::D);
    auto [value, raw] = horizontal();
    EXPECT_NEAR(value, 0.3f, 1e-4f) << "3 per second for 0.1 s";
    EXPECT_EQ(raw, 1);
    // Unclamped, six frames would reach 6 x 0.3 = 1.8. The exact comparison needs the axis to land
    // on 1 itself.
    for (int i = 0; i < 5; ++i) std::tie(value, raw) = horizontal();
    EXPECT_EQ(value, 1) << "held long enough, the axis stops at 1";

    s.input.KeyDown(KeyCode::LeftArrow);
    std::tie(value, raw) = horizontal();
    EXPECT_EQ(raw, 0) << "both directions cancel";
    EXPECT_NEAR(value, 0.7f, 1e-4f) << "and gravity pulls back";

    // The axis stands at 0.7 here. Moving on from there would give 0.4; snapping to 0 first gives
    // 0 - 0.3 = -0.3.
    s.input.KeyUp(KeyCode::D);
    std::tie(value, raw) = horizontal();
    EXPECT_EQ(raw, -1);
    EXPECT_NEAR(value, -0.3f, 1e-4f) << "turning snaps through 0";

    s.input.KeyUp(KeyCode::LeftArrow);
    // Gravity takes back 0.3 a frame, so -0.3 is used up at once and the second frame checks that
    // the axis rests at exactly 0 without overshooting.
    for (int i = 0; i < 2; ++i) std::tie(value, raw) = horizontal();
    EXPECT_EQ(value, 0);

    // Vertical runs on W / S and the arrows, with a paused game too (real time).
    s.engine.time().timeScale = 0;
    s.input.KeyDown(KeyCode::W);
    EXPECT_NEAR(s.Frame<float>([](Input& in) { return in.GetAxis("Vertical"); }), 0.3f, 1e-4f);
    EXPECT_EQ(s.Frame<float>([](Input& in) { return in.GetAxis("Jump"); }), 0);
    EXPECT_TRUE(s.engine.log().Contains("no axis named 'Jump'"));
}

std::string Phases(Input& in) {
    std::string out;
    for (const Touch& t : in.touches()) {
        // Indexed by the numeric value of the phase, so the names must stay in the order of the
        // enumerators, and a phase added after the last one needs a name here.
        static const char* kNames[] = {"began", "moved", "stationary", "ended", "canceled"};
        out += std::to_string(t.fingerId) + ":" + kNames[static_cast<int>(t.phase)] + " ";
    }
    return out;
}

TEST(Input, TouchPhasesFromDownToUp) {
    InputScene s;
    const auto frame = [&s] { return s.Frame<std::string>(Phases); };
    s.input.TouchDown(3, {10, 10});
    EXPECT_EQ(frame(), "3:began ");
    EXPECT_EQ(frame(), "3:stationary ");
    s.input.TouchMove(3, {14, 13});
    // The move from x = 10 to x = 14 gives a delta of 4. This read uses up the frame of the move,
    // which is why the next one is stationary.
    EXPECT_EQ(s.Frame<float>([](Input& in) { return in.GetTouch(0).deltaPosition.x; }), 4);
    EXPECT_EQ(frame(), "3:stationary ");
    s.input.TouchDown(4, {50, 50});
    // Finger 4 lands before finger 3 lifts; both show in one frame, and the older touch keeps its
    // place at the front.
    s.input.TouchUp(3, {15, 13});
    EXPECT_EQ(frame(), "3:ended 4:began ");
    s.input.TouchCancel(4);
    EXPECT_EQ(frame(), "4:canceled ");
    EXPECT_EQ(frame(), "");

    // A tap shorter than a frame is seen to begin, then to end.
    s.input.TouchDown(5, {20, 20});
    s.input.TouchMove(5, {21, 20});
    s.input.TouchUp(5, {22, 20});
    EXPECT_EQ(frame(), "5:began ");
    // The end is held back to the second frame and carries the last position, 22, not the 20 where
    // the tap began.
    EXPECT_EQ(s.Frame<float>([](Input& in) { return in.GetTouch(0).position.x; }), 22);
    EXPECT_EQ(frame(), "");
}

TEST(Input, TheLeftMouseButtonIsTouchZero) {
    InputScene s;
    s.input.MouseMove({5, 5});
    s.input.MouseDown(0, {30, 40});
    EXPECT_EQ(s.Frame<std::string>(Phases), "0:began ");
    s.input.MouseMove({35, 40});
    EXPECT_TRUE(s.Frame<bool>([](Input& in) {
        return in.GetMouseButton(0) && in.touchCount() == 1 && in.GetTouch(0).position.x == 35;
    }));
    // The right button goes down in the frame in which the left one lifts, so the string shows
    // both button edges beside the ending touch.
    s.input.MouseDown(1, {35, 40});
    s.input.MouseUp(0, {36, 40});
    EXPECT_EQ(s.Frame<std::string>([](Input& in) {
        return Phases(in) + (in.GetMouseButtonUp(0) ? "up0 " : "") +
               (in.GetMouseButtonDown(1) ? "down1" : "");
    }),
              "0:ended up0 down1");
    EXPECT_EQ(s.Frame<std::string>(Phases), "") << "the right button is not a touch";
}

TEST(Input, TheFirstFingerDrivesTheUIPointer) {
    InputScene s;
    test::SetScreen(s.engine, 400, 300);
    GameObject& canvas = test::MakeCanvas(s.engine);
    // The button covers 100..200 x 100..150, so (150, 125) is its centre and (350, 250) lies well
    // outside.
    GameObject& button = test::MakeImage(canvas, "Play", test::Box(100, 100, 100, 50));
    int clicks = 0;
    button.AddComponent<Button>()->onClick.AddListener([&clicks] { ++clicks; });

    s.input.TouchDown(1, {150, 125});
    s.input.TouchDown(2, {10, 10});  // a second finger elsewhere leaves the pointer alone
    s.input.TouchUp(2, {10, 10});
    EXPECT_EQ(s.input.pointerFinger(), 1);
    s.input.TouchUp(1, {150, 125});
    // No engine step has run since the touch: the pointer is driven from within the touch calls
    // themselves.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(s.input.pointerFinger(), -1);

    s.input.TouchDown(1, {150, 125});
    s.input.TouchMove(1, {350, 250});
    s.input.TouchUp(1, {350, 250});
    EXPECT_EQ(clicks, 1) << "released off the button";

    // Repeats the tap that clicked at the start; with the flag off the count stays at 1.
    s.input.drivesPointer = false;
    s.input.TouchDown(1, {150, 125});
    s.input.TouchUp(1, {150, 125});
    EXPECT_EQ(clicks, 1);
}

TEST(Input, ReleaseAllEndsEveryKeyTouchAndButton) {
    InputScene s;
    s.input.KeyDown(KeyCode::A);
    s.input.TouchDown(7, {1, 1});
    s.input.MouseDown(0, {2, 2});
    // Uses up the frame of the press, so what follows shows only the release. The finger's touch
    // is canceled, whereas the mouse's touch ends normally.
    s.engine.Step(kFrame);
    s.input.ReleaseAll();
    EXPECT_EQ(s.Frame<std::string>([](Input& in) {
        return Phases(in) + Edges(in, KeyCode::A) + (in.GetMouseButton(0) ? " mouse" : "");
    }),
              "7:canceled 0:ended - up");
}

TEST(Input, MouseAxesAreThisFramesMovementAndWheel) {
    InputScene s;
    using Read = std::tuple<float, float, float>;
    const auto read = [](Input& in) {
        return Read{in.GetAxis("Mouse X"), in.GetAxisRaw("Mouse Y"), in.GetAxis("Mouse ScrollWheel")};
    };
    s.input.MouseMove({100, 100});  // where the mouse is: no movement yet
    EXPECT_EQ(s.Frame<Read>(read), Read(0, 0, 0));
    // From (100, 100) to (130, 90) is +30 and -10, read as 3 and -1: a tenth of the distance. The
    // wheel's 1 + 0.5 becomes 0.15 in the same way.
    s.input.MouseMove({110, 95});
    s.input.MouseMove({130, 90});  // both moves of one frame add up
    s.input.MouseScroll(1);
    s.input.MouseScroll(0.5f);
    EXPECT_EQ(s.Frame<Read>(read), Read(3, -1, 0.15f));
    EXPECT_EQ(s.Frame<Read>(read), Read(0, 0, 0)) << "a still mouse reads 0 in the next frame";
    s.input.MouseDown(1, {120, 90});  // a press somewhere else is a move there
    // A NaN must be dropped before it is summed, since it would turn the whole frame's wheel value
    // into NaN; the axis reads 0 instead.
    s.input.MouseScroll(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(s.Frame<Read>(read), Read(-1, 0, 0));
}

}  // namespace
}  // namespace vm
