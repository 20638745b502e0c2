// The scripted native side records calls and leaves every answer to the script.
#include "platform/native/ScriptedNativeHost.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

TEST(ScriptedNativeHost, RecordsCallsAndAnswersOnlyWhatIsPosted) {
    ScriptedNativeHost host;
    host.Call("onChannelInfo", "");
    host.Call("ADShowVideo", "Coins");
    EXPECT_FALSE(host.HasMessages());
    ASSERT_EQ(host.Calls().size(), 2u);
    EXPECT_EQ(host.Calls()[1].name, "ADShowVideo");
    EXPECT_EQ(host.Calls()[1].parameter, "Coins");

    host.Post("callMsg", "1");
    const auto messages = host.TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].method, "callMsg");
    EXPECT_FALSE(host.HasMessages());
}

}  // namespace
}  // namespace vm
