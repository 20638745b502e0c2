// The publisher SDK as the desktop shows it: channel record, privacy text and pictures answered at
// once from content/sdk/desktop.json, and the things a phone would put on screen (rewarded videos,
// toasts, native ad strips, the privacy page) kept as overlays that the window draws and the
// player answers. Real time drives it (Tick), so a paused game still sees its video end.
#pragma once

#include "platform/native/AutoNativeHost.h"
#include "platform/native/NativeHost.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

class Content;
class LocalPictureServer;
class Log;

/// Native ads as a phone's SDK sends them for drawing ("nativeAds" in desktop.json): the ad
/// records, with picture resource paths ("Pictures/Coin") where the phone has picture URLs.
struct DesktopNativeAds {
    std::vector<std::string> slots;      ///< "slots": native ad slots answered with an ad, e.g. "106"
    std::vector<nlohmann::json> ads;     ///< "ads": records, taken in turn
    std::optional<nlohmann::json> icon;  ///< "icon": the record answered to an icon ad request
};

/// The desktop-only part of desktop.json ("desktop": {...}); the rest has the auto host's shape.
struct DesktopSdkConfig {
    float videoSeconds = 5;    ///< "videoSeconds": length of a rewarded video
    float toastSeconds = 2;    ///< "toastSeconds"
    float adStripSeconds = 1;  ///< "adStripSeconds": how long a native ad slot's strip shows
    bool adStrips = true;      ///< "adStrips": false hides the strips (also --no-ad-strips)
};

class DesktopNativeHost final : public NativeHost {
public:
    struct Video {
        std::string call;     ///< "ADShowVideo" or "TestADShowVideo"
        std::string purpose;  ///< what the game asked the video for ("Coins", "sign" ...)
        float remaining = 0;  ///< seconds until it has been watched to the end
        float length = 0;
    };
    struct Notice {
        std::string text;  ///< as the game sent it, or the stand-in's English label
        float remaining = 0;
        std::string chinese;  ///< the stand-in's own label in Chinese; empty for the game's texts
        float shown = 0;      ///< seconds on screen so far
    };

    /// `content` serves the pictures that desktop.json names; it and `log` outlive the host.
    DesktopNativeHost(Log& log, Content& content);
    ~DesktopNativeHost() override;

    /// Reads the configuration: the auto host's keys, plus "desktop", "pictures" (picture number
    /// to a picture resource path, e.g. {"1": "Pictures/CustomizeImg2"}) and "nativeAds". A
    /// missing or unreadable file or a wrong value is logged and gives the defaults.
    bool LoadConfigFile(const std::filesystem::path& file);
    bool LoadConfig(std::string_view text);

    /// Moves the shown things on by `realSeconds`: a video that reaches its end answers "callMsg",
    /// toasts and strips go when their time is up.
    void Tick(float realSeconds);
    /// The player closed the video before its end: "callFail".
    void CloseVideo();
    /// The player closed the privacy page.
    void ClosePrivacy() { privacyOpen_ = false; }
    /// The game moved on to another screen: toasts already shown go with the screen they were
    /// about; one raised in this very frame stays for the new screen.
    void DropShownToasts();
    /// An operation push of the SDK's back end ("Random props", "Lucky bag rain").
    void PushOperation(const std::string& type);

    const std::optional<Video>& video() const { return video_; }
    const std::vector<Notice>& toasts() const { return toasts_; }
    const std::vector<Notice>& adStrips() const { return strips_; }
    bool privacyOpen() const { return privacyOpen_; }
    const std::string& privacyText() const { return inner_.config().privacyText; }
    /// A full-window overlay is up: the game below takes no pointer input.
    bool blocksInput() const { return video_.has_value() || privacyOpen_; }
    /// The game asked the SDK to quit (its exit dialog was confirmed).
    bool quitRequested() const { return quitRequested_; }

    DesktopSdkConfig desktop;
    DesktopNativeAds nativeAds;

protected:
    void OnCall(const NativeCall& call) override;

private:
    void Forward(const NativeCall& call);
    std::optional<std::string> PictureData(const std::string& number);
    void ReadNativeAds(const nlohmann::json& j);
    /// `record` with its picture paths turned into the picture server's URLs.
    std::string WithPictureUrls(nlohmann::json record);
    void ShowNativeAd();
    void ShowIconAd(const std::string& position);

    Log& log_;
    Content& content_;
    AutoNativeHost inner_;                                       // answers what a phone answers at once
    std::vector<std::pair<std::string, std::string>> pictures_;  // number, resource path
    std::optional<Video> video_;
    std::vector<Notice> toasts_;
    std::vector<Notice> strips_;
    bool privacyOpen_ = false;
    bool quitRequested_ = false;
    std::unique_ptr<LocalPictureServer> pictureServer_;  // started with the first native ad
    std::size_t nextAd_ = 0;
    bool nativeAdShown_ = false;
    bool iconAdShown_ = false;
};

}  // namespace vm
