// velmora: the game's entry. `--headless --script FILE` runs the automation driver; the desktop
// window comes with the desktop host.
#include "app/driver/ScriptDriver.h"

#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    CLI::App app{"Velmora: a cat's mischief in a shop, an office, a park and six houses"};
    vm::GameOptions options;
    bool headless = false;
    std::string script;
    std::string language;
    bool verbose = false;
    app.add_flag("--headless", headless, "run without a window");
    app.add_option("--script", script, "driver script to run ('-' for standard input)");
    app.add_option("--data-dir", options.dataDir, "folder of the saved progress and logs");
    app.add_option("--content", options.contentDir, "content folder");
    app.add_option("--language", language, "device language tag, e.g. zh_CN or en");
    app.add_option("--seed", options.seed, "seed of the random generator");
    app.add_option("--native", options.native, "native SDK stand-in: scripted or auto")
        ->check(CLI::IsMember({"scripted", "auto"}));
    app.add_option("--native-config", options.nativeConfig, "configuration of the auto SDK stand-in");
    app.add_flag("--verbose", verbose, "echo the game's log to standard error");
    CLI11_PARSE(app, argc, argv);
    if (!language.empty()) options.language = language;

    if (!headless || script.empty()) {
        std::cerr << "velmora: the desktop window is not part of this build yet; run with --headless "
                     "--script FILE\n";
        return 2;
    }

    vm::ScriptDriver driver(options, std::cout);
    if (verbose)
        driver.engine().log().SetSink(
            [](vm::LogLevel, const std::string& line) { std::cerr << "log: " << line << "\n"; });
    if (script == "-") return driver.Run(std::cin);
    std::ifstream in(script);
    if (!in) {
        std::cerr << "velmora: cannot read script " << script << "\n";
        return 2;
    }
    return driver.Run(in);
}
