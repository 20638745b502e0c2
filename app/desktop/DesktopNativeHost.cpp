// The desktop SDK stand-in: configuration, what each call shows or answers, and the clock of what
// is on screen.
#include "app/desktop/DesktopNativeHost.h"

#include "platform/content/Base64.h"
#include "platform/content/Content.h"
#include "platform/content/ReadFile.h"
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

namespace vm {

namespace {

using Json = nlohmann::json;
constexpr const char* kWhere = "desktop SDK config: ";
constexpr std::size_t kMaxToasts = 4;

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

bool DesktopNativeHost::LoadConfigFile(const std::filesystem::path& file) {
    const FileBytes read = ReadFile(file);
    if (!read) {
        log_.Warning(kWhere + file.string() + " cannot be read (" + read.why + "), using the defaults");
        LoadConfig("{}");
        return false;
    }
    return LoadConfig(read.bytes);
}

bool DesktopNativeHost::LoadConfig(std::string_view text) {
    desktop = {};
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

void DesktopNativeHost::OnCall(const NativeCall& call) {
    const std::string& name = call.name;
    if (name == "ADShowVideo" || name == "TestADShowVideo") {
        // One video at a time, as on a phone: a new request takes the place of a showing one,
        // and only the newest caller is still waiting for its answer.
        video_ = Video{name, call.parameter, desktop.videoSeconds, desktop.videoSeconds};
        log_.Debug("desktop SDK: rewarded video (" + call.parameter + ") started");
    } else if (name == "ADShowAlert") {
        toasts_.push_back({call.parameter, desktop.toastSeconds, "", 0});
        if (toasts_.size() > kMaxToasts) toasts_.erase(toasts_.begin());
    } else if (name == "ADShowNative" || name == "TestADShowNative" || name == "TestADInterstitial") {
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
        quitRequested_ = true;
    } else if (name == "YinSiZhengCe") {
        privacyOpen_ = true;
    } else if (name == "ADShowMoreExciting") {
        toasts_.push_back({"More games", desktop.toastSeconds, "更多游戏", 0});
    } else if (name == "CustomizeImg") {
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

void DesktopNativeHost::Forward(const NativeCall& call) {
    inner_.Call(call.name, call.parameter);
    for (NativeMessage& m : inner_.TakeMessages()) Post(std::move(m.method), std::move(m.argument), m.target);
}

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
    if (!(realSeconds > 0)) return;
    if (video_) {
        video_->remaining -= realSeconds;
        if (video_->remaining <= 0) {
            log_.Debug("desktop SDK: rewarded video (" + video_->purpose + ") watched to the end");
            video_.reset();
            Post("callMsg", "1");
        }
    }
    for (auto* list : {&toasts_, &strips_}) {
        for (Notice& n : *list) {
            n.remaining -= realSeconds;
            n.shown += realSeconds;
        }
        std::erase_if(*list, [](const Notice& n) { return n.remaining <= 0; });
    }
}

void DesktopNativeHost::DropShownToasts() {
    std::erase_if(toasts_, [](const Notice& n) { return n.shown > 0; });
}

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
