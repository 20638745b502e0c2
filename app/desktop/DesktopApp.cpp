// The desktop host's frame loop, event translation and per-frame work (SDK clock, sound, drawing,
// captures, pacing).
#include "app/desktop/DesktopApp.h"

#include "app/desktop/DesktopNativeHost.h"
#include "app/desktop/DesktopVerbs.h"
#include "app/desktop/FrameRenderer.h"
#include "app/desktop/MixerAudioBackend.h"
#include "app/desktop/SdkOverlay.h"
#include "app/desktop/SdlKeys.h"
#include "app/driver/ScriptDriver.h"
#include "platform/audio/Audio.h"
#include "platform/content/Content.h"
#include "platform/input/Input.h"
#include "platform/input/KeyControls.h"
#include "shell/language/LanguageManager.h"
#include "shell/ui/BasePanel.h"
#include "shell/ui/UIManager.h"

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <fstream>
#include <iostream>
#include <thread>

namespace vm {

namespace {

// Used twice: as the wall-time spacing of frames in EndFrame, and as the step length when
// RunScript keeps the game going for a late screenshot.
constexpr float kFrame = 1.0f / 60.0f;
using SteadyClock = std::chrono::steady_clock;

/// The scene and the panels open in it, which together are what the player looks at.
std::string ScreenShown(Engine& engine) {
    // Joined into one string so that EndFrame can spot a change of screen with a plain comparison.
    // A panel that exists but is inactive in the hierarchy is left out, so opening or hiding one
    // changes the result.
    std::string shown = engine.activeScene().name;
    for (const auto& [type, panel] : UIManager::Of(engine).panelDic)
        if (panel && panel->gameObject().activeInHierarchy()) shown += "|" + type;
    return shown;
}

}  // namespace

// Nothing is opened here; Run opens the window, renderer and sound, where a failure can still
// become an exit code.
DesktopApp::DesktopApp(DesktopOptions options) : options_(std::move(options)) {}

// The renderer goes before the window because its OpenGL objects need the context that belongs to
// the window. The sound device is closed only if it was opened, and by now the game that played
// through it is gone, since Play and RunScript keep theirs in local variables.
DesktopApp::~DesktopApp() {
    renderer_.reset();
    window_.reset();
    if (audio_) MixerAudioBackend::CloseDevice();
}

// Sets up in order of dependence: the window brings the OpenGL context, the renderer needs that
// context, and the game needs the hooks placed in options_.game. Failing to get a window or a
// renderer ends with code 2, while a missing sound device only leaves audio_ false.
int DesktopApp::Run() {
    window_ = std::make_unique<DesktopWindow>(options_.window);
    if (!window_->ok()) {
        std::cerr << "velmora: " << window_->error()
                  << "; without a display run the headless driver: velmora --headless --script FILE\n";
        return 2;
    }
    const auto contentDir = ResolveContentDir(options_.game.contentDir);
    try {
        renderer_ = std::make_unique<FrameRenderer>(hostLog_, contentDir);
    } catch (const std::exception& e) {
        std::cerr << "velmora: the renderer cannot start: " << e.what() << "\n";
        return 2;
    }
    hostLog_.Debug("desktop: OpenGL renderer " + window_->glRenderer());
    audio_ = MixerAudioBackend::OpenDevice(&audioProblem_);

    // Both hooks capture this and must be in place before Play or RunScript creates a game from
    // options_.game. Without a device the factory gives null instead of a mixer.
    options_.game.audioBackend = [this]() -> std::unique_ptr<AudioBackend> {
        if (!audio_) return nullptr;
        return std::make_unique<MixerAudioBackend>();
    };
    options_.game.onCreated = [this](Engine& engine) { OnGameCreated(engine); };
    lastPresent_ = nextFrame_ = SteadyClock::now();
    return options_.script.empty() ? Play() : RunScript();
}

// Runs through the onCreated hook for a game made from options_.game. The host and mixer pointers
// are cleared first because they point into objects an earlier engine owned, and held fingers or
// buttons must not carry over into the new game.
void DesktopApp::OnGameCreated(Engine& engine) {
    current_ = &engine;
    host_ = nullptr;
    mixer_ = nullptr;
    fingers_.clear();
    gameMouseDown_ = false;
    // The game's log is already on its file and, with --verbose, on standard error (GameSetup).
    for (const std::string& line : hostLog_.Lines()) engine.log().Debug(line);

    if (audio_) {
        // The cast gives null when the engine ended up with some other backend; EndFrame then
        // skips the mixer update.
        mixer_ = dynamic_cast<MixerAudioBackend*>(&engine.audio().backend());
        if (mixer_) mixer_->SetLog(&engine.log());
    } else {
        engine.log().Warning("audio: no sound device (" + audioProblem_ + "), the game runs silent");
    }

    // With another native setting host_ stays null, and the toast, overlay and quit handling that
    // depend on it is skipped.
    if (options_.game.native == "desktop") {
        auto host = std::make_unique<DesktopNativeHost>(engine.log(), engine.content());
        host->LoadConfigFile(options_.game.nativeConfig.empty()
                                 ? engine.content().dir() / "sdk" / "desktop.json"
                                 : options_.game.nativeConfig);
        // This has to follow LoadConfigFile, which resets the desktop settings before reading
        // them. The option can only switch strips off; it does not turn on strips that the
        // configuration disabled.
        if (!options_.adStrips) host->desktop.adStrips = false;
        // The plain pointer is taken before the move, after which the engine owns the host.
        host_ = host.get();
        engine.SetNative(std::move(host));
    }
    int w = 0, h = 0;
    window_->DrawableSize(w, h);
    engine.screen() = Screen{w, h};
    // Drawing hangs on the engine's own end-of-frame phase, so it happens whether Play or the
    // script driver steps the game.
    engine.AddSystem(FramePhase::EndOfFrame, SystemOrder::kHost, "desktop frame",
                     [this](Engine& e) { EndFrame(e); });
}

// Only notes the wish; the next EndFrame fulfils it. An empty path means the picture is kept in
// memory for lastCapture and not written. A second request before that frame replaces the first
// one's path.
void DesktopApp::RequestCapture(std::filesystem::path file) {
    captureWanted_ = true;
    captureTo_ = file.empty() ? std::nullopt : std::optional(std::move(file));
}

void DesktopApp::EndFrame(Engine& engine) {
    // Ignores frames of an engine other than the latest created one, since host_ and mixer_ belong
    // to that one.
    if (&engine != current_) return;
    const float dt = engine.time().unscaledDeltaTime;
    if (host_) {
        // A toast belongs to the screen it was raised on: it does not linger into the next one.
        std::string shown = ScreenShown(engine);
        // The drop must come before Tick. A toast raised in this frame still has zero seconds
        // shown and survives; once Tick had counted it, it would be taken for an old one and
        // removed.
        if (shown != screenShown_) {
            host_->DropShownToasts();
            screenShown_ = std::move(shown);
        }
        host_->Tick(dt);
        if (host_->quitRequested() && !quit_) {
            engine.log().Debug("desktop: the game asked to quit");
            quit_ = true;
        }
    }
    if (mixer_) mixer_->Update();
    // In script mode nothing else empties the SDL queue. Passing null keeps the window responsive
    // and closable while the real mouse and keyboard stay out of the scripted game.
    if (!options_.script.empty()) PumpEvents(nullptr);

    const bool shotDue =
        !options_.screenshot.empty() && !shotTaken_ && engine.time().unscaledTime >= options_.after;
    // With the window closed, a frame is drawn only if a capture needs it. Returning here also
    // skips the pacing, so the script runs on at full speed.
    if (windowGone_ && !captureWanted_ && !shotDue) return;

    int w = 0, h = 0;
    window_->DrawableSize(w, h);
    renderer_->Render(engine, w, h, window_->pixelScale(), [this, &engine, h] { Overlay(engine, h); });
    // The capture comes before Swap, because the back buffer's contents are no longer defined
    // after it.
    if (captureWanted_ || shotDue) {
        capture_ = ScreenImage::Capture(w, h);
        catMask_ = renderer_->PlayerMask(engine, w, h);
        captureProblem_.clear();
        std::optional<std::filesystem::path> file = captureTo_;
        if (shotDue) {
            file = options_.screenshot;
            shotTaken_ = true;
            quit_ = true;
        }
        if (file) {
            if (capture_.SavePng(*file, &captureProblem_))
                std::cout << "screenshot " << file->string() << " " << w << "x" << h << "\n";
            else
                std::cerr << "velmora: screenshot not saved: " << captureProblem_ << "\n";
        }
        captureWanted_ = false;
        captureTo_.reset();
    }
    window_->Swap();
    // Stored after drawing, so the next frame's game logic works with the size this frame was
    // drawn at.
    engine.screen() = Screen{w, h};

    const auto now = SteadyClock::now();
    const double seconds = std::chrono::duration<double>(now - lastPresent_).count();
    lastPresent_ = now;
    // The first measurement seeds the average, then each new frame weighs a tenth: an average of
    // 16 ms followed by a 26 ms frame gives 14.4 + 2.6 = 17 ms. Because the time runs from one
    // Swap to the next, it includes the pacing sleep.
    fpsAverage_ = fpsAverage_ <= 0 ? seconds : fpsAverage_ * 0.9 + seconds * 0.1;
    // The deadline advances by a fixed 16.7 ms and not from the moment of waking, so a frame that
    // is 5 ms late is followed by a shorter wait and the rate holds. If the deadline has already
    // passed, the sleep returns at once.
    if (!options_.fast && !quit_) {
        // Sixty frames a second of wall time, whatever the display's refresh does.
        nextFrame_ +=
            std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(kFrame));
        if (nextFrame_ < now - std::chrono::milliseconds(100)) nextFrame_ = now;  // fell behind: do not rush
        std::this_thread::sleep_until(nextFrame_);
    }
}

// Called back from inside Render, so what it draws is part of the captured picture too. The boxes
// are kept in members because lastControls and lastNotices hand them out after the frame.
void DesktopApp::Overlay(Engine& engine, int height) {
    if (host_) {
        const bool chinese = LanguageManager::State(engine).mLanguage == Language::Chinese;
        controls_ = ControlBoxes(engine, height);
        // The game's UI pixels are drawable pixels; the overlay draws in window points.
        if (const float scale = window_->pixelScale(); scale > 0 && scale != 1.0f)
            for (ScreenBox& b : controls_) b = {b.x0 / scale, b.y0 / scale, b.x1 / scale, b.y1 / scale};
        notices_ = SdkOverlay::Draw(*host_, renderer_->fonts(), chinese, controls_);
    }
    // The average is zero until one frame has been presented, and this check keeps it out of the
    // division.
    if (options_.fps && fpsAverage_ > 0) {
        const std::string text = fmt::format("{:.0f} fps  {:.1f} ms", 1.0 / fpsAverage_, fpsAverage_ * 1000);
        ImDrawList& list = *ImGui::GetForegroundDrawList();
        const ImVec2 size = renderer_->fonts().font()->CalcTextSizeA(18, FLT_MAX, 0, text.c_str());
        // The text starts at (12, 10), so the box leaves a margin of 6 at the sides and 4 above
        // and below it.
        list.AddRectFilled(ImVec2(6, 6), ImVec2(18 + size.x, 14 + size.y), IM_COL32(0, 0, 0, 160), 4);
        list.AddText(renderer_->fonts().font(), 18, ImVec2(12, 10), IM_COL32(255, 255, 120, 255),
                     text.c_str());
    }
}

std::vector<std::string> DesktopApp::OverflowingTexts(Engine& engine) {
    int w = 0, h = 0;
    window_->DrawableSize(w, h);
    return renderer_->ui().Overflowing(engine, w, h);
}

// ImGui sees each event before the game does, as long as the window is there. A close request ends
// play, but in script mode it only stops the drawing. A null engine means events are read and not
// fed to a game.
void DesktopApp::PumpEvents(Engine* play) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (!windowGone_) ImGui_ImplSDL2_ProcessEvent(&event);
        if (event.type == SDL_QUIT) {
            if (options_.script.empty()) {
                quit_ = true;
            } else if (!windowGone_) {
                // The script still runs to its end and reports, without drawing.
                windowGone_ = true;
                std::cout << "window closed: the script goes on without drawing\n";
            }
            continue;
        }
        if (play) Feed(*play, event);
    }
}

void DesktopApp::Feed(Engine& engine, const SDL_Event& event) {
    Input& input = Input::Of(engine);
    int w = 0, h = 0;
    window_->DrawableSize(w, h);
    const float scale = window_->pixelScale();
    // SDL counts window points from the top; the game wants drawable pixels from the bottom. With
    // a height of 1440 and a scale of 2, the point (100, 200) becomes (200, 1040).
    const auto screen = [&](int x, int y) {
        return glm::vec2(static_cast<float>(x) * scale,
                         static_cast<float>(h) - static_cast<float>(y) * scale);
    };
    // A full-window SDK overlay, or an ImGui window under the pointer, takes the pointer from the game.
    const bool overlayHasPointer = (host_ && host_->blocksInput()) || ImGui::GetIO().WantCaptureMouse;
    switch (event.type) {
        case SDL_WINDOWEVENT:
            // Keys and buttons let go while another window has the focus are not reported here, so
            // without this they would stay held.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                KeyControls::Of(engine).ReleaseAll(engine);
                input.ReleaseAll();
                gameMouseDown_ = false;
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID)
                input.MouseMove(screen(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEWHEEL:
            // A flipped wheel reports its values with the opposite sign; negating them restores
            // the usual direction.
            if (event.wheel.which != SDL_TOUCH_MOUSEID && !overlayHasPointer)
                input.MouseScroll(static_cast<float>(
                    event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) break;  // SDL's copy of a touch: the touch counts
            // SDL orders the buttons left, middle, right, while the game uses 0 left, 1 right, 2
            // middle. Extra buttons become -1 and are ignored.
            const int button = event.button.button == SDL_BUTTON_LEFT     ? 0
                               : event.button.button == SDL_BUTTON_RIGHT  ? 1
                               : event.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                          : -1;
            if (button < 0) break;
            const glm::vec2 at = screen(event.button.x, event.button.y);
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                if (overlayHasPointer) break;
                // Remembers that the game received the left press, so its release is delivered
                // even if the pointer has since moved onto an overlay.
                if (button == 0) gameMouseDown_ = true;
                input.MouseDown(button, at);
            } else {
                if (button == 0 && !gameMouseDown_) break;  // the press went to the overlay
                if (button == 0) gameMouseDown_ = false;
                input.MouseUp(button, at);
            }
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window, so they are multiplied by the
            // drawable size without the pixel scale. A y of 0.25 in a height of 800 becomes 600.
            const glm::vec2 at(event.tfinger.x * static_cast<float>(w),
                               (1.0f - event.tfinger.y) * static_cast<float>(h));
            const std::int64_t id = static_cast<std::int64_t>(event.tfinger.fingerId);
            if (event.type == SDL_FINGERDOWN) {
                if (overlayHasPointer) break;
                // Finger 0 is the mouse; real fingers count from 1.
                int number = 1;
                // Takes one more than the highest number still held. If finger 1 lifts while 2
                // stays down, the next touch is 3, so no held number is reused; with all lifted,
                // counting restarts at 1.
                for (const auto& [sdl, n] : fingers_) number = std::max(number, n + 1);
                fingers_[id] = number;
                input.TouchDown(number, at);
            } else if (auto it = fingers_.find(id); it != fingers_.end()) {
                // Only fingers whose touch reached the game are in the map, so the moves and the
                // lift of one that landed on an overlay are dropped.
                if (event.type == SDL_FINGERMOTION) {
                    input.TouchMove(it->second, at);
                } else {
                    input.TouchUp(it->second, at);
                    fingers_.erase(it);
                }
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // The system's auto-repeat is dropped, so a held key counts as one press.
            if (event.key.repeat) break;
            const bool down = event.type == SDL_KEYDOWN;
            const SDL_Keycode sym = event.key.keysym.sym;
            if (sym == SDLK_F1 || sym == SDLK_F2) {
                if (down) PushOperationKey(engine, sym == SDLK_F1 ? 1 : 2);
                break;
            }
            KeyControls::Of(engine).Key(engine, KeyFromSdl(sym), down);
            break;
        }
        case SDL_TEXTINPUT:
            // Typed characters for the focused GUI text field (SDL has text input on for desktop windows).
            input.TextInput(event.text.text);
            break;
        default:
            break;
    }
}

void DesktopApp::PushOperationKey(Engine& engine, int key) {
    const char* type = key == 1 ? "Random props" : "Lucky bag rain";
    // Another SDK stand-in (the driver's, the auto-answering one) gets the push as the phone's
    // SDK would send it.
    if (host_)
        host_->PushOperation(type);
    else
        engine.native().Post("callAcceptOperate", type);
}

int DesktopApp::Play() {
    std::string refused;
    std::unique_ptr<Engine> engine = CreateGame(options_.game, &refused);
    if (!engine) {
        std::cerr << "velmora: " << refused << "\n";
        return 2;
    }
    engine->LoadScene(0);
    auto last = SteadyClock::now();
    while (!quit_) {
        // Events go in before the step so that the game reacts to them in this same frame, and a
        // close request leaves the loop without another step.
        PumpEvents(engine.get());
        if (quit_) break;
        KeyControls::Of(*engine).Update(*engine);
        const auto now = SteadyClock::now();
        // A long stall (a dragged window, a debugger) counts as one slow frame, not a jump.
        const float dt = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
        last = now;
        engine->Step(dt);
    }
    current_ = nullptr;
    return 0;
}

int DesktopApp::RunScript() {
    ScriptDriver driver(options_.game, std::cout);
    if (!driver.started()) {
        std::cerr << "velmora: " << driver.startProblem() << "\n";
        return 2;
    }
    AddDesktopVerbs(driver, *this);
    // The driver steps the game from here on; EndFrame draws each step through the hook set in
    // OnGameCreated.
    const int rc = driver.RunFile(options_.script.string());
    if (rc == 2) return rc;
    // A screenshot asked for later than the script lasted is still taken.
    while (!options_.screenshot.empty() && !shotTaken_ && !windowGone_) driver.engine().Step(kFrame);
    current_ = nullptr;
    return rc;
}

}  // namespace vm
