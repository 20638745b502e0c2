// The immediate-mode GUI of one engine: components call it from OnGUI every frame; each call both
// draws (records a command the host paints after the GUI pass) and answers input (a button tells
// whether it was clicked). Coordinates are screen pixels with the origin at the TOP-LEFT corner,
// y down (unlike touches and the retained UI, whose y runs up).
#pragma once

#include "platform/gui/GuiStyle.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

class Engine;

enum class GuiKind { Label, Box, Button, RepeatButton, Toggle, TextField, Window, Texture, ScrollView };

/// "label", "box", "button", "repeatbutton", "toggle", "textfield", "window", "texture", "scrollview".
std::string_view GuiKindName(GuiKind kind);

/// One thing to paint, in screen pixels (top-left origin).
struct GuiCommand {
    GuiKind kind = GuiKind::Label;
    GuiRect rect{};
    GuiRect clip{};  ///< paint only inside this (the screen, or the scroll view the control is in)
    std::string text;
    GuiStyle style;
    glm::vec4 color{1, 1, 1, 1};  ///< the GUI colour when it was drawn: tints background, text, picture
    Picture picture{};            ///< Texture: the picture; none paints a solid fill of `color`
    int depth = 0;                ///< lower depth paints on top
    int id = -1;                  ///< controls that take the pointer: their id within the pass
    bool enabled = true;
    bool on = false;    ///< Toggle: its value; Button / RepeatButton: held down; TextField: focused;
                        ///< ScrollView: shows a vertical bar
    GuiRect content{};  ///< ScrollView: where its whole content lies (scrolled), for the bars
    std::string controlName;
};

/// Sizes of one layout control; zero / unset keeps the control's own measure.
struct GuiOptions {
    float width = 0;
    float height = 0;
    std::optional<bool> expandWidth{};   ///< unset: controls fill a vertical group's width
    std::optional<bool> expandHeight{};  ///< unset: they keep their height
};

/// One per engine: `Gui::Of(engine)`. The colour, enabled flag, depth and skin go back to white,
/// true, 0 and the default skin at the start of every GUI pass, so each component sets what it
/// uses at the top of its OnGUI. The command list is cleared at the start of each pass and is
/// complete after it, for hosts to paint.
///
/// Pointer input is the first touch (the left mouse button is touch 0). A press goes to the topmost
/// control under it as the previous frame drew them (lower depth on top, then the later drawn);
/// a window takes presses on its empty parts, and disabled controls take presses and do nothing.
/// A button is clicked on the frame the press is released inside it.
class Gui {
public:
    static Gui& Of(Engine& engine);

    explicit Gui(Engine& engine);
    ~Gui();
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    // State for the calls that follow (reset every pass).
    glm::vec4 color{1, 1, 1, 1};
    bool enabled = true;
    int depth = 0;
    void SetSkin(const GuiSkin& skin);
    const GuiSkin& skin() const { return skin_; }

    // Controls at a rectangle (relative to the enclosing area or window, else the screen).
    void Label(GuiRect rect, std::string_view text, const GuiStyle* style = nullptr);
    void Box(GuiRect rect, std::string_view text, const GuiStyle* style = nullptr);
    /// True on the frame a press that began on it is released inside it.
    bool Button(GuiRect rect, std::string_view text, const GuiStyle* style = nullptr);
    /// True every frame while a press that began on it is held inside it.
    bool RepeatButton(GuiRect rect, std::string_view text, const GuiStyle* style = nullptr);
    /// The value, flipped on the frame it is clicked.
    bool Toggle(GuiRect rect, bool value, std::string_view text, const GuiStyle* style = nullptr);
    /// The text after this frame's typing when focused (a press on it focuses it, a press elsewhere
    /// blurs it); at most `maxLength` characters (negative: no limit); longer text is cut.
    std::string TextField(GuiRect rect, std::string_view text, int maxLength = -1,
                          const GuiStyle* style = nullptr);
    /// A picture stretched over `rect`, tinted by the colour; an empty picture paints a solid fill.
    void DrawTexture(GuiRect rect, const Picture& picture);

    /// A framed window with a title; until EndWindow, layout calls fill its inner area (the rect less
    /// the style's padding, whose top holds the title) from top to bottom.
    void BeginWindow(GuiRect rect, std::string_view title, const GuiStyle* style = nullptr);
    void EndWindow();
    /// A layout area: until EndArea, layout calls fill `rect` from top to bottom. With a style, it is
    /// drawn as a box behind and its padding insets the content.
    void BeginArea(GuiRect rect, const GuiStyle* style = nullptr);
    void EndArea();

    // Layout (inside an area or window): controls placed one after another.
    void BeginHorizontal(const GuiStyle* style = nullptr, GuiOptions options = {});
    void EndHorizontal();
    void BeginVertical(const GuiStyle* style = nullptr, GuiOptions options = {});
    void EndVertical();
    /// A clipped view of its content scrolled by `scroll` (pixels, clamped to the content); a drag
    /// on it scrolls. Returns the position to keep for the next frame.
    glm::vec2 BeginScrollView(glm::vec2 scroll, GuiOptions options = {}, bool alwaysShowVertical = false,
                              bool alwaysShowHorizontal = false);
    void EndScrollView();
    void Space(float pixels);
    /// Takes an equal share of the room left in its group.
    void FlexibleSpace();
    void Label(std::string_view text, GuiOptions options = {}, const GuiStyle* style = nullptr);
    void Box(std::string_view text, GuiOptions options = {}, const GuiStyle* style = nullptr);
    bool Button(std::string_view text, GuiOptions options = {}, const GuiStyle* style = nullptr);
    bool RepeatButton(std::string_view text, GuiOptions options = {}, const GuiStyle* style = nullptr);
    bool Toggle(bool value, std::string_view text, GuiOptions options = {}, const GuiStyle* style = nullptr);
    std::string TextField(std::string_view text, int maxLength = -1, GuiOptions options = {},
                          const GuiStyle* style = nullptr);

    // Keyboard focus.
    /// Names the next control, for FocusControl.
    void SetNextControlName(std::string_view name);
    /// Focuses the text field of that name when it is next drawn; "" clears the focus.
    void FocusControl(std::string_view name);
    /// The focused control's name ("" for none or an unnamed one).
    std::string nameOfFocusedControl() const;

    // Hosts, after the GUI pass.
    const std::vector<GuiCommand>& commands() const { return commands_; }
    /// The commands in painting order: higher depth first, then as drawn.
    std::vector<const GuiCommand*> PaintOrder() const;

    /// Scroll bar width in pixels, taken from a scroll view's width while its vertical bar shows.
    static constexpr float kScrollBarWidth = 12;

private:
    struct Node;
    struct Hit {
        int id;
        GuiKind kind;
        GuiRect rect;  // clipped
        int depth;
        int order;
        bool enabled;
        int scrollView;  // id of the innermost scroll view it lies in, or -1
        std::string text;
    };
    struct ScrollMemory {
        glm::vec2 view{0.0f};
        glm::vec2 content{0.0f};
    };

    void Ensure();
    void BeginPass();
    void FinishPass();
    void ReadPointer();
    const Hit* TopmostAt(glm::vec2 p) const;
    const Hit* PreviousHit(int id) const;

    const GuiStyle& StyleOr(const GuiStyle* style, const GuiStyle& fallback) const;
    GuiCommand& Record(GuiKind kind, GuiRect rect, std::string_view text, const GuiStyle& style,
                       bool interactive);
    GuiRect Place(GuiRect rect) const;
    bool SameControl(const GuiCommand& now) const;
    bool Clicked(const GuiCommand& c) const;
    bool Held(const GuiCommand& c) const;
    std::string Type(const GuiCommand& cmd, std::string text, int maxLength);

    // Layout tree of the open area (nodes by index; resolved when the area ends).
    int AddNode(Node node);
    /// Adds `node` under the innermost open group (the pass's implicit area when none is open).
    int AddChild(Node node);
    void OpenGroup(bool horizontal, const GuiStyle* style, GuiOptions options, GuiKind backing);
    void CloseGroup(const char* what);
    int LayoutControl(GuiKind kind, std::string_view text, GuiOptions options, const GuiStyle& style,
                      bool interactive);
    glm::vec2 Measure(int node, bool parentHorizontal);
    void Arrange(int node, GuiRect rect, GuiRect clip, int scrollView);
    bool inLayout() const { return !open_.empty(); }

    Engine* engine_ = nullptr;
    std::uint64_t passFrame_ = 0;
    bool passOpen_ = false;  // a pass has begun in frame passFrame_
    bool finished_ = true;
    int implicitRoot_ = -1;  // layout calls outside any area fill the screen
    GuiSkin skin_;
    std::vector<GuiCommand> commands_;
    std::vector<int> scrollOf_;  // by command: the scroll view id it lies in, or -1
    int nextId_ = 0;
    std::vector<glm::vec2> origins_;  // of open areas and windows, for rect controls

    std::vector<Node> nodes_;
    std::vector<int> open_;  // open groups, innermost last; empty outside layout
    std::vector<int> roots_;

    // Input, from the previous pass's hits.
    std::vector<Hit> hits_;
    std::map<int, ScrollMemory> scrolls_;
    std::map<int, glm::vec2> scrollPositions_;  // this pass's, by scroll view id
    glm::vec2 pointer_{0.0f};
    bool pointerDown_ = false;
    int activeId_ = -1;  // the control a held press began on
    struct PressedControl {
        GuiKind kind = GuiKind::Label;
        std::string text;
        int nth = 0;  // among the pass's controls of that kind and text
    };
    PressedControl pressed_;  // what activeId_ names, found again in every pass
    int clickedId_ = -1;      // released inside this pass
    int dragScroll_ = -1;     // the scroll view a held press drags
    glm::vec2 pressAt_{0.0f};
    int pressFinger_ = -1;
    bool dragging_ = false;
    glm::vec2 dragDelta_{0.0f};
    int focusId_ = -1;
    std::string focusName_;
    std::string pendingFocus_;
    bool pendingFocusSet_ = false;
    std::string nextName_;
};

}  // namespace vm
