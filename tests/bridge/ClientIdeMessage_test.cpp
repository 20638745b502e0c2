// The receiver: its start-up in the first scene, the answers of the native side and how they are
// matched to waiting requests, and the canvas adaptation after scene loads.
#include "bridge/ClientIdeMessage.h"

#include "app/driver/GameSetup.h"
#include "bridge/ClientIde.h"
#include "bridge/ClientIdeSystem.h"
#include "bridge/JPP.h"
#include "platform/content/Base64.h"
#include "platform/content/Content.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Weak.h"
#include "platform/ui/Widgets.h"

#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vm {
namespace {

// Plays the phone's side of the bridge. Game code asks through ClientIdeSystem::Control, which
// leaves a callback with the receiver, and an answer posted to the engine's native host under a
// method's name reaches the receiver in the next Step and is passed to the callback that waits. A
// video request has a single slot that the latest one takes, while channel requests queue and are
// served oldest first. The receiver is one instance that outlives scene loads, and each load makes
// it fit the camera and canvases to the screen. The fixtures range from the real first scene down
// to a lone receiver.
constexpr float kFrame = 1.0f / 60.0f;

/// The real game booted into its first scene, as a player starts it.
struct Game {
    std::unique_ptr<Engine> engine;

    Game() {
        // The types have to be registered before the scene is loaded, because the content names
        // its components by type.
        RegisterGameTypes();
        engine = std::make_unique<Engine>(EngineDef{.contentDir = VELMORA_SOURCE_DIR "/content"});
        engine->LoadScene(0);
        engine->RunFrames(2);  // the frame that loads, then the scene's first frame
    }
    // Needs a living instance, which the constructor's boot into the first scene provides.
    ClientIdeMessage& receiver() const { return *ClientIdeMessage::Instance(); }
    Log& log() const { return engine->log(); }
    /// Delivers one answer between frames, as the phone does.
    void Answer(const std::string& method, const std::string& argument = "") const {
        // The Step after the post gives the engine a frame in which to hand the message over, so
        // results can be checked as soon as this returns.
        engine->native().Post(method, argument);
        engine->Step(kFrame);
    }
};

/// A bare engine with only the receiver, for the answers that need no scene around them.
struct Bare {
    Engine engine;
    ClientIdeMessage* receiver = nullptr;

    Bare() {
        // The object must carry the name that the native host addresses, or the posted answers
        // would not find it.
        receiver = engine.CreateObject(NativeHost::kReceiver).AddComponent<ClientIdeMessage>();
        // One frame lets the receiver go through its start-up before the first answer arrives.
        engine.RunFrames(1);
    }
    void Answer(const std::string& method, const std::string& argument = "") {
        engine.native().Post(method, argument);
        engine.Step(kFrame);
    }
};

std::string Base64Png(int width, int height) {
    // Four bytes a pixel, so a 3 x 2 picture takes 24 bytes. The value itself does not matter, as
    // the tests look only at the size.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4), 0x80);
    std::vector<std::uint8_t> png;
    // The encoder takes a plain C function, so the lambda captures nothing and gets its vector
    // through the context pointer. It appends, because the output may arrive in more than one
    // piece.
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    // The writer returns 0 on failure. The last argument is the length of a row in bytes, 4 x
    // width with no padding.
    EXPECT_NE(stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4), 0);
    return EncodeBase64(png);
}

std::size_t CountObjectsNamed(const Engine& engine, const std::string& name) {
    std::size_t n = 0;
    // Looks at root objects only. That is enough for the receiver, which has no parent.
    for (GameObject* o : engine.RootObjects()) n += o->name == name ? 1 : 0;
    return n;
}

std::size_t CountCalls(Engine& engine, const std::string& name) {
    std::size_t n = 0;
    // Counts over the calls the native host has recorded so far, so a count that stays at 1 after
    // a scene load means that nothing was sent again.
    for (const NativeCall& c : engine.native().Calls()) n += c.name == name ? 1 : 0;
    return n;
}

// ---------------------------------------------------------------------------------------------
// Start-up

TEST(ClientIdeMessage, StartsInTheFirstSceneAnnouncesReadyAndSurvivesSceneLoads) {
    Game game;
    ClientIdeMessage* first = ClientIdeMessage::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name, "ClientIdeMessage");
    EXPECT_EQ(game.log().Count("赋值自身instance"), 1u);
    EXPECT_EQ(CountCalls(*game.engine, "onReady"), 1u);
    for (const NativeCall& c : game.engine->native().Calls()) {
        if (c.name == "onReady") {
            EXPECT_EQ(c.parameter, "");
        }
    }
    EXPECT_EQ(first->channel(), ChannelObj());

    // The reference turns false when its component is destroyed, so it can be asked before the raw
    // pointer is used again.
    Ref<ClientIdeMessage> alive(first);
    game.engine->LoadScene("StartScene");
    game.engine->RunFrames(2);
    ASSERT_EQ(game.engine->activeScene().name, "StartScene");
    // JPP belongs to the first scene. Its absence shows that the scene really was unloaded, so the
    // receiver outlived it and was not merely still waiting to go.
    EXPECT_EQ(game.engine->FindObjectOfType<JPP>(true), nullptr);  // the first scene is gone
    ASSERT_TRUE(alive);
    EXPECT_EQ(ClientIdeMessage::Instance(), first);
    EXPECT_EQ(game.engine->Find(NativeHost::kReceiver), &first->gameObject());
    // Still one call: moving to another scene must not announce the game to the native side a
    // second time.
    EXPECT_EQ(CountCalls(*game.engine, "onReady"), 1u);

    // Answers still reach it in the new scene.
    bool rewarded = false;
    ClientIdeSystem::Control(ClientIde::Video, "Coins", true, [&](bool ok) { rewarded = ok; });
    game.Answer("callMsg", "1");
    EXPECT_TRUE(rewarded);
}

TEST(ClientIdeMessage, StartUpResetsTheChannelFieldsButKeepsFiveSceneValues) {
    RegisterGameTypes();
    Engine engine;
    // The receiver as a scene would describe it, with values set in its channel fields, so that
    // each field shows whether start-up kept or reset it.
    const nlohmann::json object = {{"name", "ClientIdeMessage"},
                                   {"components",
                                    {{{"type", "ClientIdeMessage"},
                                      {"fields",
                                       {{"initChannel", 7},
                                        {"mail", "help@example.com"},
                                        {"moreGames", true},
                                        {"ysclBtn", true},
                                        {"showMail", true},
                                        {"showAdIcon", true},
                                        {"showLogout", true},
                                        {"showExit", true},
                                        {"showSideCard", true},
                                        {"platform", 0},
                                        {"entranceArr", {true, false, true}},
                                        {"SCIauthor", "Studio"},
                                        {"SCInumber", "2026SR1"},
                                        {"AGE", 3},
                                        {"safeSize", 40}}}}}}};
    // No frame is run between this and the checks, so the reset has to happen while the object is
    // being created.
    ASSERT_NE(engine.content().InstantiateJson(object, nullptr, "test"), nullptr);
    ClientIdeMessage* receiver = ClientIdeMessage::Instance();
    ASSERT_NE(receiver, nullptr);

    // Kept are showExit, entranceArr, SCIauthor, SCInumber and AGE. The rest, such as the mail and
    // the safe size of 40, must be back at their defaults.
    ChannelObj expected;
    expected.showExit = true;
    expected.entranceArr = {true, false, true};
    expected.SCIauthor = "Studio";
    expected.SCInumber = "2026SR1";
    expected.AGE = 3;
    EXPECT_EQ(receiver->channel(), expected);

    // An empty answer serves exactly these values.
    std::optional<ChannelObj> served;
    ClientIdeSystem::Control(ClientIde::ChannelInfo, [&](const ChannelObj& c) { served = c; });
    // Called directly, without the native host, so the callback has run by the time this returns.
    receiver->callChannel("");
    ASSERT_TRUE(served);
    EXPECT_EQ(*served, expected);
    EXPECT_TRUE(engine.log().Contains("使用默认参数"));
}

TEST(ClientIdeMessage, ASecondReceiverDestroysItselfAndTheFirstStaysInstance) {
    Game game;
    Ref<ClientIdeMessage> first(ClientIdeMessage::Instance());
    ASSERT_TRUE(first);

    game.engine->LoadScene(0);  // the first scene again brings a second receiver along
    game.engine->RunFrames(2);
    ASSERT_EQ(game.engine->activeScene().buildIndex, 0);
    // The newcomer logs that it destroys itself. The line for taking over the instance stays at
    // one, from the first start.
    EXPECT_EQ(game.log().Count("销毁自身"), 1u);
    EXPECT_EQ(game.log().Count("赋值自身instance"), 1u);
    ASSERT_TRUE(first);
    EXPECT_EQ(ClientIdeMessage::Instance(), first.get());
    // Messages are addressed by object name, so a leftover second object could take answers meant
    // for the instance that holds the requests.
    EXPECT_EQ(CountObjectsNamed(*game.engine, "ClientIdeMessage"), 1u);
    EXPECT_EQ(CountCalls(*game.engine, "onReady"), 1u);

    std::optional<ChannelObj> served;
    ClientIdeSystem::Control(ClientIde::ChannelInfo, [&](const ChannelObj& c) { served = c; });
    game.Answer("callChannel", R"({"channelName":"vivo"})");
    ASSERT_TRUE(served);
    EXPECT_EQ(served->initChannel, Channel::vivo);
    // The answer changed the surviving receiver's own fields, and not just the record passed to
    // the callback.
    EXPECT_EQ(first->initChannel, Channel::vivo);
}

// ---------------------------------------------------------------------------------------------
// Rewarded video

TEST(ClientIdeMessage, VideoAnswersCallThePendingCallbackOnce) {
    struct Case {
        const char* method;
        const char* argument;
        bool pending;
        std::vector<bool> results;
        bool stillPending;
        const char* log;
    };
    // For callMsg an empty argument means that the video was not finished: nobody is called and
    // the request keeps waiting. A callFail ends the request with false whatever its text, even an
    // empty one. Without a waiting request both only log.
    const Case cases[] = {
        {"callMsg", "1", true, {true}, false, "接收成功"},
        {"callMsg", "", true, {}, true, "接收成功"},
        {"callMsg", "ok", false, {}, false, "接收成功"},
        {"callFail", "no fill", true, {false}, false, "err：no fill"},
        {"callFail", "", true, {false}, false, "err："},
        {"callFail", "closed", false, {}, false, "err：closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " '" + c.argument + "'" + (c.pending ? " pending" : ""));
        Bare bare;
        std::vector<bool> results;
        if (c.pending)
            ClientIdeSystem::Control(ClientIde::Video, "Coins", true,
                                     [&](bool ok) { results.push_back(ok); });
        bare.Answer(c.method, c.argument);
        EXPECT_EQ(results, c.results);
        // The slot must be empty after a result, or a repeated answer would pay the reward twice.
        EXPECT_EQ(static_cast<bool>(bare.receiver->Action), c.stillPending);
        EXPECT_EQ(bare.engine.log().Count(c.log), 1u);
        // That line would mean the message found no method to take it. The check tells an
        // unhandled answer from one that was handled and had nobody to serve.
        EXPECT_FALSE(bare.engine.log().Contains("has no receiver"));
    }
}

TEST(ClientIdeMessage, TheLatestVideoRequestIsTheOneAnswered) {
    Bare bare;
    std::vector<std::string> results;
    // Collects text instead of booleans, so the list shows which request was answered as well as
    // how.
    ClientIdeSystem::Control("ADShowVideo", "Coins", true,
                             [&](bool ok) { results.push_back(ok ? "coins+" : "coins-"); });
    ASSERT_FALSE(bare.engine.native().Calls().empty());
    EXPECT_EQ(bare.engine.native().Calls().back().name, "TestADShowVideo");
    EXPECT_EQ(bare.engine.native().Calls().back().parameter, "Coins");
    EXPECT_TRUE(bare.receiver->Action);

    // Takes the slot from the first request, whose callback is dropped without being called.
    // Neither "coins+" nor "coins-" may appear below.
    ClientIdeSystem::Control("ADShowVideo", "sign", true,
                             [&](bool ok) { results.push_back(ok ? "sign+" : "sign-"); });
    bare.Answer("callMsg", "");  // not finished: still waiting
    bare.Answer("callMsg", "1");
    bare.Answer("callMsg", "1");  // nobody waits any more
    EXPECT_EQ(results, (std::vector<std::string>{"sign+"}));

    // A callback that asks for the next video keeps that new request waiting.
    ClientIdeSystem::Control("ADShowVideo", "Draws", true, [&](bool ok) {
        results.push_back(ok ? "draw+" : "draw-");
        // This runs while the outer request is being answered, so the slot has to be emptied
        // before the callback is called. Emptying it afterwards would throw away the request made
        // here.
        ClientIdeSystem::Control("ADShowVideo", "Draws", true,
                                 [&](bool again) { results.push_back(again ? "again+" : "again-"); });
    });
    bare.Answer("callMsg", "1");
    bare.Answer("callFail", "skipped");
    // The "1" finished the outer request and the later failure went to the inner one, hence
    // "draw+" and then "again-".
    EXPECT_EQ(results, (std::vector<std::string>{"sign+", "draw+", "again-"}));
}

// ---------------------------------------------------------------------------------------------
// Channel configuration

TEST(ClientIdeMessage, ChannelAnswersServeRequestsInOrderAndAThirdServesNobody) {
    Game game;
    std::vector<ChannelObj> first, second;
    ClientIdeSystem::Control(ClientIde::ChannelInfo, [&](const ChannelObj& c) { first.push_back(c); });
    ClientIdeSystem::Control(ClientIde::ChannelInfo, [&](const ChannelObj& c) { second.push_back(c); });
    // Two answers are posted before one Step. They must be delivered in the order posted and each
    // must serve one request, the older first.
    game.engine->native().Post("callChannel",
                               R"({"channelName":"vivo","mail":"vivo@example.com","safeSize":12})");
    game.engine->native().Post("callChannel", R"({"channelName":"oppo","showExit":true})");
    game.engine->Step(kFrame);

    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0].initChannel, Channel::vivo);
    EXPECT_EQ(first[0].mail, "vivo@example.com");
    EXPECT_EQ(first[0].safeSize, 12);
    EXPECT_EQ(second[0].initChannel, Channel::oppo);
    // Each callback sees the record as its own answer left it, although both answers came in the
    // same frame.
    EXPECT_TRUE(second[0].showExit);
    EXPECT_EQ(second[0].mail, "");  // missing keys take defaults, not the first answer's values
    EXPECT_EQ(second[0].safeSize, 0);

    // Nobody is waiting now. The earlier callbacks must not be called again, yet the fields are
    // stored for whoever asks next.
    game.Answer("callChannel", R"({"channelName":"huawei","AGE":2})");
    EXPECT_EQ(first.size(), 1u);
    EXPECT_EQ(second.size(), 1u);
    EXPECT_EQ(game.receiver().initChannel, Channel::huawei);  // only the stored fields change
    EXPECT_EQ(game.receiver().AGE, 2);

    // An empty answer serves what is stored.
    ClientIdeSystem::Control(ClientIde::ChannelInfo, [&](const ChannelObj& c) { first.push_back(c); });
    game.Answer("callChannel", "");
    ASSERT_EQ(first.size(), 2u);
    // What comes back is the third answer, which had served nobody when it arrived.
    EXPECT_EQ(first[1].initChannel, Channel::huawei);
    EXPECT_EQ(first[1].AGE, 2);
}

TEST(ClientIdeMessage, UnreadableChannelAnswerServesTheOldestRequestWithTheStoredFields) {
    // Broken text stands next to sound JSON that is no object, such as 42 or null. Both kinds must
    // be treated alike.
    const char* answers[] = {"not json", "{\"channelName\":", "[1,2]", "\"vivo\"", "42", "null", "true"};
    for (const char* bad : answers) {
        SCOPED_TRACE(bad);
        Bare bare;
        // Stores a known record while nobody waits, so the bad answer has something to fall back
        // on.
        bare.Answer("callChannel", R"({"channelName":"vivo","mail":"m@example.com","safeSize":30})");
        const ChannelObj stored = bare.receiver->channel();
        ASSERT_EQ(stored.initChannel, Channel::vivo);

        std::vector<std::string> served;
        ChannelObj firstRecord;
        ClientIdeSystem::Control(ClientIde::ChannelInfo, [&](const ChannelObj& c) {
            firstRecord = c;
            served.push_back(std::string("first ") + ChannelName(c.initChannel));
        });
        ClientIdeSystem::Control(ClientIde::ChannelInfo, [&](const ChannelObj& c) {
            served.push_back(std::string("second ") + ChannelName(c.initChannel));
        });
        // Remembers how much had been logged, so that only lines caused by the bad answer count.
        const std::size_t mark = bare.engine.log().Written();
        bare.Answer("callChannel", bad);
        EXPECT_GT(bare.engine.log().Written(), mark);  // said what it did
        EXPECT_EQ(bare.receiver->channel(), stored);
        EXPECT_EQ(firstRecord, stored);

        bare.Answer("callChannel", R"({"channelName":"oppo"})");
        // The bad answer uses up the oldest request. If it left the queue alone, the next good
        // answer would go to the first callback and each later one would be off by one.
        EXPECT_EQ(served, (std::vector<std::string>{"first vivo", "second oppo"}));
    }
}

TEST(ClientIdeMessage, UnusableChannelValuesDefaultOnlyTheirField) {
    Bare bare;
    std::optional<ChannelObj> served;
    ClientIdeSystem::Control(ClientIde::ChannelInfo, [&](const ChannelObj& c) { served = c; });
    // "Vivo" with a capital is no channel name, and the quoted 12 and true are strings, so these
    // three fields fall to Null, 0 and false. The good values around them must come through.
    bare.Answer("callChannel", R"({"channelName":"Vivo","platform":"Ios","mail":"m@example.com",)"
                               R"("safeSize":"12","showExit":"true","AGE":2})");
    ASSERT_TRUE(served);
    EXPECT_EQ(served->initChannel, Channel::Null);
    EXPECT_EQ(served->platform, Platform::Ios);
    EXPECT_EQ(served->mail, "m@example.com");
    EXPECT_EQ(served->safeSize, 0);
    EXPECT_FALSE(served->showExit);
    EXPECT_EQ(served->AGE, 2);
    // The callback gets the same record that is stored, with the defaults already filled in.
    EXPECT_EQ(bare.receiver->channel(), *served);
}

// ---------------------------------------------------------------------------------------------
// Pictures, shortcuts, privacy text

/// The header of an 8192 x 8192 PNM picture of 16-bit channels, without its pixels.
std::vector<std::uint8_t> PnmHeader() {
    // This header is 17 bytes long but promises 8192 x 8192 x 3 x 2 = 402653184 bytes of pixels.
    const std::string_view text = "P6\n8192 8192\n265\n";
    return {text.begin(), text.end()};
}

/// A PNG's signature and header naming 8192 x 8192 pixels, with an empty image data chunk and an
/// end chunk after it (checksums left zero).
std::vector<std::uint8_t> HugePngHeader() {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0,
                                     13,   'I', 'H', 'D', 'R',  0,    0,    0x20, 0, 0, 0,
                                     0x20, 0,   8,   6,   0,    0,    0,    0,    0, 0, 0};
    for (const char* chunk : {"IDAT", "IEND"}) {
        // A chunk is its length, its four-letter name, its data and a checksum. With a length of
        // zero no data stands between the name and the checksum.
        png.insert(png.end(), {0, 0, 0, 0});
        // Taking four characters leaves out the string's closing zero, which would shift the bytes
        // that follow.
        png.insert(png.end(), chunk, chunk + 4);
        png.insert(png.end(), {0, 0, 0, 0});
    }
    return png;
}

TEST(ClientIdeMessage, PictureAnswersPassTheDecodedOrTheBuiltInPicture) {
    const std::string png = Base64Png(3, 2);
    // 17 bytes become 24 Base64 characters, and the prefix adds 6. So a message of 30 characters
    // is enough to name the huge picture.
    ASSERT_EQ(("1_TVK_" + EncodeBase64(PnmHeader())).size(), 30u);
    struct Case {
        const char* what;
        std::string answer;
        const char* builtIn;  // name of the built-in picture expected, "" for an empty picture
        bool decoded;
        const char* log;  // a line that says what was done, "" for none
    };
    // An answer is a picture number, the separator and the data. When the data is empty or
    // unusable, the number picks the built-in picture: "2_TVK_" gives the second, and so does a
    // bare "2". Where the number has no built-in picture, as with 0, 4 or x, the callback gets an
    // empty one. For "7_TVK_@@" both fail, and the result is empty as well.
    const Case cases[] = {
        {"picture data", "1_TVK_" + png, "", true, ""},
        {"no data: picture 2", "2_TVK_", "Pictures/CustomizeImg2", false, "没有自定义图片使用默认参数"},
        {"no data: picture 1", "1_TVK_", "Pictures/CustomizeImg1", false, "没有自定义图片使用默认参数"},
        {"no separator", "2", "Pictures/CustomizeImg2", false, "_TVK_"},
        {"not base64", "2_TVK_%%%not-base64%%%", "Pictures/CustomizeImg2", false, "base64"},
        {"not an image", "1_TVK_" + EncodeBase64(std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o'}),
         "Pictures/CustomizeImg1", false, "not an image"},
        {"PNM header without pixels", "1_TVK_" + EncodeBase64(PnmHeader()), "Pictures/CustomizeImg1", false,
         "not an image"},
        {"PNG header naming 8192 x 8192", "2_TVK_" + EncodeBase64(HugePngHeader()), "Pictures/CustomizeImg2",
         false, "exceeds"},
        {"no data: picture 3, the menu's", "3_TVK_", "Pictures/CustomizeImg3", false,
         "没有自定义图片使用默认参数"},
        {"number without a built-in picture", "4_TVK_", "", false, "no built-in picture"},
        {"number 0", "0_TVK_", "", false, "no built-in picture"},
        {"no number", "x_TVK_", "", false, "no built-in picture"},
        {"empty answer", "", "", false, "no built-in picture"},
        {"bad data and no built-in picture", "7_TVK_@@", "", false, "no built-in picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built-in pictures come with the receiver of the first scene, so the bare engine would
        // not do. A new game for each case also keeps one case's log lines out of the next.
        Game game;
        std::vector<Picture> served;
        // The request is for picture 1 throughout, while some answers name 2 or 3. The number in
        // the answer decides.
        ClientIdeSystem::Control(ClientIde::Img, 1, [&](const Picture& p) { served.push_back(p); });
        game.Answer("callImgArr", c.answer);
        // The callback runs once even when there is no picture to give, so the one who asked is
        // not left waiting.
        ASSERT_EQ(served.size(), 1u);
        EXPECT_TRUE(game.receiver().ActionIMG.empty());
        const Picture& p = served[0];
        if (c.decoded) {
            ASSERT_TRUE(p.loaded());
            // The test's source picture is 3 x 2, so mixing up width and height would show.
            EXPECT_EQ(p.texture->width, 3);
            EXPECT_EQ(p.texture->height, 2);
            EXPECT_EQ(p.rect, (Picture::Rect{0, 0, 3, 2}));
            EXPECT_EQ(p.pivot, glm::vec2(0.5f, 0.5f));
        } else if (*c.builtIn) {
            EXPECT_EQ(p.name, c.builtIn);
        } else {
            EXPECT_FALSE(p);
        }
        if (*c.log) {
            EXPECT_TRUE(game.log().Contains(c.log));
        }
    }
}

TEST(ClientIdeMessage, AnswersWithoutAWaitingRequestAreDroppedWithALogLine) {
    Bare bare;
    // The bare receiver has no scene to bring pictures, so one is put in by hand. It is number 1
    // in the answers.
    bare.receiver->customizeImgArr = {Picture::Named("built-in")};
    // Nobody has asked yet. If these two answers were kept, they would be given to the requests
    // made further down and each reply would be one too early.
    bare.Answer("callImgArr", "1_TVK_");
    bare.Answer("callBool", "true");
    EXPECT_TRUE(bare.engine.log().Contains("callImgArr dropped"));
    EXPECT_TRUE(bare.engine.log().Contains("callBool dropped"));

    // The next requests get the next answers, not the dropped ones.
    std::vector<std::string> served;
    ClientIdeSystem::Control(ClientIde::Img, 1, [&](const Picture& p) { served.push_back(p.name); });
    ClientIdeSystem::Control(ClientIde::hasShortcut, [&](bool ok) { served.push_back(ok ? "yes" : "no"); });
    // Answered in the opposite order to the requests: pictures and shortcuts wait separately, so
    // one kind does not hold up the other.
    bare.Answer("callBool", "false");
    bare.Answer("callImgArr", "1_TVK_");
    EXPECT_EQ(served, (std::vector<std::string>{"no", "built-in"}));
}

TEST(ClientIdeMessage, ShortcutAnswerIsTrueOnlyForLowerCaseTrue) {
    struct Case {
        const char* answer;
        bool result;
    };
    // The text must be exactly "true", with no trimming and no change of case. Even "1", which is
    // a success for a video, is false here.
    const Case cases[] = {{"true", true}, {"TRUE", false},  {"True", false}, {"1", false},
                          {"", false},    {" true", false}, {"false", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Bare bare;
        std::vector<bool> results;
        ClientIdeSystem::Control(ClientIde::installShortcut, [&](bool ok) { results.push_back(ok); });
        bare.Answer("callBool", c.answer);
        // The callback runs for a refusal too, with false, instead of staying in the queue.
        EXPECT_EQ(results, std::vector<bool>{c.result});
        EXPECT_TRUE(bare.receiver->ActionBool.empty());
    }
}

TEST(ClientIdeMessage, PrivacyTextIsPassedOnceAlsoWhenEmpty) {
    struct Case {
        const char* text;
        bool pending;
        bool emptyLog;
    };
    // The columns are the text sent, whether a request waits, and whether the log notes that no
    // text came. That note depends on the empty text alone, not on a waiting request.
    const Case cases[] = {
        {"条款 Terms", true, false}, {"", true, true}, {"", false, true}, {"late", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'" + (c.pending ? " pending" : ""));
        Bare bare;
        std::vector<std::string> texts;
        if (c.pending)
            ClientIdeSystem::Control(ClientIde::YsclVal, [&](const std::string& t) { texts.push_back(t); });
        bare.Answer("callYSVal", c.text);
        // By now the request has been served, also when its text was empty, so this second text
        // must reach nobody.
        bare.Answer("callYSVal", "second");
        EXPECT_EQ(texts, c.pending ? std::vector<std::string>{c.text} : std::vector<std::string>{});
        EXPECT_EQ(bare.engine.log().Contains("没有接收到参数"), c.emptyLog);
        // An empty text counts as an answer and frees the slot, unlike an empty callMsg.
        EXPECT_FALSE(bare.receiver->ActionString);
    }
}

TEST(ClientIdeMessage, AdViewMessagesWithoutTheirViewOnlyLog) {
    struct Case {
        const char* method;
        const char* argument;
        std::vector<std::string> logs;
        std::vector<std::string> absent;
    };
    // The absent lines keep the two kinds of ad apart: the icon's failure must not also log the
    // plain one, and hiding the plain ad must not mention ICON. The last three messages need only
    // be taken without complaint.
    const Case cases[] = {
        {"callNaviteData",
         R"({"title":"ad"})",
         {"接受到调用命令================>", "原生加载失败", "请添加广告预制体"},
         {}},
        {"callIconNaviteData",
         R"({"title":"icon"})",
         {"原生ICON加载失败", "请添加广告预制体"},
         {"接受到调用命令", "原生加载失败"}},
        {"hideNavite", "", {"请添加广告预制体"}, {"ICON"}},
        {"hideIconNavite", "", {"请添加ICON广告预制体"}, {}},
        {"IconSetActive", "true", {}, {}},
        {"abMask", "1", {}, {}},
        {"callAcceptOperate", "Lucky bag rain", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        Bare bare;
        bare.Answer(c.method, c.argument);
        EXPECT_FALSE(bare.engine.log().Contains("has no receiver"));  // the receiver took it
        for (const auto& line : c.logs) EXPECT_TRUE(bare.engine.log().Contains(line)) << line;
        for (const auto& line : c.absent) EXPECT_FALSE(bare.engine.log().Contains(line)) << line;
    }
}

TEST(ClientIdeMessage, CallbackOfADestroyedComponentIsNotCalledAndTheQueueMovesOn) {
    Bare bare;
    GameObject& panel = bare.engine.CreateObject("Panel");
    // Any component would do as the owner. Its death is what matters.
    Text* owner = panel.AddComponent<Text>();
    std::vector<std::string> called;
    // Weak ties the callback to its owner. The receiver still holds the wrapped callback and can
    // call it, but nothing happens inside once the owner is gone.
    ClientIdeSystem::Control(ClientIde::Video, "Coins", true,
                             Weak(owner, [&](Text&, bool) { called.push_back("video"); }));
    // This request keeps its place in the queue after its owner dies. It must still use up one
    // answer, since the native side replies once to each request.
    ClientIdeSystem::Control(ClientIde::ChannelInfo, Weak(owner, [&](Text&, const ChannelObj&) {
                                 called.push_back("dead channel");
                             }));
    ClientIdeSystem::Control(ClientIde::ChannelInfo, [&](const ChannelObj& c) {
        called.push_back(std::string("live channel ") + ChannelName(c.initChannel));
    });
    ClientIdeSystem::Control(ClientIde::Img, 1,
                             Weak(owner, [&](Text&, const Picture&) { called.push_back("picture"); }));
    ClientIdeSystem::Control(ClientIde::installShortcut,
                             Weak(owner, [&](Text&, bool) { called.push_back("shortcut"); }));
    ClientIdeSystem::Control(ClientIde::YsclVal,
                             Weak(owner, [&](Text&, const std::string&) { called.push_back("text"); }));

    bare.engine.Destroy(panel);
    // The frame after Destroy lets the removal finish, so the owner is gone before the first
    // answer arrives.
    bare.engine.Step(kFrame);
    bare.Answer("callMsg", "1");
    bare.Answer("callChannel", R"({"channelName":"vivo"})");
    bare.Answer("callChannel", R"({"channelName":"oppo"})");
    bare.Answer("callImgArr", "1_TVK_");
    bare.Answer("callBool", "true");
    bare.Answer("callYSVal", "policy");
    // The vivo answer went to the dead request at the head of the queue, so the living one got
    // oppo. The other kinds were answered without calling anybody.
    EXPECT_EQ(called, (std::vector<std::string>{"live channel oppo"}));
}

// ---------------------------------------------------------------------------------------------
// Screen adaptation

struct CanvasRig {
    Engine engine;
    ClientIdeMessage* receiver = nullptr;
    Camera* camera = nullptr;
    CanvasScaler* scaler = nullptr;
    CanvasScaler* loose = nullptr;  // a scaler without a canvas is left alone

    explicit CanvasRig(bool orthographic = true) {
        GameObject& cam = engine.CreateObject("Main Camera");
        cam.tag = "MainCamera";
        camera = cam.AddComponent<Camera>();
        camera->orthographic = orthographic;
        // Differs from the stored size of 4 and from the sizes expected below, so a camera that
        // was left alone is easy to tell.
        camera->orthographicSize = 9;
        GameObject& canvas = engine.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        scaler = canvas.AddComponent<CanvasScaler>();
        // Neither 0 nor 1, the two values that the adaptation sets, so a scaler that was not
        // touched shows.
        scaler->matchWidthOrHeight = 0.5f;
        loose = engine.CreateObject("Loose").AddComponent<CanvasScaler>();
        loose->matchWidthOrHeight = 0.5f;
        receiver = engine.CreateObject(NativeHost::kReceiver).AddComponent<ClientIdeMessage>();
        // Set by hand, because this rig loads no scene whose camera size could be stored.
        receiver->OldorthographicSize = 4;
        engine.RunFrames(1);
    }
};

TEST(ClientIdeMessage, AdjustCanvasScalersMatchesByAspectAndWidensTheCameraOnNarrowScreens) {
    struct Case {
        int designW, designH;
        int screenW, screenH;
        const char* argument;
        float match;
        float size;  // from OldorthographicSize 4, never below it
        bool badArgument;
    };
    // The camera size is 4 x design aspect / screen aspect, but never less than 4. For 1280 x 720
    // on 1024 x 768 that is 4 x 1.7778 / 1.3333 = 5.3333, and on 720 x 1280 it is 4 x 1.7778 /
    // 0.5625 = 12.642. On 2400 x 1080 the result would be 3.2, so 4 stays.
    const Case cases[] = {
        {1280, 720, 2400, 1080, "", 1, 4, false},          // wider than the design: by height
        {1280, 720, 1280, 720, "", 1, 4, false},           // the design itself
        {1280, 720, 1920, 1080, "", 1, 4, false},          // same aspect, other size
        {1280, 720, 1024, 768, "", 0, 5.333333f, false},   // narrower: by width, camera widens
        {1280, 720, 720, 1280, "", 0, 12.641975f, false},  // portrait phone, landscape design
        {720, 1280, 1080, 1920, "", 1, 4, false},          // portrait design on its own aspect
        {720, 1280, 1080, 2400, "", 0, 5, false},          // taller phone than the portrait design
        {1280, 720, 1280, 720, "1024_768", 0, 5.333333f, false},
        {1280, 720, 1024, 768, "2400_1080", 1, 4, false},
        {1280, 720, 1024, 768, "abc", 0, 5.333333f, true},
        {1280, 720, 1024, 768, "2400", 0, 5.333333f, true},
        {1280, 720, 1024, 768, "2400_", 0, 5.333333f, true},
        {1280, 720, 1024, 768, "_1080", 0, 5.333333f, true},
        {1280, 720, 1024, 768, "0_1080", 0, 5.333333f, true},
        {1280, 720, 1024, 768, "-2400_1080", 0, 5.333333f, true},
        {1280, 720, 1024, 768, "2400_1080_3", 0, 5.333333f, true},
        {1280, 720, 1024, 768, "2400x1080", 0, 5.333333f, true},
        {1280, 720, 1024, 768, "99999999999_1080", 0, 5.333333f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "design " << c.designW << "x" << c.designH << " screen " << c.screenW << "x"
                     << c.screenH << " argument '" << c.argument << "'");
        // A new rig for each case, since the adaptation changes the camera and the scaler.
        CanvasRig rig;
        rig.receiver->width = c.designW;
        rig.receiver->height = c.designH;
        // A sound argument such as "2400_1080" takes the place of this size, so a 1024 x 768
        // screen is then matched by height. A malformed one, or one with a number that is zero,
        // negative or too large, falls back to the size set here.
        rig.engine.screen() = Screen{c.screenW, c.screenH};
        rig.engine.native().Post("AdjustCanvasScalers", c.argument);
        rig.engine.Step(kFrame);
        EXPECT_EQ(rig.scaler->matchWidthOrHeight, c.match);
        EXPECT_NEAR(rig.camera->orthographicSize, c.size, 1e-4);
        // The stored size is the base of the calculation and must not change, or repeated calls
        // would widen the camera further each time.
        EXPECT_EQ(rig.receiver->OldorthographicSize, 4);
        EXPECT_EQ(rig.loose->matchWidthOrHeight, 0.5f);
        // The rows with a portrait design log 1280 x 720 as well, so this line does not come from
        // the receiver's width and height.
        EXPECT_EQ(rig.engine.log().Count("Canvas ReferenceResolution: (1280.0, 720.0)"), 1u);
        EXPECT_EQ(rig.engine.log().Contains("using the screen size"), c.badArgument);
    }
}

TEST(ClientIdeMessage, AdjustCanvasScalersLeavesAPerspectiveCameraAlone) {
    CanvasRig rig(/*orthographic=*/false);
    // Narrow enough that an orthographic camera would be widened. The canvas is still matched by
    // width, as the last check shows.
    rig.engine.screen() = Screen{720, 1280};
    rig.receiver->AdjustCanvasScalers("");
    EXPECT_EQ(rig.camera->orthographicSize, 9);
    EXPECT_EQ(rig.scaler->matchWidthOrHeight, 0);
}

void ExpectCanvasesMatch(const Engine& engine, float match) {
    std::size_t canvases = 0;
    for (CanvasScaler* scaler : engine.FindObjectsOfType<CanvasScaler>()) {
        // Scalers without a canvas are not adapted, so their values say nothing about the scene.
        if (!scaler->gameObject().GetComponent<Canvas>()) continue;
        ++canvases;
        EXPECT_EQ(scaler->matchWidthOrHeight, match) << scaler->gameObject().name;
    }
    // Without this a scene that has no canvas would pass, because the loop would have checked
    // nothing.
    EXPECT_GT(canvases, 0u);
}

TEST(ClientIdeMessage, EverySceneLoadStoresTheCameraSizeThenAdaptsTheCanvases) {
    Game game;
    // A value the scene's camera does not have, so the 5 found after the load must have been
    // stored by it.
    game.receiver().OldorthographicSize = 1;
    // Set before the load, because the load itself triggers the adaptation.
    game.engine->screen() = Screen{1024, 768};
    game.engine->LoadScene("StartScene");
    game.engine->Step(kFrame);
    ASSERT_EQ(game.engine->activeScene().name, "StartScene");
    EXPECT_EQ(game.receiver().OldorthographicSize, 5);  // the start scene's camera as loaded
    Camera* camera = Camera::main(*game.engine);
    ASSERT_NE(camera, nullptr);
    // 1.7778 x 5 / 1.3333 = 6.6667, worked out from the size just stored.
    EXPECT_NEAR(camera->orthographicSize, 1280.0f / 720.0f * 5 / (1024.0f / 768.0f), 1e-4);
    ExpectCanvasesMatch(*game.engine, 0);
    EXPECT_TRUE(game.log().Contains("Canvas ReferenceResolution: (1280.0, 720.0)"));

    // The next load starts again from that scene's own camera size, not from the widened one.
    game.engine->screen() = Screen{2400, 1080};
    game.engine->LoadScene("StartScene");
    game.engine->Step(kFrame);
    EXPECT_EQ(game.receiver().OldorthographicSize, 5);
    // Fetched again, because the pointer from before belongs to the scene that was unloaded.
    camera = Camera::main(*game.engine);
    ASSERT_NE(camera, nullptr);
    // On this wide screen the formula gives 1.7778 x 5 / 2.2222 = 4, so the scene's own 5 stays.
    // Had the widened 6.6667 been stored, it would show up here.
    EXPECT_NEAR(camera->orthographicSize, 5, 1e-4);
    ExpectCanvasesMatch(*game.engine, 1);
}

}  // namespace
}  // namespace vm
