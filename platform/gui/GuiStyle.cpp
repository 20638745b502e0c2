// Style measuring, the default skin and reading styles and skins from content.
#include "platform/gui/GuiStyle.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace vm {

namespace {

// A name's position here is cast straight to TextAnchor by ReadGuiStyle, so the order must follow
// the enum's: "MiddleCenter" sits at 4, and the plain number 4 in content selects the same anchor.
constexpr std::array<const char*, 9> kAnchorNames = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                     "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                     "LowerLeft",  "LowerCenter",  "LowerRight"};

// The size test comes first because std::equal reads as many characters of `b` as `a` has. The
// casts keep bytes above 0x7F from reaching std::tolower as negative values, which is undefined.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Fills a local colour and copies it out only when every element is a number, so a failed read
// leaves `out` untouched. Three numbers give an opaque colour: [0.2, 0.4, 0.6] becomes (0.2, 0.4,
// 0.6, 1).
bool ReadColor(glm::vec4& out, const nlohmann::json& j) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    glm::vec4 c{1, 1, 1, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        c[static_cast<glm::length_t>(i)] = j[i].get<float>();
    }
    out = c;
    return true;
}

/// The JSON a field names: itself when an object, the resource file when a path.
const nlohmann::json* Source(const nlohmann::json& j, FieldContext& ctx, const char* what) {
    if (j.is_object()) return &j;
    if (!j.is_string()) return nullptr;
    const nlohmann::json* file = ctx.LoadJson(j.get<std::string>());
    // A file that loads but holds something other than an object at its top level gets the same
    // warning as a missing one.
    if (!file || !file->is_object()) {
        ctx.Warn(std::string(what) + " '" + j.get<std::string>() + "' not found, the default look is used");
        return nullptr;
    }
    return file;
}

}  // namespace

// Adds up estimated character widths per line and keeps the widest. "Play" at size 14 with the
// default button padding: 4 * 7.7 = 30.8, rounded up to 31, plus 12 is 43 wide; 14 * 1.25 = 17.5,
// rounded up to 18, plus 6 is 24 high.
glm::vec2 GuiStyle::Measure(std::string_view text) const {
    // Styles built in code do not pass the fontSize check of ReadGuiStyle, so the size is held to
    // at least 1 here too.
    const float size = static_cast<float>(std::max(fontSize, 1));
    // Most Latin glyphs are about half an em wide; CJK ones (three bytes or more) a whole em.
    float width = 0;
    float lines = 1, lineWidth = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The UTF-8 lead byte tells the length of the character. A stray continuation byte counts
        // as one narrow character, and a sequence cut off at the end moves `i` past the size,
        // which ends the loop.
        const std::size_t len = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        if (text[i] == '\n') {
            width = std::max(width, lineWidth);
            lineWidth = 0;
            // Lines start at 1, so empty text is still one line high and a trailing newline adds
            // an empty line.
            lines += 1;
        } else {
            lineWidth += len >= 3 ? size : size * 0.55f;
        }
        i += len;
    }
    // The last line has no newline to close it, so its width is compared here.
    width = std::max(width, lineWidth);
    glm::vec2 s(std::ceil(width) + padding.left + padding.right,
                std::ceil(lines * size * 1.25f) + padding.top + padding.bottom);
    // A fixed size replaces the whole measure, padding included.
    if (fixedWidth > 0) s.x = fixedWidth;
    if (fixedHeight > 0) s.y = fixedHeight;
    return s;
}

// Fields not named in an initializer keep the defaults of GuiStyle, so the label, toggle and
// scroll view have a background of alpha 0 and draw no fill.
GuiSkin GuiSkin::Default() {
    GuiSkin s;
    s.name = "default";
    const GuiPadding controlPad{6, 6, 3, 3};
    s.label = {.name = "label", .padding = {2, 2, 2, 2}};
    s.box = {.name = "box",
             .background = {0.1f, 0.1f, 0.1f, 0.6f},
             .padding = {4, 4, 4, 4},
             .alignment = TextAnchor::UpperCenter};
    s.button = {.name = "button",
                .background = {0.25f, 0.25f, 0.28f, 0.9f},
                .activeBackground = {0.45f, 0.45f, 0.5f, 0.95f},
                .padding = controlPad,
                .alignment = TextAnchor::MiddleCenter};
    s.toggle = {.name = "toggle", .padding = {20, 2, 2, 2}, .alignment = TextAnchor::MiddleLeft};
    s.textField = {.name = "textfield",
                   .background = {0.05f, 0.05f, 0.05f, 0.85f},
                   .activeBackground = {0.12f, 0.12f, 0.16f, 0.95f},
                   .padding = {4, 4, 3, 3},
                   .alignment = TextAnchor::MiddleLeft};
    s.window = {.name = "window",
                .background = {0.15f, 0.15f, 0.18f, 0.9f},
                .padding = {8, 8, 20, 8},
                .alignment = TextAnchor::UpperCenter};
    s.scrollView = {.name = "scrollview"};
    return s;
}

// Kinds are compared by the names in this table, not by the `name` of the style, which content may
// change. They come first, so a custom style called "Button" is hidden by the built-in one; among
// custom styles of one name the first wins. The result points into this skin and is valid only
// while the skin and its list stay unchanged.
const GuiStyle* GuiSkin::Find(std::string_view n) const {
    const std::pair<const char*, const GuiStyle*> kinds[] = {
        {"label", &label},         {"box", &box},       {"button", &button},        {"toggle", &toggle},
        {"textfield", &textField}, {"window", &window}, {"scrollview", &scrollView}};
    for (const auto& [kind, style] : kinds)
        if (SameName(kind, n)) return style;
    for (const GuiStyle& s : customStyles)
        if (SameName(s.name, n)) return &s;
    return nullptr;
}

// Writes into `s` key by key, so what the caller put there is the fallback for each key that is
// absent or bad. `where` only labels the warnings.
void ReadGuiStyle(GuiStyle& s, const nlohmann::json& j, FieldContext& ctx, const std::string& where) {
    if (!j.is_object()) {
        ctx.Warn(where + ": a style must be an object");
        return;
    }
    const auto bad = [&](const char* key) {
        ctx.Warn(where + ": '" + key + "' has a bad value, kept as it was");
    };
    // Converts to the type of the target field, so a fontSize of 14.6 is stored as 14.
    const auto number = [&](const char* key, auto& out) {
        if (!j.contains(key)) return;
        if (j[key].is_number())
            out = j[key].get<std::remove_reference_t<decltype(out)>>();
        else
            bad(key);
    };
    if (j.contains("name")) {
        if (j["name"].is_string())
            s.name = j["name"].get<std::string>();
        else
            bad("name");
    }
    number("fontSize", s.fontSize);
    // Runs even when the key is absent, so it also corrects a size the style came in with. It
    // follows the conversion to int: 0.5 has become 0 by now and ends as 14.
    if (s.fontSize < 1) {
        ctx.Warn(where + ": fontSize must be at least 1, 14 used");
        s.fontSize = 14;
    }
    for (auto [key, out] : {std::pair{"textColor", &s.textColor}, std::pair{"background", &s.background},
                            std::pair{"activeBackground", &s.activeBackground}})
        if (j.contains(key) && !ReadColor(*out, j[key])) bad(key);
    if (j.contains("backgroundImage")) {
        if (j["backgroundImage"].is_string())
            s.backgroundImage = ctx.LoadPicture(j["backgroundImage"].get<std::string>());
        else if (j["backgroundImage"].is_null())
            s.backgroundImage = {};
        else
            bad("backgroundImage");
    }
    if (j.contains("padding")) {
        const auto& p = j["padding"];
        if (p.is_number()) {
            const float v = p.get<float>();
            s.padding = {v, v, v, v};
        } else if (p.is_array() && p.size() == 4 &&
                   std::all_of(p.begin(), p.end(), [](const nlohmann::json& e) { return e.is_number(); })) {
            // The order is left, right, top, bottom, not clockwise: [8, 8, 20, 8] puts the 20 at
            // the top.
            s.padding = {p[0].get<float>(), p[1].get<float>(), p[2].get<float>(), p[3].get<float>()};
        } else {
            bad("padding");
        }
    }
    if (j.contains("alignment")) {
        const auto& a = j["alignment"];
        bool ok = false;
        // The range is checked before the cast, so only 0 to 8 can become an anchor. A number
        // written as 4.0 is not an integer to the JSON library and is reported as bad.
        if (a.is_number_integer() && a.get<int>() >= 0 && a.get<int>() < 9) {
            s.alignment = static_cast<TextAnchor>(a.get<int>());
            ok = true;
        } else if (a.is_string()) {
            for (std::size_t i = 0; i < kAnchorNames.size(); ++i)
                if (SameName(kAnchorNames[i], a.get<std::string>())) {
                    s.alignment = static_cast<TextAnchor>(i);
                    ok = true;
                }
        }
        if (!ok) bad("alignment");
    }
    if (j.contains("wordWrap")) {
        if (j["wordWrap"].is_boolean())
            s.wordWrap = j["wordWrap"].get<bool>();
        else
            bad("wordWrap");
    }
    // Negative values are stored as they are; Measure treats them like 0, as no fixed size.
    number("fixedWidth", s.fixedWidth);
    number("fixedHeight", s.fixedHeight);
}

// Returns false only for JSON of the wrong type. A path that cannot be loaded still succeeds and
// gives a plain GuiStyle, after the warning from Source.
bool FieldTraits<GuiStyle>::Read(GuiStyle& f, const nlohmann::json& j, FieldContext& ctx) {
    if (j.is_null()) {
        f = GuiStyle{};
        return true;
    }
    if (!j.is_object() && !j.is_string()) return false;
    // Reading starts from a fresh style, so nothing of the earlier value of `f` shows through
    // where keys are left out.
    GuiStyle s;
    if (const nlohmann::json* src = Source(j, ctx, "style")) {
        ReadGuiStyle(s, *src, ctx, j.is_string() ? j.get<std::string>() : "style");
        // A style file without a name is known by its path, which also gives Show something to
        // print.
        if (s.name.empty() && j.is_string()) s.name = j.get<std::string>();
    }
    f = s;
    return true;
}

bool FieldTraits<GuiSkin>::Read(GuiSkin& f, const nlohmann::json& j, FieldContext& ctx) {
    if (j.is_null()) {
        f = GuiSkin::Default();
        return true;
    }
    if (!j.is_object() && !j.is_string()) return false;
    GuiSkin s = GuiSkin::Default();
    const nlohmann::json* src = Source(j, ctx, "skin");
    if (src) {
        // A skin loaded by path is named after the path, whatever "name" the file holds; an inline
        // object uses its own "name", or "skin".
        s.name = j.is_string() ? j.get<std::string>() : src->value("name", std::string("skin"));
        const std::pair<const char*, GuiStyle*> kinds[] = {
            {"label", &s.label},          {"box", &s.box},
            {"button", &s.button},        {"toggle", &s.toggle},
            {"textField", &s.textField},  {"window", &s.window},
            {"scrollView", &s.scrollView}};
        // Each style is read over the default skin's, so a "button" with only a fontSize keeps the
        // default colours and padding. These keys are case-sensitive, unlike the names given to
        // Find.
        for (const auto& [key, style] : kinds)
            if (src->contains(key)) ReadGuiStyle(*style, (*src)[key], ctx, s.name + "." + key);
        if (src->contains("customStyles")) {
            const auto& list = (*src)["customStyles"];
            if (!list.is_array()) {
                ctx.Warn(s.name + ": customStyles must be a list");
            } else {
                for (const auto& e : list) {
                    // A custom style starts from a bare GuiStyle, not from the default skin:
                    // without its own keys it has no background and no padding.
                    GuiStyle c;
                    ReadGuiStyle(c, e, ctx, s.name + ".customStyles");
                    // An entry that is not an object leaves `c` blank, so it is reported by
                    // ReadGuiStyle and then skipped here.
                    if (c.name.empty())
                        ctx.Warn(s.name + ": a custom style without a name cannot be found, skipped");
                    else
                        s.customStyles.push_back(std::move(c));
                }
            }
        }
    }
    f = std::move(s);
    return true;
}

}  // namespace vm
