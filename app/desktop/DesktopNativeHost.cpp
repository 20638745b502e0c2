// The desktop SDK stand-in: configuration, what each call shows or answers, and the clock of what
// is on screen.
#include "app/desktop/DesktopNativeHost.h"

#include "app/driver/LocalPictureServer.h"
#include "platform/content/Base64.h"
#include "platform/content/Content.h"
#include "platform/content/ReadFile.h"
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace vm {

namespace {

using Json = nlohmann::json;
constexpr const char* kWhere = "desktop SDK config: ";
constexpr std::size_t kMaxToasts = 4;

// A missing key silently keeps the value already in `into`; a wrong one does too, but with a
// warning. Both limits are allowed, so 0 and 3600 pass while -1 and "5" do not. The type is tested
// first because get throws on a value that is not a number.
void ReadSeconds(const Json& j, const char* key, float& into, Log& log) {
    if (!j.contains(key)) return;
    const Json& v = j[key];
    if (v.is_number() && v.get<double>() >= 0 && v.get<double>() <= 3600)
        into = v.get<float>();
    else
        log.Warning(std::string(kWhere) + "\"" + key + "\" must be seconds between 0 and 3600, using " +
                    std::to_string(into));
}

}  // namespace

DesktopNativeHost::DesktopNativeHost(Log& log, Content& content)
    : log_(log), content_(content), inner_(log) {}

DesktopNativeHost::~DesktopNativeHost() = default;

// False means the file could not be used, not that the host is unusable: loading an empty object
// puts the defaults in place.
bool DesktopNativeHost::LoadConfigFile(const std::filesystem::path& file) {
    const FileBytes read = ReadFile(file);
    if (!read) {
        log_.Warning(kWhere + file.string() + " cannot be read (" + read.why + "), using the defaults");
        LoadConfig("{}");
        return false;
    }
    return LoadConfig(read.bytes);
}

// Takes out the keys this host handles itself and passes the remaining object to the inner host.
// Settings are reset first, so a second load does not mix with the first, while a video or notices
// already on screen are left alone. Wrong values in this host's own keys are only logged; the
// result is false for text that is not a JSON object, and otherwise whatever the inner host
// returns.
bool DesktopNativeHost::LoadConfig(std::string_view text) {
    desktop = {};
    nativeAds = {};
    pictures_.clear();
    std::string why;
    std::optional<Json> parsed = ParseJson(text, &why);
    if (!parsed || !parsed->is_object()) {
        log_.Warning(kWhere + (parsed ? std::string("not a JSON object") : why) + ", using the defaults");
        inner_.LoadConfig("{}");
        return false;
    }
    Json& root = *parsed;
    if (root.contains("desktop")) {
        // A copy, not a reference, because the next line erases the original from root.
        const Json d = root["desktop"];
        root.erase("desktop");
        if (d.is_object()) {
            ReadSeconds(d, "videoSeconds", desktop.videoSeconds, log_);
            ReadSeconds(d, "toastSeconds", desktop.toastSeconds, log_);
            ReadSeconds(d, "adStripSeconds", desktop.adStripSeconds, log_);
            if (d.contains("adStrips")) {
                if (d["adStrips"].is_boolean())
                    desktop.adStrips = d["adStrips"].get<bool>();
                else
                    log_.Warning(std::string(kWhere) + "\"adStrips\" must be true or false, using true");
            }
        } else {
            log_.Warning(std::string(kWhere) + "\"desktop\" must be an object, using the defaults");
        }
    }
    if (root.contains("nativeAds")) {
        const Json n = root["nativeAds"];
        root.erase("nativeAds");
        ReadNativeAds(n);
    }
    if (root.contains("pictures")) {
        const Json p = root["pictures"];
        root.erase("pictures");
        if (p.is_object()) {
            for (const auto& [number, path] : p.items()) {
                if (path.is_string())
                    pictures_.emplace_back(number, path.get<std::string>());
                else
                    log_.Warning(std::string(kWhere) + "picture " + number + " must be a resource path");
            }
        } else {
            log_.Warning(std::string(kWhere) + "\"pictures\" must be an object, ignored");
        }
    }
    return inner_.LoadConfig(root.dump());
}

// Sorts the game's calls into those shown on the desktop, those only logged and those the inner
// host answers. The order of the tests matters: a slot listed in nativeAds must be recognised
// before the general ADShowNative branch, which would show just a strip for it.
void DesktopNativeHost::OnCall(const NativeCall& call) {
    const std::string& name = call.name;
    if (name == "ADShowVideo" || name == "TestADShowVideo") {
        // One video at a time, as on a phone: a new request takes the place of a showing one,
        // and only the newest caller is still waiting for its answer.
        video_ = Video{name, call.parameter, desktop.videoSeconds, desktop.videoSeconds};
        log_.Debug("desktop SDK: rewarded video (" + call.parameter + ") started");
    } else if (name == "ADShowAlert") {
        toasts_.push_back({call.parameter, desktop.toastSeconds, "", 0});
        // At most four toasts are kept; a fifth pushes out the oldest, whatever time it had left.
        if (toasts_.size() > kMaxToasts) toasts_.erase(toasts_.begin());
    } else if (name == "ADShowNative" && std::ranges::count(nativeAds.slots, call.parameter) > 0) {
        ShowNativeAd();
    } else if (name == "showIconNavtive") {
        ShowIconAd(call.parameter);
    } else if (name.starts_with("reportAd") || name == "startDownload" || name.starts_with("icon_")) {
        log_.Debug("desktop SDK: native ad " + call.parameter + ": " + name);
    } else if (name == "ADShowNative" || name == "TestADShowNative" || name == "TestADInterstitial") {
        // Another slot takes the place of the drawn ad, as on a phone; the icon ad belongs to
        // the screen that asked for it and goes when a loading screen begins.
        if (nativeAdShown_ && name != "TestADInterstitial") {
            nativeAdShown_ = false;
            Post("hideNavite", "");
        }
        if (iconAdShown_ && name == "ADShowNative" && call.parameter == "102") {
            iconAdShown_ = false;
            Post("hideIconNavite", "");
        }
        // Switching the strips off hides only these labels. The hide messages above are still
        // posted, because the game needs them to take down an ad it has drawn.
        if (desktop.adStrips) {
            const bool interstitial = name == "TestADInterstitial";
            std::string label = interstitial ? "Interstitial ad" : "Native ad slot " + call.parameter;
            std::string chinese = interstitial ? "插屏广告" : "原生广告位 " + call.parameter;
            if (name == "TestADShowNative") {
                label += " (test)";
                chinese += " (测试)";
            }
            strips_.push_back({std::move(label), desktop.adStripSeconds, std::move(chinese), 0});
        }
    } else if (name == "ADShowQuit") {
        // Only sets a flag; the desktop frame loop reads it after its Tick and leaves the game
        // from there.
        quitRequested_ = true;
    } else if (name == "YinSiZhengCe") {
        // The page has no time limit. It stays up and keeps pointer input from the game until
        // ClosePrivacy is called.
        privacyOpen_ = true;
    } else if (name == "ADShowMoreExciting") {
        toasts_.push_back({"More games", desktop.toastSeconds, "更多游戏", 0});
    } else if (name == "CustomizeImg") {
        // A configured picture answers under its own number: for "1" the reply is "1_TVK_"
        // followed by the Base64 data. If no entry matches or its file cannot be read, the loop
        // runs out and the inner host answers instead.
        for (const auto& [number, path] : pictures_) {
            if (number != call.parameter) continue;
            if (auto data = PictureData(path)) {
                Post("callImgArr", call.parameter + "_TVK_" + *data);
                return;
            }
        }
        Forward(call);
    } else {
        Forward(call);
    }
}

// Entries are checked one by one, so a bad one costs only itself: "slots": ["106", 7] keeps "106"
// and logs one warning. The lists are appended to, which relies on LoadConfig having emptied them.
void DesktopNativeHost::ReadNativeAds(const Json& n) {
    if (!n.is_object()) {
        log_.Warning(std::string(kWhere) + "\"nativeAds\" must be an object, ignored");
        return;
    }
    if (n.contains("slots")) {
        if (n["slots"].is_array()) {
            for (const Json& slot : n["slots"])
                if (slot.is_string())
                    nativeAds.slots.push_back(slot.get<std::string>());
                else
                    log_.Warning(std::string(kWhere) + "a native ad slot must be a text, one ignored");
        } else {
            log_.Warning(std::string(kWhere) + "\"nativeAds\".\"slots\" must be a list, ignored");
        }
    }
    if (n.contains("ads")) {
        if (n["ads"].is_array()) {
            for (const Json& ad : n["ads"])
                if (ad.is_object())
                    nativeAds.ads.push_back(ad);
                else
                    log_.Warning(std::string(kWhere) + "a native ad must be an object, one ignored");
        } else {
            log_.Warning(std::string(kWhere) + "\"nativeAds\".\"ads\" must be a list, ignored");
        }
    }
    if (n.contains("icon")) {
        if (n["icon"].is_object())
            nativeAds.icon = n["icon"];
        else
            log_.Warning(std::string(kWhere) + "\"nativeAds\".\"icon\" must be an object, ignored");
    }
}

// Works on its own copy, so the configured record keeps its resource paths and can be sent again.
// The server is started on first use and then kept, so URLs handed out earlier stay served while
// the host lives.
std::string DesktopNativeHost::WithPictureUrls(Json record) {
    if (!pictureServer_) {
        pictureServer_ = std::make_unique<LocalPictureServer>(content_, log_);
        pictureServer_->Start();
    }
    // Only plain picture names become URLs: the configuration cannot make the server read
    // anything but the game's pictures. Anything else is passed on unchanged, as a phone would.
    auto url = [this](Json& v) {
        if (!v.is_string()) return;
        const std::string path = v.get<std::string>();
        if (!path.starts_with("Pictures/")) return;
        const std::string u = pictureServer_->UrlOf(path);
        if (u.empty())
            log_.Warning(std::string(kWhere) + "native ad picture " + path + " is not a plain picture name");
        v = u;
    };
    // Only the items of "adList" are searched: every entry of an item's "imgUrlList", and its
    // "icon". Parts that are absent or of another type are skipped.
    if (record.contains("adList") && record["adList"].is_array()) {
        for (Json& item : record["adList"]) {
            if (!item.is_object()) continue;
            if (item.contains("imgUrlList") && item["imgUrlList"].is_array())
                for (Json& u : item["imgUrlList"]) url(u);
            if (item.contains("icon")) url(item["icon"]);
        }
    }
    // The replace handler swaps invalid UTF-8 for the replacement character; the default handler
    // would throw on it.
    return record.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void DesktopNativeHost::ShowNativeAd() {
    // Without this return the modulo below would divide by zero. The request then stays
    // unanswered.
    if (nativeAds.ads.empty()) return;
    // Ads are taken in turn: with three records the requests get 0, 1, 2, then 0 again. The
    // counter is not reset by a reload, and the modulo keeps it within a list of another length.
    const Json& ad = nativeAds.ads[nextAd_++ % nativeAds.ads.size()];
    nativeAdShown_ = true;
    Post("callNaviteData", WithPictureUrls(ad));
}

// Answers an icon request with the configured record, its position replaced by the one the game
// asked for. Without an "icon" record nothing is sent.
void DesktopNativeHost::ShowIconAd(const std::string& position) {
    if (!nativeAds.icon) return;
    Json record = *nativeAds.icon;
    // "x_y": the icon's offset from the left and bottom edges, in pixels (y grows upwards).
    const auto sep = position.find('_');
    int x = 0;
    int y = 0;
    try {
        // "120_40" gives x 120 and y 40. Text without an underscore quietly keeps 0 and 0. In
        // "120_abc" the first number is stored before the second one throws, which is why the
        // handler clears both.
        if (sep != std::string::npos) {
            x = std::stoi(position.substr(0, sep));
            y = std::stoi(position.substr(sep + 1));
        }
    } catch (const std::exception&) {
        log_.Warning("desktop SDK: icon ad position '" + position + "' is not x_y, the corner used");
        x = y = 0;
    }
    // Indexing by name throws on a JSON value such as a text or number, so anything but an object
    // is replaced by an empty one first.
    if (!record.contains("icon") || !record["icon"].is_object()) record["icon"] = Json::object();
    record["icon"]["horizontal"] = "left";
    record["icon"]["vertical"] = "bottom";
    record["icon"]["horizontal_num"] = x;
    record["icon"]["vertical_num"] = y;
    iconAdShown_ = true;
    Post("callIconNaviteData", WithPictureUrls(std::move(record)));
}

// The inner host collects its answers in a queue of its own. They are moved to this host's at
// once, target included, so the game receives them like the answers posted here.
void DesktopNativeHost::Forward(const NativeCall& call) {
    inner_.Call(call.name, call.parameter);
    for (NativeMessage& m : inner_.TakeMessages()) Post(std::move(m.method), std::move(m.argument), m.target);
}

// Gives the file's bytes as Base64, or nothing when it is missing, fails to read or exceeds the
// size limit. The missing case is tested first only to log a clearer message; the caller treats
// both alike.
std::optional<std::string> DesktopNativeHost::PictureData(const std::string& path) {
    const auto file = content_.ResourceFile(path, ".png");
    const FileBytes read = ReadFile(file, Picture::kMaxEncodedBytes);
    if (read.missing()) {
        log_.Warning(std::string(kWhere) + "picture " + path + " not found, the built-in one is used");
        return std::nullopt;
    }
    if (!read) {
        log_.Warning(std::string(kWhere) + "picture " + path + ": " + read.error +
                     ", the built-in one is used");
        return std::nullopt;
    }
    return EncodeBase64(read.data());
}

void DesktopNativeHost::Tick(float realSeconds) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // times.
    if (!(realSeconds > 0)) return;
    if (video_) {
        video_->remaining -= realSeconds;
        if (video_->remaining <= 0) {
            log_.Debug("desktop SDK: rewarded video (" + video_->purpose + ") watched to the end");
            // The video is cleared before the answer is posted, so it is no longer showing when
            // the game hears of its end. The log line comes earlier because it still needs the
            // purpose.
            video_.reset();
            Post("callMsg", "1");
        }
    }
    // Toasts and strips age the same way, and the expired ones are erased only after the inner
    // loop, since erasing inside it would invalidate its iterators. At 60 frames a second a
    // two-second toast lasts about 120 calls.
    for (auto* list : {&toasts_, &strips_}) {
        for (Notice& n : *list) {
            n.remaining -= realSeconds;
            n.shown += realSeconds;
        }
        std::erase_if(*list, [](const Notice& n) { return n.remaining <= 0; });
    }
}

void DesktopNativeHost::DropShownToasts() {
    // A notice has a shown time above zero once Tick has counted it at least once.
    std::erase_if(toasts_, [](const Notice& n) { return n.shown > 0; });
}

// Does nothing without a video, so closing twice, or just after the end, cannot send a second
// answer for the same one.
void DesktopNativeHost::CloseVideo() {
    if (!video_) return;
    log_.Debug("desktop SDK: rewarded video (" + video_->purpose + ") closed before its end");
    video_.reset();
    Post("callFail", "the video was closed before its end");
}

void DesktopNativeHost::PushOperation(const std::string& type) {
    // The receiver hands it to the operation panel of the scene when there is one and logs
    // otherwise, like any push that arrives while the game cannot show it.
    log_.Debug("desktop SDK: operation push \"" + type + "\"");
    Post("callAcceptOperate", type);
}

}  // namespace vm
