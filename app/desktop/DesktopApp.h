// The desktop host: a window that plays the game from the privacy gate on with the same game code
// the headless driver runs, or runs a driver script in the window so a session can be watched.
// It owns the window, the renderer, the sound device, the SDK stand-in and the input mapping.
#pragma once

#include "app/desktop/SdkOverlay.h"

#include "app/desktop/DesktopWindow.h"
#include "app/desktop/ScreenImage.h"
#include "app/driver/GameSetup.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vm {

class DesktopNativeHost;
class FrameRenderer;
class MixerAudioBackend;
class ScriptDriver;

struct DesktopOptions {
    GameOptions game;  ///< native "desktop" (the default here) is the desktop SDK stand-in
    WindowDef window;
    std::filesystem::path script;      ///< a driver script to run in the window; empty: play
    std::filesystem::path screenshot;  ///< save the window as PNG after `after` seconds, then exit
    float after = 3;
    bool fps = false;      ///< frame rate in a corner
    bool adStrips = true;  ///< the SDK stand-in's ad slot strips
    bool fast = false;     ///< frames as fast as they draw instead of 60 a second
};

class DesktopApp {
public:
    explicit DesktopApp(DesktopOptions options);
    ~DesktopApp();

    /// Plays (or runs the script) until the window closes; the process's exit code.
    int Run();

    /// Captures the next frame drawn (saved to `file` when not empty); the driver's checks read it.
    void RequestCapture(std::filesystem::path file);
    /// What F1 (`key` 1, "Random props") and F2 ("Lucky bag rain") do: the SDK's operation push.
    void PushOperationKey(Engine& engine, int key);
    /// The latest captured frame and where it went (empty before any).
    const ScreenImage& lastCapture() const { return capture_; }
    const std::string& lastCaptureProblem() const { return captureProblem_; }
    /// The game's controls and the SDK toasts and strips of the latest drawn frame (window points).
    const std::vector<ScreenBox>& lastControls() const { return controls_; }
    const std::vector<ScreenBox>& lastNotices() const { return notices_; }
    /// The shown texts that do not fit their elements on the window as it is now.
    std::vector<std::string> OverflowingTexts(Engine& engine);
    /// Of the latest captured frame: 255 where the cat (the object tagged "Player") shows, 0
    /// elsewhere, one byte a pixel in the capture's layout; empty when it showed no cat.
    const std::vector<std::uint8_t>& lastCatMask() const { return catMask_; }

private:
    void OnGameCreated(Engine& engine);
    void EndFrame(Engine& engine);
    void PumpEvents(Engine* play);
    void Feed(Engine& engine, const SDL_Event& event);
    void Overlay(Engine& engine, int height);
    int Play();
    int RunScript();

    DesktopOptions options_;
    std::unique_ptr<DesktopWindow> window_;
    std::unique_ptr<FrameRenderer> renderer_;
    Log hostLog_;  // start-up lines, copied into each game's log
    bool audio_ = false;
    std::string audioProblem_;
    Engine* current_ = nullptr;
    DesktopNativeHost* host_ = nullptr;    // owned by the current engine
    MixerAudioBackend* mixer_ = nullptr;   // owned by the current engine
    std::map<std::int64_t, int> fingers_;  // SDL finger id to the game's finger number
    bool gameMouseDown_ = false;
    bool quit_ = false;
    bool windowGone_ = false;
    std::optional<std::filesystem::path> captureTo_;
    bool captureWanted_ = false;
    ScreenImage capture_;
    std::vector<std::uint8_t> catMask_;
    std::string captureProblem_;
    bool shotTaken_ = false;
    std::chrono::steady_clock::time_point nextFrame_{};
    double fpsAverage_ = 0;  // frame time, seconds, smoothed
    std::string screenShown_;
    std::vector<ScreenBox> controls_;
    std::vector<ScreenBox>
        notices_;  // the scene and open panels of the latest frame, to see the screen change
    std::chrono::steady_clock::time_point lastPresent_{};
};

}  // namespace vm
