// The auto-answering native side: its configuration reader and the answer it posts for each call.
#include "platform/native/AutoNativeHost.h"

#include "platform/content/Base64.h"
#include "platform/content/ReadFile.h"
#include "platform/core/Log.h"

#include "stb_image_write.h"

#include <nlohmann/json.hpp>

#include <span>
#include <vector>

namespace vm {

namespace {

using Json = nlohmann::json;

constexpr const char* kWhere = "auto native config: ";

// What a customised picture looks like when the configuration asks for one: a small two-colour
// checkerboard, distinct enough to spot on screen and to tell apart from the built-in pictures.
std::string MakePictureData() {
    constexpr int kSide = 16;
    std::vector<std::uint8_t> rgba(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // Squares are 4 pixels wide: pixel (0, 0) sums to 0 and is light, (4, 0) sums to 1 and
            // is dark, (4, 4) sums to 2 and is light again.
            const bool light = ((x / 4) + (y / 4)) % 2 == 0;
            std::uint8_t* p = &rgba[static_cast<std::size_t>((y * kSide + x) * 4)];
            p[0] = light ? 255 : 40;
            p[1] = light ? 200 : 90;
            p[2] = light ? 60 : 160;
            p[3] = 255;
        }
    }
    std::vector<std::uint8_t> png;
    // stb takes a plain function pointer, so the lambda captures nothing and the vector arrives
    // through the context pointer. Appending keeps the data whole if it comes in several pieces.
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    // The last argument is the length of a row in bytes, 16 * 4 = 64. A failed encoding returns an
    // empty string.
    if (!stbi_write_png_to_func(append, &png, kSide, kSide, 4, rgba.data(), kSide * 4)) return {};
    return EncodeBase64(png);
}

}  // namespace

AutoNativeHost::AutoNativeHost(Log& log) : log_(log) {}

AutoNativeHost::AutoNativeHost(Log& log, const std::filesystem::path& configFile) : log_(log) {
    LoadConfigFile(configFile);
}

bool AutoNativeHost::LoadConfigFile(const std::filesystem::path& configFile) {
    const FileBytes read = ReadFile(configFile);
    if (!read) {
        log_.Warning(kWhere + configFile.string() + " cannot be read (" + read.why + "), using the defaults");
        // Settings from an earlier load are dropped here as well, so a failed read does not leave
        // the previous file in force.
        config_ = {};
        return false;
    }
    return LoadConfig(read.bytes);
}

bool AutoNativeHost::LoadConfig(std::string_view text) {
    // Reset before parsing, so missing keys and failed parses end at the defaults and not at
    // values from an earlier load.
    config_ = {};
    std::string why;
    const std::optional<Json> parsed = ParseJson(text, &why);
    if (!parsed || !parsed->is_object()) {
        log_.Warning(kWhere + (parsed ? std::string("not a JSON object") : why) + ", using the defaults");
        return false;
    }
    const Json& root = *parsed;

    auto wrongType = [this](const std::string& key, const Json& value, const char* expected) {
        // The parentheses make a std::string first; without them the line would add two character
        // pointers, which does not compile. Nothing is assigned here, so the field keeps the
        // default from the reset.
        log_.Warning(kWhere + ("\"" + key + "\" is ") + value.type_name() + ", expected " + expected +
                     ", using the default");
    };
    auto readBool = [&](const std::string& key, const Json& value, bool& into) {
        if (value.is_boolean())
            into = value.get<bool>();
        else
            wrongType(key, value, "a boolean");
    };

    for (const auto& [key, value] : root.items()) {
        if (key == "channel") {
            if (value.is_object()) {
                // An indent of -1 writes the object on one line. The text is serialised again from
                // the parsed value, so the file's own spacing and key order are not kept. The
                // replace handler substitutes invalid UTF-8 where dump would otherwise throw.
                config_.channel = value.dump(-1, ' ', false, Json::error_handler_t::replace);
            } else {
                wrongType(key, value, "an object");
            }
        } else if (key == "video") {
            // A value of another type, such as true or 1, simply compares unequal to both strings
            // and reaches the warning, so no type check is needed first.
            if (value == "complete") {
                config_.videoCompletes = true;
            } else if (value == "failed") {
                config_.videoCompletes = false;
            } else {
                log_.Warning(kWhere + ("\"video\" is " + value.dump()) +
                             ", expected \"complete\" or \"failed\", using \"complete\"");
            }
        } else if (key == "privacyText") {
            if (value.is_string())
                config_.privacyText = value.get<std::string>();
            else
                wrongType(key, value, "a string");
        } else if (key == "customizeImg") {
            readBool(key, value, config_.customizeImg);
        } else if (key == "shortcutInstalled") {
            readBool(key, value, config_.shortcutInstalled);
        } else if (key == "installShortcut") {
            readBool(key, value, config_.installShortcut);
        } else if (key == "startupByShortcut") {
            readBool(key, value, config_.startupByShortcut);
        } else {
            log_.Warning(kWhere + ("unknown key \"" + key + "\" ignored"));
        }
    }
    // True says only that the text was a JSON object; single keys may still have been logged and
    // left at their defaults.
    return true;
}

// Post only queues, so no answer reaches the game from inside its own call. The order of the
// branches does not matter, as each tests for different names.
void AutoNativeHost::OnCall(const NativeCall& call) {
    const std::string& name = call.name;
    if (name == "onChannelInfo") {
        Post("callChannel", config_.channel);
    } else if (name == "ADShowVideo" || name == "TestADShowVideo") {
        if (config_.videoCompletes)
            Post("callMsg", "1");
        else
            Post("callFail", "no video available");
    } else if (name == "YinSiZhengCeVal") {
        Post("callYSVal", config_.privacyText);
    } else if (name == "CustomizeImg") {
        // The number comes back first so the game knows which built-in picture stands in for "none".
        if (config_.customizeImg && pictureData_.empty()) pictureData_ = MakePictureData();
        // For parameter "3" the answer is "3_TVK_" followed by the base64 picture, or by nothing
        // when pictures are off. The picture is kept for later requests; if encoding failed it is
        // still empty, and the next request tries again.
        Post("callImgArr", call.parameter + "_TVK_" + (config_.customizeImg ? pictureData_ : std::string()));
    } else if (name == "onHasShortcutInstalled") {
        Post("callBool", config_.shortcutInstalled ? "true" : "false");
    } else if (name == "onInstallShortcut") {
        // Written into the configuration itself, so a later "onHasShortcutInstalled" answers true
        // until a configuration is loaded again. A refused install leaves the flag as it was.
        if (config_.installShortcut) config_.shortcutInstalled = true;
        Post("callBool", config_.installShortcut ? "true" : "false");
    } else if (name == "isStartupByShortcut") {
        Post("callBool", config_.startupByShortcut ? "true" : "false");
    }
    // Every other call (toasts, vibration, stage announcements, ad slots) has no answer on a phone.
}

}  // namespace vm
