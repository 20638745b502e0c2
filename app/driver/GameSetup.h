// Builds a running Velmora game for a host: content folder, data folder with the store, the
// native host, device language and seed. The headless driver and the desktop app share it.
#pragma once

#include "platform/core/Engine.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vm {

struct GameOptions {
    std::filesystem::path dataDir;     ///< empty: the user's data folder
    std::filesystem::path contentDir;  ///< empty: found next to the program or the sources
    std::optional<std::string> language;
    std::uint64_t seed = 1;
    std::string native = "scripted";  ///< "scripted" or "auto"
    std::filesystem::path nativeConfig;
    bool manualClock = true;
    /// The room server multiplayer plays on (`http://host:port`); empty: the in-process loopback.
    std::string server;
    /// The game's log, from its first line: on standard error, and appended to velmora.log in
    /// the data folder.
    bool verbose = false;
    bool logFile = true;
    /// Hosts with devices of their own (the desktop window) plug them in here; every game built
    /// from these options (a driver restart builds another) gets a fresh audio backend from
    /// `audioBackend` (null: the null backend) and is handed to `onCreated` once it is set up.
    std::function<std::unique_ptr<AudioBackend>()> audioBackend;
    std::function<void(Engine&)> onCreated;
};

/// Makes every component type of the game known to content.
void RegisterGameTypes();
/// The data folder to use: `asked`, else $XDG_DATA_HOME/velmora, else ~/.local/share/velmora.
std::filesystem::path ResolveDataDir(const std::filesystem::path& asked);
/// The content folder: `asked`, else $VELMORA_CONTENT, else the first "content" folder found
/// beside the program or up to three levels above it, else the source tree's.
std::filesystem::path ResolveContentDir(const std::filesystem::path& asked);
/// The game, with its log attached before anything else is read, or null when it must not start
/// because another running game uses the same data folder; `refused` then says so in a line
/// for the player.
std::unique_ptr<Engine> CreateGame(const GameOptions& options, std::string* refused = nullptr);

}  // namespace vm
