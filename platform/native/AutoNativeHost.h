// A native side that answers at once, the way the publisher's SDK on a phone would, from a small
// JSON configuration. Used by the headless driver and end-to-end tests that need no scripted answers.
#pragma once

#include "platform/native/NativeHost.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace vm {

class Log;

/// How the stand-in SDK behaves. File form: a JSON object with the keys named below, each optional.
struct AutoNativeConfig {
    /// "channel": the record answered to "onChannelInfo", kept as its JSON text and sent unchanged.
    std::string channel = R"({"AGE":3,"SCIauthor":"Velmora Studio","SCInumber":"2026SR000001",)"
                          R"("channelName":"test","mail":"support@velmora.invalid","moreGames":true,)"
                          R"("platform":"Android","safeSize":0,"showExit":true,"showMail":true,)"
                          R"("ysclBtn":true})";
    /// "video": "complete" (every rewarded video is watched to the end) or "failed" (none loads).
    bool videoCompletes = true;
    /// "privacyText": answered to "YinSiZhengCeVal".
    std::string privacyText =
        "Velmora 隐私政策：游戏只在本机保存进度和设置，不收集个人信息。"
        "Velmora privacy policy: the game keeps progress and settings on this device "
        "only and collects no personal data.";
    /// "customizeImg": true answers picture requests with a generated picture, false with none.
    bool customizeImg = false;
    /// "shortcutInstalled": answer to "onHasShortcutInstalled"; becomes true after a successful install.
    bool shortcutInstalled = false;
    /// "installShortcut": whether "onInstallShortcut" succeeds.
    bool installShortcut = true;
    /// "startupByShortcut": answer to "isStartupByShortcut".
    bool startupByShortcut = false;
};

class AutoNativeHost final : public NativeHost {
public:
    /// Starts with the default configuration. `log` must outlive the host.
    explicit AutoNativeHost(Log& log);
    /// Starts with the configuration in `configFile` (see LoadConfigFile).
    AutoNativeHost(Log& log, const std::filesystem::path& configFile);

    /// Replaces the configuration with `text`. A key that is missing takes its default; one of the wrong
    /// type, or an unknown key, is logged and ignored. Text that is not a JSON object is logged and the
    /// defaults are used; returns false then.
    bool LoadConfig(std::string_view text);
    /// As LoadConfig, from a file; a missing or unreadable file is logged and gives the defaults.
    bool LoadConfigFile(const std::filesystem::path& configFile);

    const AutoNativeConfig& config() const { return config_; }

protected:
    void OnCall(const NativeCall& call) override;

private:
    Log& log_;
    AutoNativeConfig config_;
    std::string pictureData_;  // base64 PNG of the generated customised picture, made on first use
};

}  // namespace vm
