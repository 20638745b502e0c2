// The privacy gate as players get it from the real first scene: consent once, the health advice
// with the channel's age notice, the start scene 1.5 s later; the full policy text; the privacy
// scene the native side can open.
#include "bridge/JPP.h"

#include "app/driver/GameSetup.h"
#include "bridge/ClientIdeMessage.h"
#include "bridge/JPPDetails.h"
#include "platform/core/Engine.h"
#include "platform/ui/Widgets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vm {
namespace {

// One frame at 60 per second. Answer advances the engine by this much, so a delivered message
// costs about 0.017 s of scene time.
constexpr float kFrame = 1.0f / 60.0f;

/// The real game booted into its first scene; `agreed` is a player who accepted on an earlier start.
struct Game {
    std::unique_ptr<Engine> engine;
    // Borrowed from the loaded scene, not owned. Once the start scene has replaced the first one
    // it must not be dereferenced, so tests that run past the gate check the build index instead.
    JPP* gate = nullptr;

    explicit Game(bool agreed = false) {
        RegisterGameTypes();
        engine = std::make_unique<Engine>(EngineDef{.contentDir = VELMORA_SOURCE_DIR "/content"});
        // The consent has to be in the store before the scene loads, because the gate picks its
        // first view from it while the two boot frames run.
        if (agreed) engine->store().SetString(JPP::kConsentKey, JPP::kAgreed);
        engine->LoadScene(0);
        engine->RunFrames(2);  // the frame that loads, then the scene's first frame
        gate = engine->FindObjectOfType<JPP>(true);
    }
    // Posts a native message and runs one frame, so the caller can check the effect as soon as
    // this returns.
    void Answer(const std::string& method, const std::string& argument = "") const {
        engine->native().Post(method, argument);
        engine->Step(kFrame);
    }
    /// Presses a button of the scene as the player would.
    void Tap(const std::string& object) const {
        // A failed ASSERT leaves only Tap, not the test that called it, so the test body goes on
        // with its next line.
        GameObject* o = engine->Find(object);
        ASSERT_NE(o, nullptr) << object << " is not on screen";
        ASSERT_NE(o->GetComponent<Button>(), nullptr);
        o->GetComponent<Button>()->Click();
    }
    /// Names of the calls sent since the `mark`-th one.
    std::vector<std::string> CallNames(std::size_t mark = 0) const {
        // Returns copies in sending order. A mark equal to the current call count gives an empty
        // list.
        std::vector<std::string> names;
        const auto& calls = engine->native().Calls();
        for (std::size_t i = mark; i < calls.size(); ++i) names.push_back(calls[i].name);
        return names;
    }
    std::size_t callCount() const { return engine->native().Calls().size(); }
    int buildIndex() const { return engine->activeScene().buildIndex; }
    // A null object counts as inactive, so a passing EXPECT_FALSE does not prove that the object
    // exists.
    bool active(GameObject* o) const { return o && o->activeInHierarchy(); }
};

TEST(JPP, FirstStartAsksForConsentThenShowsTheAdviceAndOpensTheStartScene) {
    Game game;
    ASSERT_NE(game.gate, nullptr);
    EXPECT_TRUE(game.active(game.gate->ppView.get()));
    EXPECT_FALSE(game.active(game.gate->hdView.get()));
    game.engine->RunFor(3);  // the player reads; nothing moves on without consent
    EXPECT_EQ(game.buildIndex(), 0);
    // Looks for these two names instead of expecting an empty list, so other calls sent while
    // booting are allowed.
    for (const std::string& name : game.CallNames()) {
        EXPECT_NE(name, "onEnterGame");
        EXPECT_NE(name, "onChannelInfo");
    }

    // Taken right before the tap, so the exact list compared below holds just what the tap sent.
    const std::size_t mark = game.callCount();
    game.Tap("AgreeButton");
    // The key and value are spelled out instead of using JPP::kConsentKey and JPP::kAgreed.
    // Changing either constant fails here, and it would also make players who agreed earlier be
    // asked again.
    EXPECT_EQ(game.engine->store().GetString("Agree to the privacy policy"), "Agreed");
    EXPECT_EQ(game.CallNames(mark), (std::vector<std::string>{"onEnterGame", "onChannelInfo"}));
    EXPECT_FALSE(game.active(game.gate->ppView.get()));
    EXPECT_TRUE(game.active(game.gate->hdView.get()));

    // Brackets the 1.5 s wait: 1.45 s is still short of it and 1.45 + 0.1 = 1.55 s is past it. The
    // 0.05 s on either side is about three frames, which absorbs frame rounding.
    game.engine->RunFor(1.45f);
    EXPECT_EQ(game.buildIndex(), 0);
    game.engine->RunFor(0.1f);
    EXPECT_EQ(game.buildIndex(), 1);
    EXPECT_EQ(game.engine->activeScene().name, "StartScene");
}

TEST(JPP, SecondStartSkipsTheConsentView) {
    Game game(/*agreed=*/true);
    ASSERT_NE(game.gate, nullptr);
    EXPECT_FALSE(game.active(game.gate->ppView.get()));
    EXPECT_TRUE(game.active(game.gate->hdView.get()));
    // Keeps just the gate's three calls, in order, and drops whatever else the scene sends. A
    // repeated gate call would still show up and fail the comparison.
    std::vector<std::string> gateCalls;
    for (const std::string& name : game.CallNames())
        if (name == "onReady" || name == "onEnterGame" || name == "onChannelInfo") gateCalls.push_back(name);
    EXPECT_EQ(gateCalls, (std::vector<std::string>{"onReady", "onEnterGame", "onChannelInfo"}));

    // No tap starts the wait here; it begins during the boot. Even if it started two 1/60 s frames
    // ago, 1.45 + 0.033 = 1.483 s is still under 1.5 s.
    game.engine->RunFor(1.45f);
    EXPECT_EQ(game.buildIndex(), 0);
    game.engine->RunFor(0.1f);
    EXPECT_EQ(game.buildIndex(), 1);
}

TEST(JPP, ChannelAnswerShowsOnlyTheRatingAndRegistrationItCarries) {
    struct Case {
        const char* answer;
        const char* rating;  // picture shown, "" for no rating
        const char* author;  // "" for hidden
        const char* number;
    };
    // Only the numbers 1 to 4 pick a picture, so {"AGE":2} shows Pictures/Age12. 0, 5, -1 and the
    // string "3" show none. Author and number are independent of the rating and of each other, and
    // an empty author counts as absent.
    const Case cases[] = {
        {R"({"AGE":0})", "", "", ""},
        {R"({"AGE":5})", "", "", ""},
        {R"({"AGE":-1})", "", "", ""},
        {R"({"AGE":1})", "Pictures/Age8", "", ""},
        {R"({"AGE":2})", "Pictures/Age12", "", ""},
        {R"({"AGE":3})", "Pictures/Age16", "", ""},
        {R"({"AGE":4})", "Pictures/Age18", "", ""},
        {R"({"AGE":"3"})", "", "", ""},
        {R"({"SCIauthor":"","SCInumber":"2026SR000001"})", "", "", "2026SR000001"},
        {R"({"SCIauthor":"Velmora Studio","AGE":2})", "Pictures/Age12", "Velmora Studio", ""},
        {R"({"channelName":"test","AGE":3,"SCIauthor":"Velmora Studio","SCInumber":"2026SR000001"})",
         "Pictures/Age16", "Velmora Studio", "2026SR000001"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // A fresh game per case keeps what one answer made visible from carrying over to the next.
        // It starts agreed because the gate then asks for the channel during the boot, so a
        // request is already waiting for the answer.
        Game game(/*agreed=*/true);
        ASSERT_NE(game.gate, nullptr);
        JPP& gate = *game.gate;
        // Hidden until the answer says otherwise.
        EXPECT_FALSE(game.active(&gate.AGE->gameObject()));
        EXPECT_FALSE(game.active(&gate.SCI_author->gameObject()));
        EXPECT_FALSE(game.active(&gate.SCI_number->gameObject()));

        game.Answer("callChannel", c.answer);
        // Looks at the first character: "" starts with the terminator and therefore means hidden.
        EXPECT_EQ(game.active(&gate.AGE->gameObject()), *c.rating != '\0');
        // The picture is compared only when one is expected; what a hidden image holds does not
        // matter.
        if (*c.rating) {
            EXPECT_EQ(gate.AGE->sprite.name, c.rating);
        }
        EXPECT_EQ(game.active(&gate.SCI_author->gameObject()), *c.author != '\0');
        if (*c.author) {
            EXPECT_EQ(gate.SCI_author->text, c.author);
        }
        EXPECT_EQ(game.active(&gate.SCI_number->gameObject()), *c.number != '\0');
        if (*c.number) {
            EXPECT_EQ(gate.SCI_number->text, c.number);
        }
        // No answer, not even an empty or unusable one, closes the health advice; only the timer
        // ends it.
        EXPECT_TRUE(game.active(gate.hdView.get()));
    }
}

TEST(JPP, WithoutAChannelAnswerTheGameStillContinues) {
    Game game(/*agreed=*/true);
    ASSERT_NE(game.gate, nullptr);
    game.engine->RunFor(1.55f);
    EXPECT_EQ(game.buildIndex(), 1);

    // The answer arriving after the gate is gone is taken by the gate's request, which reaches
    // nobody; requests of the start scene's panels stay waiting behind it.
    ASSERT_NE(ClientIdeMessage::Instance(), nullptr);
    const std::size_t waiting = ClientIdeMessage::Instance()->ActionCh.size();
    // Guards the subtraction below: with nothing waiting, the unsigned waiting - 1 would wrap to a
    // huge number.
    ASSERT_GE(waiting, 1u);
    game.Answer("callChannel", R"({"AGE":3,"SCIauthor":"Velmora Studio"})");
    EXPECT_EQ(game.buildIndex(), 1);
    // One answer uses up exactly one request, the oldest. With three waiting, the gate's goes and
    // two remain for the panels.
    EXPECT_EQ(ClientIdeMessage::Instance()->ActionCh.size(), waiting - 1);
}

TEST(JPP, PolicyButtonsAskTheNativeSide) {
    Game game;
    const std::size_t mark = game.callCount();
    game.Tap("PolicyButton");
    game.Tap("ExitButton");
    EXPECT_EQ(game.CallNames(mark), (std::vector<std::string>{"YinSiZhengCe", "ADShowQuit"}));
    // Neither button counts as consent: the store still gives "" for the key and the consent view
    // stays open.
    EXPECT_EQ(game.engine->store().GetString(JPP::kConsentKey), "");
    EXPECT_TRUE(game.active(game.gate->ppView.get()));
}

TEST(JPPDetails, ShowsTheFetchedTextScrolledToTheTopAndKeepsItForMinusOne) {
    Game game;
    JPPDetails* details = game.engine->FindObjectOfType<JPPDetails>(true);
    ASSERT_NE(details, nullptr);
    // These references come from the scene content and are dereferenced below, so the test stops
    // here if one is not set.
    ASSERT_TRUE(details->View && details->contetText && details->scrollView);
    EXPECT_FALSE(game.active(details->View.get()));

    game.Tap("DetailsButton");
    ASSERT_EQ(game.CallNames().back(), "YinSiZhengCeVal");
    // The call goes out with an empty parameter, while the log line carries a label for it.
    EXPECT_EQ(game.engine->native().Calls().back().parameter, "");
    EXPECT_TRUE(game.engine->log().Contains("YinSiZhengCeVal , parame: 隐私政策内容"));
    EXPECT_FALSE(game.active(details->View.get()));  // opens with the answer

    game.Answer("callYSVal", "隐私政策全文 Full policy");
    EXPECT_TRUE(game.active(details->View.get()));
    EXPECT_EQ(details->contetText->text, "隐私政策全文 Full policy");
    // A normalized position of 1 is the top of the text and 0 the bottom.
    EXPECT_EQ(details->scrollView->verticalNormalizedPosition, 1.0f);

    details->scrollView->verticalNormalizedPosition = 0.2f;  // the player scrolled down
    game.Tap("CloseButton");
    EXPECT_FALSE(game.active(details->View.get()));

    game.Tap("DetailsButton");
    // "-1" carries no new text: the view opens with the text of the earlier answer, and the scroll
    // position goes from 0.2 back to 1.0.
    game.Answer("callYSVal", "-1");
    EXPECT_TRUE(game.active(details->View.get()));
    EXPECT_EQ(details->contetText->text, "隐私政策全文 Full policy");
    EXPECT_EQ(details->scrollView->verticalNormalizedPosition, 1.0f);
}

TEST(JPrivacyPolicy, ThePrivacySceneContinuesIntoTheStartScene) {
    Game game;
    game.engine->LoadScene("JPrivacyPolicy");
    // LoadScene only requests the load. This step makes the privacy scene active, and the next one
    // runs its first frame, which moves on to the start scene.
    game.engine->Step(kFrame);
    EXPECT_EQ(game.engine->activeScene().name, "JPrivacyPolicy");
    game.engine->Step(kFrame);
    EXPECT_EQ(game.buildIndex(), 1);
}

TEST(JPrivacyPolicy, NativeMessagesContinueOrOpenThePrivacyScene) {
    struct Case {
        const char* method;
        const char* argument;
        std::vector<std::string> scenes;  // loaded, in order
    };
    // Only callSHowPP with exactly "jump" skips the privacy scene. The comparison is
    // case-sensitive, so "JUMP" and "" open it, and OpenPrivacyPolicy opens it whatever its
    // argument.
    const Case cases[] = {
        {"callSHowPP", "jump", {"StartScene"}},
        {"callSHowPP", "show", {"JPrivacyPolicy", "StartScene"}},
        {"callSHowPP", "", {"JPrivacyPolicy", "StartScene"}},
        {"callSHowPP", "JUMP", {"JPrivacyPolicy", "StartScene"}},
        {"OpenPrivacyPolicy", "", {"JPrivacyPolicy", "StartScene"}},
        {"OpenPrivacyPolicy", "jump", {"JPrivacyPolicy", "StartScene"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " '" + c.argument + "'");
        Game game;
        Object listener;
        std::vector<std::string> scenes;
        // Subscribed after the boot, so the load of the first scene is not in the list.
        game.engine->sceneLoaded.Subscribe(listener, [&](const Scene& s) { scenes.push_back(s.name); });
        game.Answer(c.method, c.argument);
        // Leaves time for the longer path, where the privacy scene loads, runs and hands over to
        // the start scene. A further unwanted load in these frames would also be recorded and
        // fail.
        game.engine->RunFrames(3);
        EXPECT_EQ(scenes, c.scenes);
    }
}

}  // namespace
}  // namespace vm
