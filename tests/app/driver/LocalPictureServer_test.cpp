#include "app/driver/LocalPictureServer.h"

#include "platform/core/Engine.h"
#include "tests/platform/core/TempContent.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

// A server stopped before its thread has begun listening must still stop: the stop used to be
// lost then, and the thread listened for ever, hanging whoever let the server go.
TEST(LocalPictureServer, StopsEvenWhenStoppedTheMomentItStarted) {
    test::TempContent content;
    Engine engine(EngineDef{.contentDir = content.dir()});
    for (int i = 0; i < 200; ++i) {
        LocalPictureServer server(engine.content(), engine.log());
        ASSERT_TRUE(server.Start());
        EXPECT_EQ(server.base().rfind("http://127.0.0.1:", 0), 0u);
    }
}

}  // namespace
}  // namespace vm
