// The sender: what each Control form actually calls and logs, which callbacks it leaves with the
// receiver, and the audio forms' parameter text.
#include "bridge/ClientIdeSystem.h"

#include "bridge/ClientIde.h"
#include "bridge/ClientIdeMessage.h"
#include "platform/core/Engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vm {
namespace {

// Drives the static Control overloads of ClientIdeSystem and checks three effects: the call
// recorded on the native side, the coloured log line, and the callback left in the receiver.
// Control is handed no engine, yet its calls show up in the Engine the test has just built, so an
// engine has to exist before anything is sent. Replies are played by hand through the receiver's
// call methods, which puts the serving order under the test's control. Video, text and bundle
// callbacks share the pattern of one slot holding the latest request, while shortcut, channel and
// picture callbacks wait in queues served in request order.
constexpr const char* kPlain = "<color=#005aff> ============== Cell: ";
// The prefixes differ only in the colour code. In the table below the plain one goes with forms
// that take no callback and with the parameter, test flag and bool callback form; the other
// callback forms use this one, except picture callbacks, which use the third.
constexpr const char* kQueued = "<color=#fbff00> ============== Cell: ";
constexpr const char* kPicture = "<color=#fbff11> ============== Cell: ";

/// An engine with a receiver on the object the native side answers, and the calls sent after it
/// announced itself.
struct Bridge {
    // Declared first so that it is built before the constructor body creates the receiver on it.
    Engine engine;
    // Attached to an object made through the engine; Bridge only borrows the pointer and never
    // deletes it.
    ClientIdeMessage* receiver = nullptr;
    // An index rather than an iterator, so it stays usable however far the call list grows
    // afterwards.
    std::size_t callsBefore = 0;

    Bridge() {
        receiver = engine.CreateObject(NativeHost::kReceiver).AddComponent<ClientIdeMessage>();
        // One frame lets the receiver announce itself. The count is taken only after that,
        // otherwise the announcement would turn up in NewCalls and break the checks for exactly
        // one call.
        engine.RunFrames(1);
        callsBefore = engine.native().Calls().size();
    }

    // Returns a copy of the tail of the call list, from callsBefore to the end, so the result does
    // not change if more calls are sent later. With nothing sent since construction it is empty.
    std::vector<NativeCall> NewCalls() {
        const auto& all = engine.native().Calls();
        return {all.begin() + static_cast<std::ptrdiff_t>(callsBefore), all.end()};
    }
};

TEST(ClientIdeSystem, EveryFormSendsItsCallAndLogsItWithItsColour) {
    // A ready-made BoolCallback object, captured by reference in some rows; another row passes a
    // bare lambda instead, so both ways of supplying the callback have to pick the bool overload.
    const ClientIdeSystem::BoolCallback onBool = [](bool) {};
    struct Case {
        const char* form;
        std::function<void()> send;
        const char* name;
        const char* parameter;
        const char* colour;
        // Equal to the sent parameter except in the string callback row, where the call carries an
        // empty parameter but the log shows a fixed text.
        const char* shown;  // the parameter as the log line shows it
    };
    // Several rows guard overload choice. A string literal converts to bool more readily than to
    // std::string, so if "101" were taken as the test flag, the call would be TestADShowNative
    // with an empty parameter instead of ADShowNative with "101". A true test flag puts "Test" in
    // front of the name and a false one leaves it unchanged.
    const Case cases[] = {
        {"name", [] { ClientIdeSystem::Control(ClientIde::Quit); }, "ADShowQuit", "", kPlain, ""},
        {"name, parameter", [] { ClientIdeSystem::Control(ClientIde::Native, "101"); }, "ADShowNative", "101",
         kPlain, "101"},
        {"name, std::string parameter",
         [] { ClientIdeSystem::Control(ClientIde::Alert, std::string("奖励")); }, "ADShowAlert", "奖励",
         kPlain, "奖励"},
        {"name, int", [] { ClientIdeSystem::Control(ClientIde::ReqOperate, 3); }, "onReqOperate", "3", kPlain,
         "3"},
        {"name, negative int", [] { ClientIdeSystem::Control(ClientIde::ReqOperate, -12); }, "onReqOperate",
         "-12", kPlain, "-12"},
        {"name, test true", [] { ClientIdeSystem::Control(ClientIde::Interstitial, true); },
         "TestADInterstitial", "", kPlain, ""},
        {"name, test false", [] { ClientIdeSystem::Control(ClientIde::Interstitial, false); },
         "ADInterstitial", "", kPlain, ""},
        {"name, parameter, test true", [] { ClientIdeSystem::Control(ClientIde::Native, "101", true); },
         "TestADShowNative", "101", kPlain, "101"},
        {"name, parameter, test false", [] { ClientIdeSystem::Control(ClientIde::Native, "103", false); },
         "ADShowNative", "103", kPlain, "103"},
        {"name, parameter, test, bool callback",
         [&] { ClientIdeSystem::Control(ClientIde::Video, "Coins", true, onBool); }, "TestADShowVideo",
         "Coins", kPlain, "Coins"},
        {"name, bool callback", [&] { ClientIdeSystem::Control(ClientIde::installShortcut, onBool); },
         "onInstallShortcut", "", kQueued, ""},
        {"name, parameter, bool callback",
         [&] { ClientIdeSystem::Control(ClientIde::hasShortcut, "desk", onBool); }, "onHasShortcutInstalled",
         "desk", kQueued, "desk"},
        {"name, lambda taking bool", [] { ClientIdeSystem::Control(ClientIde::Video, [](bool) {}); },
         "ADShowVideo", "", kQueued, ""},
        {"name, channel callback",
         [] { ClientIdeSystem::Control(ClientIde::ChannelInfo, [](const ChannelObj&) {}); }, "onChannelInfo",
         "", kQueued, ""},
        {"name, parameter, channel callback",
         [] { ClientIdeSystem::Control(ClientIde::ChannelInfo, "menu", [](ChannelObj) {}); }, "onChannelInfo",
         "menu", kQueued, "menu"},
        {"name, int, picture callback",
         [] { ClientIdeSystem::Control(ClientIde::Img, 2, [](const Picture&) {}); }, "CustomizeImg", "2",
         kPicture, "2"},
        {"name, parameter, picture callback",
         [] { ClientIdeSystem::Control(ClientIde::Img, "7", [](Picture) {}); }, "CustomizeImg", "7", kPicture,
         "7"},
        {"name, string callback",
         [] { ClientIdeSystem::Control(ClientIde::YsclVal, [](const std::string&) {}); }, "YinSiZhengCeVal",
         "", kQueued, "隐私政策内容"},
        {"name, string array callback",
         [] { ClientIdeSystem::Control(ClientIde::ABPath, [](std::vector<std::string>) {}); }, "onAbPath", "",
         kQueued, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        // A fresh engine and receiver for each row, so the counts of one call and one log line
        // cannot be upset by earlier rows.
        Bridge bridge;
        c.send();
        const auto calls = bridge.NewCalls();
        // A fatal check, because calls[0] is read next. It leaves the whole test, so the remaining
        // rows do not run after a failure here.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].name, c.name);
        EXPECT_EQ(calls[0].parameter, c.parameter);
        // Rebuilds the full line, spaces included. For the int row with 3, the prefix is followed
        // by "onReqOperate , parame: 3 ============ " and the closing tag.
        const std::string line =
            std::string(c.colour) + c.name + " , parame: " + c.shown + " ============ </color>";
        EXPECT_EQ(bridge.engine.log().Count(line), 1u) << "expected log line: " << line;
    }
}

// Only the name actually sent decides: "ADShowVideo" and "TestADShowVideo" keep the callback in
// place of a pending one; any other name leaves the pending one alone and never calls the new one.
TEST(ClientIdeSystem, OnlyVideoNamesKeepTheCallbackReplacingThePendingOne) {
    using Send = std::function<void(ClientIdeSystem::BoolCallback)>;
    struct Case {
        const char* form;
        Send send;
        // True when the new callback should take the place of the pending one, false when the
        // pending one should survive.
        bool kept;
    };
    const Case cases[] = {
        {"ADShowVideo, test", [](auto cb) { ClientIdeSystem::Control(ClientIde::Video, "Coins", true, cb); },
         true},
        {"ADShowVideo, no test",
         [](auto cb) { ClientIdeSystem::Control(ClientIde::Video, "sign", false, cb); }, true},
        {"ADShowVideo, no parameter", [](auto cb) { ClientIdeSystem::Control(ClientIde::Video, cb); }, true},
        {"ADShowVideo, lucky bag purpose",
         [](auto cb) { ClientIdeSystem::Control(ClientIde::Video, "Lucky bag rain", cb); }, true},
        {"TestADShowVideo by name",
         [](auto cb) { ClientIdeSystem::Control(ClientIde::TestVideo, "Draws", cb); }, true},
        {"TestADShowVideo with test flag sends TestTestADShowVideo",
         [](auto cb) { ClientIdeSystem::Control(ClientIde::TestVideo, "Draws", true, cb); }, false},
        {"ADShowNative, test", [](auto cb) { ClientIdeSystem::Control(ClientIde::Native, "101", true, cb); },
         false},
        {"ADShowQuit", [](auto cb) { ClientIdeSystem::Control(ClientIde::Quit, cb); }, false},
        {"adshowvideo in other case", [](auto cb) { ClientIdeSystem::Control("adshowvideo", "Coins", cb); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        Bridge bridge;
        std::vector<std::string> results;
        // Puts a callback in the video slot first, so each row starts with something to replace or
        // to leave alone.
        ClientIdeSystem::Control(ClientIde::Video, "Brawns", true,
                                 [&](bool ok) { results.push_back(ok ? "pending true" : "pending false"); });
        c.send([&](bool ok) { results.push_back(ok ? "new true" : "new false"); });

        // The success reply uses up whichever callback holds the slot, so the failure reply after
        // it must find nothing. A slot that was not cleared would add a second entry, such as "new
        // false" after "new true".
        bridge.receiver->callMsg("1");
        bridge.receiver->callFail("closed");
        const std::vector<std::string> expected = {c.kept ? "new true" : "pending true"};
        EXPECT_EQ(results, expected);
        EXPECT_FALSE(bridge.receiver->Action);
        // Also shows that a callback which was not kept did not slip into the shortcut queue
        // instead.
        EXPECT_TRUE(bridge.receiver->ActionBool.empty());
    }
}

TEST(ClientIdeSystem, ShortcutNamesQueueTheirCallbacksAndNeverTouchTheVideo) {
    Bridge bridge;
    std::vector<std::string> order;
    bool video = false;
    // Fills the video slot before the shortcut requests, so that the later checks can show it was
    // left untouched.
    ClientIdeSystem::Control(ClientIde::Video, "Coins", true, [&](bool) { video = true; });
    ClientIdeSystem::Control(ClientIde::installShortcut,
                             [&](bool ok) { order.push_back(ok ? "install+" : "install-"); });
    ClientIdeSystem::Control(ClientIde::isShortcut, "",
                             [&](bool ok) { order.push_back(ok ? "startup+" : "startup-"); });
    ClientIdeSystem::Control(ClientIde::hasShortcut, [&](bool ok) { order.push_back(ok ? "has+" : "has-"); });
    EXPECT_EQ(bridge.receiver->ActionBool.size(), 3u);

    // The replies carry no name, so they are matched by position alone. The mixed true, false,
    // true values show that each answer reaches its own request: install+, startup-, has+.
    bridge.receiver->callBool("true");
    bridge.receiver->callBool("false");
    bridge.receiver->callBool("true");
    EXPECT_EQ(order, (std::vector<std::string>{"install+", "startup-", "has+"}));
    EXPECT_TRUE(bridge.receiver->ActionBool.empty());
    ASSERT_TRUE(bridge.receiver->Action);
    // The video callback ignores its argument, so this proves that it was still stored and got
    // called, not which result it received.
    bridge.receiver->callMsg("done");
    EXPECT_TRUE(video);
}

TEST(ClientIdeSystem, ChannelAndPictureRequestsQueueInRequestOrder) {
    Bridge bridge;
    std::vector<std::string> served;
    ClientIdeSystem::Control(ClientIde::ChannelInfo,
                             [&](const ChannelObj& c) { served.push_back(ChannelName(c.initChannel)); });
    ClientIdeSystem::Control(ClientIde::ChannelInfo, "again", [&](ChannelObj c) {
        served.push_back(std::string("2:") + ChannelName(c.initChannel));
    });
    // Pictures must be in place before the replies below, since a reply only names one by number.
    bridge.receiver->customizeImgArr = {Picture::Named("first"), Picture::Named("second")};
    ClientIdeSystem::Control(ClientIde::Img, 2, [&](const Picture& p) { served.push_back("img " + p.name); });
    ClientIdeSystem::Control(ClientIde::Img, "1",
                             [&](const Picture& p) { served.push_back("img " + p.name); });
    EXPECT_EQ(bridge.receiver->ActionCh.size(), 2u);
    EXPECT_EQ(bridge.receiver->ActionIMG.size(), 2u);

    // The leading number counts from 1 and picks the picture, so "2_TVK_" gives "second". The
    // picture comes from the reply, not from the number in the request; the request order only
    // decides which callback receives it.
    bridge.receiver->callImgArr("2_TVK_");
    bridge.receiver->callChannel(R"({"channelName":"vivo"})");
    bridge.receiver->callImgArr("1_TVK_");
    bridge.receiver->callChannel(R"({"channelName":"oppo"})");
    // Picture and channel replies alternate, yet each kind keeps its own order, so the two queues
    // do not disturb each other. The "2:" prefix marks the second channel callback.
    EXPECT_EQ(served, (std::vector<std::string>{"img second", "vivo", "img first", "2:oppo"}));
}

TEST(ClientIdeSystem, TextAndBundleRequestsKeepOnlyTheLatestCallback) {
    Bridge bridge;
    std::vector<std::string> served;
    // The "old" and "new" tags reveal which callback ran; the second request overwrites the first,
    // so "old" must never appear.
    ClientIdeSystem::Control(ClientIde::YsclVal, [&](const std::string& t) { served.push_back("old " + t); });
    ClientIdeSystem::Control(ClientIde::YsclVal, [&](const std::string& t) { served.push_back("new " + t); });
    ClientIdeSystem::Control(ClientIde::ABPath,
                             [&](std::vector<std::string> p) { served.push_back("old ab " + p.at(0)); });
    ClientIdeSystem::Control(ClientIde::ABPath,
                             [&](std::vector<std::string> p) { served.push_back("new ab " + p.at(0)); });

    bridge.receiver->callYSVal("policy");
    // The slot is emptied by the first reply, so this text and the second bundle list below are
    // dropped without a call.
    bridge.receiver->callYSVal("again");
    bridge.receiver->callAbPath({"bundles/a"});
    bridge.receiver->callAbPath({"bundles/b"});
    EXPECT_EQ(served, (std::vector<std::string>{"new policy", "new ab bundles/a"}));
}

TEST(ClientIdeSystem, WithoutAReceiverCallsStillGoOutAndNoCallbackIsKept) {
    Engine engine;  // a first scene without ClientIdeMessage
    bool called = false;
    ClientIdeSystem::Control(ClientIde::Video, "Coins", true, [&](bool) { called = true; });
    ClientIdeSystem::Control(ClientIde::ChannelInfo, [&](const ChannelObj&) { called = true; });
    ClientIdeSystem::Control(ClientIde::Img, 1, [&](const Picture&) { called = true; });
    ClientIdeSystem::Control(ClientIde::installShortcut, [&](bool) { called = true; });
    ClientIdeSystem::Control(ClientIde::YsclVal, [&](const std::string&) { called = true; });

    std::vector<std::string> names;
    for (const NativeCall& c : engine.native().Calls()) names.push_back(c.name);
    // No receiver means no announcement in the list, so it holds exactly the five requests in
    // sending order.
    EXPECT_EQ(names, (std::vector<std::string>{"TestADShowVideo", "onChannelInfo", "CustomizeImg",
                                               "onInstallShortcut", "YinSiZhengCeVal"}));
    // One message for each of the five callback requests above, since none of them had anywhere to
    // leave its callback.
    EXPECT_EQ(engine.log().Count("no ClientIdeMessage receiver"), 5u);

    // A receiver made later starts with empty queues: the early callbacks are gone, not served late.
    auto* receiver = engine.CreateObject(NativeHost::kReceiver).AddComponent<ClientIdeMessage>();
    // One reply for each kind of callback requested above, so a callback kept anywhere would set
    // the flag.
    receiver->callMsg("1");
    receiver->callChannel("");
    receiver->callImgArr("1_TVK_");
    receiver->callBool("true");
    receiver->callYSVal("text");
    EXPECT_FALSE(called);
}

// The parameter text is resource, flag and two times joined by underscores. Forms that leave parts
// out fill in an empty resource, a true flag and zero times, so a bare command gives "_true_0_0".
// Commands are numbers here, and the name sent can differ from the constant: SetMusic goes out as
// OpenMusic.
TEST(ClientIdeSystem, AudioFormsSendTheCommandNameAndResourceFlagAndTimes) {
    struct Case {
        const char* form;
        std::function<void()> send;
        const char* name;
        const char* parameter;
    };
    // The literal rows guard overload choice again: "Sounds/click" taken as a flag would send
    // "_true_0_0" and lose the resource.
    const Case cases[] = {
        // The five-argument form ignores its loop flag and always sends "true".
        {"five arguments",
         [] {
             // Times are written without trailing zeros: 1.5f becomes "1.5" and 30.0f becomes
             // "30".
             ClientIdeSystem::Control(ClientIde::PlayMusic, std::string("Sounds/bgm"), false, 1.5f, 30.0f);
         },
         "PlayMusic", "Sounds/bgm_true_1.5_30"},
        {"five arguments, fractions",
         [] { ClientIdeSystem::Control(ClientIde::PlaySound, std::string("hit"), true, 0.25f, 2.0f); },
         "PlaySound", "hit_true_0.25_2"},
        {"resource, loop false",
         [] { ClientIdeSystem::Control(ClientIde::PlaySound, std::string("Sounds/Button"), false); },
         "PlaySound", "Sounds/Button_false_0_0"},
        {"resource literal, loop true",
         [] { ClientIdeSystem::Control(ClientIde::SetMusic, "Sounds/bgm", true); }, "OpenMusic",
         "Sounds/bgm_true_0_0"},
        {"resource", [] { ClientIdeSystem::Control(ClientIde::SetSound, std::string("Sounds/click")); },
         "OpenSound", "Sounds/click_true_0_0"},
        {"resource literal", [] { ClientIdeSystem::Control(ClientIde::SetSound, "Sounds/click"); },
         "OpenSound", "Sounds/click_true_0_0"},
        {"flag false", [] { ClientIdeSystem::Control(ClientIde::StopMusic, false); }, "StopMusic",
         "_false_0_0"},
        {"flag true", [] { ClientIdeSystem::Control(ClientIde::PauseMusic, true); }, "PauseMusic",
         "_true_0_0"},
        {"number only", [] { ClientIdeSystem::Control(ClientIde::StopSound); }, "StopSound", "_true_0_0"},
        {"number only, pause sound", [] { ClientIdeSystem::Control(ClientIde::PauseSound); }, "PauseSound",
         "_true_0_0"},
        {"number 0 has the empty name", [] { ClientIdeSystem::Control(0); }, "", "_true_0_0"},
        {"number outside the commands", [] { ClientIdeSystem::Control(9, false); }, "", "_false_0_0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        // A bare engine is enough, as these forms take no callback. Without a receiver there is no
        // announcement, so the list can be counted from zero.
        Engine engine;
        c.send();
        ASSERT_EQ(engine.native().Calls().size(), 1u);
        EXPECT_EQ(engine.native().Calls()[0].name, c.name);
        EXPECT_EQ(engine.native().Calls()[0].parameter, c.parameter);
    }
}

}  // namespace
}  // namespace vm
