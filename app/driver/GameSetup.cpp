#include "app/driver/GameSetup.h"

#include "bridge/BridgeTypes.h"
#include "bridge/ads/AdTypes.h"
#include "gameplay/cat/CatTypes.h"
#include "gameplay/props/PropTypes.h"
#include "platform/content/PlatformTypes.h"
#include "platform/native/AutoNativeHost.h"
#include "platform/native/ScriptedNativeHost.h"
#include "platform/store/KeyValueStore.h"
#include "shell/language/LanguageTypes.h"
#include "shell/levelend/LevelEndTypes.h"
#include "shell/menu/MenuTypes.h"
#include "shell/progress/ProgressTypes.h"
#include "shell/scenes/SceneTypes.h"
#include "shell/sound/SoundTypes.h"
#include "shell/ui/PanelTypes.h"

#include <cstdlib>
#include <system_error>
#include <unistd.h>

namespace vm {

namespace fs = std::filesystem;

void RegisterGameTypes() {
    RegisterPlatformTypes();
    RegisterBridgeTypes();
    RegisterProgressTypes();
    RegisterLanguageTypes();
    RegisterAdTypes();
    RegisterSoundTypes();
    RegisterSceneTypes();
    RegisterPanelTypes();
    RegisterLevelEndTypes();
    RegisterCatTypes();
    RegisterPropTypes();
    RegisterMenuTypes();
}

fs::path ResolveDataDir(const fs::path& asked) {
    if (!asked.empty()) return asked;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "velmora";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "velmora";
    return fs::current_path() / "velmora-data";
}

fs::path ResolveContentDir(const fs::path& asked) {
    if (!asked.empty()) return asked;
    if (const char* env = std::getenv("VELMORA_CONTENT"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path at = exe.parent_path();
        for (int up = 0; up < 4 && !at.empty(); ++up, at = at.parent_path())
            if (fs::exists(at / "content" / "scenes" / "build.json")) return at / "content";
    }
#ifdef VELMORA_SOURCE_DIR
    return fs::path(VELMORA_SOURCE_DIR) / "content";
#else
    return "content";
#endif
}

std::unique_ptr<Engine> CreateGame(const GameOptions& options) {
    RegisterGameTypes();
    EngineDef def;
    def.contentDir = ResolveContentDir(options.contentDir);
    def.device = Device::FromEnvironment(options.language);
    def.seed = options.seed;
    def.manualClock = options.manualClock;
    if (options.audioBackend) def.audioBackend = options.audioBackend();
    auto engine = std::make_unique<Engine>(std::move(def));

    Log& log = engine->log();
    engine->SetStore(KeyValueStore::OpenFile(ResolveDataDir(options.dataDir) / "progress.db", log));
    if (options.native == "auto") {
        engine->SetNative(options.nativeConfig.empty()
                              ? std::make_unique<AutoNativeHost>(log)
                              : std::make_unique<AutoNativeHost>(log, options.nativeConfig));
    }
    if (options.onCreated) options.onCreated(*engine);
    return engine;
}

}  // namespace vm
