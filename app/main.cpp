// velmora: the game's entry. By default it opens the desktop window and plays; `--headless
// --script FILE` runs the automation driver without a window; `--script FILE` alone runs the
// script in the window so the session can be watched.
#include "app/desktop/DesktopApp.h"
#include "app/driver/ScriptDriver.h"
#include "platform/net/ColyseusRoomService.h"

#include <CLI/CLI.hpp>

#include <iostream>

int main(int argc, char** argv) {
    CLI::App app{"Velmora: a cat's mischief in a shop, an office, a park and six houses"};
    vm::DesktopOptions desktop;
    vm::GameOptions& options = desktop.game;
    bool headless = false;
    std::string script;
    std::string language;
    std::string screenshot;
    bool verbose = false;
    app.add_flag("--headless", headless, "run without a window (needs --script)");
    app.add_option("--script", script, "driver script to run ('-' for standard input)");
    app.add_option("--data-dir", options.dataDir, "folder of the saved progress and logs");
    app.add_option("--content", options.contentDir, "content folder");
    app.add_option("--language", language, "device language tag, e.g. zh_CN or en");
    app.add_option("--seed", options.seed, "seed of the random generator");
    app.add_option("--native", options.native,
                   "native SDK stand-in: scripted, auto, or desktop (the window's default, shows its ads)")
        ->check(CLI::IsMember({"scripted", "auto", "desktop"}));
    app.add_option("--native-config", options.nativeConfig,
                   "configuration of the auto or desktop SDK stand-in");
    app.add_option("--server", options.server,
                   "room server for multiplayer, http://HOST:PORT (default: an in-process loopback)")
        ->check([](const std::string& url) {
            std::string why;
            return vm::net::ParseServerUrl(url, &why) ? std::string() : why;
        });
    app.add_flag("--verbose", verbose, "echo the game's log to standard error");
    app.add_flag("--fullscreen", desktop.window.fullscreen, "window: fill the screen");
    app.add_option("--width", desktop.window.width, "window: width in pixels")->check(CLI::Range(160, 16384));
    app.add_option("--height", desktop.window.height, "window: height in pixels")
        ->check(CLI::Range(120, 16384));
    app.add_flag("--fps", desktop.fps, "window: show the frame rate in a corner");
    app.add_option("--screenshot", screenshot,
                   "window: save a PNG of the window after --after seconds and exit");
    app.add_option("--after", desktop.after, "window: seconds before the screenshot")
        ->check(CLI::Range(0.0f, 3600.0f));
    bool noAdStrips = false;
    app.add_flag("--no-ad-strips", noAdStrips, "window: do not show the SDK stand-in's ad slot strips");
    app.add_flag("--fast", desktop.fast, "window: draw frames as fast as possible instead of 60 a second");
    CLI11_PARSE(app, argc, argv);
    if (!language.empty()) options.language = language;
    // An empty folder name would mean the player's own data folder: a script meant for a scratch
    // folder would play on the real save.
    if (app.count("--data-dir") && options.dataDir.empty()) {
        std::cout << "FAIL --data-dir \"\": names no folder; give one, or leave the option out to use the "
                     "player's own data folder\n";
        return 2;
    }
    options.verbose = verbose;

    if (headless) {
        if (script.empty()) {
            std::cerr << "velmora: --headless needs --script FILE\n";
            return 2;
        }
        if (options.native == "desktop") {
            std::cerr << "velmora: the desktop SDK stand-in needs the window; use scripted or auto\n";
            return 2;
        }
        vm::ScriptDriver driver(options, std::cout);
        if (!driver.started()) {
            std::cerr << "velmora: " << driver.startProblem() << "\n";
            return 2;
        }
        return driver.RunFile(script);
    }

    // In the window a script keeps the driver's habits (its SDK stand-in and its clock), so the
    // same script passes or fails the same way; play follows the wall clock with the desktop SDK.
    if (script.empty()) {
        if (!app.count("--native")) options.native = "desktop";
        options.manualClock = false;
    }
    desktop.script = script;
    desktop.screenshot = screenshot;
    desktop.adStrips = !noAdStrips;
    vm::DesktopApp window(std::move(desktop));
    return window.Run();
}
