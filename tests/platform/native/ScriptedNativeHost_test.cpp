// The scripted native side records calls and leaves every answer to the script.
#include "platform/native/ScriptedNativeHost.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

// Works the host from both ends with no real platform behind it. Call is the outgoing half and
// lands in a bounded history, while Post and TakeMessages are the incoming half; neither feeds the
// other, so two calls leave HasMessages false. Taking the messages also empties the queue.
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

TEST(ScriptedNativeHost, KeepsOnlyTheLatestCallsButCountsThemAll) {
    ScriptedNativeHost host;
    const std::size_t sent = NativeHost::kKeptCalls + 10;
    for (std::size_t i = 0; i < sent; ++i) host.Call("ADShowAlert", std::to_string(i));
    const History<NativeCall>& calls = host.callHistory();
    EXPECT_EQ(calls.added(), sent);
    EXPECT_EQ(host.Calls().size(), NativeHost::kKeptCalls);
    // Positions count from the first call ever made: 0 to 9 have fallen out, 10 is the oldest
    // kept, and sent is one past the newest.
    EXPECT_EQ(calls.firstKept(), 10u);
    EXPECT_EQ(calls.At(9), nullptr) << "fell away";
    ASSERT_NE(calls.At(10), nullptr);
    EXPECT_EQ(calls.At(10)->parameter, "10");
    EXPECT_EQ(host.Calls().back().parameter, std::to_string(sent - 1));
    EXPECT_EQ(calls.At(sent), nullptr) << "not sent yet";
}

}  // namespace
}  // namespace vm
