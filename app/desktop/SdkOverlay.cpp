// ImGui drawing of the SDK stand-in's overlays in the game's skin: warm cards with rounded corners
// and soft shadows, the game's font, Chinese or English texts.
#include "app/desktop/SdkOverlay.h"

#include "app/desktop/DesktopNativeHost.h"
#include "app/desktop/FontLibrary.h"
#include "platform/core/Engine.h"
#include "platform/input/GameButton.h"
#include "platform/input/Joystick.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UILayout.h"

#include <fmt/format.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

namespace vm {

namespace {

// Paints the host's overlays with immediate-mode ImGui, rebuilding them from the host's state on
// each call. SdkOverlay::Draw shows at most one full-screen page, the video ahead of the privacy
// page, then lays toasts and ad strips on the foreground list, above either page. Notices pads the
// control boxes it is given, adds each box it places to the same list and asks PlaceClear for a
// spot, so later notices also avoid earlier ones. Clicks go back through host.CloseVideo and
// host.ClosePrivacy. A text goes to fonts.Require before it is measured or drawn.
constexpr ImGuiWindowFlags kFullWindow = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoSavedSettings |
                                         ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoBackground;

// The game's palette: the boards' cream, the title brown, the Play green.
constexpr ImU32 kCream = IM_COL32(250, 237, 204, 255);
constexpr ImU32 kBrown = IM_COL32(115, 64, 26, 255);
constexpr ImU32 kGreen = IM_COL32(77, 178, 77, 255);
constexpr ImU32 kGreenDark = IM_COL32(48, 120, 48, 255);
constexpr ImU32 kInk = IM_COL32(46, 33, 30, 255);

const char* Say(bool chinese, const char* zh, const char* en) { return chinese ? zh : en; }

// The shadow is three faint black boxes, reaching 9, 6 and 3 pixels beyond the card and shifted 6
// down. Their alphas build up where they overlap, so it is darkest beside the card and fades
// outwards. The radius grows by the same amount, which keeps the corners concentric. alpha scales
// the shadow only, not the card's own colour.
void Shadowed(ImDrawList& list, ImVec2 lo, ImVec2 hi, ImU32 col, float radius, float alpha = 1) {
    for (int k = 3; k >= 1; --k) {
        const float grow = 3.0f * static_cast<float>(k);
        list.AddRectFilled(ImVec2(lo.x - grow, lo.y - grow + 6), ImVec2(hi.x + grow, hi.y + grow + 6),
                           IM_COL32(0, 0, 0, static_cast<int>(22 * alpha)), radius + grow);
    }
    list.AddRectFilled(lo, hi, col, radius);
}

/// `text` at `px`, centred on x, its top at y.
void Centred(ImDrawList& list, FontLibrary& fonts, const std::string& text, float px, float cx, float y,
             ImU32 col) {
    ImFont* font = fonts.font();
    if (!font) return;
    fonts.Require(text);
    // With no wrap width the text is measured as one line, however long it is.
    const ImVec2 t = font->CalcTextSizeA(px, FLT_MAX, 0, text.c_str());
    // Whole-pixel positions keep the glyphs from being smeared between two pixels.
    list.AddText(font, px, ImVec2(std::round(cx - t.x * 0.5f), std::round(y)), col, text.c_str());
}

/// A button in the game's style at `lo`..`hi`, answering clicks through ImGui.
bool SkinButton(const char* id, FontLibrary& fonts, const std::string& label, ImVec2 lo, ImVec2 hi,
                ImU32 face, ImU32 lip, ImU32 text) {
    // InvisibleButton takes its place from the cursor, so the cursor moves first. The painting
    // follows, because the face depends on the active and hovered state that this call has just
    // updated.
    ImGui::SetCursorScreenPos(lo);
    const bool clicked = ImGui::InvisibleButton(id, ImVec2(hi.x - lo.x, hi.y - lo.y));
    const bool pressed = ImGui::IsItemActive();
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList& list = *ImGui::GetWindowDrawList();
    const float r = std::min(14.0f, (hi.y - lo.y) * 0.3f);
    // The lip sits 4 pixels below the resting face. A pressed face drops 3 of them, so one pixel
    // of lip still shows.
    const float sink = pressed ? 3.0f : 0.0f;
    list.AddRectFilled(ImVec2(lo.x, lo.y + 4), ImVec2(hi.x, hi.y + 4), lip, r);
    ImVec4 f = ImGui::ColorConvertU32ToFloat4(face);
    // Hovering mixes in 12% white: a channel at 0.5 becomes 0.56. Alpha stays as it is.
    if (hovered && !pressed)
        f = ImVec4(f.x + (1 - f.x) * 0.12f, f.y + (1 - f.y) * 0.12f, f.z + (1 - f.z) * 0.12f, f.w);
    list.AddRectFilled(ImVec2(lo.x, lo.y + sink), ImVec2(hi.x, hi.y + sink),
                       ImGui::ColorConvertFloat4ToU32(f), r);
    // The label takes half the button's height, up to 28 pixels, and sinks together with the face.
    const float px = std::min(28.0f, (hi.y - lo.y) * 0.5f);
    Centred(list, fonts, label, px, (lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f - px * 0.5f + sink, text);
    return clicked;
}

// Dereferences host.video() without a test, so it may only be called while a video is showing;
// Draw checks that.
void Video(DesktopNativeHost& host, FontLibrary& fonts, bool chinese) {
    const auto& video = *host.video();
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(size);
    // Begin reads the border size, so the style is needed only around that call and is popped
    // straight after it.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::Begin("##rewarded-video", nullptr, kFullWindow);
    ImGui::PopStyleVar();
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(ImVec2(0, 0), size, IM_COL32(28, 20, 18, 235));

    // The card has a fixed size on large windows and a share of small ones: 720 wide in a
    // 1280-pixel window, 640 in an 800-pixel one.
    const float w = std::min(720.0f, size.x * 0.8f), h = std::min(360.0f, size.y * 0.7f);
    const ImVec2 lo((size.x - w) * 0.5f, (size.y - h) * 0.5f), hi(lo.x + w, lo.y + h);
    Shadowed(list, lo, hi, kCream, 22);
    const float cx = size.x * 0.5f;
    Centred(list, fonts, Say(chinese, "激励视频", "Rewarded video"), 46, cx, lo.y + 34, kBrown);
    // What the game asked the video for is the game's own business: the player sees the reward.
    Centred(list, fonts, Say(chinese, "看完视频即可获得奖励", "Watch to the end to get your reward"), 26, cx,
            lo.y + 100, kInk);
    // Rounding up means the last fraction of a second still reads 1; 0 appears only when nothing
    // remains. The max keeps an overrun countdown from showing a negative number.
    const int seconds = static_cast<int>(std::ceil(std::max(video.remaining, 0.0f)));
    const std::string left =
        chinese ? fmt::format("{} 秒后获得奖励", seconds) : fmt::format("Reward in {} s", seconds);
    Centred(list, fonts, left, 34, cx, lo.y + 160, kBrown);

    // The played share: with a length of 30 and 12 remaining the bar is 0.6 full. A length of zero
    // counts as finished, which also avoids dividing by it.
    const float done =
        video.length > 0 ? std::clamp(1.0f - video.remaining / video.length, 0.0f, 1.0f) : 1.0f;
    const ImVec2 b0(lo.x + 70, lo.y + 222), b1(hi.x - 70, lo.y + 246);
    list.AddRectFilled(b0, b1, IM_COL32(214, 196, 160, 255), 12);
    if (done > 0) list.AddRectFilled(b0, ImVec2(b0.x + (b1.x - b0.x) * done, b1.y), kGreen, 12);

    const ImVec2 c0(cx - 110, hi.y - 84), c1(cx + 110, hi.y - 28);
    // The button is offered during the whole countdown; what closing early means for the reward is
    // left to the host. The call comes last, so nothing here reads the video after the host was
    // told to close it.
    if (SkinButton("##close-video", fonts, Say(chinese, "关闭", "Close"), c0, c1, IM_COL32(222, 84, 72, 255),
                   IM_COL32(150, 50, 42, 255), IM_COL32(255, 255, 255, 255)))
        host.CloseVideo();
    ImGui::End();
}

void Privacy(DesktopNativeHost& host, FontLibrary& fonts, bool chinese) {
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    // The policy is drawn by TextUnformatted rather than Centred, so its glyphs have to be
    // requested here.
    fonts.Require(host.privacyText());
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::Begin("##privacy", nullptr, kFullWindow);
    ImGui::PopStyleVar();
    ImDrawList& list = *ImGui::GetWindowDrawList();
    list.AddRectFilled(ImVec2(0, 0), size, IM_COL32(0, 0, 0, 150));
    const float w = std::min(900.0f, size.x * 0.8f), h = std::min(560.0f, size.y * 0.82f);
    const ImVec2 lo((size.x - w) * 0.5f, (size.y - h) * 0.5f), hi(lo.x + w, lo.y + h);
    Shadowed(list, lo, hi, kCream, 22);
    Centred(list, fonts, Say(chinese, "隐私政策", "Privacy policy"), 40, size.x * 0.5f, lo.y + 26, kBrown);

    ImGui::SetCursorScreenPos(ImVec2(lo.x + 40, lo.y + 90));
    // Four colours and two style variables are pushed for the text panel. The pops after EndChild
    // must match these counts, or the styles leak into whatever ImGui draws next.
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(255, 250, 236, 255));
    ImGui::PushStyleColor(ImGuiCol_Text, kInk);
    ImGui::PushStyleColor(ImGuiCol_ScrollbarBg, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_ScrollbarGrab, IM_COL32(200, 170, 120, 255));
    ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 12);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(18, 14));
    // The scrolling panel starts 90 pixels below the card's top and ends 110 above its bottom,
    // leaving room for the title and the close button. A child without a border ignores
    // WindowPadding unless the flag asks for it.
    ImGui::BeginChild("##privacy-text", ImVec2(w - 80, h - 200), false,
                      ImGuiWindowFlags_AlwaysUseWindowPadding);
    // The scale belongs to the child window, so it needs no reset afterwards.
    ImGui::SetWindowFontScale(1.25f);
    // Position 0 wraps at the right edge of the panel's content.
    ImGui::PushTextWrapPos(0);
    ImGui::TextUnformatted(host.privacyText().c_str());
    ImGui::PopTextWrapPos();
    ImGui::EndChild();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor(4);

    const float cx = size.x * 0.5f;
    if (SkinButton("##close-privacy", fonts, Say(chinese, "关闭", "Close"), ImVec2(cx - 110, hi.y - 88),
                   ImVec2(cx + 110, hi.y - 32), kGreen, kGreenDark, IM_COL32(255, 255, 255, 255)))
        host.ClosePrivacy();
    ImGui::End();
}

// Chinese falls back to the other text when a strip has none; the other way round there is no
// fallback.
std::string StripLabel(const DesktopNativeHost::Notice& strip, bool chinese) {
    if (!chinese) return strip.text;
    return strip.chinese.empty() ? strip.text : strip.chinese;
}

// Places all toasts as one block, then the strips one by one, and returns the boxes of the notices
// alone. Without a font nothing is placed and the result is empty.
std::vector<ScreenBox> Notices(DesktopNativeHost& host, FontLibrary& fonts, bool chinese,
                               const std::vector<ScreenBox>& controls) {
    ImDrawList& list = *ImGui::GetForegroundDrawList();
    ImFont* font = fonts.font();
    if (!font) return {};
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    // A little air around each control, so a notice never sits right on a button's edge.
    std::vector<ScreenBox> taken;
    // The padded controls must stay the first entries of this list, because the return statement
    // skips exactly controls.size() of them.
    for (const ScreenBox& c : controls) taken.push_back({c.x0 - 8, c.y0 - 8, c.x1 + 8, c.y1 + 8});

    // Toasts: one centred stack, newest lowest, low on the screen unless a control is there.
    const auto& toasts = host.toasts();
    if (!toasts.empty()) {
        const float px = 24, wrap = size.x * 0.6f, gap = 10;
        std::vector<ImVec2> sizes;
        ImVec2 stack(0, 0);
        for (const auto& t : toasts) {
            const std::string& text = chinese && !t.chinese.empty() ? t.chinese : t.text;
            fonts.Require(text);
            // The wrap width must equal the one given to AddText below, or the drawn text would
            // not fit the measured box.
            const ImVec2 s = font->CalcTextSizeA(px, FLT_MAX, wrap, text.c_str());
            sizes.emplace_back(s.x + 40, s.y + 20);
            stack.x = std::max(stack.x, s.x + 40);
            stack.y += s.y + 20 + gap;
        }
        // Each toast added a gap below itself and the last one needs none: two toasts of 44 pixels
        // make 44 + 10 + 44 = 98.
        stack.y -= gap;
        std::vector<ImVec2> candidates;
        // The first choice ends 40 pixels above the bottom edge, then the stack climbs in steps of
        // 16. On a 720-pixel screen a stack of 98 starts at 582. A stack too tall for any step
        // leaves no candidate, and PlaceClear answers with the top-left corner.
        for (float y = size.y - 40 - stack.y; y >= 12; y -= 16)
            candidates.emplace_back((size.x - stack.x) * 0.5f, y);
        const ImVec2 at = PlaceClear(candidates, stack, taken);
        taken.push_back({at.x, at.y, at.x + stack.x, at.y + stack.y});
        float y = at.y;
        for (std::size_t i = 0; i < toasts.size(); ++i) {
            const auto& t = toasts[i];
            const std::string& text = chinese && !t.chinese.empty() ? t.chinese : t.text;
            // A toast fades during its last 0.3 seconds: with 0.15 left it is half transparent.
            const float alpha = std::clamp(t.remaining / 0.3f, 0.0f, 1.0f);
            const ImVec2 lo((size.x - sizes[i].x) * 0.5f, y), hi(lo.x + sizes[i].x, y + sizes[i].y);
            list.AddRectFilled(ImVec2(lo.x, lo.y + 4), ImVec2(hi.x, hi.y + 4),
                               IM_COL32(0, 0, 0, static_cast<int>(60 * alpha)), 18);
            list.AddRectFilled(lo, hi, IM_COL32(58, 40, 30, static_cast<int>(235 * alpha)), 18);
            list.AddText(font, px, ImVec2(lo.x + 20, lo.y + 10),
                         IM_COL32(255, 244, 220, static_cast<int>(255 * alpha)), text.c_str(), nullptr, wrap);
            y = hi.y + gap;
        }
    }

    // Ad strips: small labelled cards, each in the first free place along the top, then the bottom.
    for (const auto& strip : host.adStrips()) {
        const std::string label = StripLabel(strip, chinese);
        fonts.Require(label);
        const char* tag = Say(chinese, "广告", "AD");
        fonts.Require(tag);
        const float px = 18;
        const ImVec2 t = font->CalcTextSizeA(px, FLT_MAX, 0, label.c_str());
        const ImVec2 g = font->CalcTextSizeA(14, FLT_MAX, 0, tag);
        // The 38 pixels are 6 before the tag's plate, 10 of padding within it, 8 between plate and
        // label, and 14 after the label.
        const ImVec2 box(t.x + g.x + 38, std::max(t.y, g.y) + 12);
        std::vector<ImVec2> candidates;
        // Two rows at the top, then two at the bottom, each tried from right to left in steps of
        // 20. For a 30-pixel strip on a 720-pixel screen the rows are 12, 48, 678 and 642.
        for (float y : {12.0f, 12.0f + box.y + 6, size.y - 12 - box.y, size.y - 18 - 2 * box.y})
            for (float x = size.x - 12 - box.x; x >= 12; x -= 20) candidates.emplace_back(x, y);
        const ImVec2 at = PlaceClear(candidates, box, taken);
        taken.push_back({at.x, at.y, at.x + box.x, at.y + box.y});
        const ImVec2 hi(at.x + box.x, at.y + box.y);
        list.AddRectFilled(ImVec2(at.x, at.y + 3), ImVec2(hi.x, hi.y + 3), IM_COL32(0, 0, 0, 50), 8);
        list.AddRectFilled(at, hi, kCream, 8);
        const ImVec2 g0(at.x + 6, at.y + (box.y - g.y - 4) * 0.5f);
        list.AddRectFilled(g0, ImVec2(g0.x + g.x + 10, g0.y + g.y + 4), IM_COL32(240, 150, 40, 255), 5);
        list.AddText(font, 14, ImVec2(g0.x + 5, g0.y + 2), IM_COL32(255, 255, 255, 255), tag);
        list.AddText(font, px, ImVec2(g0.x + g.x + 18, at.y + (box.y - t.y) * 0.5f), kInk, label.c_str());
    }
    return std::vector<ScreenBox>(taken.begin() + static_cast<std::ptrdiff_t>(controls.size()), taken.end());
}

}  // namespace

// Boxes that lie apart give a negative extent. Both extents are tested because two negative ones
// would multiply to a positive area; boxes that only touch share 0.
float ScreenBox::Shared(const ScreenBox& o) const {
    const float w = std::min(x1, o.x1) - std::max(x0, o.x0);
    const float h = std::min(y1, o.y1) - std::max(y0, o.y0);
    return w > 0 && h > 0 ? w * h : 0.0f;
}

std::vector<ScreenBox> ControlBoxes(Engine& engine, int height) {
    std::vector<ScreenBox> boxes;
    const float h = static_cast<float>(height);
    for (const UIDrawItem& item : UILayout::DrawList(engine)) {
        if (!item.graphic || !item.canvas || !item.canvas->screenSpace()) continue;
        // Elements under half alpha, or closed to input, do not hold a notice away.
        if (item.alpha < 0.5f || !item.interactable || !item.blocksRaycasts) continue;
        const GameObject& o = item.graphic->gameObject();
        const Button* button = o.GetComponent<Button>();
        // A Button must also be interactable itself, while a GameButton or Joystick counts by
        // being there.
        const bool control = (button && button->IsInteractable()) || o.GetComponent<GameButton>() ||
                             o.GetComponent<Joystick>();
        if (!control) continue;
        const auto corners = item.frame.Corners();
        // The box starts inside out, so the first corner sets all four sides. The result is the
        // upright box around the element, even when it is turned.
        ScreenBox b{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
        for (const auto& c : corners) {
            b.x0 = std::min(b.x0, c.x);
            b.x1 = std::max(b.x1, c.x);
            // UI y runs up and ImGui's runs down: on a 720-pixel screen a point 100 above the
            // bottom lands at 620.
            b.y0 = std::min(b.y0, h - c.y);
            b.y1 = std::max(b.y1, h - c.y);
        }
        if (b.x1 > b.x0 && b.y1 > b.y0) boxes.push_back(b);
    }
    return boxes;
}

ImVec2 PlaceClear(const std::vector<ImVec2>& candidates, ImVec2 size, const std::vector<ScreenBox>& avoid) {
    if (candidates.empty()) return ImVec2(0, 0);
    ImVec2 best = candidates.front();
    float least = FLT_MAX;
    for (const ImVec2& c : candidates) {
        const ScreenBox box{c.x, c.y, c.x + size.x, c.y + size.y};
        // Shared areas are summed, so a spot under two overlapping boxes counts twice and looks
        // worse.
        float covered = 0;
        for (const ScreenBox& a : avoid) covered += box.Shared(a);
        if (covered <= 0) return c;
        // The strict comparison keeps the earlier, preferred candidate when two cover equally
        // much.
        if (covered < least) {
            least = covered;
            best = c;
        }
    }
    return best;
}

std::vector<ScreenBox> SdkOverlay::Draw(DesktopNativeHost& host, FontLibrary& fonts, bool chinese,
                                        const std::vector<ScreenBox>& controls) {
    if (host.video())
        Video(host, fonts, chinese);
    else if (host.privacyOpen())
        Privacy(host, fonts, chinese);
    // Runs after the page has handled its click, and with or without a page.
    return Notices(host, fonts, chinese, controls);
}

}  // namespace vm
