// The looks of immediate-mode GUI controls: a style (font size, colours, padding, alignment) and a
// skin (one style per kind of control plus named custom styles), both fillable from content.
#pragma once

#include "platform/content/Picture.h"
#include "platform/core/Fields.h"
#include "platform/ui/Text.h"  // TextAnchor, shared with the retained UI

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace vm {

/// A rectangle in screen pixels, origin at the top-left corner of the screen, y down.
struct GuiRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    bool Contains(glm::vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool operator==(const GuiRect&) const = default;
};

/// Inner space of a control, in pixels.
struct GuiPadding {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
    bool operator==(const GuiPadding&) const = default;
};

struct GuiStyle {
    std::string name;
    int fontSize = 14;  ///< pixels
    glm::vec4 textColor{1, 1, 1, 1};
    glm::vec4 background{0, 0, 0, 0};        ///< a fill behind the control; alpha 0 draws none
    glm::vec4 activeBackground{0, 0, 0, 0};  ///< the fill while pressed or focused; alpha 0: `background`
    Picture backgroundImage{};  ///< drawn stretched over the control when set, tinted by `background`
    GuiPadding padding{};
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    float fixedWidth = 0;   ///< > 0: layout controls of this style take exactly this width
    float fixedHeight = 0;  ///< > 0: ... and this height

    /// The size a layout gives `text` in this style: a measure of its characters (hosts draw with a
    /// real font, which fits it closely enough for layout), plus padding; fixed sizes win.
    glm::vec2 Measure(std::string_view text) const;
};

/// One style per kind of control, and custom styles found by name.
struct GuiSkin {
    std::string name;
    GuiStyle label;
    GuiStyle box;
    GuiStyle button;
    GuiStyle toggle;
    GuiStyle textField;
    GuiStyle window;
    GuiStyle scrollView;
    std::vector<GuiStyle> customStyles;

    /// The engine's plain look, used until a component sets a skin.
    static GuiSkin Default();
    /// The style called `name`: a kind ("label", "box", "button", "toggle", "textfield", "window",
    /// "scrollview") or a custom style's name, case ignored; null when none.
    const GuiStyle* Find(std::string_view name) const;
};

/// Reads a style from JSON: every key optional ("name", "fontSize", "textColor", "background",
/// "activeBackground", "backgroundImage" (a picture path), "padding" [l, r, t, b] or one number,
/// "alignment" ("MiddleCenter" or its index), "wordWrap", "fixedWidth", "fixedHeight"). Keys left out
/// keep what `style` holds. Bad values are reported through `ctx` and skipped.
void ReadGuiStyle(GuiStyle& style, const nlohmann::json& j, FieldContext& ctx, const std::string& where);

/// A style field: an object as above, or a resource path ("GUI/LobbyButton") of such a file.
template <>
struct FieldTraits<GuiStyle> {
    static bool Read(GuiStyle& f, const nlohmann::json& j, FieldContext& ctx);
    static std::string Show(const GuiStyle& f) { return f.name.empty() ? "style" : f.name; }
};

/// A skin field: an object with optional "label", "box", "button", "toggle", "textField", "window",
/// "scrollView" styles (each over the default skin's) and "customStyles" (a list), or a resource
/// path of such a file.
template <>
struct FieldTraits<GuiSkin> {
    static bool Read(GuiSkin& f, const nlohmann::json& j, FieldContext& ctx);
    static std::string Show(const GuiSkin& f) { return f.name.empty() ? "skin" : f.name; }
};

}  // namespace vm
