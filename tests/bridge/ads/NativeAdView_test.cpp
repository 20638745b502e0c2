// The native ad views: each creative type drawn with its pictures downloaded from a loopback
// server, the close area and click flags, every report, resets, and records that are wrong.
#include "bridge/ads/ADCanvasIconInfo.h"
#include "bridge/ads/ADCanvasInfo.h"
#include "bridge/ads/JADMask.h"

#include "platform/http/WebRequests.h"
#include "platform/ui/Widgets.h"
#include "tests/bridge/ads/AdBridge.h"
#include "tests/platform/http/PictureServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>

namespace vm {
namespace {

using namespace std::chrono_literals;
using test::Calls;
using Json = nlohmann::json;

// Plain pointers into objects the engine owns, so they are valid only while those objects live. A
// test that destroys the view must not touch them afterwards.
struct Parts {
    GameObject* canvas = nullptr;
    GameObject* root = nullptr;
    GameObject *imageGroup = nullptr, *smallGroup = nullptr, *threeGroup = nullptr, *videoGroup = nullptr;
    Image *image = nullptr, *small = nullptr, *video = nullptr, *closeArea = nullptr;
    std::vector<Image*> three;
    Text *title = nullptr, *source = nullptr, *button = nullptr;
};

/// The parts of one view, built in code as the template builds them, bound into `view`.
Parts BuildParts(Engine& engine, glm::vec2 size) {
    Parts p;
    GameObject& canvas = engine.CreateObject("AdCanvas");
    p.canvas = &canvas;
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<CanvasScaler>();
    // Gives each part a RectTransform as it is created. The close area's size and position and the
    // icon's placement are read back from that component.
    auto child = [&](const char* name, Transform& parent) -> GameObject& {
        GameObject& o = engine.CreateObject(name, &parent);
        o.AddComponent<RectTransform>();
        return o;
    };
    p.root = &child("NativeAd", canvas.transform());
    p.root->GetComponent<RectTransform>()->sizeDelta = size;
    // The root starts hidden, so a test that finds it active knows a record was shown, and one
    // that finds it hidden needs no earlier reset.
    p.root->SetActive(false);
    // Pass null for `image` when the group has no single picture of its own. The three-picture
    // group does this and gets its images from the loop below.
    auto group = [&](const char* name, Image** image) -> GameObject* {
        GameObject& g = child(name, p.root->transform());
        if (image) *image = child("Image", g.transform()).AddComponent<Image>();
        return &g;
    };
    p.imageGroup = group("AdImageGroup", &p.image);
    p.smallGroup = group("AdSmallGroup", &p.small);
    p.videoGroup = group("AdVideoGroup", &p.video);
    p.threeGroup = group("AdThreeGroup", nullptr);
    for (int i = 0; i < 3; ++i)
        p.three.push_back(child("Three", p.threeGroup->transform()).AddComponent<Image>());
    p.closeArea = child("AdCloseBtn", p.root->transform()).AddComponent<Image>();
    p.title = child("AdTitle", p.root->transform()).AddComponent<Text>();
    p.source = child("AdSourceText", p.root->transform()).AddComponent<Text>();
    p.button = child("AdBtnText", p.root->transform()).AddComponent<Text>();
    return p;
}

// Must run before the view's first frame, so that start-up finds its fields set. It appends to
// AdThreeImages, so binding the same view twice would leave six entries there.
void Bind(NativeAdView& v, const Parts& p) {
    v.NativeAd = p.root;
    v.AdImageGroup = p.imageGroup;
    v.AdImage = p.image;
    v.AdSmallGroup = p.smallGroup;
    v.AdSmallImage = p.small;
    v.AdVideoGroup = p.videoGroup;
    v.Advideo = p.video;
    v.AdThreeGroup = p.threeGroup;
    for (Image* i : p.three) v.AdThreeImages.push_back(i);
    v.AdCloseBtn = p.closeArea;
    v.AdTitle = p.title;
    v.AdSourceText = p.source;
    v.AdBtnText = p.button;
    // Kept well below the 20 seconds that Settle is ready to wait.
    v.pictureSeconds = 2.0f;
}

// Adds the typed view to the shared parts, so that one builder serves both the full ad and the
// icon ad while tests still call the concrete class's methods.
template <class View>
struct ViewParts : Parts {
    View* view = nullptr;
};

template <class View>
ViewParts<View> BuildView(Engine& engine, glm::vec2 size = {400, 240}) {
    ViewParts<View> p;
    // Assigns only the base part, which leaves `view` null until the next line sets it.
    static_cast<Parts&>(p) = BuildParts(engine, size);
    // The view sits on the canvas and not on the root, so hiding the ad leaves the view's own
    // object active and able to take the next record. The `template` keyword is needed because the
    // type of `p` depends on View.
    p.view = p.canvas->template AddComponent<View>();
    Bind(*p.view, p);
    return p;
}

// Member order matters: `ad` is built from `bridge.engine`, so the bridge has to be declared
// first. Being destroyed in reverse order, the engine also outlives the server.
struct NativeAdTest : ::testing::Test {
    test::AdBridge bridge;
    test::PictureServer server;
    ViewParts<ADCanvasInfo> ad = BuildView<ADCanvasInfo>(bridge.engine);

    // The view was bound while the members were initialised, so this is its first frame, and it
    // comes before any record is sent.
    NativeAdTest() { bridge.engine.RunFrames(1); }

    // A braced list of pairs that start with a string becomes a JSON object, and other lists
    // become arrays. That is why the ad has an extra pair of braces: they make adList an array
    // holding one object. Tests that need a broken field overwrite it in the result.
    static Json Record(int creativeType, Json urls, Json config = Json::object()) {
        return Json{{"code", 200},
                    {"adList",
                     {{{"adId", "ad-7"},
                       {"title", "Velmora Tales"},
                       {"source", "Velmora"},
                       {"clickBtnTxt", "Open"},
                       {"creativeType", creativeType},
                       {"imgUrlList", std::move(urls)}}}},
                    {"config", std::move(config)}};
    }

    /// Frames until no download runs for `view`, waiting on the download thread in between.
    void Settle(const NativeAdView& view) {
        auto& web = WebRequests::Of(bridge.engine);
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        // Watches the engine's whole queue, not just this view's downloads. The deadline keeps a
        // stuck download from hanging the run, and the expectation below then reports it if it
        // belongs to the view.
        while (web.pending() > 0 && std::chrono::steady_clock::now() < deadline) {
            web.WaitForAnswer(50ms);
            bridge.engine.RunFrames(1);
        }
        EXPECT_EQ(view.downloadsRunning(), 0u);
    }

    // Returns with downloads still running, so a test that looks at pictures has to call Settle
    // first. Records that need no picture can be checked straight away.
    void Show(const Json& record) { bridge.Answer("callNaviteData", record.dump()); }
};

// A null image counts as having no picture. The results are also added up as 0 or 1 to count the
// pictures on screen.
bool HasPicture(const Image* image) { return image && image->sprite.loaded(); }

// One view takes all the records in turn without being closed, so each pass also proves that the
// last ad was cleared. When type 6 follows type 104, a big picture left behind would make the
// count 2 instead of 1.
TEST_F(NativeAdTest, EachCreativeTypeDrawsItsPicturesAndIsReported) {
    enum Group { None, Big, Small, Three, Video };
    struct Case {
        int creativeType;
        Group group;
        int pictures;
    };
    // Where both are listed, a type and the same type plus 100 draw alike, as 8 and 108 do. The
    // last four draw no picture, yet their ads are still shown and reported.
    const Case cases[] = {
        {2, Big, 1},   {3, Big, 1},     {4, Big, 1},     {102, Big, 1},   {103, Big, 1},  {104, Big, 1},
        {6, Video, 1}, {9, Video, 1},   {106, Video, 1}, {109, Video, 1}, {7, Small, 1},  {107, Small, 1},
        {8, Three, 3}, {108, Three, 3}, {5, None, 0},    {1, None, 0},    {999, None, 0}, {-4, None, 0},
    };
    const std::string url = server.Url("/coin.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.creativeType);
        // Four URLs are more than any type uses, so the count below also proves that the surplus
        // is ignored: three pictures for type 8, one for type 2.
        Show(Record(c.creativeType, {url, url, url, url}));
        Settle(*ad.view);
        EXPECT_TRUE(ad.root->activeSelf());
        // Taking the calls empties the list, so each pass proves exactly one report for its own
        // record.
        EXPECT_EQ(bridge.TakeCalls(), (Calls{{"reportAdShow", "ad-7"}}));
        EXPECT_EQ(ad.title->text, "Velmora Tales");
        EXPECT_EQ(ad.source->text, "Velmora");
        EXPECT_EQ(ad.button->text, "Open");
        EXPECT_EQ(ad.imageGroup->activeSelf(), c.group == Big);
        EXPECT_EQ(ad.smallGroup->activeSelf(), c.group == Small);
        EXPECT_EQ(ad.threeGroup->activeSelf(), c.group == Three);
        EXPECT_EQ(ad.videoGroup->activeSelf(), c.group == Video);
        // Adds up all six images, whichever group they belong to, so a picture drawn into a hidden
        // group is caught too.
        const int shown = HasPicture(ad.image) + HasPicture(ad.small) + HasPicture(ad.video) +
                          HasPicture(ad.three[0]) + HasPicture(ad.three[1]) + HasPicture(ad.three[2]);
        EXPECT_EQ(shown, c.pictures);
        if (c.group == Big) {
            EXPECT_EQ(ad.image->sprite.pivot, glm::vec2(0, 0));
        }
    }
}

TEST_F(NativeAdTest, FailedDownloadLeavesTheAdShownWithoutItsPicture) {
    // Each URL fails in its own way. The ad, its group and its report must not depend on the
    // picture, so the checks are the same for all of them.
    const std::string cases[] = {server.Url("/missing.png"), server.Url("/text"), server.Url("/slow"),
                                 "ftp://127.0.0.1/coin.png", server.Url("/truncated")};
    for (const std::string& url : cases) {
        SCOPED_TRACE(url);
        Show(Record(2, {url}));
        Settle(*ad.view);
        EXPECT_TRUE(ad.root->activeSelf());
        EXPECT_TRUE(ad.imageGroup->activeSelf());
        EXPECT_FALSE(HasPicture(ad.image));
        EXPECT_EQ(bridge.TakeCalls(), (Calls{{"reportAdShow", "ad-7"}}));
        EXPECT_TRUE(bridge.engine.log().Contains("-----------------"));
    }
}

TEST_F(NativeAdTest, RecordsThatShowNothing) {
    struct Case {
        const char* what;
        std::string record;
        const char* logged;  // nullptr: nothing beyond the record's own line
    };
    // Each case has to leave the root hidden, as it was built, so the order of the rows does not
    // matter. In the last row the second URL is good, but the empty first one is enough to drop
    // the record.
    const Case cases[] = {
        {"code other than 200", Json{{"code", 500}, {"adList", {{{"adId", "x"}}}}}.dump(), nullptr},
        {"no code", Json{{"adList", {{{"adId", "x"}}}}}.dump(), nullptr},
        {"not JSON", "{\"code\":200,", "native ad record dropped"},
        {"not an object", "[200]", "native ad record dropped"},
        {"empty", "", "native ad record dropped"},
        {"no ads", Json{{"code", 200}, {"adList", Json::array()}}.dump(), "has no ad"},
        {"ads not a list", Json{{"code", 200}, {"adList", 3}}.dump(), "has no ad"},
        {"picture type without URLs", Record(2, Json::array()).dump(), "has no picture URL"},
        {"picture type with an empty first URL", Record(8, {"", server.Url("/coin.png")}).dump(),
         "has no picture URL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bridge.Answer("callNaviteData", c.record);
        EXPECT_FALSE(ad.root->activeSelf());
        EXPECT_EQ(bridge.TakeCalls(), Calls{});
        if (c.logged) {
            EXPECT_TRUE(bridge.engine.log().Contains(c.logged));
        }
        // No frame has run since the record arrived, so a download started for a dropped record
        // would still be counted here.
        EXPECT_EQ(WebRequests::Of(bridge.engine).pending(), 0u);
    }
}

TEST_F(NativeAdTest, OddValuesAreDefaultedAndTheAdStillShows) {
    Json record =
        Record(2, {server.Url("/coin.png")},
               {{"closeBtnWidth", -40}, {"closeBtnHeight", "big"}, {"closePosX", 12}, {"closePosY", 30}});
    // A number where a text is expected: the title must come out empty, while the rest of the ad
    // is used as usual.
    record["adList"][0]["title"] = 42;
    Show(record);
    Settle(*ad.view);
    EXPECT_TRUE(ad.root->activeSelf());
    EXPECT_EQ(ad.title->text, "");
    const RectTransform* close = ad.closeArea->gameObject().GetComponent<RectTransform>();
    // Both sizes fall back to 0, the width because -40 is negative and the height because "big" is
    // not a number.
    EXPECT_EQ(close->sizeDelta, glm::vec2(0, 0));
    // The record measures closePosY downwards while the anchored position grows upwards, so 30
    // becomes -30. The x value 12 is taken as it is.
    EXPECT_EQ(close->anchoredPosition, glm::vec2(12, -30));
    EXPECT_TRUE(bridge.engine.log().Contains("closeBtnWidth: -40 out of range"));
    EXPECT_TRUE(bridge.engine.log().Contains("adList[0].title: not a text"));
}

TEST_F(NativeAdTest, LongTextsAreCutToTheCard) {
    // Type 5 draws no picture, so the texts can be checked without waiting for a download.
    Json record = Record(5, Json::array());
    record["adList"][0]["title"] = std::string(30, 'a') + "猫猫猫猫猫猫猫猫猫猫猫猫猫猫猫";  // 45 characters
    record["adList"][0]["clickBtnTxt"] = "Download now";
    Show(record);
    // Of the 45 characters, 34 stay and the ellipsis follows, 35 in all. Each 猫 takes three bytes
    // in UTF-8, so a cut at an arbitrary byte could split one and break the text.
    EXPECT_EQ(ad.title->text, std::string(30, 'a') + "猫猫猫猫…");
    // The 12 characters of "Download now" become 10 and the ellipsis. The shorter source text
    // below passes through unchanged.
    EXPECT_EQ(ad.button->text, "Download n…");
    EXPECT_EQ(ad.source->text, "Velmora");
}

TEST_F(NativeAdTest, CloseAreaIsDrawnOnlyForTests) {
    // The test record comes first, so the second pass also proves that the visible area turns
    // fully transparent again. Its size is applied both times: outside tests the area is there but
    // cannot be seen.
    for (const bool isTest : {true, false}) {
        SCOPED_TRACE(isTest);
        Show(Record(5, Json::array(), {{"isTest", isTest}, {"closeBtnWidth", 60}, {"closeBtnHeight", 50}}));
        EXPECT_FLOAT_EQ(ad.closeArea->color.a, isTest ? 120.0f / 255.0f : 0.0f);
        EXPECT_EQ(ad.closeArea->gameObject().GetComponent<RectTransform>()->sizeDelta, glm::vec2(60, 50));
    }
}

TEST_F(NativeAdTest, ClicksReportByTheRecordsFlags) {
    struct Case {
        const char* op;
        bool closeBgBtn;
        bool isTextBtn;
        Calls expected;
    };
    // The plain click and the download need no flag, while the close background and the text group
    // report a click only when their own flag is set. The last two rows set both flags to show
    // that closing never adds a click, and that onCallNativeClose reports nothing at all.
    const Case cases[] = {
        {"clickNativeBtn", false, false, {{"reportAdClick", "ad-7"}}},
        {"onNativeDownload", false, false, {{"startDownload", "ad-7"}}},
        {"clickNativeCloseBg", false, false, {}},
        {"clickNativeCloseBg", true, false, {{"reportAdClick", "ad-7"}}},
        {"clickNativeTextGroup", false, false, {}},
        {"clickNativeTextGroup", false, true, {{"reportAdClick", "ad-7"}}},
        {"onNativeClose", true, true, {{"reportAdclose", "ad-7"}}},
        {"onCallNativeClose", true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + (c.closeBgBtn ? " closeBgBtn" : "") +
                     (c.isTextBtn ? " isTextBtn" : ""));
        // Each row needs a fresh record, because a close in an earlier row resets the view and its
        // flags.
        Show(Record(5, Json::array(), {{"closeBgBtn", c.closeBgBtn}, {"isTextBtn", c.isTextBtn}}));
        // Throws away the report made when the ad was shown, so that only the operation's own
        // calls are compared.
        bridge.TakeCalls();
        // Goes through the type's table of operations, so the registered names are tested along
        // with the methods behind them.
        ad.view->Type().FindOperation(c.op)->call(*ad.view, Value());
        EXPECT_EQ(bridge.TakeCalls(), c.expected);
    }
}

TEST_F(NativeAdTest, ClosingHidesAndResetsAndTheFlagsGoWithIt) {
    Show(Record(2, {server.Url("/coin.png")}, {{"closeBgBtn", true}}));
    Settle(*ad.view);
    ad.view->onNativeClose();
    EXPECT_FALSE(ad.root->activeSelf());
    EXPECT_FALSE(ad.imageGroup->activeSelf());
    EXPECT_FALSE(HasPicture(ad.image));
    EXPECT_EQ(ad.title->text, "");
    bridge.TakeCalls();
    ad.view->clickNativeCloseBg();  // the reset cleared the close area's click flag
    EXPECT_EQ(bridge.TakeCalls(), Calls{});

    // The second half hides the ad by a message from the native side. Unlike onNativeClose, this
    // must not report a close.
    Show(Record(5, Json::array()));
    bridge.TakeCalls();
    bridge.Answer("hideNavite", "");
    EXPECT_FALSE(ad.root->activeSelf());
    EXPECT_EQ(bridge.TakeCalls(), Calls{});
}

TEST_F(NativeAdTest, ANewAdCancelsThePicturesOfTheOldOne) {
    Show(Record(2, {server.Url("/slow")}));
    // The slow picture is still on its way, which gives the next record something to cancel.
    EXPECT_EQ(ad.view->downloadsRunning(), 1u);
    Show(Record(7, {server.Url("/coin.png")}));
    // One and not two: the old download was dropped when the new record came, not left to finish
    // beside it.
    EXPECT_EQ(ad.view->downloadsRunning(), 1u);
    Settle(*ad.view);
    EXPECT_TRUE(HasPicture(ad.small));
    // The two types use different groups, so a late answer to the first record would show up here,
    // in the big image.
    EXPECT_FALSE(HasPicture(ad.image));
    EXPECT_FALSE(ad.imageGroup->activeSelf());
}

TEST_F(NativeAdTest, ViewGoneBeforeItsPictureArrives) {
    Show(Record(2, {server.Url("/coin.png")}));
    // Destroyed while the download runs. After the next frame the pointers in `ad` are stale, so
    // the rest of the test uses only the bridge and the engine.
    bridge.engine.Destroy(ad.view->gameObject());
    bridge.engine.RunFrames(1);
    // The download has to go with its view, or its answer would arrive for an image that no longer
    // exists.
    EXPECT_EQ(WebRequests::Of(bridge.engine).pending(), 0u);
    bridge.Answer("callNaviteData", Record(2, {server.Url("/coin.png")}).dump());
    EXPECT_TRUE(bridge.engine.log().Contains("请添加广告预制体"));
}

TEST(ADCanvasInfo, CanvasFollowsTheScreensOrientation) {
    struct Case {
        int width, height;
        float match;
        glm::vec2 reference;
    };
    // Only a screen wider than it is tall counts as landscape, which matches by height against
    // 1024 x 576. The square 800 x 800 screen is treated as portrait.
    const Case cases[] = {
        {1280, 720, 1, {1024, 576}}, {720, 1280, 0, {576, 1024}}, {800, 800, 0, {576, 1024}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Engine engine;
        // Set before the view exists, so its first frame already sees this size.
        engine.screen() = {c.width, c.height};
        auto parts = BuildView<ADCanvasInfo>(engine);
        engine.RunFrames(1);
        const CanvasScaler* scaler = parts.view->gameObject().GetComponent<CanvasScaler>();
        EXPECT_EQ(scaler->matchWidthOrHeight, c.match);
        EXPECT_EQ(scaler->referenceResolution, c.reference);
    }
}

TEST(ADCanvasIconInfo, PlacementByEdgeAndOffsetWithinTheScreen) {
    struct Case {
        const char* horizontal;
        const char* vertical;
        int h, v;
        glm::vec2 anchor, position;
    };
    // Half the icon's size. An icon tied to an edge is moved inwards by this much on top of its
    // offset: left 10 gives 10 + 50 = 60, and top 20 gives -(20 + 40) = -60. A centred icon uses
    // its offset alone.
    const glm::vec2 half{50, 40};
    const glm::vec2 screen{1280, 720};
    // Positions are limited on each axis to the screen size less half the icon, in both
    // directions: 1280 - 50 = 1230 and 720 - 40 = 680. Names that are not recognised fall back to
    // the centre.
    const Case cases[] = {
        {"left", "top", 10, 20, {0, 1}, {60, -60}},
        {"right", "bottom", 10, 20, {1, 0}, {-60, 60}},
        {"middle", "centre", 30, -15, {0.5f, 0.5f}, {30, -15}},
        {"Left", "TOP", 0, 0, {0.5f, 0.5f}, {0, 0}},            // names are exact
        {"left", "bottom", 5000, -9000, {0, 0}, {1230, -680}},  // limited to the screen
        {"", "", -5000, 5000, {0.5f, 0.5f}, {-1230, 680}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.horizontal << "/" << c.vertical);
        const TVKIconAd icon{0, c.horizontal, c.vertical, c.h, c.v};
        const auto p = ADCanvasIconInfo::PlaceIcon(icon, half, screen);
        EXPECT_EQ(p.anchor, c.anchor);
        EXPECT_EQ(p.position, c.position);
    }
}

// Keeps the full view from the base fixture beside the icon view on one bridge, so a test can see
// that a message reaches the right one.
struct IconAdTest : NativeAdTest {
    ViewParts<ADCanvasIconInfo> icon = BuildView<ADCanvasIconInfo>(bridge.engine, {100, 80});
    GameObject* mini = nullptr;
    Image* miniImage = nullptr;
    // The base has already run its frame, but the icon view is newer than that. The mini parts are
    // therefore bound before the icon view's first frame, which is the one run at the end here.
    IconAdTest() {
        mini = &bridge.engine.CreateObject("miniAD", &icon.root->transform());
        miniImage = bridge.engine.CreateObject("Image", &mini->transform()).AddComponent<Image>();
        icon.view->Icon_miniAD = mini;
        icon.view->Icon_miniAdImage = miniImage;
        bridge.engine.RunFrames(1);
    }
};

TEST_F(IconAdTest, IconAdReportsWithItsPrefixAndSitsWhereTheRecordSays) {
    Json record = Record(2, {server.Url("/coin.png")});
    record["icon"] = {{"type", 0},
                      {"horizontal", "right"},
                      {"vertical", "top"},
                      {"horizontal_num", 8},
                      {"vertical_num", 12}};
    bridge.Answer("callIconNaviteData", record.dump());
    Settle(*icon.view);
    EXPECT_TRUE(icon.root->activeSelf());
    EXPECT_FALSE(ad.root->activeSelf());  // the full view is not involved
    EXPECT_TRUE(HasPicture(icon.image));
    const RectTransform* rect = icon.root->GetComponent<RectTransform>();
    EXPECT_EQ(rect->anchorMin, glm::vec2(1, 1));
    // The root is 100 x 80, so the right offset 8 gives -(8 + 50) = -58 and the top offset 12
    // gives -(12 + 40) = -52.
    EXPECT_EQ(rect->anchoredPosition, glm::vec2(-58, -52));
    EXPECT_EQ(bridge.TakeCalls(), (Calls{{"icon_reportAdShow", "ad-7"}}));

    icon.view->clickNativeBtn();
    icon.view->onNativeDownload();
    // Closing comes last because it resets the view, and the calls before it need the ad's id.
    icon.view->onNativeClose();
    EXPECT_EQ(bridge.TakeCalls(), (Calls{{"icon_reportAdClick", "ad-7"},
                                         {"icon_startDownload", "ad-7"},
                                         {"icon_reportAdclose", "ad-7"}}));
}

TEST_F(IconAdTest, MiniIconShowsTheIconPictureAlone) {
    // The ad's own picture cannot load, so a picture in the mini image can only have come from the
    // ad's "icon" URL set below.
    Json record = Record(2, {server.Url("/missing.png")});
    record["adList"][0]["icon"] = server.Url("/coin.png");
    record["icon"] = {{"type", ADCanvasIconInfo::kMiniIconType}};
    bridge.Answer("callIconNaviteData", record.dump());
    Settle(*icon.view);
    EXPECT_TRUE(mini->activeSelf());
    EXPECT_TRUE(HasPicture(miniImage));
    EXPECT_FALSE(HasPicture(icon.image));
}

TEST_F(IconAdTest, NativeSideShowsHidesAndClosesTheIcon) {
    bridge.Answer("callIconNaviteData", Record(5, Json::array()).dump());
    bridge.TakeCalls();
    struct Step {
        const char* message;
        const char* argument;
        bool shown;
    };
    // Only the exact text "true" shows the icon; "TRUE" hides it. The steps alternate, so each one
    // has to change the state, and showing again needs no new record.
    const Step steps[] = {{"IconSetActive", "false", false},
                          {"IconSetActive", "true", true},
                          {"IconSetActive", "TRUE", false},
                          {"IconSetActive", "true", true},
                          {"hideIconNavite", "", false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.message) + " " + s.argument);
        bridge.Answer(s.message, s.argument);
        EXPECT_EQ(icon.root->activeSelf(), s.shown);
    }
    EXPECT_EQ(bridge.TakeCalls(), Calls{});
}

TEST(JADMask, StaysHiddenWhateverItIsTold) {
    test::AdBridge bridge;
    GameObject& view = bridge.engine.CreateObject("MaskView");
    JADMask* mask = bridge.engine.CreateObject("Mask").AddComponent<JADMask>();
    mask->View = &view;
    bridge.engine.RunFrames(1);
    EXPECT_FALSE(view.activeSelf());
    for (const char* value : {"true", "1", "show", ""}) {
        // Shown again before each message, so the hidden state checked below is the work of that
        // message and not left over from the last one.
        view.SetActive(true);
        bridge.Answer("abMask", value);
        EXPECT_FALSE(view.activeSelf()) << value;
    }
}

}  // namespace
}  // namespace vm
