// Drawing the retained UI into ImGui draw lists: filled-image shapes, text layout, and what a
// canvas of images and texts becomes (no window needed: draw lists are plain data).
#include "app/desktop/UiDrawer.h"

#include "app/desktop/FontLibrary.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "tests/desktop/ImGuiFonts.h"
#include "tests/platform/ui/UIScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <tuple>

namespace vm {
namespace {

// Checks the UI drawing by measuring what comes out: polygon areas, vertex positions and colours,
// and how many triangles lie over a sample point. Scenes are built with y up from the bottom,
// while draw lists count y down from the top, so the expected positions on the 1000 x 500 screen
// are flipped. Tests that draw do so between NewFrame and EndFrame and read the list or copy it
// out before the next frame. The later geometry helpers work together: one turns a list into
// triangles, one counts those over a point, and others compare that count with ImGui's own
// outline.
float Area(const std::vector<glm::vec2>& p) {
    float a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const glm::vec2 u = p[i], v = p[(i + 1) % p.size()];
        // Shoelace sum: an edge adds twice the signed area of its triangle with the origin. The
        // unit square sums to 2 or -2 depending on its winding, and the last line makes either 1.
        a += u.x * v.y - v.x * u.y;
    }
    return std::abs(a) * 0.5f;
}

bool Inside(const std::vector<glm::vec2>& poly, glm::vec2 q) {
    // Star-shaped around poly[0]: q is inside when one fan triangle holds it.
    for (std::size_t i = 1; i + 1 < poly.size(); ++i) {
        const glm::vec2 a = poly[0], b = poly[i], c = poly[i + 1];
        const auto side = [](glm::vec2 p1, glm::vec2 p2, glm::vec2 p3) {
            return (p1.x - p3.x) * (p2.y - p3.y) - (p2.x - p3.x) * (p1.y - p3.y);
        };
        const float d1 = side(q, a, b), d2 = side(q, b, c), d3 = side(q, c, a);
        // Mixed signs mean the point is outside this triangle. A zero counts for neither side, so
        // points on an edge are inside, and the winding does not matter.
        const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

TEST(UiDrawer, FillShapesCoverTheRightPart) {
    struct Case {
        const char* what;
        ImageFillMethod method;
        int origin;
        bool clockwise;
        float amount;
        float area;
        // Both points are in the image's unit square with y up, so (0.1, 0.9) is near the top
        // left. The full circle leaves nothing out within the square, which is why its second
        // point is (2, 2).
        glm::vec2 in, out;  // a point that shows and one that does not
    };
    // The area alone would not catch a fill that starts at the wrong side or turns the wrong way,
    // since it has the same size; the pair of points does. Radial 90 at one half, for example, is
    // the triangle above the diagonal from the lower left, which holds (0.1, 0.9) and not (0.9,
    // 0.1).
    const Case cases[] = {
        {"horizontal from the left",
         ImageFillMethod::Horizontal,
         0,
         true,
         0.3f,
         0.3f,
         {0.2f, 0.5f},
         {0.4f, 0.5f}},
        {"horizontal from the right",
         ImageFillMethod::Horizontal,
         1,
         true,
         0.3f,
         0.3f,
         {0.8f, 0.5f},
         {0.6f, 0.5f}},
        {"vertical from the top", ImageFillMethod::Vertical, 1, true, 0.5f, 0.5f, {0.5f, 0.9f}, {0.5f, 0.1f}},
        // From the bottom, clockwise on screen goes to the left first: a quarter is the lower-left quadrant.
        {"radial 360 quarter", ImageFillMethod::Radial360, 0, true, 0.25f, 0.25f, {0.1f, 0.1f}, {0.9f, 0.1f}},
        {"radial 360 counter-clockwise",
         ImageFillMethod::Radial360,
         0,
         false,
         0.25f,
         0.25f,
         {0.9f, 0.1f},
         {0.1f, 0.1f}},
        {"radial 360 three quarters",
         ImageFillMethod::Radial360,
         0,
         true,
         0.75f,
         0.75f,
         {0.9f, 0.9f},
         {0.9f, 0.1f}},
        {"radial 360 full", ImageFillMethod::Radial360, 2, true, 1.0f, 1.0f, {0.99f, 0.01f}, {2, 2}},
        {"radial 180 half from the bottom",
         ImageFillMethod::Radial180,
         0,
         true,
         0.5f,
         0.5f,
         {0.1f, 0.9f},
         {0.9f, 0.9f}},
        {"radial 90 from the bottom-left",
         ImageFillMethod::Radial90,
         0,
         true,
         0.5f,
         0.5f,
         {0.1f, 0.9f},
         {0.9f, 0.1f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto poly = FillShape(c.method, c.origin, c.clockwise, c.amount);
        ASSERT_GE(poly.size(), 3u);
        EXPECT_NEAR(Area(poly), c.area, 0.01f);
        EXPECT_TRUE(Inside(poly, c.in));
        EXPECT_FALSE(Inside(poly, c.out));
        // The shape is a part of the image's own rectangle, so no corner may leave the unit
        // square.
        for (const glm::vec2 p : poly) {
            EXPECT_GE(p.x, 0.0f);
            EXPECT_LE(p.x, 1.0f);
            EXPECT_GE(p.y, 0.0f);
            EXPECT_LE(p.y, 1.0f);
        }
    }
    EXPECT_TRUE(FillShape(ImageFillMethod::Radial360, 0, true, 0).empty());
    // NaN fails every ordered comparison, so a bare check for amounts of zero or less would let it
    // through.
    EXPECT_TRUE(FillShape(ImageFillMethod::Horizontal, 0, true, NAN).empty());
}

using UiDrawerTest = test::ImGuiFonts;

TEST_F(UiDrawerTest, LinesBreakAtSpacesAndBetweenChineseCharacters) {
    const ImFont& font = *fonts->font();
    const float px = 20;
    struct Case {
        const char* what;
        std::string text;
        float width;
        std::vector<std::string> lines;
    };
    // Limits are multiples of measured widths rather than pixels tied to one font. One and a half
    // words have room for one "coins" but not for two, and 1.1 pairs hold two Chinese characters
    // but not a third, which needs 1.5.
    const float word = const_cast<ImFont&>(font).CalcTextSizeA(px, FLT_MAX, 0, "coins").x;
    const float han = const_cast<ImFont&>(font).CalcTextSizeA(px, FLT_MAX, 0, "金币").x;
    const Case cases[] = {
        {"fits", "coins coins", 1000, {"coins coins"}},
        {"wraps at the space", "coins coins", word * 1.5f, {"coins", "coins"}},
        {"keeps line breaks", "a\nb", 1000, {"a", "b"}},
        {"wraps Chinese anywhere", "金币金币金币", han * 1.1f, {"金币", "金币", "金币"}},
        {"cuts a word longer than the line", "coinscoins", word * 1.2f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> got;
        for (const TextLine& l : LayoutText(font, px, c.text, c.width)) {
            // A line is a byte range of the text with its end excluded. The space or line break
            // where a line ends belongs to neither neighbour, hence "coins" twice without a blank.
            got.push_back(c.text.substr(l.begin, l.end - l.begin));
            EXPECT_LE(l.width, c.width + 0.01f);
        }
        if (c.lines.empty()) {  // where it is cut depends on the font: nothing is lost
            // Ten letters are two words wide and a line holds 1.2 words, so two lines are needed
            // and also enough. Joined again they must give the whole text, as a cut inside a word
            // drops no character.
            ASSERT_EQ(got.size(), 2u);
            EXPECT_EQ(got[0] + got[1], c.text);
        } else {
            EXPECT_EQ(got, c.lines);
        }
    }
}

TEST_F(UiDrawerTest, DrawsEachShownGraphicWithItsColourAndAlphaInScreenPlace) {
    Engine engine;
    test::SetScreen(engine, 1000, 500);
    GameObject& canvas = test::MakeCanvas(engine);
    GameObject& red = test::MakeImage(canvas, "Red", test::Box(100, 100, 200, 100));  // y up from the bottom
    red.GetComponent<Image>()->color = {1, 0, 0, 1};
    GameObject& faded = test::MakeImage(canvas, "Faded", test::Box(500, 300, 100, 100));
    faded.AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject& gone = test::MakeImage(canvas, "Gone", test::Box(700, 300, 100, 100));
    gone.AddComponent<CanvasGroup>()->alpha = 0;
    GameObject& hidden = test::MakeImage(canvas, "Hidden", test::Box(700, 0, 100, 100));
    hidden.SetActive(false);
    // A click catcher: there to take taps, drawn as nothing.
    test::MakeImage(canvas, "Catcher", test::Box(700, 150, 100, 100)).GetComponent<Image>()->color = {1, 1, 1,
                                                                                                      0};
    // A text without alpha must be left out just like an image without alpha; its x range is
    // shared with the other invisible elements.
    Text* unseen =
        test::MakeElement(canvas, "Unseen", test::Box(700, 400, 100, 60)).gameObject().AddComponent<Text>();
    unseen->text = "hidden";
    unseen->color = {0, 0, 0, 0};
    Text* label =
        test::MakeElement(canvas, "Label", test::Box(0, 0, 400, 60)).gameObject().AddComponent<Text>();
    label->text = "123 金币";
    label->fontSize = 30;

    ImGui::NewFrame();
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    const auto solid = reinterpret_cast<ImTextureID>(std::intptr_t{7});
    UiDrawer drawer(
        *fonts, [](const std::shared_ptr<const Texture>&) { return ImTextureID(nullptr); }, solid);
    drawer.Draw(engine, list, 1000, 500, nullptr);
    // Red and Faded are the two images. The one in the transparent group, the inactive one and the
    // click catcher are not counted.
    EXPECT_EQ(drawer.counts().images, 2);
    EXPECT_EQ(drawer.counts().texts, 1);
    // The plain-coloured images go out with the solid-fill texture, the glyphs with the font's.
    int solidTriangles = 0, otherTriangles = 0;
    // ElemCount counts indices, three to a triangle.
    for (const ImDrawCmd& cmd : list.CmdBuffer)
        (cmd.TextureId == solid ? solidTriangles : otherTriangles) += static_cast<int>(cmd.ElemCount / 3);
    // Two rectangles of two triangles each.
    EXPECT_EQ(solidTriangles, 4);
    EXPECT_GE(otherTriangles, 2 * 5);

    // The red image's four corners: x 100..300, and y 100..200 from the bottom = 300..400 from the top.
    bool redFound = false, fadedHalf = false;
    for (const ImDrawVert& v : list.VtxBuffer) {
        const ImVec4 c = ImGui::ColorConvertU32ToFloat4(v.col);
        // The corner at the lower left: x 100, and 500 - 100 = 400 from the top. Pure red survives
        // the trip through 8-bit colour, so it can be compared exactly.
        if (c.x == 1 && c.y == 0 && c.z == 0 && v.pos.x == 100 && v.pos.y == 400) redFound = true;
        // One half does not: the nearest 8-bit steps are 127/255 and 128/255, hence the tolerance.
        // The position is Faded's lower left corner, 500 - 300 = 200 from the top.
        if (std::abs(c.w - 0.5f) < 0.01f && v.pos.x == 500 && v.pos.y == 200) fadedHalf = true;
        // The invisible elements all sit at x 700 to 800 and the visible ones end at 600, so one
        // range check covers the lot.
        EXPECT_FALSE(v.pos.x >= 700 && v.pos.x <= 800) << "the hidden or transparent graphics";
    }
    EXPECT_TRUE(redFound);
    EXPECT_TRUE(fadedHalf);
    // The glyphs of the label sit in its box (x 0..400, y 440..500 from the top).
    int glyphVertices = 0;
    // The images end at 400 and 200 from the top, so only the label's vertices can be this low.
    for (const ImDrawVert& v : list.VtxBuffer)
        if (v.pos.y >= 440 && v.pos.y <= 500 && v.pos.x < 400) ++glyphVertices;
    EXPECT_GE(glyphVertices, 4 * 5);  // five glyphs with a quad each; the space has none
    ImGui::EndFrame();
}

/// A 200 x 100 button at 100..300 x 100..200 (y up) with a label, and a plain panel beside it.
struct SkinScene {
    Engine engine;
    // Plain pointers into the scene above, good only as long as this struct's engine lives.
    GameObject* canvas;
    GameObject* button;
    GameObject* label;
    GameObject* panel;

    SkinScene() {
        test::SetScreen(engine, 1000, 500);
        canvas = &test::MakeCanvas(engine);
        button = &test::MakeImage(*canvas, "Play", test::Box(100, 100, 200, 100));
        button->GetComponent<Image>()->color = {0.3f, 0.7f, 0.3f, 1};
        button->AddComponent<Button>();
        // A child of the button that covers it exactly and has no Button of its own, so its look
        // has to come from its parent.
        label = &test::MakeElement(*button, "Label", test::Box(0, 0, 200, 100)).gameObject();
        label->AddComponent<Text>()->text = "Play";
        panel = &test::MakeImage(*canvas, "Board", test::Box(500, 100, 300, 300));
    }
};

TEST(UiDrawerLook, ButtonsShowWhatThePointerDoesAndWhetherTheyCanBeUsed) {
    struct Case {
        const char* what;
        // Applied to a freshly built scene before the looks are read.
        std::function<void(SkinScene&)> act;
        // The looks expected afterwards. The label's equals the button's in each case, and the
        // panel stays Plain as it is no control.
        ControlLook button, label, panel;
    };
    const Case cases[] = {
        {"untouched", [](SkinScene&) {}, ControlLook::Normal, ControlLook::Normal, ControlLook::Plain},
        {"pointer over it",
         [](SkinScene& s) {
             // The middle of the button, which spans 100 to 300 across and 100 to 200 up.
             EventSystem::Of(s.engine).PointerMove({200, 150});
         },
         ControlLook::Hovered, ControlLook::Hovered, ControlLook::Plain},
        {"pressed",
         [](SkinScene& s) {
             EventSystem::Of(s.engine).PointerDown({200, 150});
         },
         ControlLook::Pressed, ControlLook::Pressed, ControlLook::Plain},
        {"pressed, then released",
         [](SkinScene& s) {
             EventSystem::Of(s.engine).PointerDown({200, 150});
             // The pointer is still over the button after the release, so the button goes back to
             // Hovered and not to Normal.
             EventSystem::Of(s.engine).PointerUp({200, 150});
         },
         ControlLook::Hovered, ControlLook::Hovered, ControlLook::Plain},
        {"not interactable", [](SkinScene& s) { s.button->GetComponent<Button>()->interactable = false; },
         ControlLook::Disabled, ControlLook::Disabled, ControlLook::Plain},
        {"pointer over the panel",
         [](SkinScene& s) {
             // Inside the board, which spans 500 to 800 across and 100 to 400 up.
             EventSystem::Of(s.engine).PointerMove({600, 200});
         },
         ControlLook::Normal, ControlLook::Normal, ControlLook::Plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each case, so a press or a locked button does not carry over to the
        // next.
        SkinScene s;
        c.act(s);
        EXPECT_EQ(LookOf(s.engine, *s.button), c.button);
        EXPECT_EQ(LookOf(s.engine, *s.label), c.label);
        EXPECT_EQ(LookOf(s.engine, *s.panel), c.panel);
    }
}

/// The brightest fully opaque colour among `list`'s vertices inside x0..x1, and the highest alpha.
std::pair<float, float> Brightest(const ImDrawList& list, float x0, float x1) {
    // The -1 stays when no vertex in the range is opaque. Real sums run from 0 for black to 3 for
    // white, so a negative result means there is no solid part.
    float bright = -1, alpha = 0;
    for (const ImDrawVert& v : list.VtxBuffer) {
        if (v.pos.x < x0 || v.pos.x > x1) continue;
        const ImVec4 c = ImGui::ColorConvertU32ToFloat4(v.col);
        alpha = std::max(alpha, c.w);
        // Translucent vertices such as the shadow's count for the alpha only, not for the
        // brightness.
        if (c.w > 0.99f) bright = std::max(bright, c.x + c.y + c.z);
    }
    return {bright, alpha};
}

TEST_F(UiDrawerTest, TheGameSkinRoundsShadowsAndShadesButtonsByTheirState) {
    // Draws one frame of a fresh scene after `act` and returns its vertices with the button's
    // brightness and highest alpha.
    const auto draw = [this](const std::function<void(SkinScene&)>& act) {
        SkinScene s;
        act(s);
        ImGui::NewFrame();
        ImDrawList& list = *ImGui::GetBackgroundDrawList();
        UiDrawer drawer(
            *fonts, [](const std::shared_ptr<const Texture>&) { return ImTextureID(nullptr); }, nullptr,
            UiSkin::Game());
        drawer.Draw(s.engine, list, 1000, 500, nullptr);
        // Copied out because ImGui reuses the list for the next frame.
        std::vector<ImDrawVert> vertices(list.VtxBuffer.begin(), list.VtxBuffer.end());
        // The button spans 100 to 300, so this takes in 10 pixels at either side for its
        // surroundings, while the board, from 500 on, stays out.
        const auto button = Brightest(list, 90, 310);
        ImGui::EndFrame();
        return std::make_tuple(vertices, button.first, button.second);
    };
    const auto [plain, normal, normalAlpha] = draw([](SkinScene&) {});
    const auto [hv, hovered, hoveredAlpha] = draw([](SkinScene& s) {
        EventSystem::Of(s.engine).PointerMove({200, 150});
    });
    const auto [pv, pressed, pressedAlpha] = draw([](SkinScene& s) {
        EventSystem::Of(s.engine).PointerDown({200, 150});
    });
    const auto [dv, disabled, disabledAlpha] =
        draw([](SkinScene& s) { s.button->GetComponent<Button>()->interactable = false; });
    EXPECT_GT(hovered, normal);
    EXPECT_LT(pressed, normal);
    EXPECT_FLOAT_EQ(normalAlpha, 1.0f);
    EXPECT_LT(disabledAlpha, 0.7f) << "a disabled button shows the game through it";
    // The -1 that Brightest gives when it finds nothing opaque.
    EXPECT_LT(disabled, 0) << "and has no solid part";

    // Rounded: nothing is drawn at the button's or the board's corners; the shadow falls below.
    bool shadowBelow = false;
    for (const ImDrawVert& v : plain) {
        // The top corners in draw-list pixels: the button's top is 500 - 200 = 300 from the top
        // and the board's 500 - 400 = 100. A plain rectangle would have a vertex right on each.
        for (const ImVec2 corner : {ImVec2(100, 300), ImVec2(300, 300), ImVec2(500, 100), ImVec2(800, 100)})
            EXPECT_GT(std::hypot(v.pos.x - corner.x, v.pos.y - corner.y), 2.0f);
        const ImVec4 c = ImGui::ColorConvertU32ToFloat4(v.col);
        // Button and board both end at 500 - 100 = 400 from the top, so something black with some
        // alpha below that line is a shadow.
        if (c.x == 0 && c.y == 0 && c.z == 0 && c.w > 0 && v.pos.y > 400) shadowBelow = true;
    }
    EXPECT_TRUE(shadowBelow);
}

struct Triangle {
    ImVec2 a, b, c;
    ImU32 col;
};

// Pass the index count from before a call as `fromIndex` to get only the triangles that call
// added. Indices are looked up directly in the vertex buffer, which holds as long as no command
// carries a vertex offset.
std::vector<Triangle> TrianglesOf(const ImDrawList& list, int fromIndex = 0) {
    std::vector<Triangle> out;
    for (int i = fromIndex; i + 2 < list.IdxBuffer.Size; i += 3) {
        const ImDrawVert& a = list.VtxBuffer[list.IdxBuffer[i]];
        const ImDrawVert& b = list.VtxBuffer[list.IdxBuffer[i + 1]];
        const ImDrawVert& c = list.VtxBuffer[list.IdxBuffer[i + 2]];
        // One colour stands for the whole triangle, taken from its third vertex, so this suits
        // flat fills and not gradients.
        out.push_back({a.pos, b.pos, c.pos, c.col});
    }
    return out;
}

// Twice the signed area of the triangle a, b, c. The sign tells on which side of the line from a
// to b the point c lies, and 0 means on it.
float Cross(ImVec2 a, ImVec2 b, ImVec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

// Strict on purpose, unlike Inside: a point on an edge is held by neither neighbour, so sample
// points have to keep off the edges. Either winding is accepted.
bool Holds(const Triangle& t, ImVec2 p) {
    const float d1 = Cross(t.a, t.b, p), d2 = Cross(t.b, t.c, p), d3 = Cross(t.c, t.a, p);
    return (d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0);
}

// How many triangles lie over the point. 0 is a gap and 2 an overlap, which in a translucent
// colour would show as a darker patch.
int Coverage(const std::vector<Triangle>& ts, ImVec2 p) {
    int n = 0;
    for (const Triangle& t : ts) n += Holds(t, p) ? 1 : 0;
    return n;
}

/// The outline ImGui's AddRectFilled fills for the box.
std::vector<ImVec2> ImGuiOutline(ImVec2 lo, ImVec2 hi, float rounding, ImDrawFlags corners) {
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    list.PathRect(lo, hi, rounding, corners);
    // PathRect only collects points in the list's path. They are copied and the path cleared, so
    // no vertices are added and the next path does not start with these points.
    std::vector<ImVec2> out(list._Path.begin(), list._Path.end());
    list.PathClear();
    return out;
}

bool InsideConvex(const std::vector<ImVec2>& poly, ImVec2 p) {
    float sign = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const float c = Cross(poly[i], poly[(i + 1) % poly.size()], p);
        // A point in line with an edge, or an edge between two equal points, says nothing about
        // the side and must not decide the sign.
        if (std::abs(c) < 1e-6f) continue;
        // The first edge that decides sets the side the others must agree with, so the outline may
        // run either way round.
        if (sign == 0) sign = c;
        if ((c > 0) != (sign > 0)) return false;
    }
    return true;
}

float DistanceToOutline(const std::vector<ImVec2>& poly, ImVec2 p) {
    float best = 1e9f;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const ImVec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        const float dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
        // How far along the edge the nearest point lies, held to 0..1 so that it stays between the
        // ends; `len` is the squared length. For an edge from (0, 0) to (10, 0) and p = (13, 4),
        // 130 / 100 is held to 1, the nearest point is (10, 0) and the distance 5. An edge of no
        // length uses its start instead of dividing by zero.
        const float t = len > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)));
    }
    return best;
}

// Samples a grid over each box and wants exactly one triangle over a point inside ImGui's outline
// and none over a point outside, so gaps, overlaps and spills all fail.
TEST_F(UiDrawerTest, RoundedFillsCoverWhatImGuiWouldOnceEach) {
    struct Case {
        const char* what;
        ImVec2 lo, hi;
        float rounding;
        ImDrawFlags corners;
    };
    const Case cases[] = {
        {"a button", {100, 100}, {320, 176}, 14, ImDrawFlags_RoundCornersAll},
        {"a light band, rounded at the top", {102, 102}, {318, 130}, 12, ImDrawFlags_RoundCornersTop},
        {"a shadow band, rounded at the bottom", {95, 150}, {325, 186}, 19, ImDrawFlags_RoundCornersBottom},
        {"a joystick disc", {40, 40}, {300, 300}, 130, ImDrawFlags_RoundCornersAll},
        {"flags left empty round every corner", {10, 10}, {90, 60}, 10, 0},
        {"a box too low for its rounding", {10, 10}, {200, 18}, 14, ImDrawFlags_RoundCornersAll},
        {"no rounding", {10, 10}, {60, 40}, 0, ImDrawFlags_RoundCornersAll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImGui::NewFrame();
        ImDrawList& list = *ImGui::GetBackgroundDrawList();
        // Remembers where the new indices start, so only this fill's triangles are tested.
        const int first = list.IdxBuffer.Size;
        AddRoundedFill(list, c.lo, c.hi, IM_COL32(200, 100, 50, 255), c.rounding, c.corners);
        const std::vector<Triangle> ts = TrianglesOf(list, first);
        const std::vector<ImVec2> outline = ImGuiOutline(c.lo, c.hi, c.rounding, c.corners);
        ImGui::EndFrame();
        ASSERT_FALSE(ts.empty());
        int checked = 0;
        // The grid starts a little outside the box to catch spills as well, and its odd offsets
        // keep most points off whole-pixel edges.
        for (float y = c.lo.y - 2.37f; y < c.hi.y + 2; y += 1.3f)
            for (float x = c.lo.x - 2.61f; x < c.hi.x + 2; x += 1.3f) {
                const ImVec2 p(x, y);
                // So close to the outline, rounding could settle either answer.
                if (DistanceToOutline(outline, p) < 0.05f) continue;
                ASSERT_EQ(Coverage(ts, p), InsideConvex(outline, p) ? 1 : 0) << "at " << x << ", " << y;
                ++checked;
            }
        // Guards against a loop that skips nearly all its points and passes without testing
        // anything.
        EXPECT_GT(checked, 100);
    }
}

// A ring is the part of the outer box below `top` that the inner box does not cover. Where it can
// be built, each such point must be covered once and the others not at all; where it cannot, the
// call must return false and leave the list as it was.
TEST_F(UiDrawerTest, ARingFillsWhatTheOuterBoxShowsRoundTheInnerOne) {
    struct Case {
        const char* what;
        BottomBox inner, outer;
        float top;
        // Both the return value expected and whether triangles may appear. The first refusal has
        // an inner box from 90 to 330 that sticks out of an outer one from 100 to 320; the second
        // would start at 105, above the inner box's 114.
        bool drawn;
    };
    const Case cases[] = {
        {"a panel's shadow, dropped below it", {100, 400, 114, 200, 14}, {95, 405, 168, 211, 19}, 168, true},
        {"a pressed button's shadow round face and lip",
         {100, 320, 117, 180, 14},
         {97.5f, 322.5f, 145, 180.5f, 16.5f},
         145,
         true},
        {"a lip below its face", {100, 320, 114, 176, 14}, {100, 320, 152, 180, 14}, 162, true},
        {"an inner box wider than the outer", {90, 330, 114, 176, 14}, {100, 320, 152, 180, 14}, 162, false},
        {"the ring starting above the inner box's sides",
         {100, 400, 114, 200, 14},
         {95, 405, 105, 211, 19},
         105,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImGui::NewFrame();
        ImDrawList& list = *ImGui::GetBackgroundDrawList();
        const int first = list.IdxBuffer.Size;
        EXPECT_EQ(AddBottomRing(list, c.inner, c.outer, c.top, IM_COL32(0, 0, 0, 26)), c.drawn);
        const std::vector<Triangle> ts = TrianglesOf(list, first);
        ImGui::EndFrame();
        if (!c.drawn) {
            EXPECT_TRUE(ts.empty()) << "refused, it draws nothing";
            continue;
        }
        const auto box = [&c](const BottomBox& b) {
            // The upper edge is put 40 pixels above the ring's start, well away from the sampled
            // rows, so only the sides and the rounded bottom matter to the comparison.
            return ImGuiOutline(ImVec2(b.left, c.top - 40), ImVec2(b.right, b.bottom), b.radius,
                                ImDrawFlags_RoundCornersBottom);
        };
        const std::vector<ImVec2> inner = box(c.inner), outer = box(c.outer);
        int ring = 0;
        for (float y = c.top + 0.37f; y < c.outer.bottom + 2; y += 0.7f)
            for (float x = c.outer.left - 2.61f; x < c.outer.right + 2; x += 0.7f) {
                const ImVec2 p(x, y);
                // The outer arcs follow the inner one's directions, a little off ImGui's own.
                if (DistanceToOutline(inner, p) < 0.05f || DistanceToOutline(outer, p) < 1.2f) continue;
                const bool shows = InsideConvex(outer, p) && !InsideConvex(inner, p);
                ASSERT_EQ(Coverage(ts, p), shows ? 1 : 0) << "at " << x << ", " << y;
                ring += shows ? 1 : 0;
            }
        // Makes sure the samples did land on the ring; with only zeros expected, an empty result
        // would pass.
        EXPECT_GT(ring, 20);
    }
}

// Black triangles are sorted out of a finished frame and probed at three points: below the button,
// beside it and under its face. Only the last may depend on the face's alpha, since a shadow under
// an opaque face could not be seen anyway.
TEST_F(UiDrawerTest, AnOpaqueFaceHidesItsShadowSoTheShadowIsDrawnOnlyRoundIt) {
    struct Case {
        const char* what;
        float alpha;
        bool underFace;
    };
    const Case cases[] = {{"opaque", 1.0f, false}, {"see-through", 0.8f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkinScene s;
        s.button->GetComponent<Image>()->color.a = c.alpha;
        ImGui::NewFrame();
        ImDrawList& list = *ImGui::GetBackgroundDrawList();
        UiDrawer drawer(
            *fonts, [](const std::shared_ptr<const Texture>&) { return ImTextureID(nullptr); }, nullptr,
            UiSkin::Game());
        drawer.Draw(s.engine, list, 1000, 500, nullptr);
        std::vector<Triangle> shadow;
        for (const Triangle& t : TrianglesOf(list)) {
            const ImVec4 col = ImGui::ColorConvertU32ToFloat4(t.col);
            // Black with some alpha is taken as shadow; the button's green and its shades do not
            // match.
            if (col.x == 0 && col.y == 0 && col.z == 0 && col.w > 0) shadow.push_back(t);
        }
        ImGui::EndFrame();
        // The button spans 100..300 across and 300..400 down; its lip and shadow hang below.
        EXPECT_GE(Coverage(shadow, ImVec2(200.3f, 406.3f)), 1) << "the shadow shows below the button";
        // 3.7 pixels left of the button's side at x 100. The fractions in these points keep them
        // off triangle edges, where Holds would say no.
        EXPECT_GE(Coverage(shadow, ImVec2(96.3f, 380.3f)), 1) << "and beside it";
        // Inside the face, 9.7 pixels above its lower edge at 400.
        EXPECT_EQ(Coverage(shadow, ImVec2(200.3f, 390.3f)) > 0, c.underFace);
    }
}

// Overflowing is asked directly, without a draw list or an ImGui frame. The same text and font
// size meet boxes of different width and height, so only the room decides: at 150 wide the text
// wraps, which 200 of height can take and 40 cannot.
TEST_F(UiDrawerTest, TextsThatDoNotFitTheirElementsAreNamed) {
    struct Case {
        const char* what;
        float w, h;
        int fontSize;
        bool fits;
    };
    const Case cases[] = {
        {"one line in a roomy box", 600, 60, 30, true},
        {"wrapped onto lines the box has room for", 150, 200, 30, true},
        {"wrapped onto more lines than the box holds", 150, 40, 30, false},
        {"a line taller than its box", 600, 20, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        test::SetScreen(engine, 1000, 500);
        GameObject& canvas = test::MakeCanvas(engine);
        Text* label =
            test::MakeElement(canvas, "Label", test::Box(10, 10, c.w, c.h)).gameObject().AddComponent<Text>();
        label->text = "Knock down billboards";
        label->fontSize = c.fontSize;
        UiDrawer drawer(*fonts, [](const std::shared_ptr<const Texture>&) { return ImTextureID(nullptr); });
        const auto over = drawer.Overflowing(engine, 1000, 500);
        EXPECT_EQ(over.empty(), c.fits);
        if (!over.empty()) {
            // The report has to contain the element's name, so that it can be found in the scene.
            EXPECT_NE(over[0].find("Label"), std::string::npos);
        }
    }
}

TEST_F(UiDrawerTest, GlyphsTheFontLacksAreAskedForOnce) {
    // The fixture has just built the font, so nothing is outstanding yet.
    EXPECT_FALSE(fonts->rebuildDue());
    // Require only notes the missing characters; they become usable with the next Build.
    fonts->Require("Play 开始");
    if (!fonts->hasCjk()) GTEST_SKIP() << "no Chinese font on this machine";
    EXPECT_TRUE(fonts->rebuildDue());
    fonts->Build(*ImGui::GetIO().Fonts);
    EXPECT_FALSE(fonts->rebuildDue());
    // The lookup without fallback returns null for a missing glyph, where FindGlyph would hand
    // back the substitute and hide the failure.
    EXPECT_TRUE(fonts->font()->FindGlyphNoFallback(0x5F00));  // 开
    // Both characters came in with the first request, so asking again must not make another
    // rebuild due.
    fonts->Require("开始");
    EXPECT_FALSE(fonts->rebuildDue());
}

}  // namespace
}  // namespace vm
