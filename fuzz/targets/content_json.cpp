// Scene and template JSON through the content builder: the input is written as a scene file of
// a content folder whose resources are the game's own (so templates it places are real), the
// scene is loaded and run for a few frames, and the same JSON is placed as a template into it.
// Beside the game's resources are folders named as a template and a picture ("FuzzFolder").
#include "app/driver/GameSetup.h"
#include "platform/content/Content.h"
#include "platform/content/ReadFile.h"
#include "platform/core/Engine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kScene = "FuzzScene";

fs::path MakeContentDir() {
    const fs::path dir = fs::temp_directory_path() / ("velmora-fuzz-content-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    // The game's resources, each entry linked, and folders where a template and a picture
    // would be files.
    const fs::path resources = vm::ResolveContentDir({}) / "resources";
    fs::create_directories(dir / "resources");
    for (const fs::directory_entry& e : fs::directory_iterator(resources))
        fs::create_symlink(e.path(), dir / "resources" / e.path().filename());
    fs::create_directories(dir / "resources" / "FuzzFolder.json");
    fs::create_directories(dir / "resources" / "FuzzFolder.png");
    std::ofstream(dir / "scenes" / "build.json") << R"({"scenes": ["Empty", ")" << kScene << R"("]})";
    std::ofstream(dir / "scenes" / "Empty.json") << R"({"objects": []})";
    return dir;
}

struct Game {
    fs::path dir = MakeContentDir();
    std::unique_ptr<vm::Engine> engine;
    Game() {
        vm::RegisterGameTypes();
        engine = std::make_unique<vm::Engine>(vm::EngineDef{.contentDir = dir});
    }
    ~Game() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 20) return 0;  // content files of the game are a few hundred KB at most
    static Game game;
    vm::Engine& engine = *game.engine;
    engine.MakeCurrent();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(game.dir / "scenes" / (std::string(kScene) + ".json"), std::ios::binary | std::ios::trunc)
        << text;
    engine.LoadScene(kScene);
    engine.RunFrames(3);
    if (auto j = vm::ParseJson(text); j && j->is_object()) {
        engine.content().InstantiateJson(*j, nullptr, "fuzz input");
        engine.RunFrames(2);
    }
    // Whatever the input built (and whatever scene it loaded) is gone before the next one.
    engine.LoadScene("Empty");
    engine.RunFrames(1);
    return 0;
}
