#include "app/driver/GameSetup.h"

#include "bridge/BridgeTypes.h"
#include "bridge/ads/AdTypes.h"
#include "gameplay/cameras/ViewHelpers.h"
#include "gameplay/cat/CatTypes.h"
#include "gameplay/hud/HudTypes.h"
#include "gameplay/menu/MenuPoses.h"
#include "gameplay/npc/NpcTypes.h"
#include "gameplay/props/PropTypes.h"
#include "gameplay/scenes/LevelSceneTypes.h"
#include "multiplayer/lobby/LobbyTypes.h"
#include "multiplayer/net/MultiplayerTypes.h"
#include "platform/content/PlatformTypes.h"
#include "platform/native/AutoNativeHost.h"
#include "platform/net/ColyseusRoomService.h"
#include "platform/net/NetService.h"
#include "platform/native/ScriptedNativeHost.h"
#include "platform/store/SqliteStore.h"
#include "rewards/giftpack/GiftPackTypes.h"
#include "rewards/luckybag/LuckyBagTypes.h"
#include "rewards/ninegrid/NineGridTypes.h"
#include "rewards/shop/ShopTypes.h"
#include "rewards/signin/SignInTypes.h"
#include "rewards/wheel/WheelTypes.h"
#include "shell/language/LanguageTypes.h"
#include "shell/levelend/LevelEndTypes.h"
#include "shell/menu/MenuTypes.h"
#include "shell/progress/ProgressTypes.h"
#include "shell/scenes/SceneTypes.h"
#include "shell/settings/SettingsTypes.h"
#include "shell/sound/SoundTypes.h"
#include "shell/ui/PanelTypes.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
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
    RegisterNpcTypes();
    RegisterViewHelperTypes();
    RegisterMenuPoseTypes();
    RegisterLevelSceneTypes();
    RegisterHudTypes();
    RegisterMenuTypes();
    RegisterSettingsTypes();
    RegisterWheelTypes();
    RegisterShopTypes();
    RegisterSignInTypes();
    RegisterNineGridTypes();
    RegisterGiftPackTypes();
    RegisterLuckyBagTypes();
    RegisterLobbyTypes();
    RegisterMultiplayerTypes();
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

namespace {

// A log past this size is moved to velmora.log.1 (replacing the one before) when a game starts, so
// the folder holds at most two logs however long a player keeps playing.
constexpr std::uintmax_t kLogRotateBytes = 4u << 20;

// The sink goes on before the store opens: what the store says about the player's progress
// ("moved aside", "in use by another running game") is the line a player or a bug report needs.
void AttachLog(Log& log, const GameOptions& options, const fs::path& dataDir) {
    std::shared_ptr<std::ofstream> file;
    std::string problem;
    if (options.logFile) {
        const fs::path path = dataDir / "velmora.log";
        std::error_code ignored;
        fs::create_directories(dataDir, ignored);
        std::error_code sizeError;
        const std::uintmax_t size = fs::file_size(path, sizeError);
        if (!sizeError && size > kLogRotateBytes) {
            std::error_code renameError;
            fs::rename(path, fs::path(path).concat(".1"), renameError);
            if (renameError) problem = "log: cannot move the full log aside (" + renameError.message() + ")";
        }
        file = std::make_shared<std::ofstream>(path, std::ios::app);
        if (!*file) {
            problem = "log: cannot append to \"" + path.string() + "\"; the log goes to no file";
            file.reset();
        }
    }
    const bool verbose = options.verbose;
    if (file || verbose) {
        Log::Sink sink = [file, verbose](LogLevel, const std::string& line) {
            // Flushed line by line: the end of the log is what a crashed session is read for.
            if (file) *file << line << std::endl;
            if (verbose) std::cerr << "log: " << line << "\n";
        };
        // The engine logs while it is built (scenes/build.json), before a sink can go on: those
        // lines come from the ring first.
        for (const std::string& line : log.Lines()) sink(LogLevel::Debug, line);
        log.SetSink(std::move(sink));
    }
    if (!problem.empty()) log.Warning(problem);
}

}  // namespace

std::unique_ptr<Engine> CreateGame(const GameOptions& options, std::string* refused) {
    RegisterGameTypes();
    EngineDef def;
    def.contentDir = ResolveContentDir(options.contentDir);
    def.device = Device::FromEnvironment(options.language);
    def.seed = options.seed;
    def.manualClock = options.manualClock;
    if (options.audioBackend) def.audioBackend = options.audioBackend();
    auto engine = std::make_unique<Engine>(std::move(def));

    Log& log = engine->log();
    const fs::path dataDir = ResolveDataDir(options.dataDir);
    AttachLog(log, options, dataDir);
    std::unique_ptr<SqliteStore> store = SqliteStore::Open(dataDir / "progress.db", log);
    if (store->InUseElsewhere()) {
        // Two games on one store each save their own copy over the other's: one of them loses
        // what it earned. The second one does not start.
        const std::string why = "another Velmora game is running on the data folder \"" + dataDir.string() +
                                "\"; close it first, or start this one with another --data-dir";
        log.Error("game: not starting: " + why);
        if (refused) *refused = why;
        return nullptr;
    }
    engine->SetStore(std::move(store));
    if (options.native == "auto") {
        engine->SetNative(options.nativeConfig.empty()
                              ? std::make_unique<AutoNativeHost>(log)
                              : std::make_unique<AutoNativeHost>(log, options.nativeConfig));
    }
    if (!options.server.empty()) {
        std::string why;
        if (auto address = net::ParseServerUrl(options.server, &why)) {
            NetService::Of(*engine).SetService(
                std::make_unique<net::ColyseusRoomService>(net::ColyseusDef{.server = *address}, log));
            log.Debug("net: multiplayer plays on the room server " + options.server);
        } else {
            // main() checks the option first; a host that builds options itself lands here.
            log.Error("net: --server " + why + "; multiplayer stays on the in-process loopback");
        }
    }
    if (options.onCreated) options.onCreated(*engine);
    return engine;
}

}  // namespace vm
