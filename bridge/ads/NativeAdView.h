// What the full native ad view and the icon ad view share: drawing one record (texts, the close
// area, the pictures of its creative type, downloaded between frames), the clicks and the
// reports back to the native side. ADCanvasInfo and ADCanvasIconInfo name the parts for content.
#pragma once

#include "bridge/ads/NativeAdRecord.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vm {

class Button;
class Image;
class Text;

class NativeAdView : public Component {
    VM_COMPONENT(NativeAdView, Component)
public:
    static void Describe(TypeBuilder<NativeAdView>& t);

    /// The most characters of each text the card shows; longer texts end in an ellipsis.
    static constexpr std::size_t kMaxTitleChars = 34;
    static constexpr std::size_t kMaxSourceChars = 24;
    static constexpr std::size_t kMaxButtonChars = 10;

    Ref<GameObject> NativeAd;  ///< the root shown while an ad is up
    Ref<GameObject> AdImageGroup;
    Ref<Image> AdImage;
    Ref<GameObject> AdTextGroup;
    Ref<GameObject> AdSmallGroup;
    Ref<Image> AdSmallImage;
    Ref<GameObject> AdThreeGroup;
    std::vector<Ref<Image>> AdThreeImages;
    Ref<GameObject> AdVideoGroup;
    Ref<Image> Advideo;
    Ref<Image> AdCloseBtn;   ///< the close area: sized, placed and tinted by the record
    Ref<Image> AdCloseIcon;  ///< the visible close mark
    Ref<Button> AdBtn;       ///< the download / open button
    Ref<Text> AdBtnText;
    Ref<Text> AdSourceText;
    Ref<Text> AdTitle;
    int num = 0;
    /// Seconds a picture download may take; the ad stays shown without the picture after.
    float pictureSeconds = 15.0f;

    /// Parses `record` (the native side's JSON) and shows it; unreadable text is logged and
    /// shows nothing.
    void showNativeADJson(const std::string& record);
    /// Resets, then shows the ad of a record with code 200: texts, close area, pictures by
    /// creative type, the root, and reports it shown.
    void showNativeAD(const TVKNaviteAdData& record);
    /// Hides every group and clears the texts, pictures, flags and running downloads.
    void infoNative();

    void clickNativeBtn();
    void onNativeDownload();
    void clickNativeCloseBg();
    void clickNativeTextGroup();
    /// The player closed the ad: hidden, reset and reported.
    void onNativeClose();
    /// The native side closed it: hidden and reset, no report.
    void onCallNativeClose();

    const std::string& shownAdId() const { return adId; }
    /// Downloads still running for the ad shown.
    std::size_t downloadsRunning() const { return downloads_.size(); }

protected:
    /// The prefix of this view's reports ("" for the full view, "icon_" for the icon view).
    virtual const char* reportPrefix() const { return ""; }
    /// Where the view places itself for `record` before it shows (the icon view).
    virtual void Place(const TVKNaviteAdData&) {}
    /// Shows the groups and starts the downloads of `item`'s creative type; false (logged) when
    /// the ad cannot be shown.
    virtual bool DrawPictures(const TVKNaviteAdData& record, const TVKNaviteAdItem& item);
    virtual void ResetExtra() {}
    void Report(const char* what);
    void Download(const std::string& url, const Ref<Image>& target);
    void OnDestroy() override;

    /// The first view of its kind lives on across scene loads, with its canvas root; a later copy
    /// (the same view in the next scene's canvas) removes itself. False when this one was removed.
    template <class View>
    bool KeepFirstAcrossScenes(View& self) {
        Ref<View>& kept = engine().Singleton<View>();
        if (kept && kept.get() != &self) {
            engine().Destroy(gameObject());
            return false;
        }
        kept = &self;
        Transform* root = &transform();
        while (root->parent()) root = root->parent();
        engine().DontDestroyOnLoad(root->gameObject());
        return true;
    }
    template <class View>
    void ForgetKept(View& self) {
        Ref<View>& kept = engine().Singleton<View>();
        if (kept.get() == &self) kept = nullptr;
    }

    bool AdTextGroupBtn = false;  // a tap on the text group counts as a click
    bool AdCloseIconBtn = false;  // a tap on the close area counts as a click
    std::string adId;

private:
    std::vector<std::uint64_t> downloads_;  // running for the ad shown; cancelled by a reset
};

}  // namespace vm
