// What the start and loading screens share: the background that shows a customised picture, the
// bar that fills in two moves after a short real-time pause, and its fading label.
#pragma once

#include "platform/content/Picture.h"
#include "shell/ui/BasePanel.h"

#include <functional>

namespace vm {

class Image;
class Slider;
class Text;

class LoadingBarPanel : public BasePanel {
    VM_COMPONENT(LoadingBarPanel, BasePanel)
public:
    static void Describe(TypeBuilder<LoadingBarPanel>& t);
    /// Real seconds the screen stays still before the bar shows.
    static constexpr float kPauseSeconds = 0.5f;
    /// Seconds the label and the fill take to fade in, before the bar moves.
    static constexpr float kFadeSeconds = 1.0f;
    /// Where the first of the bar's two moves stops.
    static constexpr float kFirstStop = 0.6f;

    Ref<Slider> slider;
    Ref<Image> bgImg;    ///< full-screen background; shows the customised picture
    Ref<Image> fillImg;  ///< the bar's fill
    Ref<Text> loadText;
    float loadSpeed = 1.0f;  ///< seconds of each of the bar's two moves

protected:
    /// Bar at 0 and hidden, background opaque black, fill and label white and transparent.
    void ResetScreen();
    /// The answer to a picture request: a picture goes on the background, tinted white so that it
    /// shows unchanged; without one the background stays black and `missing` is logged.
    void ShowPicture(const Picture& picture, const char* missing);
    void SetBackground(float grey);
    /// Waits kPauseSeconds of real time, shows the bar, fades the label in and, alongside, fades the
    /// fill in and moves the bar to kFirstStop and then to 1 (loadSpeed seconds each, game time).
    /// Runs `full` when the bar is full, unless the panel is gone by then.
    Coroutine FillBar(std::function<void()> full);
};

}  // namespace vm
