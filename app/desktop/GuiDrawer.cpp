// Immediate-mode GUI commands on ImGui draw lists.
#include "app/desktop/GuiDrawer.h"

#include "app/desktop/FontLibrary.h"
#include "platform/content/Content.h"
#include "platform/core/Engine.h"
#include "platform/gui/Gui.h"

#include <algorithm>
#include <cmath>

namespace vm {

namespace {

// Multiplies channel by channel and clamps before packing, so a tint above one brightens a colour
// no further than full. An alpha of 0.6 under a tint alpha of 0.5 packs as 0.3.
ImU32 Tinted(const glm::vec4& c, const glm::vec4& tint) {
    const glm::vec4 v = glm::clamp(c * tint, glm::vec4(0.0f), glm::vec4(1.0f));
    return ImGui::ColorConvertFloat4ToU32(ImVec4(v.r, v.g, v.b, v.a));
}

// Looks at the packed alpha byte alone, so callers can skip draw calls that would leave no mark.
bool Visible(ImU32 col) { return ((col >> IM_COL32_A_SHIFT) & 0xFF) != 0; }

}  // namespace

GuiDrawer::GuiDrawer(FontLibrary& fonts, UiDrawer::TextureFor textures, ImTextureID solid)
    : fonts_(fonts), textures_(std::move(textures)), solid_(solid) {}

// Commands with an empty clip or rectangle are skipped and stay out of the painted count. The rest
// are drawn in the order PaintOrder gives, so later ones cover earlier ones.
void GuiDrawer::Draw(Engine& engine, ImDrawList& list) {
    painted_ = 0;
    for (const GuiCommand* c : Gui::Of(engine).PaintOrder()) {
        if (c->clip.width <= 0 || c->clip.height <= 0 || c->rect.width <= 0 || c->rect.height <= 0) continue;
        // ImGui takes corners rather than sizes. The final true intersects this clip with the one
        // already on the list, so a command cannot draw outside the caller's area.
        list.PushClipRect(ImVec2(c->clip.x, c->clip.y),
                          ImVec2(c->clip.x + c->clip.width, c->clip.y + c->clip.height), true);
        Paint(engine, list, *c);
        list.PopClipRect();
    }
}

void GuiDrawer::Fill(ImDrawList& list, ImVec2 lo, ImVec2 hi, ImU32 col) {
    if (!Visible(col)) return;
    if (solid_) {
        list.PushTextureID(solid_);
        // Both texture coordinates are the same centre point, so the whole rectangle samples one
        // spot and comes out as a flat colour multiplied by col.
        list.AddImage(solid_, lo, hi, ImVec2(0.5f, 0.5f), ImVec2(0.5f, 0.5f), col);
        list.PopTextureID();
    } else {
        list.AddRectFilled(lo, hi, col);
    }
}

// Texture commands take a path of their own and return early. Other kinds are layered as
// background, then marks specific to the kind, then text, so the text ends up on top. Both paths
// count the command, even when its colours turned out invisible.
void GuiDrawer::Paint(Engine& engine, ImDrawList& list, const GuiCommand& c) {
    const ImVec2 lo(c.rect.x, c.rect.y), hi(c.rect.x + c.rect.width, c.rect.y + c.rect.height);
    const GuiStyle& s = c.style;
    // Disabled controls are drawn faded, as players expect of controls they cannot use.
    const glm::vec4 tint = c.enabled ? c.color : c.color * glm::vec4(1, 1, 1, 0.5f);
    if (c.kind == GuiKind::Texture) {
        // Works on a copy, so a picture loaded here by name is not stored in the command, and the
        // content lookup is repeated the next time the command is painted unloaded.
        Picture picture = c.picture;
        if (!picture.loaded() && !picture.name.empty()) picture = engine.content().LoadPicture(picture.name);
        if (picture.loaded() && picture.texture->width > 0 && picture.texture->height > 0) {
            const float tw = static_cast<float>(picture.texture->width);
            const float th = static_cast<float>(picture.texture->height);
            // The picture's rectangle is in texture pixels, while ImGui wants fractions. An x of
            // 32 and a width of 64 in a texture 128 wide give 0.25 to 0.75.
            const ImVec2 uv0(picture.rect.x / tw, picture.rect.y / th);
            const ImVec2 uv1((picture.rect.x + picture.rect.width) / tw,
                             (picture.rect.y + picture.rect.height) / th);
            const ImU32 col = Tinted({1, 1, 1, 1}, tint);
            if (Visible(col)) list.AddImage(textures_(picture.texture), lo, hi, uv0, uv1, col);
        } else {
            // Without a usable picture the area is filled with the plain tint colour.
            Fill(list, lo, hi, Tinted({1, 1, 1, 1}, tint));
        }
        ++painted_;
        return;
    }
    const bool active = c.on && (c.kind == GuiKind::Button || c.kind == GuiKind::RepeatButton ||
                                 c.kind == GuiKind::TextField);
    // An active background with zero alpha counts as not set, and the normal background is used
    // instead.
    const glm::vec4 back = active && s.activeBackground.a > 0 ? s.activeBackground : s.background;
    if (s.backgroundImage.loaded() || !s.backgroundImage.name.empty()) {
        Picture picture = s.backgroundImage;
        if (!picture.loaded()) picture = engine.content().LoadPicture(picture.name);
        if (picture.loaded() && picture.texture->width > 0) {
            const float tw = static_cast<float>(picture.texture->width);
            const float th = static_cast<float>(picture.texture->height);
            // A fully transparent background colour would also hide the image multiplied by it, so
            // white stands in and the image keeps its own colours.
            const glm::vec4 imageTint = back.a > 0 ? back : glm::vec4(1, 1, 1, 1);
            list.AddImage(textures_(picture.texture), lo, hi,
                          ImVec2(picture.rect.x / tw, picture.rect.y / th),
                          ImVec2((picture.rect.x + picture.rect.width) / tw,
                                 (picture.rect.y + picture.rect.height) / th),
                          Tinted(imageTint, tint));
        }
    } else {
        Fill(list, lo, hi, Tinted(back, tint));
    }
    const ImU32 textCol = Tinted(s.textColor, tint);
    switch (c.kind) {
        case GuiKind::Toggle: {
            // A check box in the left padding, filled while on.
            const float side = std::min(c.rect.height, 14.0f);
            // Centres the box vertically. A control 20 high gets a box of 14 placed 3 below its
            // top; one 10 high gets a box of 10 with no offset.
            const ImVec2 b0(lo.x + 2, lo.y + (c.rect.height - side) * 0.5f), b1(b0.x + side, b0.y + side);
            list.AddRect(b0, b1, textCol);
            if (c.on) Fill(list, ImVec2(b0.x + 3, b0.y + 3), ImVec2(b1.x - 3, b1.y - 3), textCol);
            break;
        }
        case GuiKind::TextField:
            if (c.on) list.AddRect(lo, hi, textCol);
            break;
        case GuiKind::ScrollView:
            // Content that fits needs no bar, and this test also keeps the divisors below above
            // zero.
            if (c.on && c.content.height > c.rect.height) {
                // The thumb shows the viewed part of the content.
                const float track = c.rect.height;
                // The thumb takes the same share of the track as the view takes of the content: a
                // view of 200 over content of 800 gives 50. The minimum of 12 keeps it visible for
                // very long content.
                const float size = std::max(12.0f, track * c.rect.height / c.content.height);
                // Content moves up as it scrolls, so its y falls below the view's. With the sizes
                // above, 300 scrolled out of 600 is half way, which puts the thumb at 75 of the
                // 150 left free.
                const float scrolled = c.rect.y - c.content.y;
                const float at =
                    (track - size) * std::clamp(scrolled / (c.content.height - c.rect.height), 0.0f, 1.0f);
                const float x = hi.x - Gui::kScrollBarWidth;
                Fill(list, ImVec2(x, lo.y), hi, Tinted({0, 0, 0, 0.3f}, tint));
                Fill(list, ImVec2(x + 2, lo.y + at), ImVec2(hi.x - 2, lo.y + at + size),
                     Tinted({1, 1, 1, 0.6f}, tint));
            }
            break;
        default:
            break;
    }
    if (!c.text.empty() && Visible(textCol)) {
        const ImVec2 tlo(lo.x + s.padding.left, lo.y + s.padding.top);
        // A window's text box ends where its body begins, so vertical alignment places the title
        // within the top padding only.
        const ImVec2 thi(hi.x - s.padding.right,
                         c.kind == GuiKind::Window ? lo.y + s.padding.top : hi.y - s.padding.bottom);
        if (c.kind == GuiKind::Window)
            Text(list, c, ImVec2(lo.x + s.padding.left, lo.y), thi,
                 textCol);  // the title sits in the top padding
        else
            Text(list, c, tlo, thi, textCol);
    }
    ++painted_;
}

void GuiDrawer::Text(ImDrawList& list, const GuiCommand& c, ImVec2 lo, ImVec2 hi, ImU32 col) {
    ImFont* font = fonts_.font();
    if (!font) return;
    fonts_.Require(c.text);
    const float px = static_cast<float>(std::max(c.style.fontSize, 1));
    const float boxW = std::max(0.0f, hi.x - lo.x);
    // A width of 0 stands for no wrapping. Padding wider than the control would make the box
    // negative, hence the limit at 0 above.
    const auto lines = LayoutText(*font, px, c.text, c.style.wordWrap ? boxW : 0.0f);
    const float totalH = px * static_cast<float>(lines.size());
    const int anchor = static_cast<int>(c.style.alignment);
    // The alignment is read as a three by three grid, row by row. Value 5 gives column 2 and row
    // 1: right edge, middle height.
    const int column = anchor % 3, row = anchor / 3;
    float y = row == 0 ? lo.y : row == 1 ? (lo.y + hi.y - totalH) * 0.5f : hi.y - totalH;
    for (const TextLine& l : lines) {
        const float x = column == 0 ? lo.x : column == 1 ? (lo.x + hi.x - l.width) * 0.5f : hi.x - l.width;
        // An empty line draws nothing but still moves y down, which keeps blank lines in the text.
        // Positions are rounded to whole pixels so that glyphs do not blur.
        if (l.end > l.begin)
            list.AddText(font, px, ImVec2(std::round(x), std::round(y)), col, c.text.data() + l.begin,
                         c.text.data() + l.end);
        y += px;
    }
}

}  // namespace vm
