// Device input of one engine: keys, touches, the mouse and the named axes built from keys. The
// host (window, phone, driver) feeds events between frames; the game reads the state during a
// frame. The edges of a frame (key down / up, touch began / ended) last exactly that frame.
#pragma once

#include "platform/input/KeyCode.h"

#include <glm/vec2.hpp>

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

class Engine;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};       ///< screen pixels, origin bottom-left (as the UI pointer)
    glm::vec2 deltaPosition{0.0f};  ///< movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

/// A named axis driven by keys: -1 while a negative key is held, +1 for a positive one, 0 for
/// both or none. GetAxis moves towards that by `sensitivity` per second and back to 0 by
/// `gravity` per second (real time, so a paused game still reads its keys).
struct InputAxis {
    std::string name{};
    std::vector<KeyCode> negative{};
    std::vector<KeyCode> positive{};
    float gravity = 3;
    float sensitivity = 3;
    /// Turning to the other direction starts from 0 instead of sliding through it.
    bool snap = true;
};

/// One per engine: `Input::Of(engine)`. It registers with the engine's frame: at the end of each
/// frame the edges are cleared, touches that ended are dropped and the others become stationary;
/// a host may also call BeginFrame() before feeding a frame's events (it does nothing twice).
///
/// A touch that begins and ends between two frames shows as Began in the first frame and as
/// Ended in the next, so every touch is seen to begin and to end.
///
/// With `drivesPointer` (the default), touches and the left mouse button also drive the UI
/// pointer (EventSystem): the first finger down owns it until it lifts; a host that feeds Input
/// does not feed the EventSystem itself.
class Input {
public:
    static Input& Of(Engine& engine);

    explicit Input(Engine& engine);
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Reading (the game). Unknown key or axis names are logged once and read as not held / 0.
    bool GetKey(KeyCode key) const;
    bool GetKeyDown(KeyCode key) const;  ///< pressed during this frame
    bool GetKeyUp(KeyCode key) const;    ///< released during this frame
    bool GetKey(std::string_view key) const;
    bool GetKeyDown(std::string_view key) const;
    bool GetKeyUp(std::string_view key) const;
    bool anyKey() const;
    bool anyKeyDown() const;

    /// The mouse axes read the same through both: "Mouse X" and "Mouse Y" are how far the mouse
    /// moved during this frame (kMouseAxisPerPixel a pixel, y up), "Mouse ScrollWheel" how far
    /// the wheel turned (kScrollPerNotch a notch, positive away from the user).
    float GetAxis(std::string_view axis);
    /// -1, 0 or 1 from the keys held now.
    float GetAxisRaw(std::string_view axis) const;
    void SetAxis(InputAxis axis);  ///< adds or replaces an axis (Horizontal and Vertical exist)

    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    /// Touch `index` of touches(); a default touch (logged once) when out of range.
    Touch GetTouch(int index) const;
    /// The finger's touch that has not ended; null when none.
    const Touch* FindTouch(int fingerId) const;

    glm::vec2 mousePosition() const { return mousePosition_; }
    /// Buttons 0 (left), 1 (right), 2 (middle).
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;

    /// The finger that drives the UI pointer; -1 when none does.
    int pointerFinger() const { return pointerFinger_; }

    /// UTF-8 text typed during this frame (what the keyboard produced, not key names); text fields
    /// read it. Erasing is the Backspace key.
    const std::string& inputString() const { return typed_; }

    // Feeding (the host, the driver, tests).
    /// Starts a frame of input: clears the previous frame's edges unless the engine did.
    void BeginFrame();
    void KeyDown(KeyCode key);  ///< a repeat while held is ignored
    void KeyUp(KeyCode key);
    /// Text the keyboard produced (a host's text event); control characters are dropped.
    void TextInput(std::string_view utf8);
    /// Sets a key held or not (an edge when it changes), as the driver holds keys.
    void SetKey(KeyCode key, bool held);
    void TouchDown(int fingerId, glm::vec2 position);
    void TouchMove(int fingerId, glm::vec2 position);
    void TouchUp(int fingerId, glm::vec2 position);
    /// The system took the touch away (a call, a gesture): it ends as Canceled; the UI pointer
    /// is released where the finger last was.
    void TouchCancel(int fingerId);
    void MouseMove(glm::vec2 position);
    /// The left button is also touch 0 (unless a finger 0 is down already).
    void MouseDown(int button, glm::vec2 position);
    void MouseUp(int button, glm::vec2 position);
    /// The wheel turned by `notches` (fractions from a smooth wheel); positive away from the user.
    void MouseScroll(float notches);
    /// Focus lost: every key released, every touch canceled, the mouse buttons up.
    void ReleaseAll();

    bool drivesPointer = true;

    static constexpr int kMouseFinger = 0;
    static constexpr float kMouseAxisPerPixel = 0.1f;
    static constexpr float kScrollPerNotch = 0.1f;

private:
    struct TouchRecord {
        Touch touch;
        bool pendingEnd = false;  // ended before the frame that shows it began
        TouchPhase endPhase = TouchPhase::Ended;
        bool fromMouse = false;
    };
    struct AxisRun {
        InputAxis def;
        float value = 0;
    };
    static constexpr std::size_t kKeys = static_cast<std::size_t>(KeyCode::Count);
    static constexpr int kMouseButtons = 3;

    void EndFrame();
    void Integrate();
    float Raw(const InputAxis& axis) const;
    const AxisRun* FindAxis(std::string_view name) const;
    KeyCode Key(std::string_view name) const;
    void WarnOnce(const std::string& key, const std::string& line) const;
    TouchRecord* Live(int fingerId);
    void Begin(int fingerId, glm::vec2 position, bool fromMouse);
    void End(int fingerId, glm::vec2 position, TouchPhase phase);
    void PointerMove(glm::vec2 position);
    void MouseAt(glm::vec2 position);
    std::optional<float> MouseAxis(std::string_view axis) const;

    Engine* engine_ = nullptr;
    bool rolled_ = false;  // the engine ended a frame since the last BeginFrame
    std::array<bool, kKeys> held_{};
    std::array<bool, kKeys> down_{};
    std::array<bool, kKeys> up_{};
    std::vector<TouchRecord> records_;
    std::vector<Touch> touches_;  // the touches of records_, as the game reads them
    std::string typed_;
    glm::vec2 mousePosition_{0.0f};
    bool mouseKnown_ = false;
    glm::vec2 mouseDelta_{0.0f};  // this frame's movement
    float scroll_ = 0;            // this frame's wheel notches
    std::array<bool, kMouseButtons> mouseHeld_{};
    std::array<bool, kMouseButtons> mouseDown_{};
    std::array<bool, kMouseButtons> mouseUp_{};
    int pointerFinger_ = -1;
    std::vector<AxisRun> axes_;
    float integratedAt_ = 0;  // real time up to which the axes have moved
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace vm
