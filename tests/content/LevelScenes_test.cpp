// The nine level scenes as the game loads them: built without a complaint, at rest once built,
// holding every counted object more often than the cat's task needs it, so each can be won even
// when one is lost, and things that score; no perch lets the cat jump out over the walls; their
// breakable food, house doors and reactive props work where they stand.
#include "gameplay/cat/CatControl.h"
#include "gameplay/props/BurnEffect.h"
#include "gameplay/props/Destructible.h"
#include "gameplay/props/Spadnutinazem.h"
#include "gameplay/props/pohyblivyObjekty.h"
#include "gameplay/props/rozbitaTV.h"
#include "platform/anim/Animator.h"
#include "platform/content/Content.h"
#include "platform/input/Joystick.h"
#include "platform/nav/Door.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "tests/shell/scenes/SceneFlowGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace vm {
namespace {

using test::SceneFlowGame;

const char* const kLevels[] = {"Level1", "Level2", "Level3", "Level4", "Level5",
                               "Level6", "Level7", "Level8", "Level9"};
const char* const kHouses[] = {"Level4", "Level5", "Level6", "Level7", "Level8", "Level9"};

/// Every active object of the running scene (children included).
std::vector<GameObject*> AllObjects(Engine& engine) {
    std::vector<GameObject*> out;
    std::vector<GameObject*> stack = engine.RootObjects();
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy()) continue;
        out.push_back(o);
        for (Transform* child : o->transform().children()) stack.push_back(&child->gameObject());
    }
    return out;
}

bool HasCollider(const GameObject& o) {
    for (Collider* c : o.GetComponents<Collider>())
        if (!dynamic_cast<CharacterController*>(c)) return true;
    return false;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

struct Loaded {
    SceneFlowGame game;
    std::vector<std::string> complaints;  // warnings and errors written while it loaded and ran

    explicit Loaded(const char* level) {
        game.engine->store().SetInt("single", 1);
        game.engine->log().SetSink([this](LogLevel level, const std::string& line) {
            if (level != LogLevel::Debug) complaints.push_back(line);
        });
        game.Enter(level);
    }
    ~Loaded() { game.engine->log().SetSink(nullptr); }
    CatControl* cat() const { return game.engine->FindObjectOfType<CatControl>(); }
};

TEST(LevelScenes, LoadWithoutComplaintAndComeToRest) {
    for (const char* level : kLevels) {
        SCOPED_TRACE(level);
        Loaded l(level);
        ASSERT_EQ(l.game.scene(), level);
        std::map<Rigidbody*, glm::vec3> placed;
        for (Rigidbody* rb : l.game.engine->FindObjectsOfType<Rigidbody>()) placed[rb] = rb->position();
        ASSERT_FALSE(placed.empty());
        l.game.Run(3.0f);

        for (const std::string& line : l.complaints) ADD_FAILURE() << line;
        CatControl* cat = l.cat();
        ASSERT_NE(cat, nullptr);
        ASSERT_TRUE(cat->controller);
        EXPECT_TRUE(cat->controller->isGrounded()) << "the cat does not stand on the floor";
        EXPECT_NEAR(cat->controller->transform().position().y, 0.05f, 0.05f);
        // Loose things were placed where they rest: none falls, slides or tips over by itself.
        for (const auto& [rb, at] : placed) {
            if (rb->gameObject().GetComponent<NavMeshAgent>()) continue;  // people walk on purpose
            const glm::vec3 now = rb->position();
            EXPECT_LT(glm::length(now - at), 0.05f)
                << rb->name() << " moved from (" << at.x << ", " << at.y << ", " << at.z << ") to (" << now.x
                << ", " << now.y << ", " << now.z << ")";
        }
    }
}

TEST(LevelScenes, HoldEveryCountedObjectTheirTasksNeed) {
    using Match = std::function<bool(const GameObject&)>;
    const auto tag = [](const char* t) -> Match { return [t](const GameObject& o) { return o.tag == t; }; };
    const auto name = [](const char* n) -> Match { return [n](const GameObject& o) { return o.name == n; }; };
    const auto prefix = [](const char* p) -> Match {
        return [p](const GameObject& o) { return StartsWith(o.name, p); };
    };
    const Match seat = [](const GameObject& o) {
        return StartsWith(o.name, "arm") || StartsWith(o.name, "couch") || StartsWith(o.name, "chair") ||
               StartsWith(o.name, "PREF_chair_03");
    };
    const Match vase = [](const GameObject& o) {
        return StartsWith(o.name, "Vase") && o.GetComponent<Rigidbody>();
    };
    const Match balloon = [](const GameObject& o) { return o.name == "Balonek" && o.tag == "Balonek"; };
    const Match trampoline = [](const GameObject& o) {
        return o.name == "Arch27_066_21" && o.tag == "Trampolina";
    };
    using Need = std::function<int(const CatControl&)>;
    const auto at = [](int CatControl::*field) -> Need {
        return [field](const CatControl& c) { return c.*field; };
    };
    const Need any = [](const CatControl&) { return 0; };  // present at all

    struct Case {
        std::vector<const char*> levels;
        const char* what;
        Match match;
        Need need;
    };
    const std::vector<const char*> houses = {"Level4", "Level5", "Level6", "Level7", "Level8", "Level9"};
    const Case cases[] = {
        {{"Level1"}, "cash registers", tag("Pokladna"), at(&CatControl::pokladnyCountMax)},
        {{"Level1"}, "mice", prefix("GIANT"), at(&CatControl::mysiMax)},
        {{"Level1"}, "billboards", tag("cedule"), at(&CatControl::ceduleMax)},
        {{"Level1"}, "trash cans", tag("trashCan"), at(&CatControl::koseMax)},
        {{"Level1"}, "front-desk poles", tag("tyce"), at(&CatControl::tyceMax)},
        {{"Level1"}, "mysterious food", tag("chicken"), at(&CatControl::secretFoodMax)},
        {{"Level1"}, "food", tag("meal"), at(&CatControl::foodMax)},
        {{"Level1"},
         "squeaky toys",
         [](const GameObject& o) { return o.name == "Pisk1" || o.name == "Pisk2"; },
         any},
        {{"Level1"}, "loose objects", tag("ObjectZem"), any},
        {{"Level2"}, "water dispensers", name("mesh_cooler_01"), at(&CatControl::CoolerMax)},
        {{"Level2"}, "spiders", name("araneae_tenebrae"), at(&CatControl::pavouciMax)},
        {{"Level2"}, "monitors", prefix("mesh_office_monitor"), at(&CatControl::monitorMax)},
        {{"Level2"}, "printers", prefix("PREF_office_printer_02"), at(&CatControl::kopirkaMax)},
        {{"Level2"}, "sofas and chairs", seat, at(&CatControl::armchairMax)},
        {{"Level2"}, "warehouse sections", prefix("Warehouse"), at(&CatControl::skladMax)},
        {{"Level3"}, "balls", tag("Ball"), [](const CatControl& c) { return c.ballMax + c.ballPoolMax; }},
        {{"Level3"}, "balloons", balloon, at(&CatControl::popMax)},
        {{"Level3"}, "carousel rides", tag("Kolotoc"), at(&CatControl::rideMax)},
        {{"Level3"}, "carousel seats", tag("karusel"), any},
        {{"Level3"}, "carousel score ring", name("kolotoc_karusol"), any},
        {{"Level3"}, "food", tag("meal"), at(&CatControl::foodMax)},
        {{"Level3"}, "trampolines", trampoline, at(&CatControl::trampolineMax)},
        {{"Level3"}, "slides", tag("Skluzavka"), any},
        {{"Level3"}, "floor", tag("podlaha"), any},
        {houses, "carpets", prefix("carpet"), at(&CatControl::koberceMax)},
        {houses, "mice", prefix("GIANT"), at(&CatControl::mysiMax)},
        {houses, "vases", vase, at(&CatControl::maxVases)},
        {houses, "food", tag("meal"), at(&CatControl::foodMax)},
        {houses, "sofas and chairs", seat, at(&CatControl::armchairMax)},
        {houses, "people", prefix("M_"), any},
    };
    for (const char* level : kLevels) {
        Loaded l(level);
        l.game.engine->Step(test::kFrame);  // the cat's targets are set before its first frame
        const CatControl* cat = l.cat();
        ASSERT_NE(cat, nullptr) << level;
        const std::vector<GameObject*> objects = AllObjects(*l.game.engine);
        for (const Case& c : cases) {
            if (std::find_if(c.levels.begin(), c.levels.end(),
                             [level](const char* x) { return std::string(x) == level; }) == c.levels.end())
                continue;
            SCOPED_TRACE(std::string(level) + ": " + c.what);
            const auto found = std::count_if(objects.begin(), objects.end(), [&](GameObject* o) {
                return c.match(*o) && HasCollider(*o);  // the cat touches colliders
            });
            // More than the target: a till opened and left, or a vase stuck out of reach, must
            // not make the level unwinnable.
            EXPECT_GT(found, c.need(*cat));
        }
    }
}

// Every level pays: there are things that score when the cat runs into or through them.
TEST(LevelScenes, EveryLevelHasThingsThatScore) {
    for (const char* level : kLevels) {
        SCOPED_TRACE(level);
        Loaded l(level);
        int sources = 0;
        for (GameObject* o : AllObjects(*l.game.engine)) {
            if (!HasCollider(*o)) continue;
            const bool knock = o->tag == "ObjectZem" && o->GetComponent<Rigidbody>();
            const bool squeak = o->name == "Pisk1" || o->name == "Pisk2";
            const bool balloon = o->name == "Balonek" && o->tag == "Balonek";
            sources += knock || squeak || balloon;
        }
        EXPECT_GE(sources, 4);
    }
}

/// The floor's half size: the level's outer walls stand just beyond it.
glm::vec2 FloorHalf(Engine& engine) {
    GameObject* floor = engine.Find("Floor");
    auto* box = floor ? floor->GetComponent<BoxCollider>() : nullptr;
    return box ? glm::vec2(box->size.x, box->size.z) * 0.5f : glm::vec2(0.0f);
}

// The cat on top of each tall thing it might climb (a wardrobe, a shelf, a rack, a cabinet),
// running and jumping at the nearest outer wall, stays inside: it once jumped from a wardrobe
// over a house's wall and fell for good.
TEST(LevelScenes, NoPerchLetsTheCatJumpOverTheOuterWalls) {
    for (const char* level : kLevels) {
        SCOPED_TRACE(level);
        Loaded l(level);
        Engine& engine = *l.game.engine;
        l.game.Run(0.5f);
        CatControl* cat = l.cat();
        ASSERT_NE(cat, nullptr);
        const glm::vec2 half = FloorHalf(engine);
        ASSERT_GT(half.x, 0.0f);
        Transform& root = cat->controller->transform();
        Joystick* stick = engine.FindObjectOfType<Joystick>();
        ASSERT_NE(stick, nullptr);
        int perches = 0;
        for (GameObject* o : AllObjects(engine)) {
            auto* box = o->GetComponent<BoxCollider>();
            if (!box || box->isTrigger || o->GetComponentInParent<Rigidbody>() ||
                StartsWith(o->name, "Wall") || o->name == "Floor")
                continue;
            const glm::vec3 c = box->worldCenter();
            const float top = c.y + box->WorldShape(o->transform().lossyScale()).halfExtents.y;
            if (top < 1.2f || top > 2.5f) continue;  // low things, and the walls' own height
            SCOPED_TRACE(o->name);
            ++perches;
            // Facing the nearest outer wall.
            const float toEast = half.x - c.x, toWest = half.x + c.x, toNorth = half.y - c.z,
                        toSouth = half.y + c.z;
            const float nearest = std::min({toEast, toWest, toNorth, toSouth});
            const float yaw = nearest == toEast    ? 90.0f
                              : nearest == toWest  ? -90.0f
                              : nearest == toNorth ? 0.0f
                                                   : 180.0f;
            root.SetPosition({c.x, top + 0.05f, c.z});
            root.SetRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
            l.game.Run(0.4f);
            stick->Hold({0, 1});
            bool inside = true;
            for (int f = 0; f < 150 && inside; ++f) {
                if (f % 30 == 0) cat->skok();
                engine.Step(test::kFrame);
                const glm::vec3 at = root.position();
                inside = std::fabs(at.x) < half.x + 0.05f && std::fabs(at.z) < half.y + 0.05f && at.y > -0.5f;
                if (!inside)
                    ADD_FAILURE() << "the cat got out at (" << at.x << ", " << at.y << ", " << at.z << ")";
            }
            stick->Release();
        }
        EXPECT_GT(perches, 0);
        for (const std::string& line : l.complaints) ADD_FAILURE() << line;
    }
}

bool HasSolid(const GameObject& o) {
    for (Collider* c : o.GetComponents<Collider>())
        if (!c->isTrigger && !dynamic_cast<CharacterController*>(c)) return true;
    return false;
}

bool HasTrigger(const GameObject& o) {
    for (Collider* c : o.GetComponents<Collider>())
        if (c->isTrigger) return true;
    return false;
}

// Every plate of food is a loose body that breaks, and the trigger that counts it when touched sits
// on the same object, so that the touch marks the breakable as counted.
TEST(LevelScenes, MealsAreBreakableWhereTheyAreCounted) {
    for (const char* level :
         {"Level1", "Level3", "Level4", "Level5", "Level6", "Level7", "Level8", "Level9"}) {
        SCOPED_TRACE(level);
        Loaded l(level);
        int meals = 0;
        for (GameObject* o : AllObjects(*l.game.engine)) {
            if (o->tag != "meal") continue;
            SCOPED_TRACE(o->name);
            ++meals;
            const auto* breakable = o->GetComponent<Destructible>();
            ASSERT_NE(breakable, nullptr);
            EXPECT_FALSE(breakable->Vaza) << "food must never count as a vase";
            EXPECT_FALSE(breakable->trpaslik);
            GameObject* pieces = l.game.engine->content().Instantiate(breakable->fracturedVersion);
            ASSERT_NE(pieces, nullptr) << breakable->fracturedVersion;
            EXPECT_FALSE(pieces->GetComponentsInChildren<Rigidbody>(true).empty());
            l.game.engine->Destroy(*pieces);
            const auto* rb = o->GetComponent<Rigidbody>();
            ASSERT_NE(rb, nullptr);
            EXPECT_FALSE(rb->isKinematic);
            EXPECT_TRUE(HasSolid(*o) && HasTrigger(*o));
        }
        EXPECT_GT(meals, 0);
    }
}

// A plate dropped from above its table lands hard enough to break and counts as wasted food once;
// one the cat has already counted by touching it breaks without counting again.
TEST(LevelScenes, ADroppedMealBreaksAndCountsOnce) {
    struct Case {
        const char* what;
        bool touchedFirst;
        int foodAfter;
    };
    const Case cases[] = {{"untouched", false, 1}, {"touched first", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded l("Level5");
        l.game.Run(Destructible::kLinkDelay + 0.5f);
        CatControl* cat = l.cat();
        ASSERT_NE(cat, nullptr);
        GameObject* meal = nullptr;
        for (GameObject* o : AllObjects(*l.game.engine))
            if (o->tag == "meal" && StartsWith(o->name, "Dinner")) meal = o;
        ASSERT_NE(meal, nullptr);
        if (c.touchedFirst) {
            // The contact the physics reports when the cat walks into the plate's trigger.
            Collider* trigger = nullptr;
            for (Collider* col : meal->GetComponents<Collider>())
                if (col->isTrigger) trigger = col;
            ASSERT_NE(trigger, nullptr);
            cat->OnTriggerEnter(*trigger);
        }
        ASSERT_EQ(cat->food, c.touchedFirst ? 1 : 0);
        const Ref<GameObject> watched(meal);
        // Onto the open floor in front of the cat, away from the other plates its crumbs could hit.
        const Transform& root = cat->controller->transform();
        meal->transform().SetPosition(root.position() + root.rotation() * glm::vec3(0, 1.5f, 0.7f));
        meal->GetComponent<Rigidbody>()->WakeUp();
        l.game.Run(2.0f);
        EXPECT_FALSE(watched) << "the plate did not break";
        EXPECT_EQ(cat->food, c.foodAfter);
        for (const std::string& line : l.complaints) ADD_FAILURE() << line;
    }
}

// Every doorway of a house has its leaves: they swing open while the cat stands in the doorway and
// shut again once it has walked on.
TEST(LevelScenes, HouseDoorsOpenForTheCatAndCloseBehindIt) {
    for (const char* level : kHouses) {
        SCOPED_TRACE(level);
        Loaded l(level);
        l.game.Run(0.5f);
        std::vector<Door*> doors = l.game.engine->FindObjectsOfType<Door>();
        ASSERT_GE(doors.size(), 2u);
        for (Door* door : doors) {
            ASSERT_TRUE(door->leaf) << door->name();
            EXPECT_TRUE(HasTrigger(door->gameObject())) << door->name();
            EXPECT_NE(door->leaf->GetComponent<Rigidbody>(), nullptr) << "a moving leaf rides on a body";
        }
        CatControl* cat = l.cat();
        ASSERT_NE(cat, nullptr);
        Transform& root = cat->controller->transform();
        const glm::vec3 start = root.position();
        Door* door = doors.front();
        // In the zone in front of the doorway, on the side away from the swinging leaves.
        const glm::vec3 at =
            door->transform().position() + door->transform().rotation() * glm::vec3(0, 0, 0.9f);
        root.SetPosition({at.x, start.y, at.z});
        l.game.Run(1.0f);
        EXPECT_TRUE(door->isOpen()) << door->name();
        EXPECT_FLOAT_EQ(door->openness(), 1.0f) << door->name();
        root.SetPosition(start);
        l.game.Run(door->closeDelay + door->swingSeconds + 0.5f);
        EXPECT_FALSE(door->isOpen()) << door->name();
        EXPECT_FLOAT_EQ(door->openness(), 0.0f) << door->name();
    }
}

// The reactive household props stand where the game expects them: televisions that show their
// broken look when they fall, candles over a surface that scorches, things that get shoved about.
TEST(LevelScenes, HousesAndShopHoldTheirReactiveProps) {
    int housesWithTv = 0;
    int housesWithCandles = 0;
    int housesWithPushables = 0;
    for (const char* level : kLevels) {
        SCOPED_TRACE(level);
        Loaded l(level);
        Engine& engine = *l.game.engine;
        bool tv = false;
        for (rozbitaTV* set : engine.FindObjectsOfType<rozbitaTV>()) {
            SCOPED_TRACE(set->name());
            ASSERT_EQ(set->Objekty.size(), 2u);
            ASSERT_TRUE(set->Objekty[0] && set->Objekty[1]);
            EXPECT_TRUE(set->Objekty[0]->activeSelf());
            EXPECT_FALSE(set->Objekty[1]->activeSelf());
            const auto* fall = set->gameObject().GetComponent<Spadnutinazem>();
            ASSERT_NE(fall, nullptr);
            EXPECT_TRUE(fall->tv);
            tv = true;
        }
        const bool candles = !engine.FindObjectsOfType<BurnEffect>().empty() &&
                             std::ranges::any_of(AllObjects(engine), [](GameObject* o) {
                                 return o->tag == "svicka" && HasSolid(*o) && o->GetComponent<Rigidbody>();
                             });
        bool pushables = false;
        for (pohyblivyObjekty* p : engine.FindObjectsOfType<pohyblivyObjekty>()) {
            EXPECT_NE(p->gameObject().GetComponent<Rigidbody>(), nullptr) << p->name();
            // Pushed things must never take the place of a scratchable seat the cat looks for.
            EXPECT_FALSE(StartsWith(p->name(), "chair") || StartsWith(p->name(), "arm")) << p->name();
            pushables = true;
        }
        const bool house =
            std::ranges::any_of(kHouses, [level](const char* h) { return std::string(h) == level; });
        if (house) {
            housesWithTv += tv;
            housesWithCandles += candles;
            housesWithPushables += pushables;
        }
        if (std::string(level) == "Level1") {
            EXPECT_TRUE(pushables) << "the shop has things to shove";
        }
    }
    EXPECT_GE(housesWithTv, 2);
    EXPECT_GE(housesWithCandles, 1);
    EXPECT_GE(housesWithPushables, 1);
}

// A candle knocked onto the dining rug scorches it a moment later.
TEST(LevelScenes, AFallenCandleScorchesTheRug) {
    Loaded l("Level5");
    l.game.Run(0.5f);
    GameObject* candle = nullptr;
    for (GameObject* o : AllObjects(*l.game.engine))
        if (o->tag == "svicka") candle = o;
    ASSERT_NE(candle, nullptr);
    BurnEffect* rug = nullptr;
    for (BurnEffect* b : l.game.engine->FindObjectsOfType<BurnEffect>())
        if (StartsWith(b->name(), "DiningRug")) rug = b;
    ASSERT_NE(rug, nullptr);
    auto* look = rug->gameObject().GetComponent<MeshRenderer>();
    ASSERT_NE(look, nullptr);
    ASSERT_NE(look->material, rug->burnMat);
    // Off the table's end, onto the rug beside it.
    const glm::vec3 at = rug->transform().position() + glm::vec3(1.0f, 0, 0);
    candle->transform().SetPosition({at.x, 0.4f, at.z});
    candle->GetComponent<Rigidbody>()->WakeUp();
    l.game.Run(BurnEffect::kBurnAfter + 1.0f);
    EXPECT_EQ(look->material, rug->burnMat);
}

TEST(LevelScenes, TheCatsSlidePathsLastTheirRidesAndGoDownhill) {
    Loaded l("Level3");
    CatControl* cat = l.cat();
    ASSERT_NE(cat, nullptr);
    ASSERT_TRUE(cat->parentObj);
    const Animator* animator = cat->parentObj->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr) << "parentObj carries no animator to play the slide paths";
    ASSERT_NE(animator->runtimeController(), nullptr);
    const AnimatorLayerDef& layer = animator->runtimeController()->layers.at(0);
    struct Case {
        const char* slide;
        float seconds;  ///< how long the controller's ride lasts
    };
    const Case cases[] = {
        {"Zluta_skluzavka", 4}, {"Modra_skluzavka", 3}, {"Oranzova_skluzavka", 4}, {"Zelena_skluzavka", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slide);
        const int index = layer.FindState(c.slide);
        ASSERT_GE(index, 0);
        const AnimatorStateDef& state = layer.states[static_cast<std::size_t>(index)];
        EXPECT_FLOAT_EQ(state.length, c.seconds) << "the path must end with the ride";
        EXPECT_FALSE(state.loop);
        ASSERT_FALSE(state.rootMotion.empty());
        const glm::vec3 travel = state.rootMotion.back().position - state.rootMotion.front().position;
        EXPECT_GT(travel.z, 3.0f) << "forward off the tower and down the chute";
        EXPECT_LT(travel.y, -0.5f);
    }
}

}  // namespace
}  // namespace vm
