/*
 * Two tables of cases drive ParseMatchAnswer, which turns a JSON reply into a seat or an error,
 * and ParseServerUrl, which splits an address into host and port. Both work on plain strings here,
 * so the tests need no server. Each loop handles the refused cases first, where a reason must be
 * given, and compares the parsed parts only for accepted ones.
 */
#include "platform/net/ColyseusRoomService.h"
#include "platform/net/Matchmaker.h"

#include <gtest/gtest.h>

namespace vm::net {
namespace {

TEST(NetMatchmaker, ReadsSeatsAndErrors) {
    struct Case {
        const char* what;
        const char* body;
        bool seat;
        // Compared with or without a seat: 4212 when the reply carries that code, 0 in the other
        // cases.
        int code;
        const char* host;
        int port;
        const char* path;
    };
    const Case cases[] = {
        {"seat",
         R"({"room":{"roomId":"mxta_5KDI","processId":"Y8GclL6Ar","name":"velmora"},"sessionId":"LTdijbr-w"})",
         true, 0, "127.0.0.1", 2567, ""},
        {"seat on another process",
         R"({"room":{"roomId":"r1","processId":"p2","publicAddress":"10.0.0.5:3000"},"sessionId":"s1"})",
         true, 0, "10.0.0.5", 3000, ""},
        {"public address with a path",
         R"({"room":{"roomId":"r1","processId":"p2","publicAddress":"rooms.example/eu/"},"sessionId":"s1"})",
         true, 0, "rooms.example", 80, "/eu"},
        {"error", R"({"code":4212,"error":"room \"x\" not found"})", false, 4212, "", 0, ""},
        {"error without a code", R"({"error":"Unexpected end of JSON input"})", false, 0, "", 0, ""},
        {"not JSON", "<html>", false, 0, "", 0, ""},
        {"no session", R"({"room":{"roomId":"r1","processId":"p1"}})", false, 0, "", 0, ""},
        {"id that would change the URL", R"({"room":{"roomId":"../x","processId":"p1"},"sessionId":"s1"})",
         false, 0, "", 0, ""},
        {"session id with a query", R"({"room":{"roomId":"r1","processId":"p1"},"sessionId":"s&a=b"})", false,
         0, "", 0, ""},
        {"public address with a bad port",
         R"({"room":{"roomId":"r1","processId":"p1","publicAddress":"h:99999"},"sessionId":"s1"})", false, 0,
         "", 0, ""},
        {"public address with a scheme",
         R"({"room":{"roomId":"r1","processId":"p1","publicAddress":"h:1/a?b"},"sessionId":"s1"})", false, 0,
         "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MatchResult r = ParseMatchAnswer(c.body, "127.0.0.1", 2567);
        // Fatal on a mismatch, because the lines below dereference the seat.
        ASSERT_EQ(r.seat.has_value(), c.seat) << r.error;
        EXPECT_EQ(r.code, c.code);
        if (!c.seat) {
            EXPECT_FALSE(r.error.empty());
            continue;
        }
        EXPECT_EQ(r.seat->host, c.host);
        EXPECT_EQ(r.seat->port, c.port);
        EXPECT_EQ(r.seat->pathPrefix, c.path);
    }
}

TEST(NetMatchmaker, ServerAddressesOnTheCommandLine) {
    struct Case {
        const char* url;
        const char* host;  // null: refused
        int port;
    };
    // A missing scheme or port is accepted, with 2567 as the default port, and so is a lone
    // trailing slash. Port 0 and port 65536 sit just outside the accepted range on either side.
    const Case cases[] = {
        {"http://127.0.0.1:2567", "127.0.0.1", 2567},
        {"ws://rooms.local:80/", "rooms.local", 80},
        {"localhost", "localhost", 2567},
        {"http://h:0", nullptr, 0},
        {"http://h:65536", nullptr, 0},
        {"https://h:443", nullptr, 0},
        {"wss://h", nullptr, 0},
        {"ftp://h:21", nullptr, 0},
        {"http://h:1/path", nullptr, 0},
        {"http://", nullptr, 0},
        {"http://a b:1", nullptr, 0},
        {"http://h:12ab", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Fresh for each case, so a reason left by an earlier refusal cannot satisfy the check
        // below.
        std::string why;
        auto a = ParseServerUrl(c.url, &why);
        if (!c.host) {
            EXPECT_FALSE(a);
            EXPECT_FALSE(why.empty());
            continue;
        }
        ASSERT_TRUE(a) << why;
        EXPECT_EQ(a->host, c.host);
        EXPECT_EQ(a->port, c.port);
    }
}

}  // namespace
}  // namespace vm::net
