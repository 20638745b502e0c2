// The native ad record as the native side sends it ("callNaviteData", "callIconNaviteData"):
// the ads, whether the record is valid, how the close area behaves and where an icon sits.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

struct TVKNaviteAdItem {
    std::string adId;
    std::string title;
    std::string desc;
    std::string source;
    std::string icon;
    std::vector<std::string> imgUrlList;
    std::vector<std::string> videoUrlList;
    std::vector<std::string> videoRatio;
    std::string logoUrl;
    std::string clickBtnTxt;
    int creativeType = 0;
    int interactionType = 0;
};

struct TVKADConfig {
    bool closeBgBtn = false;  ///< a tap on the close area counts as a click on the ad
    bool isTest = false;      ///< the close area is drawn (in green) instead of invisible
    bool isTextBtn = false;   ///< a tap on the text group counts as a click on the ad
    int closeBtnWidth = 0;    ///< pixels
    int closeBtnHeight = 0;
    int closePosX = 0;
    int closePosY = 0;  ///< pixels down from the top
};

struct TVKIconAd {
    int type = 0;
    std::string horizontal;  ///< "left", "right", anything else: centre
    std::string vertical;    ///< "top", "bottom", anything else: middle
    int horizontal_num = 0;
    int vertical_num = 0;
};

struct TVKNaviteAdData {
    std::vector<TVKNaviteAdItem> adList;
    int code = 0;  ///< 200: a valid ad
    TVKADConfig config;
    TVKIconAd icon;
};

/// What a creative type draws.
enum class NativeCreative { None, BigPicture, VideoCover, SmallPicture, ThreePictures };
NativeCreative CreativeOf(int creativeType);

/// Reads a record. Missing keys keep their defaults; a value of the wrong type or out of range
/// (negative sizes) is defaulted and named in `notes`. nullopt with the reason in `error` for
/// text that is not a JSON object.
std::optional<TVKNaviteAdData> ParseNativeAdRecord(std::string_view json, std::string* error = nullptr,
                                                   std::vector<std::string>* notes = nullptr);
/// The record as JSON, for the log.
std::string NativeAdRecordJson(const TVKNaviteAdData& record);
/// The config alone as JSON, for the log.
std::string NativeAdConfigJson(const TVKADConfig& config);

}  // namespace vm
