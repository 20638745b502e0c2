/*
 * Draws a native ad from a record and reports what the player does with it. showNativeADJson
 * parses the text and hands it to showNativeAD, which resets the view, fills the texts and close
 * area, lets DrawPictures start the downloads, and only then shows the root and reports. Pictures
 * arrive later through callbacks that fill their image by reference. The clicks and the player's
 * close send reports under adId, the id of the last ad shown, and infoNative is the common reset
 * for showing and closing.
 */
#include "bridge/ads/NativeAdView.h"

#include "bridge/ClientIdeSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/core/Weak.h"
#include "platform/http/WebRequests.h"
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <memory>
#include <fmt/format.h>

namespace vm {

namespace {

void ShowObject(const Ref<GameObject>& object, bool show) {
    if (object) object->SetActive(show);
}

void SetText(const Ref<Text>& text, const std::string& value) {
    if (text) text->text = value;
}

/// `text` cut to `most` characters (UTF-8 code points) with an ellipsis: the native side's texts
/// have any length, the card's fields a fixed size.
std::string Cut(const std::string& text, std::size_t most) {
    // Counts a character at its first byte; UTF-8 continuation bytes have the top bits 10 and are
    // passed over, so the cut always falls before a whole character.
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // inside a character
        // With a limit of 4, "abcd" comes back whole, while "abcdef" is cut at its fifth character
        // into "abcd" plus the ellipsis. The ellipsis comes on top of the limit.
        if (chars++ == most) return text.substr(0, i) + "…";
    }
    return text;
}

void ClearPicture(const Ref<Image>& image) {
    if (image) image->sprite = Picture{};
}

}  // namespace

void NativeAdView::Describe(TypeBuilder<NativeAdView>& t) {
    t.field("num", &NativeAdView::num).field("pictureSeconds", &NativeAdView::pictureSeconds, kSeconds);
    t.op("showNativeADJson", &NativeAdView::showNativeADJson)
        .op("infoNative", &NativeAdView::infoNative)
        .op("clickNativeBtn", &NativeAdView::clickNativeBtn)
        .op("onNativeDownload", &NativeAdView::onNativeDownload)
        .op("clickNativeCloseBg", &NativeAdView::clickNativeCloseBg)
        .op("clickNativeTextGroup", &NativeAdView::clickNativeTextGroup)
        .op("onNativeClose", &NativeAdView::onNativeClose)
        .op("onCallNativeClose", &NativeAdView::onCallNativeClose);
}

// The root and adId are left alone: callers that close the ad hide the root themselves, and
// onNativeClose still needs the id for its report after this reset.
void NativeAdView::infoNative() {
    for (GameObject* group : {AdImageGroup.get(), AdSmallGroup.get(), AdThreeGroup.get(), AdVideoGroup.get()})
        if (group) group->SetActive(false);
    // Both flags start out false, so taps on the text or close area do not count as clicks until a
    // record allows them.
    AdTextGroupBtn = false;
    AdCloseIconBtn = false;
    SetText(AdSourceText, "");
    SetText(AdBtnText, "");
    SetText(AdTitle, "");
    ClearPicture(AdImage);
    ClearPicture(AdSmallImage);
    ClearPicture(Advideo);
    for (const Ref<Image>& image : AdThreeImages) ClearPicture(image);
    // A picture of the ad before must not land in the next one.
    auto& web = WebRequests::Of(engine());
    for (const std::uint64_t id : downloads_) web.Cancel(id);
    downloads_.clear();
    // A hook for derived views with more to reset; it does nothing here.
    ResetExtra();
}

void NativeAdView::showNativeADJson(const std::string& text) {
    std::string why;
    std::vector<std::string> notes;
    const auto record = ParseNativeAdRecord(text, &why, &notes);
    // Unreadable text returns before any reset, so an ad already on screen stays as it was.
    if (!record) {
        log().Warning(fmt::format("{}native ad record dropped: {}", reportPrefix(), why));
        return;
    }
    // Defaulted values are gathered into one warning and do not stop the ad from being shown.
    if (!notes.empty()) {
        std::string joined;
        for (const std::string& n : notes) joined += (joined.empty() ? "" : "; ") + n;
        log().Warning(fmt::format("{}native ad record defaulted: {}", reportPrefix(), joined));
    }
    showNativeAD(*record);
}

void NativeAdView::showNativeAD(const TVKNaviteAdData& record) {
    // The reset comes before the code check, so a record with another code still clears the texts,
    // pictures and downloads of the ad before.
    infoNative();
    log().Debug(NativeAdRecordJson(record) + "=================>>>>>>>>>>>");
    if (record.code != 200) return;
    if (record.adList.empty()) {
        log().Warning(
            fmt::format("{}native ad record with code 200 has no ad: nothing shown", reportPrefix()));
        return;
    }
    // A record may carry several ads, but only the first is drawn.
    const TVKNaviteAdItem& item = record.adList.front();
    SetText(AdSourceText, Cut(item.source, kMaxSourceChars));
    SetText(AdBtnText, Cut(item.clickBtnTxt, kMaxButtonChars));
    SetText(AdTitle, Cut(item.title, kMaxTitleChars));

    const TVKADConfig& config = record.config;
    log().Debug(NativeAdConfigJson(config) + "============>希纳是");
    if (AdCloseBtn) {
        if (RectTransform* rect = AdCloseBtn->gameObject().GetComponent<RectTransform>()) {
            rect->sizeDelta = {static_cast<float>(config.closeBtnWidth),
                               static_cast<float>(config.closeBtnHeight)};
            // The record counts closePosY downwards while y grows upwards here, so 40 becomes -40.
            rect->anchoredPosition = {static_cast<float>(config.closePosX),
                                      -static_cast<float>(config.closePosY)};
        }
        // Drawn only for tests; in production the close area is there but invisible.
        AdCloseBtn->color = {0.0f, 1.0f, 34.0f / 255.0f, config.isTest ? 120.0f / 255.0f : 0.0f};
    }
    AdTextGroupBtn = config.isTextBtn;
    AdCloseIconBtn = config.closeBgBtn;

    // A refused ad stops here: its root is not shown, adId keeps its old value and no report goes
    // out. For an accepted ad, Place runs before the root appears, so the view does not show at
    // its old position first.
    if (!DrawPictures(record, item)) return;
    Place(record);
    ShowObject(NativeAd, true);
    // Must be set before Report, which sends it along.
    adId = item.adId;
    Report("reportAdShow");
}

bool NativeAdView::DrawPictures(const TVKNaviteAdData&, const TVKNaviteAdItem& item) {
    const NativeCreative creative = CreativeOf(item.creativeType);
    const std::string first = item.imgUrlList.empty() ? "" : item.imgUrlList.front();
    // Checked before the switch, so a refused ad has no group activated. Only the first URL
    // matters here; a type without pictures passes with none.
    if (creative != NativeCreative::None && first.empty()) {
        log().Warning(fmt::format("{}native ad {} of creative type {} has no picture URL: not shown",
                                  reportPrefix(), item.adId, item.creativeType));
        return false;
    }
    switch (creative) {
        case NativeCreative::BigPicture:
            ShowObject(AdImageGroup, true);
            Download(first, AdImage);
            break;
        case NativeCreative::VideoCover:
            ShowObject(AdVideoGroup, true);
            Download(first, Advideo);
            break;
        case NativeCreative::SmallPicture:
            log().Debug("加载小图");
            ShowObject(AdSmallGroup, true);
            Download(first, AdSmallImage);
            break;
        case NativeCreative::ThreePictures:
            ShowObject(AdThreeGroup, true);
            // With two URLs two downloads start, and the third picture stays empty from the reset.
            // A URL without a matching image gets an empty reference, which the download callback
            // checks for.
            for (std::size_t i = 0; i < std::min<std::size_t>(3, item.imgUrlList.size()); ++i)
                Download(item.imgUrlList[i], i < AdThreeImages.size() ? AdThreeImages[i] : Ref<Image>{});
            break;
        case NativeCreative::None:
            // Type 5 is texts only without a log line, other types without pictures are logged;
            // either way the ad is shown.
            if (item.creativeType != 5)
                log().Debug(fmt::format("{}native ad {}: creative type {} has no pictures, texts only",
                                        reportPrefix(), item.adId, item.creativeType));
            break;
    }
    return true;
}

void NativeAdView::Download(const std::string& url, const Ref<Image>& target) {
    log().Debug("开始加载图片" + url);
    log().Debug("请求中");
    // The callback is built before Get returns the id, so both share a cell that is filled
    // afterwards; a plain copy would stay 0 and never match an entry of downloads_.
    auto& web = WebRequests::Of(engine());
    // Answers never arrive inside Get, so the id is known by the time the callback runs.
    auto id = std::make_shared<std::uint64_t>(0);
    *id = web.Get({.url = url, .timeoutSeconds = pictureSeconds, .picture = true},
                  Weak(this, [target, id](NativeAdView& self, WebResponse r) {
                      self.log().Debug(fmt::format("请求完毕{}", r.ok()));
                      // Done before looking at the outcome, so a failed download also stops
                      // counting as running and is not cancelled later.
                      std::erase(self.downloads_, *id);
                      if (!r.ok()) {
                          self.log().Debug("-----------------" + r.error);
                          return;
                      }
                      Picture picture = *r.picture;
                      picture.pivot = {0, 0};
                      if (Image* image = target.get()) image->sprite = std::move(picture);
                      self.log().Debug("图片加载完成");
                  }));
    // Remembered so that a reset or the end of the view can cancel it.
    downloads_.push_back(*id);
}

void NativeAdView::Report(const char* what) {
    // The prefix tells the views apart: with "icon_" the first report becomes "icon_reportAdShow".
    ClientIdeSystem::Control(std::string(reportPrefix()) + what, adId);
}

void NativeAdView::clickNativeBtn() {
    log().Debug("点击广告");
    // An empty id means this view has not shown an ad with an id yet, so there is nothing to
    // report a click on.
    if (!adId.empty()) Report("reportAdClick");
}

void NativeAdView::onNativeDownload() {
    log().Debug("点击下载按钮");
    if (!adId.empty()) Report("startDownload");
}

void NativeAdView::clickNativeCloseBg() {
    log().Debug("点击关闭");
    // Goes through clickNativeBtn, so the tap is reported exactly like one on the ad and needs an
    // id as well.
    if (AdCloseIconBtn) clickNativeBtn();
}

void NativeAdView::clickNativeTextGroup() {
    log().Debug("点击文字");
    if (AdTextGroupBtn) clickNativeBtn();
}

void NativeAdView::onNativeClose() {
    log().Debug("关闭广告");
    ShowObject(NativeAd, false);
    // Also cancels downloads still running, so no late picture lands in the closed view.
    infoNative();
    Report("reportAdclose");
}

void NativeAdView::onCallNativeClose() {
    ShowObject(NativeAd, false);
    infoNative();
}

void NativeAdView::OnDestroy() {
    auto& web = WebRequests::Of(engine());
    // The requests are held by the engine's WebRequests, not by this view, and would otherwise run
    // on after it is gone.
    for (const std::uint64_t id : downloads_) web.Cancel(id);
    downloads_.clear();
}

}  // namespace vm
