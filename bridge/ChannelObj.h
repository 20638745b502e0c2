// The store-channel configuration the native side sends: the Channel and Platform enumerations, the
// ChannelObj record and the parser of a "callChannel" answer into the receiver's stored fields.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

class Log;

/// Android store a build is published through. Names are the wire names and stay byte for byte.
enum class Channel : int {
    Null = 0,
    vivo = 1,
    huawei = 2,
    huawei_o = 3,
    huawei_blank = 4,
    test = 5,
    xiaomi = 6,
    oppo = 7,
    honor = 8,
    honor_o = 9,
    douyin = 10,
    douyin_rpk = 11,
    vivo_rpk = 12,
    vivo_o_rpk = 13,
    oppo_rpk = 14,
    oppo_o_rpk = 15,
    xiaomi_rpk = 16,
    xiaomi_o_rpk = 17,
    huawei_rpk = 18,
    huawei_o_rpk = 19,
    honor_rpk = 20,
    honor_o_rpk = 21,
    google = 22,
    g233 = 23,
    wx = 24,
    ohmo = 25,
    other = 26,
};

/// Host platform. `Ohter` is the publisher's spelling and is what the native side sends.
enum class Platform : int {
    Android = 0,
    Ios = 1,
    WebGL = 2,
    Ohmo = 3,
    Rpk = 4,
    Ohter = 5,
    Pc = 6,
    Null = 7,
};

/// Exact, case-sensitive lookup of an enumeration name; nullopt when no value has that name.
std::optional<Channel> ChannelFromName(std::string_view name);
std::optional<Platform> PlatformFromName(std::string_view name);
/// The enumeration name of a value; "" for a value outside the enumeration (never null).
const char* ChannelName(Channel channel);
const char* PlatformName(Platform platform);

/// One channel configuration, built from the receiver's stored fields for every answer.
struct ChannelObj {
    Channel initChannel = Channel::Null;
    std::string mail;
    bool moreGames = false;
    bool ysclBtn = false;  // show the privacy-policy (yinsi zhengce) button
    bool showMail = false;
    bool showAdIcon = false;
    bool showLogout = false;
    bool showExit = false;
    bool showSideCard = false;
    Platform platform = Platform::Null;
    std::vector<bool> entranceArr;
    std::string SCIauthor;
    std::string SCInumber;
    int AGE = 0;
    int safeSize = 0;  ///< horizontal safe-area inset, pixels on each side

    ChannelObj() = default;
    ChannelObj(Channel initChannel_, Platform platform_, std::string mail_, bool moreGames_, bool ysclBtn_,
               bool showMail_, bool showAdIcon_, bool showLogout_, bool showExit_, bool showSideCard_,
               int safeSize_, std::vector<bool> entranceArr_, std::string SCIauthor_, std::string SCInumber_,
               int AGE_);

    bool operator==(const ChannelObj&) const = default;
};

/// Applies one "callChannel" answer to `fields`, the receiver's stored configuration.
/// Empty `info`: logs "使用默认参数", leaves `fields` as they are and returns true.
/// A JSON object: every known key that is present overwrites its field, every missing one resets it to
/// its default; a value of the wrong type or an unknown enumeration name takes the default with a log
/// line. Returns true: a record is to be served from `fields`.
/// Anything else (not JSON, or JSON that is not an object): logs, leaves `fields` untouched and returns
/// false: the answer's content is dropped; the receiver still serves its oldest waiting request from
/// the unchanged fields, so later answers stay matched to their requests. Never throws.
bool ParseChannelAnswer(const std::string& info, ChannelObj& fields, Log& log);

}  // namespace vm
