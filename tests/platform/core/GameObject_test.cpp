// Messages by name to the components of one object.
#include "platform/core/GameObject.h"

#include "tests/platform/core/Recorder.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

using test::Journal;
using test::Lines;
using test::Recorder;

/// Has no operations of its own: a message passes it by.
class Bystander : public Component {
    VM_COMPONENT(Bystander, Component)
};

// Each row builds a new engine with one object that has two Recorders and a Bystander between
// them. A delivered message therefore leaves two equal lines, which shows that the component
// without the operation does not end the delivery.
TEST(GameObject, SendMessageCallsTheOperationOnEveryComponentThatHasIt) {
    struct Case {
        const char* method;
        Value arg;
        // Decides whether an undelivered message is logged; the return value is false either way.
        bool requireReceiver;
        bool active;
        Lines calls;
        bool received;
        const char* log;  // nullptr: nothing logged
    };
    // Arguments are converted to the operation's parameter type: Say takes a text and gets "5"
    // from 5, Count takes an int and gets 12 from "12". On an inactive object even Ping finds no
    // receiver.
    const Case cases[] = {
        {"Ping", {}, true, true, {"Cat.Ping", "Cat.Ping"}, true, nullptr},
        {"Say", std::string("hello"), true, true, {"Cat.Say:hello", "Cat.Say:hello"}, true, nullptr},
        {"Say", 5, true, true, {"Cat.Say:5", "Cat.Say:5"}, true, nullptr},
        {"Count", 7, true, true, {"Cat.Count:7", "Cat.Count:7"}, true, nullptr},
        {"Count", std::string("12"), true, true, {"Cat.Count:12", "Cat.Count:12"}, true, nullptr},
        {"Missing", {}, true, true, {}, false, "SendMessage Missing has no receiver! (Cat)"},
        {"Missing", std::string("x"), false, true, {}, false, nullptr},
        {"Ping", {}, true, false, {}, false, "SendMessage Ping has no receiver! (Cat)"},
        {"Ping", {}, false, false, {}, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + ValueText(c.arg) + (c.requireReceiver ? " required" : "") +
                     (c.active ? "" : " inactive"));
        // OnDisable is ignored because SetActive(false) comes after the components are added.
        Journal::Reset({"Awake", "OnEnable", "OnDisable"});
        Engine engine;
        GameObject& cat = engine.CreateObject("Cat");
        cat.AddComponent<Recorder>();
        cat.AddComponent<Bystander>();
        cat.AddComponent<Recorder>();
        cat.SetActive(c.active);
        // Taken after the setup, so that the check sees just what SendMessage logs.
        const std::size_t mark = engine.log().Written();

        EXPECT_EQ(cat.SendMessage(c.method, c.arg, c.requireReceiver), c.received);

        EXPECT_EQ(Journal::Get().lines, c.calls);
        const auto logged = engine.log().Since(mark);
        if (c.log)
            EXPECT_EQ(logged, std::vector<std::string>{c.log});
        else
            EXPECT_TRUE(logged.empty());
    }
}

TEST(GameObject, SendMessageSkipsAComponentBeingDestroyed) {
    Journal::Reset({"Awake", "OnEnable"});
    Engine engine;
    GameObject& cat = engine.CreateObject("Cat");
    auto* first = cat.AddComponent<Recorder>();
    cat.AddComponent<Recorder>();
    // No frame runs between this and the message, so the component is still on its way out when
    // the message is sent.
    engine.Destroy(*first);

    EXPECT_TRUE(cat.SendMessage("Ping"));

    // One line from the second Recorder. OnDisable and OnDestroy are not ignored here, so the
    // exact match also shows that neither was journaled by now.
    EXPECT_EQ(Journal::Get().lines, (Lines{"Cat.Ping"}));
}

}  // namespace
}  // namespace vm
