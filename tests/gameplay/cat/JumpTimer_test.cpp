// The jump lock's timer: a timer that never ran is not done.
#include "gameplay/cat/JumpTimer.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

TEST(JumpTimer, IsDoneOnlyAfterRunningAndReachingItsEnd) {
    JumpTimer timer;
    EXPECT_FALSE(timer.Done(0));
    EXPECT_FALSE(timer.Done(1000)) << "a timer that never ran counts as done";
    timer.Run(10, 0.2f);
    EXPECT_FALSE(timer.Done(10.1f));
    EXPECT_TRUE(timer.Done(10.25f));
    EXPECT_TRUE(timer.Done(50));
    timer.Run(50, 0.2f);
    EXPECT_FALSE(timer.Done(50.1f)) << "running again moves the end";
}

}  // namespace
}  // namespace vm
