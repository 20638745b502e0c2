/*
 * Runs downloads against a loopback server and checks what reaches the caller's callback.
 * Transfers happen on a download thread, but answers are handed over while the engine runs a
 * frame, so a test has to keep stepping frames to receive one. Fetch wraps that cycle for a single
 * request, while the tests on refusal, cancelling and the limit on pending requests call Get
 * directly and step frames themselves. The shutdown test builds its own engine and server because
 * it needs the engine to end first.
 */
#include "platform/http/WebRequests.h"

#include "platform/core/Engine.h"
#include "tests/platform/http/PictureServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace vm {
namespace {

using namespace std::chrono_literals;

// Members are destroyed in reverse order, so the server stops before the engine does.
struct WebRequestsTest : ::testing::Test {
    Engine engine;
    test::PictureServer server;

    /// Runs frames until `response` is set, waiting on the download thread between frames; a
    /// deadline of real time keeps a broken transfer from hanging the test.
    void RunUntil(const std::optional<WebResponse>& response) {
        auto& web = WebRequests::Of(engine);
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        // The 20 seconds exceed the 10 that the slow handler may hold a request. If they run out,
        // the response stays empty and Fetch reports it.
        while (!response && std::chrono::steady_clock::now() < deadline) {
            // Waiting up to 50 ms keeps the loop from spinning; the frame that follows is what
            // delivers a finished answer.
            web.WaitForAnswer(50ms);
            engine.RunFrames(1);
        }
    }

    WebResponse Fetch(WebRequestDef def) {
        std::optional<WebResponse> got;
        WebRequests::Of(engine).Get(std::move(def), [&](WebResponse r) { got = std::move(r); });
        RunUntil(got);
        EXPECT_TRUE(got) << "no answer";
        // The check above does not end the test, so an empty response stands in when no answer
        // came.
        return got.value_or(WebResponse{});
    }
};

TEST_F(WebRequestsTest, PictureIsDecodedAndBodyKept) {
    const WebResponse picture = Fetch({.url = server.Url("/coin.png"), .picture = true});
    ASSERT_TRUE(picture.ok()) << picture.error;
    EXPECT_EQ(picture.status, 200);
    ASSERT_TRUE(picture.picture && picture.picture->loaded());
    EXPECT_GT(picture.picture->texture->width, 0);

    const WebResponse raw = Fetch({.url = server.Url("/coin.png")});
    ASSERT_TRUE(raw.ok()) << raw.error;
    // Built from iterators, so zero bytes inside the picture are compared as well.
    EXPECT_EQ(std::string(raw.body.begin(), raw.body.end()), server.png());
    EXPECT_FALSE(raw.picture);
}

TEST_F(WebRequestsTest, FailuresAnswerWithTheReason) {
    struct Case {
        const char* what;
        WebRequestDef def;
        const char* errorHas;
    };
    // Curl code 28 is a timeout and 18 a transfer that ended early. The huge body is 2 MiB against
    // a limit of 1 MiB; the endless one announces no length, so its excess can only be noticed as
    // bytes arrive. The text and half picture download successfully and fail at decoding.
    const Case cases[] = {
        {"missing", {.url = server.Url("/missing.png"), .picture = true}, "HTTP 404"},
        {"slow", {.url = server.Url("/slow"), .timeoutSeconds = 0.3f, .picture = true}, "(curl 28)"},
        {"truncated", {.url = server.Url("/truncated"), .picture = true}, "(curl 18)"},
        {"huge, announced",
         {.url = server.Url("/huge"), .maxBodyBytes = 1 << 20, .picture = true},
         "larger than"},
        {"huge, unannounced", {.url = server.Url("/endless"), .maxBodyBytes = 1 << 20}, "larger than"},
        {"not a picture", {.url = server.Url("/text"), .picture = true}, "not a picture"},
        {"half a picture", {.url = server.Url("/half.png"), .picture = true}, "not a picture"},
        {"redirect off the web", {.url = server.Url("/tofile")}, "curl"},
        {"nobody listening", {.url = "http://127.0.0.1:1/x.png", .picture = true}, "curl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WebResponse r = Fetch(c.def);
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error.find(c.errorHas), std::string::npos) << r.error;
        EXPECT_FALSE(r.picture);
        // A failed answer carries no partial data, even in the truncated case where 16 bytes were
        // sent.
        EXPECT_TRUE(r.body.empty());
    }
    EXPECT_EQ(WebRequests::Of(engine).pending(), 0u);
}

TEST_F(WebRequestsTest, RedirectOnTheWebIsFollowed) {
    const WebResponse r = Fetch({.url = server.Url("/moved"), .picture = true});
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.picture);
}

TEST_F(WebRequestsTest, OnlyWebUrlsAreFetched) {
    const struct {
        const char* url;
        const char* errorHas;
    } cases[] = {
        {"", "empty"},
        {"file:///etc/passwd", "not an http"},
        {"ftp://127.0.0.1/x.png", "not an http"},
        {"javascript:alert(1)", "not an http"},
        {"//127.0.0.1/x.png", "not an http"},
        {"http://127.0.0.1/a b.png", "spaces"},
        {"http://127.0.0.1/\n.png", "control"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const WebResponse r = Fetch({.url = c.url});
        EXPECT_NE(r.error.find(c.errorHas), std::string::npos) << r.error;
    }
    // CheckUrl gives a false result for an address it accepts, and the scheme may be in capitals.
    EXPECT_FALSE(WebRequests::CheckUrl("HTTPS://example.invalid/x.png"));
    EXPECT_TRUE(WebRequests::CheckUrl(std::string(WebRequests::kMaxUrlBytes + 1, 'h')));
}

TEST_F(WebRequestsTest, AnswersArriveBetweenFramesNeverInsideTheRequest) {
    bool called = false;
    WebRequests::Of(engine).Get({.url = "ftp://refused"}, [&](WebResponse) { called = true; });
    EXPECT_FALSE(called);  // even a refusal waits for the frame
    // A refused request still counts as pending until a frame delivers its answer.
    EXPECT_EQ(WebRequests::Of(engine).pending(), 1u);
    engine.RunFrames(1);
    EXPECT_TRUE(called);
    EXPECT_TRUE(engine.log().Contains("download failed: ftp://refused"));
}

TEST_F(WebRequestsTest, CancelledRequestNeverCallsBack) {
    auto& web = WebRequests::Of(engine);
    bool cancelledCalled = false;
    const auto id = web.Get({.url = server.Url("/coin.png")}, [&](WebResponse) { cancelledCalled = true; });
    // Cancelling takes the request off the pending count at once, without waiting for a frame.
    web.Cancel(id);
    EXPECT_EQ(web.pending(), 0u);
    // A later request still works and is answered after the cancelled one would have been.
    const WebResponse r = Fetch({.url = server.Url("/coin.png")});
    EXPECT_TRUE(r.ok());
    engine.RunFrames(2);
    EXPECT_FALSE(cancelledCalled);
}

TEST_F(WebRequestsTest, TooManyAtOnceAreRefused) {
    auto& web = WebRequests::Of(engine);
    int refused = 0;
    // The loop runs one time more than the limit, so exactly one request is refused. The slow
    // address keeps the others pending meanwhile.
    for (std::size_t i = 0; i <= WebRequests::kMaxPending; ++i)
        web.Get({.url = server.Url("/slow"), .timeoutSeconds = 0.2f}, [&](WebResponse r) {
            if (r.error.find("at once") != std::string::npos) ++refused;
        });
    engine.RunFrames(1);
    EXPECT_EQ(refused, 1);
}

// The server and the flag are declared outside the inner block, so both outlive the engine and a
// callback made during its shutdown would still be noticed.
TEST(WebRequestsShutdown, EngineGoesWhileATransferWaits) {
    test::PictureServer server;
    bool called = false;
    {
        Engine engine;
        WebRequests::Of(engine).Get({.url = server.Url("/slow")}, [&](WebResponse) { called = true; });
        engine.RunFrames(2);
    }  // the download thread stops without waiting for the server's answer
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace vm
