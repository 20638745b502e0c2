/*
 * Checks what a bounded queue gives up when it is full. Items are single letters pushed with a
 * flag that says whether they may be dropped; draining the queue then spells out what survived and
 * in which order, and TakeLosses tells how many were dropped or refused.
 */
#include "platform/net/NetQueue.h"

#include <gtest/gtest.h>

#include <string>

namespace vm::net {
namespace {

std::string Drain(NetQueue<std::string>& q) {
    std::string out;
    while (auto item = q.Pop()) out += *item;
    return out;
}

TEST(NetQueue, WhenFullTheOldestStreamUpdateGoesFirst) {
    struct Case {
        const char* what;
        const char* pushes;  // upper case: may not be dropped; lower case: a stream update
        const char* kept;
        std::size_t dropped;
        std::size_t refused;
    };
    const Case cases[] = {
        {"room to spare", "Ab", "Ab", 0, 0},
        {"oldest stream update dropped", "aBcd", "Bcd", 1, 0},
        {"a call pushes out a stream update", "aBcD", "BcD", 1, 0},
        {"full of calls: a stream update is dropped", "ABCd", "ABC", 1, 0},
        {"full of calls: a call is refused", "ABCD", "ABC", 0, 1},
        {"streams go in order of age", "abcdef", "def", 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Three places. For "aBcD" the first three letters fill them, then D pushes out a, the
        // oldest droppable one, and "BcD" remains.
        NetQueue<std::string> q(3);
        for (const char* p = c.pushes; *p; ++p) q.Push(std::string(1, *p), std::islower(*p) != 0);
        EXPECT_EQ(Drain(q), c.kept);
        const auto [dropped, refused] = q.TakeLosses();
        EXPECT_EQ(dropped, c.dropped);
        EXPECT_EQ(refused, c.refused);
        // Taking the losses also resets them, so a second call reports zeros.
        EXPECT_EQ(q.TakeLosses(), (std::pair<std::size_t, std::size_t>{0, 0}));
    }
}

TEST(NetQueue, KeepsCountingDroppableItemsAcrossPops) {
    NetQueue<std::string> q(2);
    q.Push("a", true);
    q.Push("B", false);
    EXPECT_EQ(*q.Pop(), "a");
    q.Push("C", false);
    // Nothing droppable is left: a third call is refused, not a phantom stream update dropped.
    EXPECT_FALSE(q.Push("D", false));
    EXPECT_EQ(Drain(q), "BC");
}

}  // namespace
}  // namespace vm::net
