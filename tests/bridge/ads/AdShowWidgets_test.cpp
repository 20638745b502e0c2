// The channel-driven ad widgets: each asks for the channel configuration before its first frame and
// shows or hides itself, or every widget of its kind, by the answer; a widget gone before the
// answer is never called.
#include "bridge/ads/AdShowIcon.h"
#include "bridge/ads/AdShowNotBtnView.h"
#include "bridge/ads/AdShowSideBar.h"
#include "bridge/ads/AdShowTurn.h"
#include "bridge/ads/AdShowView.h"

#include "platform/ui/Widgets.h"
#include "tests/bridge/ads/AdBridge.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::AdBridge;
using test::Calls;

// Builds the smallest channel answer, for example {"channelName":"oppo"}. The name is inserted
// without escaping, so it must not contain quotes or backslashes.
std::string ChannelAnswer(const char* channel) {
    return std::string(R"({"channelName":")") + channel + "\"}";
}

TEST(AdShowTurn, HiddenOnTheOppoChannelsOnly) {
    struct Case {
        const char* channel;
        bool shown;
    };
    // The three oppo names hide the entry. honor_o_rpk ends like oppo_o_rpk and stays shown, so
    // the ending alone does not decide. "Null" is ordinary text here, a channel name like the
    // others.
    const Case cases[] = {
        {"oppo", false}, {"oppo_rpk", false}, {"oppo_o_rpk", false},
        {"vivo", true},  {"Null", true},      {"honor_o_rpk", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        // A new engine per case, so the entry starts visible and its request is the only one
        // waiting.
        AdBridge bridge;
        GameObject& wheel = bridge.engine.CreateObject("WheelEntry");
        wheel.AddComponent<AdShowTurn>();
        bridge.engine.RunFrames(1);
        EXPECT_EQ(bridge.TakeCalls(), (Calls{{"onChannelInfo", ""}}));
        bridge.Answer("callChannel", ChannelAnswer(c.channel));
        EXPECT_EQ(wheel.activeSelf(), c.shown);
    }
}

// Each entry sends its own request, but the handler of either one updates both. The first answer
// is taken by one request and the second by the other, so two answers are needed to see hiding and
// showing.
TEST(AdShowTurn, EachAnswerUpdatesEveryWheelEntryHiddenOnesIncluded) {
    AdBridge bridge;
    GameObject& a = bridge.engine.CreateObject("A");
    GameObject& b = bridge.engine.CreateObject("B");
    a.AddComponent<AdShowTurn>();
    b.AddComponent<AdShowTurn>();
    bridge.engine.RunFrames(1);
    EXPECT_EQ(bridge.TakeCalls(), (Calls{{"onChannelInfo", ""}, {"onChannelInfo", ""}}));

    bridge.Answer("callChannel", ChannelAnswer("oppo"));
    EXPECT_FALSE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());
    // Hiding the entries did not cancel the second request. It still runs and finds both objects
    // although they are inactive.
    bridge.Answer("callChannel", ChannelAnswer("vivo"));
    EXPECT_TRUE(a.activeSelf());
    EXPECT_TRUE(b.activeSelf());
}

// Each answer goes to the oldest waiting request, and the request of a destroyed widget keeps its
// place. If it were dropped, Stays would already react to the first answer.
TEST(AdShowTurn, AWidgetDestroyedBeforeTheAnswerIsNotCalled) {
    AdBridge bridge;
    GameObject& gone = bridge.engine.CreateObject("Gone");
    GameObject& stays = bridge.engine.CreateObject("Stays");
    gone.AddComponent<AdShowTurn>();
    bridge.engine.RunFrames(1);  // only Gone has asked
    // Added only after Gone has asked, which fixes the order of the two requests.
    stays.AddComponent<AdShowTurn>();
    bridge.engine.Destroy(gone);
    bridge.engine.RunFrames(1);  // Stays asks; Gone is destroyed at the end of this frame
    ASSERT_EQ(bridge.TakeCalls().size(), 2u);

    bridge.Answer("callChannel", ChannelAnswer("oppo"));  // serves Gone's request: nobody runs
    // If Gone's handler had run, it would have hidden every wheel entry, Stays included. Still
    // being visible shows that the handler was skipped.
    EXPECT_TRUE(stays.activeSelf());
    bridge.Answer("callChannel", ChannelAnswer("oppo"));  // serves Stays
    EXPECT_FALSE(stays.activeSelf());
}

TEST(AdShowIcon, ShownExactlyWhenTheChannelShowsIconAds) {
    AdBridge bridge;
    GameObject& first = bridge.engine.CreateObject("IconA");
    GameObject& second = bridge.engine.CreateObject("IconB");
    first.AddComponent<AdShowIcon>();
    second.AddComponent<AdShowIcon>();
    GameObject& sideBar = bridge.engine.CreateObject("SideBar");
    sideBar.AddComponent<AdShowSideBar>();
    bridge.engine.RunFrames(1);
    // Three requests wait in the order IconA, IconB, SideBar. The two answers below reach the icon
    // requests, and the side bar's own request stays waiting to the end.
    ASSERT_EQ(bridge.TakeCalls().size(), 3u);

    // One icon's answer hides both icons. showSideCard is true in both answers, so a side bar that
    // vanished could only have followed the icon flag.
    bridge.Answer("callChannel", R"({"showAdIcon":false,"showSideCard":true})");
    EXPECT_FALSE(first.activeSelf());
    EXPECT_FALSE(second.activeSelf());
    EXPECT_TRUE(sideBar.activeSelf()) << "icon answers leave side bars alone";
    bridge.Answer("callChannel", R"({"showAdIcon":true,"showSideCard":true})");
    EXPECT_TRUE(first.activeSelf());
    EXPECT_TRUE(second.activeSelf());
}

TEST(AdShowSideBar, ShownExactlyWhenTheChannelShowsTheSideBar) {
    struct Case {
        const char* answer;
        bool shown;
    };
    // A missing flag reads as false, so "{}" hides the entry just as an explicit false does.
    const Case cases[] = {
        {R"({"showSideCard":true})", true}, {R"({"showSideCard":false})", false}, {"{}", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        AdBridge bridge;
        GameObject& entry = bridge.engine.CreateObject("SideBar");
        entry.AddComponent<AdShowSideBar>();
        bridge.engine.RunFrames(1);
        bridge.Answer("callChannel", c.answer);
        EXPECT_EQ(entry.activeSelf(), c.shown);
    }
}

TEST(AdShowNotBtnView, AsksForTheIconAdAtItsPositionBeforeItsFirstFrame) {
    AdBridge bridge;
    bridge.engine.CreateObject("IconView").AddComponent<AdShowNotBtnView>();
    // Adding the component sends nothing by itself; the request goes out when the engine runs the
    // next frame.
    EXPECT_TRUE(bridge.TakeCalls().empty());
    bridge.engine.RunFrames(1);
    EXPECT_EQ(bridge.TakeCalls(), (Calls{{"showIconNavtive", "0_100"}}));
}

/// A settings block with its three buttons and the mail text on objects of their own.
struct ViewScene {
    // Declared first, so it is built before the pointers below are filled and destroyed after
    // them. They point to objects that its engine owns.
    AdBridge bridge;
    AdShowView* view = nullptr;
    GameObject* policy = nullptr;
    GameObject* more = nullptr;
    GameObject* logout = nullptr;
    Text* mail = nullptr;

    explicit ViewScene(Language language = Language::English) : bridge(language) {
        Engine& e = bridge.engine;
        policy = &e.CreateObject("Policy");
        more = &e.CreateObject("More");
        logout = &e.CreateObject("Logout");
        GameObject& mailObject = e.CreateObject("Mail");
        mail = mailObject.AddComponent<Text>();
        view = e.CreateObject("AdView").AddComponent<AdShowView>();
        // The references are set before the frame runs, so the view already has them when it asks
        // for the channel and when the answer is applied.
        view->policyButton = policy->AddComponent<Button>();
        view->moreButton = more->AddComponent<Button>();
        view->resButton = logout->AddComponent<Button>();
        view->emailText = mail;
        e.RunFrames(1);
        // The result is dropped on purpose: this moves the mark past the view's channel request,
        // so a test sees only the calls it causes itself. The request itself still waits for an
        // answer.
        bridge.TakeCalls();
    }
};

TEST(AdShowView, ShowsEachButtonAndTheMailByItsChannelFlag) {
    struct Case {
        const char* answer;
        bool policy, more, logout, mail;
    };
    // ysclBtn controls the policy button, moreGames the more button, showLogout the logout button
    // and showMail the mail text. The first two rows are opposites, so each object is seen both
    // shown and hidden. An empty answer hides all four.
    const Case cases[] = {
        {R"({"ysclBtn":true,"moreGames":false,"showLogout":true,"showMail":false})", true, false, true,
         false},
        {R"({"ysclBtn":false,"moreGames":true,"showLogout":false,"showMail":true})", false, true, false,
         true},
        {"", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        ViewScene s;
        s.bridge.Answer("callChannel", c.answer);
        EXPECT_EQ(s.policy->activeSelf(), c.policy);
        EXPECT_EQ(s.more->activeSelf(), c.more);
        EXPECT_EQ(s.logout->activeSelf(), c.logout);
        EXPECT_EQ(s.mail->gameObject().activeSelf(), c.mail);
    }
}

TEST(AdShowView, MailTextIsLabelledInTheCurrentLanguage) {
    struct Case {
        Language language;
        const char* shown;
    };
    // The label and a colon go directly in front of the address, without a space. The language
    // comes from the function that AdBridge hands to AdShow::FollowLanguage.
    const Case cases[] = {{Language::Chinese, "客服邮箱:help@example.com"},
                          {Language::English, "Email:help@example.com"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(LanguageName(c.language));
        ViewScene s(c.language);
        s.bridge.Answer("callChannel", R"({"showMail":true,"mail":"help@example.com"})");
        EXPECT_EQ(s.mail->text, c.shown);
    }
}

TEST(AdShowView, ButtonsOpenThePolicyAndMoreGames) {
    ViewScene s;
    // The handlers are called directly and work before the channel has answered.
    s.view->OnClickPolicyButton();
    s.view->OnClickMoreButton();
    EXPECT_EQ(s.bridge.TakeCalls(), (Calls{{"YinSiZhengCe", ""}, {"ADShowMoreExciting", ""}}));
}

TEST(AdShowView, AViewDestroyedBeforeTheAnswerIsNotCalled) {
    ViewScene s;
    s.mail->text = "unchanged";
    s.bridge.engine.Destroy(s.view->gameObject());
    // Destroy takes effect at the end of a frame, so one has to pass before the answer arrives.
    s.bridge.engine.RunFrames(1);
    s.bridge.Answer("callChannel", R"({"ysclBtn":false,"showMail":true,"mail":"x@y.z"})");
    // The answer would hide the policy button and rewrite the mail text. Both are on objects of
    // their own that outlive the view, so they can still show that nothing touched them.
    EXPECT_TRUE(s.policy->activeSelf());
    EXPECT_EQ(s.mail->text, "unchanged");
}

}  // namespace
}  // namespace vm
