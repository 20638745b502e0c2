// Contacts and queries as the engine steps them: trigger and collision callbacks, who gets them,
// their order and relative velocity, objects leaving mid-contact, handlers found again after the
// components change, static colliders synced only when moved, ray and line casts.
#include "platform/physics/Physics.h"

#include "tests/platform/physics/PhysicsScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace vm {
namespace {

using test::AddBody;
using test::ContactProbe;
using test::MakeBox;
using test::MakeCharacter;
using test::MakeFloor;
using test::MakeSphere;
using test::Probe;
using Lines = std::vector<std::string>;

// Places colliders, steps the engine and compares what the contact probes wrote, line by line, so
// that missing, extra and misplaced callbacks all fail. One journal is often shared by several
// probes, which makes the order between objects part of the check. Other tests read the physics
// counters around a change to see that handler lookups and pose syncs happen only when needed. The
// last ones cast rays and lines against still or moved boxes.
constexpr float kStep = 0.02f;  // one frame is one fixed step

TEST(Physics, KinematicSphereGetsTriggerEnterOnceStayWhileInsideAndExitAfterLeaving) {
    Engine engine;
    Lines journal;
    GameObject& box = MakeBox(engine, "Zone", glm::vec3(0), glm::vec3(2), true);
    GameObject& ball = MakeSphere(engine, "Ball", glm::vec3(-3, 0, 0), 0.25f);
    AddBody(ball, true);
    Probe(box, journal);
    Probe(ball, journal);

    // The zone's half size of 1 plus the ball's radius of 0.25 gives contact for x between -1.25
    // and 1.25. Only -1, 0 and 1 lie inside, hence one enter, two stays and, at x = 2, the exit.
    // The other positions write nothing.
    for (float x : {-3.0f, -2.0f, -1.0f, 0.0f, 1.0f, 2.0f, 3.0f}) {
        ball.transform().localPosition.x = x;
        engine.Step(kStep);
    }
    const Lines expected = {
        "Zone.TriggerEnter(Ball)", "Ball.TriggerEnter(Zone)",  // x = -1
        "Zone.TriggerStay(Ball)",  "Ball.TriggerStay(Zone)",   // x = 0
        "Zone.TriggerStay(Ball)",  "Ball.TriggerStay(Zone)",   // x = 1
        "Zone.TriggerExit(Ball)",  "Ball.TriggerExit(Zone)",   // x = 2
    };
    // The zone's line precedes the ball's in each pair because the zone's collider was created
    // first.
    EXPECT_EQ(journal, expected);
}

TEST(Physics, TriggerContactsNeedABodyOrACharacterOnOneSide) {
    struct Case {
        const char* name;
        int mover;  // 0 static collider, 1 kinematic body, 2 dynamic body, 3 character capsule
        bool reported;
    };
    const Case cases[] = {
        {"static collider", 0, false},
        {"kinematic body", 1, true},
        {"dynamic body without gravity", 2, true},
        {"character capsule", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        Lines journal;
        Probe(MakeBox(engine, "Zone", glm::vec3(0), glm::vec3(4), true), journal);
        if (c.mover == 3) {
            // The capsule's centre is at about y = -0.5, inside the zone of half size 2.
            MakeCharacter(engine, glm::vec3(0, -1, 0), 0.3f, 1);
        } else {
            GameObject& s = MakeSphere(engine, "Mover", glm::vec3(0), 0.5f);
            // Gravity is off so that the dynamic mover stays where it was put, inside the zone.
            if (c.mover > 0) AddBody(s, c.mover == 1, 1, false);
        }
        // One step is enough, since the mover overlaps the zone from the start.
        engine.Step(kStep);
        // The message tests for an empty journal first, because front() on an empty vector is
        // undefined.
        EXPECT_EQ(!journal.empty(), c.reported) << (journal.empty() ? "" : journal.front());
    }
}

TEST(Physics, CollisionEnterCarriesTheImpactVelocityNotTheVelocityAfterTheBounce) {
    struct Case {
        float speedA;  // +x
        float speedB;  // -x; 0 with a static wall as B
        bool wall;
    };
    // Covers slow and fast impacts, one or both balls moving, and a wall without a body. With
    // speeds of 5 and 2 the two sides must report 7.
    const Case cases[] = {{2.9f, 0, false}, {3.1f, 0, false}, {1.5f, 1.5f, false}, {5, 2, false},
                          {0.5f, 0, false}, {4, 0, true},     {2.5f, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.speedA << " against " << (c.wall ? "a wall" : "a ball at ") << c.speedB);
        Engine engine;
        // Without gravity the balls meet head on along x, and the normal and velocity have no
        // falling part.
        Physics::Of(engine).SetGravity(glm::vec3(0));
        Lines journal;
        GameObject& a = MakeSphere(engine, "A", glm::vec3(-1, 0, 0), 0.25f);
        AddBody(a, false, 1, false).velocity = glm::vec3(c.speedA, 0, 0);
        ContactProbe& pa = Probe(a, journal);
        // The wall's near face is at 1 - 0.25 = 0.75, the same as the ball's near side, so A has a
        // gap of 1.5 to cross in every case.
        GameObject& b = c.wall ? MakeBox(engine, "B", glm::vec3(1, 0, 0), glm::vec3(0.5f, 4, 4))
                               : MakeSphere(engine, "B", glm::vec3(1, 0, 0), 0.25f);
        if (!c.wall) AddBody(b, false, 1, false).velocity = glm::vec3(-c.speedB, 0, 0);
        ContactProbe& pb = Probe(b, journal);

        // The slowest case, 0.5 units per second, needs 3 seconds or 150 steps for the gap, within
        // the 200. Stopping at the first enter keeps later contacts out of the records.
        for (int i = 0; i < 200 && pa.enters.empty(); ++i) engine.Step(kStep);
        ASSERT_EQ(pa.enters.size(), 1u);
        ASSERT_EQ(pb.enters.size(), 1u);
        const float expected = c.speedA + c.speedB;
        // The other side minus this side: B comes at A from +x, so A sees it moving towards -x.
        EXPECT_NEAR(pa.enters[0].relativeVelocity.x, -expected, 0.05f * expected);
        // B's record must hold the same speed with the opposite sign, because each side sees the
        // other one approach.
        EXPECT_NEAR(glm::length(pb.enters[0].relativeVelocity), expected, 0.05f * expected);
        EXPECT_NEAR(pb.enters[0].relativeVelocity.x, expected, 0.05f * expected);
        ASSERT_FALSE(pa.enters[0].contacts.empty());
        EXPECT_LT(pa.enters[0].contacts[0].normal.x, -0.9f);  // from B towards A
        EXPECT_EQ(pa.enters[0].object, &b);
        // The wall has no Rigidbody, so the record's pointer is null there and set for a ball.
        EXPECT_EQ(pa.enters[0].rigidbody == nullptr, c.wall);
    }
}

TEST(Physics, DynamicBoxOnAFloorEntersOnceThenStays) {
    Engine engine;
    Lines journal;
    MakeFloor(engine);
    // The box starts with its bottom at 0.5, so the contact begins with a landing and not with an
    // overlap.
    GameObject& box = MakeBox(engine, "Box", glm::vec3(0, 1, 0), glm::vec3(1));
    AddBody(box);
    Probe(box, journal);
    engine.RunFrames(120, kStep);
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.front(), "Box.CollisionEnter(Floor)");
    // One enter and no exit: the box may not lose and regain the floor while it settles.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Box.CollisionEnter(Floor)"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Box.CollisionExit(Floor)"), 0);
    // A box at rest must still be reported after 120 frames, or 2.4 simulated seconds.
    EXPECT_EQ(journal.back(), "Box.CollisionStay(Floor)");
}

TEST(Physics, DispatchFollowsColliderCreationOrderWithExitsBeforeEnters) {
    Engine engine;
    Lines journal;
    // Zones are made between the balls, so pointer order and creation order differ.
    GameObject& b2 = MakeSphere(engine, "B2", glm::vec3(0, 0, 20), 0.25f);
    GameObject& z1 = MakeBox(engine, "Z1", glm::vec3(0, 0, 0), glm::vec3(2), true);
    GameObject& b1 = MakeSphere(engine, "B1", glm::vec3(0, 0, 20), 0.25f);
    GameObject& z2 = MakeBox(engine, "Z2", glm::vec3(10, 0, 0), glm::vec3(2), true);
    for (GameObject* o : {&b2, &z1, &b1, &z2}) Probe(*o, journal);
    // The bodies are added in the reverse order of their colliders, so the expected order cannot
    // come from the bodies.
    AddBody(b1, true);
    AddBody(b2, true);

    b1.transform().localPosition = glm::vec3(0, 0, 0);
    b2.transform().localPosition = glm::vec3(10, 0, 0);
    engine.Step(kStep);
    // Pairs are sorted by the lower id first, so 1 and 4 come before 2 and 3, although B1's body
    // was added earlier. Within a pair the lower id is called first.
    EXPECT_EQ(journal, (Lines{"B2.TriggerEnter(Z2)", "Z2.TriggerEnter(B2)",     // ids 1 and 4
                              "Z1.TriggerEnter(B1)", "B1.TriggerEnter(Z1)"}));  // ids 2 and 3

    journal.clear();
    // The offset of 0.5 equals the sum of the two radii, so the balls do not overlap inside Z2.
    b1.transform().localPosition = glm::vec3(10, 0, 0.5f);  // from Z1 straight into Z2
    engine.Step(kStep);
    // Exits come first, then enters, then stays. B2 with Z2 is the pair of ids 1 and 4, yet it
    // comes last because it only continues.
    EXPECT_EQ(journal, (Lines{"Z1.TriggerExit(B1)", "B1.TriggerExit(Z1)", "B1.TriggerEnter(Z2)",
                              "Z2.TriggerEnter(B1)", "B2.TriggerStay(Z2)", "Z2.TriggerStay(B2)"}));
}

TEST(Physics, ContactCallbacksReachTheBodysObjectAndSkipDisabledComponents) {
    Engine engine;
    Lines journal;
    GameObject& cart = engine.CreateObject("Cart");
    // The cart has a body but no collider of its own, so it can hear contacts only through the
    // bumper.
    AddBody(cart, true);
    GameObject& bumper = MakeBox(engine, "Bumper", glm::vec3(0), glm::vec3(1), true);
    bumper.transform().SetParent(&cart.transform());
    Probe(cart, journal);
    Probe(bumper, journal);
    // A second probe on the same object and journal. If it were called while disabled, the
    // bumper's line would appear twice.
    ContactProbe& off = Probe(bumper, journal);
    off.SetEnabled(false);
    MakeBox(engine, "Wall", glm::vec3(0), glm::vec3(1));
    engine.Step(kStep);
    // The collider's own object hears the contact before the object that holds its body.
    EXPECT_EQ(journal, (Lines{"Bumper.TriggerEnter(Wall)", "Cart.TriggerEnter(Wall)"}));
}

TEST(Physics, AHandlerAddedWhileInContactHearsTheNextStep) {
    Engine engine;
    Lines journal;
    MakeFloor(engine);
    GameObject& box = MakeBox(engine, "Box", glm::vec3(0, 0.5f, 0), glm::vec3(1));
    AddBody(box);
    engine.RunFrames(5, kStep);  // touching, with nobody listening
    Probe(box, journal);
    engine.Step(kStep);
    // The contact is older than the probe, so its first line is a Stay and not an Enter.
    EXPECT_EQ(journal, (Lines{"Box.CollisionStay(Floor)"}));
    // One component goes and another comes in the same frame: the new one hears it too.
    journal.clear();
    engine.Destroy(*box.GetComponent<ContactProbe>());
    // Destroy takes effect at the end of this frame, so the old probe is gone before the next one
    // is added.
    engine.Step(kStep);
    Probe(box, journal);
    journal.clear();
    engine.Step(kStep);
    // Both probes would write the same text to the same journal, so a second line here would mean
    // the removed one is still called.
    EXPECT_EQ(journal, (Lines{"Box.CollisionStay(Floor)"}));
}

TEST(Physics, ObjectsThatLeaveMidContactEndItSilentlyAndComeBackWithAnEnter) {
    Engine engine;
    Lines journal;
    GameObject& zone = MakeBox(engine, "Zone", glm::vec3(0), glm::vec3(2), true);
    Probe(zone, journal);
    GameObject& ball = MakeSphere(engine, "Ball", glm::vec3(0), 0.25f);
    AddBody(ball, true);
    Probe(ball, journal);
    engine.Step(kStep);
    ASSERT_EQ(journal.size(), 2u);

    journal.clear();
    // Deactivating takes the collider out of the world at once, and the probe on the zone hears
    // nothing of it.
    ball.SetActive(false);
    engine.RunFrames(3, kStep);
    EXPECT_TRUE(journal.empty());  // no exit, no stay
    ball.SetActive(true);
    engine.Step(kStep);
    // The ball returns to the same place, but the contact counts as new: an Enter, not a Stay.
    EXPECT_EQ(journal, (Lines{"Zone.TriggerEnter(Ball)", "Ball.TriggerEnter(Zone)"}));

    journal.clear();
    engine.Destroy(ball);
    engine.Step(kStep);  // the ball still exists during this frame's dispatch
    journal.clear();
    engine.RunFrames(3, kStep);
    EXPECT_TRUE(journal.empty());
    // Only the zone's collider is left; the destroyed ball may not stay behind in the count.
    EXPECT_EQ(Physics::Of(engine).colliderCount(), 1u);
}

TEST(Physics, HandlersMayDestroyOrDeactivateEitherSideDuringDispatch) {
    struct Case {
        const char* name;
        bool destroy;  // else deactivate
        Lines expected;
    };
    // In both cases the zone acts on itself from its own callback, before the ball's turn has
    // come.
    const Case cases[] = {
        // Destroy waits for the end of the frame: the other side still gets this contact.
        {"destroy", true, {"Zone.TriggerEnter(Ball)", "Ball.TriggerEnter(Zone)"}},
        // A deactivated collider leaves at once: its contacts end, the other side hears nothing.
        {"deactivate", false, {"Zone.TriggerEnter(Ball)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        Lines journal;
        GameObject& zone = MakeBox(engine, "Zone", glm::vec3(0), glm::vec3(2), true);
        ContactProbe& zoneProbe = Probe(zone, journal);
        GameObject& ball = MakeSphere(engine, "Ball", glm::vec3(0), 0.25f);
        AddBody(ball, true);
        Probe(ball, journal);
        const bool destroy = c.destroy;
        // The hook runs after the probe has written its line, so the zone's own enter is in the
        // journal in both cases.
        zoneProbe.hook = [destroy](ContactProbe& self, const std::string&, Collider&) {
            if (destroy)
                self.engine().Destroy(self.gameObject());
            else
                self.gameObject().SetActive(false);
        };
        // The frames after the first show that no Stay or Exit follows for either side.
        engine.RunFrames(4, kStep);
        EXPECT_EQ(journal, c.expected);
    }
}

/// A component without contact callbacks.
class Inert : public Component {
    // It is no ContactHandler, so adding or removing it changes the object's component list but
    // gives the dispatch nothing to call.
    VM_COMPONENT(Inert, Component)
};

TEST(Physics, HandlersAreFoundAgainWhenTheComponentsChangeAndNeverReachADeadOne) {
    enum class Change {
        ReplacedNextFrame,   // the old handler is freed first, so the new one may take its address
        ReplacedSameFrame,   // both are on the object during one dispatch
        PlainSwappedForOne,  // a component without callbacks makes way: the count stays the same
        OnlyRemoved,
    };
    struct Case {
        const char* name;
        Change change;
        bool newHears;
    };
    const Case cases[] = {
        {"a handler replaced in the next frame", Change::ReplacedNextFrame, true},
        {"a handler replaced in the same frame", Change::ReplacedSameFrame, true},
        {"a plain component swapped for a handler", Change::PlainSwappedForOne, true},
        {"the only handler removed", Change::OnlyRemoved, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        MakeFloor(engine);
        GameObject& box = MakeBox(engine, "Box", glm::vec3(0, 0.5f, 0), glm::vec3(1));
        AddBody(box);
        // Both probes sit on the same object and write identical lines, so only separate journals
        // can tell which one was called.
        Lines oldJournal;
        Lines newJournal;
        // The conditional needs one common type, hence the cast. Destroy then takes either kind
        // through the base pointer.
        Component* old = c.change == Change::PlainSwappedForOne
                             ? static_cast<Component*>(box.AddComponent<Inert>())
                             : &Probe(box, oldJournal);
        engine.RunFrames(5, kStep);
        // Shows that the old probe really was being called before the change; the plain component
        // leaves its journal empty.
        EXPECT_EQ(oldJournal.empty(), c.change == Change::PlainSwappedForOne);

        const std::size_t before = box.components().size();
        oldJournal.clear();
        engine.Destroy(*old);
        if (c.change == Change::ReplacedSameFrame) {
            // The old probe is still attached here, so for one frame the object holds both.
            Probe(box, newJournal);
        } else {
            engine.Step(kStep);  // the old one is gone at the end of this frame
            // Drops what the old probe may have heard in its last frame; from here on it must stay
            // silent.
            oldJournal.clear();
            if (c.change != Change::OnlyRemoved) Probe(box, newJournal);
        }
        if (c.change != Change::OnlyRemoved) {
            // With a replacement in the same frame the old component is still in the list, so the
            // count is one higher. Otherwise it is equal, so a change cannot be recognised by the
            // count alone.
            EXPECT_EQ(box.components().size(), before + (c.change == Change::ReplacedSameFrame ? 1 : 0));
        }
        engine.RunFrames(2, kStep);
        // In the same-frame case this also demands that a handler already passed to Destroy hears
        // nothing while it is still attached. The streamed front() is evaluated only on failure,
        // when the journal has a line.
        EXPECT_TRUE(oldJournal.empty()) << oldJournal.front();
        // Two frames, two stays: the new handler must be found in the first dispatch after it was
        // added.
        EXPECT_EQ(newJournal,
                  c.newHears ? (Lines{"Box.CollisionStay(Floor)", "Box.CollisionStay(Floor)"}) : Lines{});
    }
}

TEST(Physics, ABodysHandlersFollowTheColliderToItsNewBody) {
    Engine engine;
    Lines journal;
    GameObject& cartA = engine.CreateObject("CartA");
    AddBody(cartA, true);
    GameObject& cartB = engine.CreateObject("CartB");
    AddBody(cartB, true);
    Probe(cartA, journal);
    Probe(cartB, journal);
    // Only the bumper has a collider. Both carts sit at the origin, so changing the parent does
    // not move it away from the wall.
    GameObject& bumper = MakeBox(engine, "Bumper", glm::vec3(0), glm::vec3(1), true);
    bumper.transform().SetParent(&cartA.transform());
    MakeBox(engine, "Wall", glm::vec3(0), glm::vec3(1));
    engine.Step(kStep);
    // The bumper has no probe of its own, so the line of the cart it belongs to is the only one.
    EXPECT_EQ(journal, (Lines{"CartA.TriggerEnter(Wall)"}));

    journal.clear();
    bumper.transform().SetParent(&cartB.transform());
    engine.Step(kStep);
    // The pair of colliders is still the same, so the contact goes on as a Stay, but CartB hears
    // it now and CartA no longer does.
    EXPECT_EQ(journal, (Lines{"CartB.TriggerStay(Wall)"}));
}

TEST(Physics, ContactHandlersAreLookedUpWhenTheComponentsChangeNotAtEveryContact) {
    Engine engine;
    MakeFloor(engine);
    Lines journal;
    GameObject& box = MakeBox(engine, "Box", glm::vec3(0, 0.5f, 0), glm::vec3(1));
    AddBody(box);
    Probe(box, journal);
    // The ball touches the floor with no probe on it, so finding no handler must also be
    // remembered and not looked up again in each frame.
    GameObject& ball = MakeSphere(engine, "Ball", glm::vec3(3, 0.25f, 0), 0.25f);
    AddBody(ball);
    engine.RunFrames(5, kStep);
    const Physics& physics = Physics::Of(engine);

    journal.clear();
    // Taken after five frames, so that the first lookups are already counted.
    const std::uint64_t settled = physics.counters().handlerResolves;
    engine.RunFrames(10, kStep);
    EXPECT_EQ(journal.size(), 10u);
    // Ten more frames of contact, each with a callback, may not add a single lookup.
    EXPECT_EQ(physics.counters().handlerResolves, settled);

    // Brings no callbacks, but it changes the component list, and that alone must cause a new
    // lookup.
    box.AddComponent<Inert>();
    engine.Step(kStep);
    const std::uint64_t changed = physics.counters().handlerResolves;
    EXPECT_GT(changed, settled);
    engine.RunFrames(10, kStep);
    EXPECT_EQ(physics.counters().handlerResolves, changed);
    // 10 lines before the change, 1 in the step after it and 10 more: no callback is lost while
    // the handlers are looked up again.
    EXPECT_EQ(journal.size(), 21u);
}

TEST(Physics, StaticCollidersAreSyncedOnlyWhenTheirTransformChanged) {
    struct Case {
        const char* name;
        // Each change gets the box, the room at the top of the hierarchy and the collider two
        // levels below the room.
        std::function<void(GameObject& box, GameObject& room, BoxCollider& shelved)> change;
        glm::vec3 probe;  // a ray straight down through here meets `hit`
        const char* hit;
        std::uint64_t synced;  // poses handed to the world in the step after the change
    };
    const Case cases[] = {
        {"nothing moves", [](GameObject&, GameObject&, BoxCollider&) {}, glm::vec3(5, 0, 0), "Shelved", 0},
        {"a script writes the pose it already has",
         [](GameObject& box, GameObject&, BoxCollider&) {
             // Writing an equal value must not count as a move, so a check for a write alone would
             // not be enough.
             box.transform().localPosition = box.transform().localPosition;
         },
         glm::vec3(0), "Box", 0},
        {"the box itself moves",
         [](GameObject& box, GameObject&, BoxCollider&) { box.transform().localPosition.z = 3; },
         glm::vec3(0, 0, 3), "Box", 1},
        {"a grandparent turns",
         [](GameObject&, GameObject& room, BoxCollider&) {
             // A quarter turn about y takes the shelf from (5, 0, 0) to (0, 0, -5), which is where
             // the probe looks. The collider's own local pose does not change, only one two levels
             // up.
             room.transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
         },
         glm::vec3(0, 0, -5), "Shelved", 1},
        {"a collider's centre moves",
         [](GameObject&, GameObject&, BoxCollider& shelved) { shelved.center = glm::vec3(0, 0, 2); },
         glm::vec3(5, 0, 2), "Shelved", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        GameObject& box = MakeBox(engine, "Box", glm::vec3(0), glm::vec3(1));
        GameObject& room = engine.CreateObject("Room");
        GameObject& shelf = engine.CreateObject("Shelf");
        shelf.transform().SetParent(&room.transform());
        shelf.transform().localPosition = glm::vec3(5, 0, 0);
        GameObject& shelved = MakeBox(engine, "Shelved", glm::vec3(0), glm::vec3(1));
        // Passing false keeps the local position of zero, so the box lands on the shelf at (5, 0,
        // 0).
        shelved.transform().SetParent(&shelf.transform(), false);
        Physics& physics = Physics::Of(engine);
        // Gets the first syncs of the new colliders over with before the counters are read.
        engine.RunFrames(3, kStep);

        const PhysicsCounters settled = physics.counters();
        engine.RunFrames(5, kStep);
        // An unmoved collider must not even be read; checking the writes alone would let a compare
        // in each frame pass.
        EXPECT_EQ(physics.counters().poseReads, settled.poseReads) << "unmoved colliders were read";
        EXPECT_EQ(physics.counters().poseWrites, settled.poseWrites);

        c.change(box, room, *shelved.GetComponent<BoxCollider>());
        engine.Step(kStep);
        // The idle frames above added nothing, so the difference belongs to this one change.
        EXPECT_EQ(physics.counters().poseWrites - settled.poseWrites, c.synced);
        // Also checks that the pose handed over is the right one: the ray starts 10 above the
        // expected place and must meet the top face at y = 0.5.
        const auto hit = physics.Raycast(c.probe + glm::vec3(0, 10, 0), glm::vec3(0, -1, 0));
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->gameObject()->name, c.hit);
        EXPECT_NEAR(hit->point.y, 0.5f, 1e-3f);
    }
}

TEST(Physics, ACharacterPutBackByAScriptAfterAMoveIsSyncedWhereItWasPut) {
    Engine engine;
    MakeFloor(engine);
    CharacterController& cc = MakeCharacter(engine, glm::vec3(0), 0.3f, 1);
    Physics& physics = Physics::Of(engine);
    engine.RunFrames(3, kStep);
    const glm::vec3 start = cc.transform().localPosition;
    // Move places the capsule in the world at once; the script then undoes it on the Transform.
    cc.Move(glm::vec3(2, 0, 0));
    // Makes sure the Move had an effect, since otherwise putting the capsule back would prove
    // nothing.
    ASSERT_GT(cc.transform().localPosition.x, 1.5f);
    // The Transform now holds the pose from before the Move while the world has the capsule 2
    // units away. A sync that compared only with the pose of the last step would see no change and
    // leave it there.
    cc.transform().localPosition = start;
    engine.Step(kStep);
    const auto hit = physics.Raycast(glm::vec3(-5, start.y, 0), glm::vec3(1, 0, 0));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject()->name, "Cat");
    // The capsule's left side is near -0.3 again. If it had stayed where Move put it, the ray
    // would hit near 1.7.
    EXPECT_NEAR(hit->point.x, -0.3f - cc.skinWidth, 0.02f);
}

TEST(Physics, RaycastFindsTheNearestHitThatPassesTheMaskAndTriggerFilter) {
    Engine engine;
    GameObject& zone = MakeBox(engine, "Zone", glm::vec3(2, 0, 0), glm::vec3(1), true);
    GameObject& near = MakeBox(engine, "Near", glm::vec3(4, 0, 0), glm::vec3(1));
    // The other boxes keep their default layer, so a mask can single out this one or drop it.
    near.layer = 8;
    MakeBox(engine, "Far", glm::vec3(8, 0, 0), glm::vec3(1));
    // Spans y = 2.5 to 3.5, so a ray along y = 0 must pass below it.
    MakeBox(engine, "Beside", glm::vec3(4, 3, 0), glm::vec3(1));
    (void)zone;
    Physics& physics = Physics::Of(engine);

    struct Case {
        const char* name;
        LayerMask mask;
        QueryTriggers triggers;
        float maxDistance;
        const char* hit;  // null: none
        float distance;
    };
    // The near faces are at 1.5, 3.5 and 7.5, half a unit before each centre. The last case ends
    // at 3.4, just short of Near.
    const Case cases[] = {
        {"triggers count", kAllLayers, QueryTriggers::Collide, kInfinity, "Zone", 1.5f},
        {"triggers ignored", kAllLayers, QueryTriggers::Ignore, kInfinity, "Near", 3.5f},
        {"layer 8 masked out", ~(1u << 8), QueryTriggers::Ignore, kInfinity, "Far", 7.5f},
        {"only layer 8", 1u << 8, QueryTriggers::Collide, kInfinity, "Near", 3.5f},
        {"too short", kAllLayers, QueryTriggers::Ignore, 3.4f, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The direction has length 2 on purpose: distances must come out in world units and not in
        // multiples of the given vector.
        const auto hit = physics.Raycast(glm::vec3(0), glm::vec3(2, 0, 0), c.maxDistance, c.mask, c.triggers);
        if (!c.hit) {
            EXPECT_FALSE(hit);
            // Goes on to the next case, because the checks below would read from an empty result.
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->gameObject()->name, c.hit);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        // The ray starts at the origin along +x, so the hit's x equals its distance.
        EXPECT_NEAR(hit->point.x, c.distance, 1e-3f);
        EXPECT_NEAR(hit->normal.x, -1, 1e-3f);
    }
}

TEST(Physics, RaysStartingInsideSkipThatColliderAndRaycastAllSortsByDistance) {
    Engine engine;
    // Holds the origin, where the first ray starts, so that ray must not report it.
    MakeBox(engine, "Around", glm::vec3(0), glm::vec3(2));
    MakeBox(engine, "Far", glm::vec3(9, 0, 0), glm::vec3(1));
    MakeBox(engine, "Mid", glm::vec3(5, 0, 0), glm::vec3(1));
    GameObject& ignored = MakeBox(engine, "Ignored", glm::vec3(3, 0, 0), glm::vec3(1));
    // The default mask leaves this layer out. The box stands nearer than Mid, so a ray that
    // counted it would stop there.
    ignored.layer = kIgnoreRaycastLayer;
    Physics& physics = Physics::Of(engine);

    const auto first = physics.Raycast(glm::vec3(0), glm::vec3(1, 0, 0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->gameObject()->name, "Mid");

    std::vector<std::string> names;
    // This ray starts outside Around and therefore lists it. Far was created before Mid, so the
    // expected order can come only from the distances.
    for (const RaycastHit& h : physics.RaycastAll(glm::vec3(-20, 0, 0), glm::vec3(1, 0, 0)))
        names.push_back(h.gameObject()->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Around", "Mid", "Far"}));

    // Mid's near face is at 4.5. A line ending at 4.4 stops before it, while the next one, ending
    // at 4.6, reaches it after 3 units.
    EXPECT_FALSE(physics.Linecast(glm::vec3(1.5f, 0, 0), glm::vec3(4.4f, 0, 0)));
    const auto line = physics.Linecast(glm::vec3(1.5f, 0, 0), glm::vec3(4.6f, 0, 0));
    ASSERT_TRUE(line);
    EXPECT_NEAR(line->distance, 3.0f, 1e-3f);
    // A direction of length zero gives no hit, even though the origin lies inside a box.
    EXPECT_FALSE(physics.Raycast(glm::vec3(0), glm::vec3(0)));
}

TEST(Physics, QueriesSeeMovedCollidersAfterAStepOrASync) {
    Engine engine;
    GameObject& box = MakeBox(engine, "Box", glm::vec3(5, 0, 0), glm::vec3(1));
    Physics& physics = Physics::Of(engine);
    ASSERT_TRUE(physics.Raycast(glm::vec3(0), glm::vec3(1, 0, 0)));
    box.transform().localPosition = glm::vec3(5, 5, 0);
    // Writing to the Transform does not reach the world by itself, so a query before the sync
    // answers with the old pose.
    EXPECT_TRUE(physics.Raycast(glm::vec3(0), glm::vec3(1, 0, 0)));  // still where the world had it
    physics.SyncTransforms();
    EXPECT_FALSE(physics.Raycast(glm::vec3(0), glm::vec3(1, 0, 0)));
    box.transform().localPosition = glm::vec3(5, 0, 0);
    // A step syncs as well, so a game that queries after stepping needs no call of its own.
    engine.Step(kStep);
    EXPECT_TRUE(physics.Raycast(glm::vec3(0), glm::vec3(1, 0, 0)));
}

}  // namespace
}  // namespace vm
