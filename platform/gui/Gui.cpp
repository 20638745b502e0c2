// The immediate-mode GUI's controls, pointer and keyboard handling and its one-pass layout: layout
// controls are recorded with their measure and get their rectangles when their area ends.
#include "platform/gui/Gui.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>

namespace vm {

namespace {

/// How far a press on a scroll view moves before it is a drag, not a click.
constexpr float kDragSlop = 8;

// Overlap of two rectangles, with the size held at zero when they do not meet. For {0, 0, 10, 10}
// and {20, 0, 5, 5} the right edge 10 lies left of x0 = 20, so the result is {20, 0, 0, 5}.
GuiRect Intersect(const GuiRect& a, const GuiRect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Padding larger than the rectangle leaves a size of zero, never a negative one; the origin still
// moves by the left and top padding.
GuiRect Inset(const GuiRect& r, const GuiPadding& p) {
    return {r.x + p.left, r.y + p.top, std::max(0.0f, r.width - p.left - p.right),
            std::max(0.0f, r.height - p.top - p.bottom)};
}

// Kinds that a press can make active. Windows and scroll views also carry ids, so they cover what
// lies under them, but a press on them activates nothing.
bool TakesPress(GuiKind k) {
    return k == GuiKind::Button || k == GuiKind::RepeatButton || k == GuiKind::Toggle ||
           k == GuiKind::TextField;
}

/// Byte length of the UTF-8 sequence starting with `b` (1 for a stray byte).
std::size_t SequenceLength(unsigned char b) { return b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4; }

// Counts by stepping from lead byte to lead byte. A sequence cut short at the end of the text
// still counts as one.
std::size_t CodePoints(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); i += SequenceLength(static_cast<unsigned char>(s[i]))) ++n;
    return n;
}

/// `s` cut to its first `n` code points.
std::string FirstCodePoints(std::string_view s, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t k = 0; k < n && i < s.size(); ++k) i += SequenceLength(static_cast<unsigned char>(s[i]));
    return std::string(s.substr(0, std::min(i, s.size())));
}

// Steps back over continuation bytes (10xxxxxx) to the lead byte and cuts there. For the bytes 61
// C3 A9 the index goes from 2 to 1, so both bytes of the last character go and 61 stays.
void EraseLastCodePoint(std::string& s) {
    if (s.empty()) return;
    std::size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    s.erase(i);
}

}  // namespace

// The returned views point at string literals, so callers may keep them.
std::string_view GuiKindName(GuiKind kind) {
    switch (kind) {
        case GuiKind::Label:
            return "label";
        case GuiKind::Box:
            return "box";
        case GuiKind::Button:
            return "button";
        case GuiKind::RepeatButton:
            return "repeatbutton";
        case GuiKind::Toggle:
            return "toggle";
        case GuiKind::TextField:
            return "textfield";
        case GuiKind::Window:
            return "window";
        case GuiKind::Texture:
            return "texture";
        case GuiKind::ScrollView:
            return "scrollview";
    }
    return "?";
}

// One entry of the layout tree. Nodes refer to children and commands by index, because nodes_ and
// commands_ grow while the tree is built and pointers into them would dangle.
struct Gui::Node {
    enum class Type { Control, Space, Flexible, Group, Scroll };
    Type type = Type::Control;
    int command = -1;  // Control: its command; Group: its background box; Scroll: the view's command
    float pixels = 0;  // Space
    bool horizontal = false;
    GuiPadding padding{};
    GuiOptions options{};
    std::vector<int> children;
    // Filled by Measure and read by Arrange, so a node must be measured before it is arranged.
    glm::vec2 natural{0.0f};
    // Marks an area with a rectangle of its own. EndArea closes only such nodes, and CloseGroup
    // refuses them.
    bool root = false;
    GuiRect rootRect{};
    // The id of the view's command, which is also its key in scrolls_.
    int scrollId = -1;
    glm::vec2 scroll{0.0f};
    bool alwaysVertical = false;
};

// Both systems capture this, so the object must stay at its address for as long as the engine runs
// them.
Gui::Gui(Engine& engine) : engine_(&engine), skin_(GuiSkin::Default()) {
    // The list is cleared even in frames where no component draws, so hosts never paint stale controls.
    engine.AddSystem(FramePhase::AfterUpdate, SystemOrder::kGuiBegin, "gui begin",
                     [this](Engine&) { Ensure(); });
    engine.AddSystem(FramePhase::EndOfFrame, SystemOrder::kGuiFinish, "gui finish",
                     [this](Engine&) { FinishPass(); });
}

Gui::~Gui() = default;

Gui& Gui::Of(Engine& engine) {
    Gui& gui = engine.Service<Gui>();
    gui.Ensure();  // reached first inside a GUI pass, the pass begins before the caller sets state
    return gui;
}

void Gui::SetSkin(const GuiSkin& skin) {
    // The pass has to begin first: BeginPass puts the default skin back and would otherwise
    // overwrite the one set here. For the same reason a skin lasts for one pass and must be set
    // again in the next.
    Ensure();
    skin_ = skin;
}

// ---------------------------------------------------------------------------------------------
// Passes and pointer

void Gui::Ensure() {
    if (!engine_) return;
    // Cheap to repeat within a frame, so the drawing calls start with it; the first one in a new
    // frame begins the pass.
    if (!passOpen_ || passFrame_ != engine_->time().frameCount) BeginPass();
}

// Drops what the last pass recorded but keeps hits_, scrolls_, the focus and the press, which
// carry over between passes. Ids restart at 0, so a GUI drawn the same way gets the same ids
// again. ReadPointer tests this frame's touch against the kept hits_.
void Gui::BeginPass() {
    passFrame_ = engine_->time().frameCount;
    passOpen_ = true;
    finished_ = false;
    commands_.clear();
    scrollOf_.clear();
    nodes_.clear();
    open_.clear();
    roots_.clear();
    origins_.clear();
    scrollPositions_.clear();
    implicitRoot_ = -1;
    nextId_ = 0;
    nextName_.clear();
    color = {1, 1, 1, 1};
    enabled = true;
    depth = 0;
    skin_ = GuiSkin::Default();
    ReadPointer();
}

// Turns the first touch into a press, drag or click before any control is drawn, so that a control
// can answer in its own call. The rectangles it tests are those FinishPass stored in the pass
// before, since this pass has none yet.
void Gui::ReadPointer() {
    Input& input = Input::Of(*engine_);
    // A click and a drag step last for one pass, so both are reset before the touch is looked at.
    clickedId_ = -1;
    dragDelta_ = glm::vec2(0.0f);
    const auto release = [this] {
        pointerDown_ = false;
        activeId_ = -1;
        dragScroll_ = -1;
        dragging_ = false;
    };
    if (input.touchCount() == 0) {
        release();
        return;
    }
    const Touch t = input.GetTouch(0);
    const float h = static_cast<float>(engine_->screen().height);
    // Touch y counts up from the bottom and GUI y down from the top: on a screen 600 high, a touch
    // at y = 500 becomes 100.
    pointer_ = {t.position.x, h - t.position.y};
    if (t.phase == TouchPhase::Began) {
        pointerDown_ = true;
        pressFinger_ = t.fingerId;
        pressAt_ = pointer_;
        dragging_ = false;
        const Hit* top = TopmostAt(pointer_);
        // Only the topmost hit is asked. A disabled control or a window on top therefore swallows
        // the press instead of passing it to what lies beneath.
        activeId_ = top && top->enabled && TakesPress(top->kind) ? top->id : -1;
        if (activeId_ >= 0) {
            // Remembers the pressed control by kind, text and its place among equals, since its id
            // may change in the next pass. When the third of several "Buy" buttons is pressed, two
            // equal hits come before it and nth ends at 2.
            pressed_ = {top->kind, top->text, 0};
            for (const Hit& h : hits_) {
                if (&h == top) break;
                pressed_.nth += h.kind == top->kind && h.text == top->text;
            }
        }
        // A press on an enabled text field takes the focus; a press anywhere else drops it.
        if (top && top->enabled && top->kind == GuiKind::TextField) {
            focusId_ = top->id;
        } else {
            focusId_ = -1;
            focusName_.clear();
        }
        // A press on a view may drag that view, and a press on a control may drag the view the
        // control was arranged in, or none if that is -1.
        dragScroll_ = !top ? -1 : top->kind == GuiKind::ScrollView ? top->id : top->scrollView;
        return;
    }
    if (t.fingerId != pressFinger_ || !pointerDown_) {  // a finger that came down before the first lifted
        release();
        return;
    }
    if (t.phase == TouchPhase::Ended) {
        // Lifting the finger counts as a click only while it is still over the visible part of the
        // active control, so sliding off before lifting abandons the click. This must come before
        // release(), which clears activeId_.
        if (const Hit* hit = activeId_ >= 0 ? PreviousHit(activeId_) : nullptr;
            hit && hit->rect.Contains(pointer_))
            clickedId_ = activeId_;
        release();
        return;
    }
    // A canceled touch ends the press without setting clickedId_, so no control reports a click.
    if (t.phase == TouchPhase::Canceled) {
        release();
        return;
    }
    if (dragScroll_ >= 0) {
        // Moving by (3, 4) is 5 pixels and stays a press; (6, 8) is 10 and starts a drag. From
        // then on dragging_ holds until release, so moving back to the start does not bring the
        // click back.
        if (!dragging_ && glm::length(pointer_ - pressAt_) > kDragSlop) {
            dragging_ = true;
            activeId_ = -1;  // a drag of the view is not a press of what it began on
        }
        // The y step is flipped like the position. Only this frame's step is applied, so the
        // distance covered before the slop was passed is not made up.
        if (dragging_) dragDelta_ = {t.deltaPosition.x, -t.deltaPosition.y};
    }
}

// The smallest depth wins, and at equal depth the one drawn last. A hit at depth 0 with order 3
// beats one at depth 1 with order 9. The result points into hits_ and holds until FinishPass
// rebuilds that list.
const Gui::Hit* Gui::TopmostAt(glm::vec2 p) const {
    const Hit* best = nullptr;
    for (const Hit& h : hits_) {
        if (!h.rect.Contains(p)) continue;
        if (!best || h.depth < best->depth || (h.depth == best->depth && h.order > best->order)) best = &h;
    }
    return best;
}

// Finds a control by id among the hits of the last finished pass, or returns null if that id was
// not drawn then.
const Gui::Hit* Gui::PreviousHit(int id) const {
    for (const Hit& h : hits_)
        if (h.id == id) return &h;
    return nullptr;
}

// Completes the layout, then rebuilds hits_ for the next pass's ReadPointer and Held. The
// finished_ flag makes a second call in the same pass do nothing.
void Gui::FinishPass() {
    if (!engine_ || finished_ || !passOpen_) return;
    if (!open_.empty()) {
        engine_->log().Warning("gui: " + std::to_string(open_.size()) +
                               " layout group(s) still open at the end of the GUI pass; closed there");
        while (!open_.empty()) {
            const int n = open_.back();
            open_.pop_back();
            // Only roots need arranging here, because groups left open inside them are reached as
            // their children. The huge clip rectangle in effect clips nothing.
            if (nodes_[static_cast<std::size_t>(n)].root) {
                Measure(n, false);
                Arrange(n, nodes_[static_cast<std::size_t>(n)].rootRect, {0, 0, 1e9f, 1e9f}, -1);
            }
        }
    }
    // Loose layout controls can be added until the pass ends, so their shared root is resolved
    // only now, over the whole screen.
    if (implicitRoot_ >= 0) {
        const float w = static_cast<float>(engine_->screen().width),
                    h = static_cast<float>(engine_->screen().height);
        Measure(implicitRoot_, false);
        Arrange(implicitRoot_, {0, 0, w, h}, {0, 0, w, h}, -1);
    }
    finished_ = true;
    // Must follow the layout above, since controls in the implicit area have empty rectangles
    // until Arrange has run.
    hits_.clear();
    bool focusDrawn = false;
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        const GuiCommand& c = commands_[i];
        // Commands without an id never become hits, so they neither take a press nor cover what
        // lies under them.
        if (c.id < 0) continue;
        if (c.id == focusId_ && c.kind == GuiKind::TextField) focusDrawn = true;
        // The rectangle is cut to its clip, so the part of a control scrolled out of its view
        // cannot be pressed.
        hits_.push_back({c.id, c.kind, Intersect(c.rect, c.clip), c.depth, static_cast<int>(i), c.enabled,
                         scrollOf_[i], c.text});
    }
    // The focus belongs to a field that is drawn; once a pass leaves the field out, the focus is
    // given up.
    if (!focusDrawn) {
        focusId_ = -1;
        focusName_.clear();
    }
    // Moves the press to the id its control has now. If "Buy" had id 2 and a new "Sell" button is
    // drawn before it, "Buy" now has id 3 and activeId_ becomes 3. If no match is left, activeId_
    // becomes -1 and the press lapses.
    if (activeId_ >= 0) {
        int nth = 0, found = -1;
        for (const Hit& h : hits_) {
            if (h.kind != pressed_.kind || h.text != pressed_.text) continue;
            if (nth++ == pressed_.nth) {
                found = h.id;
                break;
            }
        }
        activeId_ = found;
    }
}

// Larger depths come first, so smaller ones are painted over them. The stable sort keeps drawing
// order at equal depth, which agrees with the tie rule in TopmostAt. The pointers hold only until
// commands_ grows or is cleared.
std::vector<const GuiCommand*> Gui::PaintOrder() const {
    std::vector<const GuiCommand*> out;
    out.reserve(commands_.size());
    for (const GuiCommand& c : commands_) out.push_back(&c);
    std::stable_sort(out.begin(), out.end(),
                     [](const GuiCommand* a, const GuiCommand* b) { return a->depth > b->depth; });
    return out;
}

// ---------------------------------------------------------------------------------------------
// Recording

const GuiStyle& Gui::StyleOr(const GuiStyle* style, const GuiStyle& fallback) const {
    return style ? *style : fallback;
}

// Adds only the innermost origin, because origins are stored in screen pixels already. With an
// area at (100, 50) and a nested one at (10, 10) the top origin is (110, 60), and a control at (5,
// 5) lands at (115, 65).
GuiRect Gui::Place(GuiRect rect) const {
    if (!origins_.empty()) {
        rect.x += origins_.back().x;
        rect.y += origins_.back().y;
    }
    return rect;
}

// Appends a command along with its entry in scrollOf_; the two lists share their indices and must
// grow together. The returned reference holds only until the next Record, which may move the
// commands.
GuiCommand& Gui::Record(GuiKind kind, GuiRect rect, std::string_view text, const GuiStyle& style,
                        bool interactive) {
    GuiCommand c;
    c.kind = kind;
    c.rect = rect;
    const float w = engine_ ? static_cast<float>(engine_->screen().width) : 0.0f;
    const float h = engine_ ? static_cast<float>(engine_->screen().height) : 0.0f;
    // The whole screen is the starting clip; for layout controls Arrange replaces it.
    c.clip = {0, 0, w, h};
    c.text = std::string(text);
    c.style = style;
    c.color = color;
    c.depth = depth;
    c.enabled = enabled;
    if (interactive) c.id = nextId_++;
    // The name goes to the next command of whatever kind, so it has to be set directly before the
    // control it is meant for. The clear is needed because a moved-from string has no specified
    // content.
    c.controlName = std::move(nextName_);
    nextName_.clear();
    commands_.push_back(std::move(c));
    scrollOf_.push_back(-1);
    return commands_.back();
}

// Ids follow the drawing order, so a control that came or went before the pressed one (a row
// appearing in a list under the finger) hands its id to a neighbour. The press follows its own
// control from pass to pass (FinishPass), and a click or hold goes only to a control like it.
bool Gui::SameControl(const GuiCommand& now) const {
    return pressed_.kind == now.kind && pressed_.text == now.text;
}

// ReadPointer resets clickedId_ at the start of each pass, so a click is reported for one pass
// only.
bool Gui::Clicked(const GuiCommand& c) const { return c.id >= 0 && clickedId_ == c.id && SameControl(c); }

// Tests the rectangle of the last pass, since a layout control has none yet when it asks. Sliding
// off turns this false, but activeId_ stays, so sliding back makes it true again.
bool Gui::Held(const GuiCommand& c) const {
    if (c.id < 0 || activeId_ != c.id || !pointerDown_) return false;
    const Hit* hit = PreviousHit(c.id);
    return hit && hit->rect.Contains(pointer_) && SameControl(c);
}

std::string Gui::Type(const GuiCommand& cmd, std::string text, int maxLength) {
    // A focus request waits, over several passes if need be, until a text field with that name is
    // drawn.
    if (pendingFocusSet_ && !cmd.controlName.empty() && cmd.controlName == pendingFocus_) {
        focusId_ = cmd.id;
        pendingFocusSet_ = false;
    }
    // The limit is applied to the caller's text even without focus, and it counts code points
    // rather than bytes. A negative maxLength means no limit.
    if (maxLength >= 0 && CodePoints(text) > static_cast<std::size_t>(maxLength))
        text = FirstCodePoints(text, static_cast<std::size_t>(maxLength));
    if (focusId_ != cmd.id) return text;
    focusName_ = cmd.controlName;
    if (!cmd.enabled) return text;
    const Input& input = Input::Of(*engine_);
    // Backspace works before the typed text is added, so when both arrive in one frame it removes
    // the old last character and not a new one.
    if (input.GetKeyDown(KeyCode::Backspace)) EraseLastCodePoint(text);
    const std::string& typed = input.inputString();
    for (std::size_t i = 0; i < typed.size();) {
        // Whole sequences are appended, so the limit cannot split a character; the min keeps a
        // sequence cut short at the end from reading past the input.
        const std::size_t len =
            std::min(SequenceLength(static_cast<unsigned char>(typed[i])), typed.size() - i);
        if (maxLength >= 0 && CodePoints(text) >= static_cast<std::size_t>(maxLength)) break;
        text.append(typed, i, len);
        i += len;
    }
    return text;
}

// ---------------------------------------------------------------------------------------------
// Controls at a rectangle

void Gui::Label(GuiRect rect, std::string_view text, const GuiStyle* style) {
    // Comes before skin_ is read, as beginning a pass resets the skin.
    Ensure();
    Record(GuiKind::Label, Place(rect), text, StyleOr(style, skin_.label), false);
}

void Gui::Box(GuiRect rect, std::string_view text, const GuiStyle* style) {
    Ensure();
    Record(GuiKind::Box, Place(rect), text, StyleOr(style, skin_.box), false);
}

bool Gui::Button(GuiRect rect, std::string_view text, const GuiStyle* style) {
    Ensure();
    GuiCommand& c = Record(GuiKind::Button, Place(rect), text, StyleOr(style, skin_.button), true);
    c.on = Held(c);
    // True in the one pass after the finger lifts on the button, while c.on shows it pressed as
    // long as it is held.
    return c.enabled && Clicked(c);
}

bool Gui::RepeatButton(GuiRect rect, std::string_view text, const GuiStyle* style) {
    Ensure();
    GuiCommand& c = Record(GuiKind::RepeatButton, Place(rect), text, StyleOr(style, skin_.button), true);
    c.on = Held(c);
    // True in every pass while the button is held, not once per click.
    return c.enabled && c.on;
}

bool Gui::Toggle(GuiRect rect, bool value, std::string_view text, const GuiStyle* style) {
    Ensure();
    GuiCommand& c = Record(GuiKind::Toggle, Place(rect), text, StyleOr(style, skin_.toggle), true);
    // The value flips before it is stored in c.on, so the new state is painted in the same pass.
    // The caller has to keep the returned value.
    if (c.enabled && Clicked(c)) value = !value;
    c.on = value;
    return value;
}

std::string Gui::TextField(GuiRect rect, std::string_view text, int maxLength, const GuiStyle* style) {
    Ensure();
    GuiCommand& c = Record(GuiKind::TextField, Place(rect), text, StyleOr(style, skin_.textField), true);
    // Type may give this field the focus, so c.on is read afterwards. Storing the edited text back
    // shows the typing in the same pass.
    std::string out = Type(c, std::string(text), maxLength);
    c.text = out;
    c.on = focusId_ == c.id;
    return out;
}

void Gui::DrawTexture(GuiRect rect, const Picture& picture) {
    Ensure();
    GuiCommand& c = Record(GuiKind::Texture, Place(rect), "", GuiStyle{}, false);
    c.picture = picture;
}

// ---------------------------------------------------------------------------------------------
// Focus

void Gui::SetNextControlName(std::string_view name) {
    // A pass begun later would clear nextName_, so it must begin before the name is stored.
    Ensure();
    nextName_ = std::string(name);
}

void Gui::FocusControl(std::string_view name) {
    Ensure();
    // An empty name drops the focus at once and also cancels a request still waiting for its
    // field.
    if (name.empty()) {
        focusId_ = -1;
        focusName_.clear();
        pendingFocusSet_ = false;
        return;
    }
    pendingFocus_ = std::string(name);
    pendingFocusSet_ = true;
}

std::string Gui::nameOfFocusedControl() const { return focusId_ >= 0 ? focusName_ : std::string(); }

// ---------------------------------------------------------------------------------------------
// Areas, windows and layout

int Gui::AddNode(Node node) {
    nodes_.push_back(std::move(node));
    return static_cast<int>(nodes_.size()) - 1;
}

// Hangs the node under the innermost open group and returns its index. Nested areas do not come
// this way; they are roots.
int Gui::AddChild(Node node) {
    // Layout controls used outside any area or window go into one implicit area for the pass.
    if (open_.empty() && implicitRoot_ < 0) {
        Node root;
        root.type = Node::Type::Group;
        root.root = true;
        // The implicit root is not pushed onto open_, so no End call can close it; FinishPass
        // gives it its rectangle.
        implicitRoot_ = AddNode(std::move(root));
    }
    const int parent = open_.empty() ? implicitRoot_ : open_.back();
    const int n = AddNode(std::move(node));
    nodes_[static_cast<std::size_t>(parent)].children.push_back(n);
    return n;
}

// Starts a separate layout tree with a fixed rectangle. An area nested in another is shifted by
// the outer origin but takes no room in the outer layout.
void Gui::BeginArea(GuiRect rect, const GuiStyle* style) {
    Ensure();
    const GuiRect r = Place(rect);
    // Recorded before the contents, so at equal depth the background is painted under them.
    if (style) Record(GuiKind::Box, r, "", *style, false);
    Node root;
    root.type = Node::Type::Group;
    root.root = true;
    root.rootRect = r;
    root.padding = style ? style->padding : GuiPadding{};
    const int n = AddNode(std::move(root));
    roots_.push_back(n);
    open_.push_back(n);
    // The origin is the outer corner without padding: controls with their own rectangle count from
    // there, while layout controls start inside the padding, which Arrange takes off.
    origins_.push_back({r.x, r.y});
}

void Gui::EndArea() {
    Ensure();
    // The area itself must be on top of open_, so groups and scroll views inside it have to be
    // closed first.
    if (open_.empty() || !nodes_[static_cast<std::size_t>(open_.back())].root) {
        if (engine_)
            engine_->log().Warning("gui: EndArea without a matching BeginArea or BeginWindow; ignored");
        return;
    }
    const int n = open_.back();
    open_.pop_back();
    if (!origins_.empty()) origins_.pop_back();
    const float w = static_cast<float>(engine_->screen().width),
                h = static_cast<float>(engine_->screen().height);
    // Sizes first, then rectangles: Arrange reads the natural sizes that Measure stores.
    Measure(n, false);
    Arrange(n, nodes_[static_cast<std::size_t>(n)].rootRect, {0, 0, w, h}, -1);
}

void Gui::BeginWindow(GuiRect rect, std::string_view title, const GuiStyle* style) {
    Ensure();
    const GuiStyle& s = StyleOr(style, skin_.window);
    const GuiRect r = Place(rect);
    // The window takes an id, so its body wins the hit test over controls drawn beneath it.
    Record(GuiKind::Window, r, title, s, true);
    origins_.push_back({0, 0});  // the inner area is placed in screen pixels already
    BeginArea(Inset(r, s.padding));
    // Removes the zero origin from below the area's own, so that the single pop in EndArea
    // balances the stack: [A] becomes [A, 0], then [A, 0, W], then [A, W].
    origins_.erase(origins_.end() - 2);
}

void Gui::EndWindow() { EndArea(); }

void Gui::OpenGroup(bool horizontal, const GuiStyle* style, GuiOptions options, GuiKind backing) {
    Ensure();
    Node g;
    g.type = Node::Type::Group;
    g.horizontal = horizontal;
    g.options = options;
    if (style) {
        g.padding = style->padding;
        // The index is taken before recording, so it is that of the background. Its rectangle
        // stays empty until Arrange sets it.
        g.command = static_cast<int>(commands_.size());
        Record(backing, {}, "", *style, false);
    }
    // AddChild runs before the push, so the parent is still the enclosing group and not the new
    // one.
    open_.push_back(AddChild(std::move(g)));
}

void Gui::CloseGroup(const char* what) {
    Ensure();
    const Node* top = open_.empty() ? nullptr : &nodes_[static_cast<std::size_t>(open_.back())];
    // An area's root is refused here, so a stray EndVertical cannot close the area around it.
    if (!top || top->root || top->type != Node::Type::Group) {
        if (engine_) engine_->log().Warning(std::string("gui: ") + what + " without its Begin; ignored");
        return;
    }
    open_.pop_back();
}

void Gui::BeginHorizontal(const GuiStyle* style, GuiOptions options) {
    OpenGroup(true, style, options, GuiKind::Box);
}
void Gui::EndHorizontal() { CloseGroup("EndHorizontal"); }
void Gui::BeginVertical(const GuiStyle* style, GuiOptions options) {
    OpenGroup(false, style, options, GuiKind::Box);
}
void Gui::EndVertical() { CloseGroup("EndVertical"); }

// The caller owns the scroll position: it must pass the returned value back in the next pass, or
// dragging has no lasting effect.
glm::vec2 Gui::BeginScrollView(glm::vec2 scroll, GuiOptions options, bool alwaysShowVertical,
                               bool alwaysShowHorizontal) {
    Ensure();
    (void)alwaysShowHorizontal;  // only vertical bars are drawn: content is laid out to the view's width
    const int cmd = static_cast<int>(commands_.size());
    GuiCommand& c = Record(GuiKind::ScrollView, {}, "", skin_.scrollView, true);
    const int id = c.id;
    if (!std::isfinite(scroll.x) || !std::isfinite(scroll.y)) scroll = glm::vec2(0.0f);
    // The content follows the finger. Moving up by 10 pixels gives a step of -10, so scroll.y
    // grows by 10.
    if (dragScroll_ == id && dragging_) scroll -= dragDelta_;
    if (const auto it = scrolls_.find(id); it != scrolls_.end()) {
        // Uses the sizes Arrange stored for this id earlier, as this pass's content is not known
        // yet. Content 500 high in a view of 200 can scroll from 0 to 300; content that fits gives
        // a room of 0.
        const glm::vec2 room = glm::max(it->second.content - it->second.view, glm::vec2(0.0f));
        scroll = glm::clamp(scroll, glm::vec2(0.0f), room);
    } else {
        // Before the view has been arranged once there is no upper limit to apply, only the lower
        // one.
        scroll = glm::max(scroll, glm::vec2(0.0f));
    }
    Node s;
    s.type = Node::Type::Scroll;
    s.command = cmd;
    s.options = options;
    s.scrollId = id;
    s.scroll = scroll;
    s.alwaysVertical = alwaysShowVertical;
    const int n = AddChild(std::move(s));
    // The view node has exactly one child, a vertical group that collects what is drawn next. It
    // is linked by hand because AddChild would hang it under the group around the view.
    Node content;
    content.type = Node::Type::Group;
    const int inner = AddNode(std::move(content));
    nodes_[static_cast<std::size_t>(n)].children.push_back(inner);
    open_.push_back(n);
    open_.push_back(inner);
    return scroll;
}

void Gui::EndScrollView() {
    Ensure();
    // Both the view and its content group must be on top, so groups opened inside have to be
    // closed first; then the two are popped together.
    if (open_.size() < 2 ||
        nodes_[static_cast<std::size_t>(open_[open_.size() - 2])].type != Node::Type::Scroll) {
        if (engine_) engine_->log().Warning("gui: EndScrollView without its BeginScrollView; ignored");
        return;
    }
    open_.pop_back();
    open_.pop_back();
}

// Records the command with an empty rectangle and adds a node for it. Clicks are answered right
// away from the last pass, while the rectangle follows when the area is arranged. The result is an
// index into commands_.
int Gui::LayoutControl(GuiKind kind, std::string_view text, GuiOptions options, const GuiStyle& style,
                       bool interactive) {
    Ensure();
    const int cmd = static_cast<int>(commands_.size());
    Record(kind, {}, text, style, interactive);
    Node n;
    n.type = Node::Type::Control;
    n.command = cmd;
    n.options = options;
    AddChild(std::move(n));
    return cmd;
}

void Gui::Space(float pixels) {
    Ensure();
    Node n;
    n.type = Node::Type::Space;
    // Negative or non-finite spacing becomes 0, as it would spoil the sums of the whole group.
    n.pixels = std::isfinite(pixels) ? std::max(0.0f, pixels) : 0.0f;
    AddChild(std::move(n));
}

void Gui::FlexibleSpace() {
    Space(0);
    // Relies on Space having just added its node at the end of nodes_.
    nodes_.back().type = Node::Type::Flexible;
}

void Gui::Label(std::string_view text, GuiOptions options, const GuiStyle* style) {
    LayoutControl(GuiKind::Label, text, options, StyleOr(style, skin_.label), false);
}

void Gui::Box(std::string_view text, GuiOptions options, const GuiStyle* style) {
    LayoutControl(GuiKind::Box, text, options, StyleOr(style, skin_.box), false);
}

bool Gui::Button(std::string_view text, GuiOptions options, const GuiStyle* style) {
    GuiCommand& c = commands_[static_cast<std::size_t>(
        LayoutControl(GuiKind::Button, text, options, StyleOr(style, skin_.button), true))];
    c.on = Held(c);
    return c.enabled && Clicked(c);
}

bool Gui::RepeatButton(std::string_view text, GuiOptions options, const GuiStyle* style) {
    GuiCommand& c = commands_[static_cast<std::size_t>(
        LayoutControl(GuiKind::RepeatButton, text, options, StyleOr(style, skin_.button), true))];
    c.on = Held(c);
    return c.enabled && c.on;
}

bool Gui::Toggle(bool value, std::string_view text, GuiOptions options, const GuiStyle* style) {
    GuiCommand& c = commands_[static_cast<std::size_t>(
        LayoutControl(GuiKind::Toggle, text, options, StyleOr(style, skin_.toggle), true))];
    if (c.enabled && Clicked(c)) value = !value;
    c.on = value;
    return value;
}

std::string Gui::TextField(std::string_view text, int maxLength, GuiOptions options, const GuiStyle* style) {
    const int cmd = LayoutControl(GuiKind::TextField, text, options, StyleOr(style, skin_.textField), true);
    std::string out = Type(commands_[static_cast<std::size_t>(cmd)], std::string(text), maxLength);
    GuiCommand& c = commands_[static_cast<std::size_t>(cmd)];
    c.text = out;
    c.on = focusId_ == c.id;
    return out;
}

// ---------------------------------------------------------------------------------------------
// Layout resolution: sizes bottom-up, then rectangles top-down.

glm::vec2 Gui::Measure(int index, bool parentHorizontal) {
    // Computes the natural size from the children up and stores it for Arrange. The reference
    // stays valid through the recursion because measuring adds no nodes.
    Node& n = nodes_[static_cast<std::size_t>(index)];
    glm::vec2 size(0.0f);
    switch (n.type) {
        case Node::Type::Control: {
            const GuiCommand& c = commands_[static_cast<std::size_t>(n.command)];
            size = c.style.Measure(c.text);
            break;
        }
        case Node::Type::Space:
            // Spacing runs along the parent's direction only, which is the one use of
            // parentHorizontal.
            size = parentHorizontal ? glm::vec2(n.pixels, 0) : glm::vec2(0, n.pixels);
            break;
        case Node::Type::Flexible:
            break;
        case Node::Type::Group: {
            for (const int child : n.children) {
                const glm::vec2 m = Measure(child, n.horizontal);
                // Sizes add up along the group and take the maximum across it. Children of 30x10
                // and 50x20 give 80x20 in a horizontal group and 50x30 in a vertical one.
                if (n.horizontal) {
                    size.x += m.x;
                    size.y = std::max(size.y, m.y);
                } else {
                    size.y += m.y;
                    size.x = std::max(size.x, m.x);
                }
            }
            size += glm::vec2(n.padding.left + n.padding.right, n.padding.top + n.padding.bottom);
            break;
        }
        case Node::Type::Scroll: {
            const glm::vec2 content = Measure(n.children.front(), false);
            // Room for the bar is always asked for, even if Arrange later finds that none is
            // needed.
            size = content + glm::vec2(kScrollBarWidth, 0);
            break;
        }
    }
    // A fixed size replaces the measured one, padding included; zero or less counts as not set.
    if (n.options.width > 0) size.x = n.options.width;
    if (n.options.height > 0) size.y = n.options.height;
    n.natural = size;
    return size;
}

void Gui::Arrange(int index, GuiRect rect, GuiRect clip, int scrollView) {
    // Copies: arranging children may not grow nodes_, but keep no reference across the recursion.
    const Node n = nodes_[static_cast<std::size_t>(index)];
    const auto place = [&](int cmd, GuiRect r, GuiRect cl) {
        // Groups without a background have no command and need only their children placed.
        if (cmd < 0) return;
        commands_[static_cast<std::size_t>(cmd)].rect = r;
        commands_[static_cast<std::size_t>(cmd)].clip = cl;
        scrollOf_[static_cast<std::size_t>(cmd)] = scrollView;
    };
    if (n.type == Node::Type::Control) {
        place(n.command, rect, clip);
        return;
    }
    if (n.type == Node::Type::Scroll) {
        place(n.command, rect, clip);
        const glm::vec2 content = nodes_[static_cast<std::size_t>(n.children.front())].natural;
        // The bar appears when the content is taller than the view or when the caller asked for it
        // always, and it then narrows the content's width.
        const bool bar = n.alwaysVertical || content.y > rect.height;
        const float viewW = std::max(0.0f, rect.width - (bar ? kScrollBarWidth : 0.0f));
        // Scrolling moves the content's origin the other way: a view at y = 100 scrolled by 40
        // starts its content at 60. The content is at least as large as the view, so expanding
        // children can fill it.
        const GuiRect inner{rect.x - n.scroll.x, rect.y - n.scroll.y, std::max(viewW, content.x),
                            std::max(content.y, rect.height)};
        GuiCommand& c = commands_[static_cast<std::size_t>(n.command)];
        c.on = bar;
        c.content = {inner.x, inner.y, inner.width, content.y};
        // Kept for the next pass, where BeginScrollView limits the position with it.
        scrolls_[n.scrollId] = {{viewW, rect.height}, {inner.width, content.y}};
        // Children are clipped to the view without its bar and carry its id, so a press on one of
        // them can drag this view. In nested views the innermost id is the one recorded.
        Arrange(n.children.front(), inner, Intersect(clip, {rect.x, rect.y, viewW, rect.height}), n.scrollId);
        return;
    }
    // Spaces have nothing to place; their lengths only move the next sibling in the parent's loop.
    if (n.type != Node::Type::Group) return;
    place(n.command, rect, clip);
    const GuiRect inner = Inset(rect, n.padding);
    const auto along = [&](glm::vec2 v) { return n.horizontal ? v.x : v.y; };
    // Tells whether a child grows along the group (onAxis) or across it. A fixed size rules
    // growing out, then an explicit option decides, then the default.
    const auto expands = [&](const Node& c, bool onAxis) {
        if (c.type == Node::Type::Flexible) return onAxis;
        if (c.type == Node::Type::Space) return false;
        const bool wide = n.horizontal == onAxis;  // the child's width is what is asked about
        if (wide ? c.options.width > 0 : c.options.height > 0) return false;
        const std::optional<bool>& opt = wide ? c.options.expandWidth : c.options.expandHeight;
        if (opt) return *opt;
        return wide && !n.horizontal;  // by default children fill a vertical group's width only
    };
    float used = 0;
    int flexible = 0;
    for (const int child : n.children) {
        const Node& c = nodes_[static_cast<std::size_t>(child)];
        used += along(c.natural);
        if (expands(c, true)) ++flexible;
    }
    const float room = (n.horizontal ? inner.width : inner.height) - used;
    // Leftover length is split evenly among growing children. With 300 pixels, children of 40 and
    // 60 and one flexible space, the room is 200 and the space gets it all; two such spaces get
    // 100 each. When the room is negative the share is 0, so children overflow instead of
    // shrinking.
    const float share = flexible > 0 && room > 0 ? room / static_cast<float>(flexible) : 0.0f;
    float at = n.horizontal ? inner.x : inner.y;
    for (const int child : n.children) {
        const Node& c = nodes_[static_cast<std::size_t>(child)];
        const float length = along(c.natural) + (expands(c, true) ? share : 0.0f);
        // Across the group a growing child takes the full inner size, and the others keep their
        // natural one.
        const float across = expands(c, false) ? (n.horizontal ? inner.height : inner.width)
                                               : (n.horizontal ? c.natural.y : c.natural.x);
        const GuiRect r =
            n.horizontal ? GuiRect{at, inner.y, length, across} : GuiRect{inner.x, at, across, length};
        Arrange(child, r, clip, scrollView);
        at += length;
    }
}

}  // namespace vm
