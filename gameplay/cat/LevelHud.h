// The level HUD as the cat sees it: six task lines, the use and skate buttons and the jump
// charge. The HUD (GamePanel) sits above the cat in gameplay, because its buttons drive the cat,
// so it implements this and the cat finds it among the open panels by its panel name.
#pragma once

namespace vm {

class GameObject;
class Image;
class Text;

class LevelHud {
public:
    static constexpr const char* kPanelName = "GamePanel";
    static constexpr int kMissionLines = 6;

    virtual ~LevelHud() = default;
    /// Task line `line`, 0..kMissionLines - 1; null when the panel has none there.
    virtual Text* MissionLine(int line) const = 0;
    /// [0] grab button, [1] and [2] controls hidden during actions, [3] take button; null when the
    /// panel has none there.
    virtual GameObject* UseButton(int index) const = 0;
    /// [0] skate-in button, [1] skate-out button; null when the panel has none there.
    virtual GameObject* SkateButton(int index) const = 0;
    /// The fill image of the jump charge, or null.
    virtual Image* JumpFill() const = 0;
};

}  // namespace vm
