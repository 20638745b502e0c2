// The nine level scenes as the game loads them: built without a complaint, at rest once built, and
// holding every counted object at least as often as the cat's task needs it, so each can be won.
#include "gameplay/cat/CatControl.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "tests/shell/scenes/SceneFlowGame.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace vm {
namespace {

using test::SceneFlowGame;

const char* const kLevels[] = {"Level1", "Level2", "Level3", "Level4", "Level5",
                               "Level6", "Level7", "Level8", "Level9"};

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
    const Need one = [](const CatControl&) { return 1; };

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
         one},
        {{"Level1"}, "loose objects", tag("ObjectZem"), one},
        {{"Level2"}, "water dispensers", name("mesh_cooler_01"), at(&CatControl::CoolerMax)},
        {{"Level2"}, "spiders", name("araneae_tenebrae"), at(&CatControl::pavouciMax)},
        {{"Level2"}, "monitors", prefix("mesh_office_monitor"), at(&CatControl::monitorMax)},
        {{"Level2"}, "printers", prefix("PREF_office_printer_02"), at(&CatControl::kopirkaMax)},
        {{"Level2"}, "sofas and chairs", seat, at(&CatControl::armchairMax)},
        {{"Level2"}, "warehouse sections", prefix("Warehouse"), at(&CatControl::skladMax)},
        {{"Level3"}, "balls", tag("Ball"), [](const CatControl& c) { return c.ballMax + c.ballPoolMax; }},
        {{"Level3"}, "balloons", balloon, at(&CatControl::popMax)},
        {{"Level3"}, "carousel rides", tag("Kolotoc"), at(&CatControl::rideMax)},
        {{"Level3"}, "carousel seats", tag("karusel"), one},
        {{"Level3"}, "carousel score ring", name("kolotoc_karusol"), one},
        {{"Level3"}, "food", tag("meal"), at(&CatControl::foodMax)},
        {{"Level3"}, "trampolines", trampoline, at(&CatControl::trampolineMax)},
        {{"Level3"}, "slides", tag("Skluzavka"), one},
        {{"Level3"}, "floor", tag("podlaha"), one},
        {houses, "carpets", prefix("carpet"), at(&CatControl::koberceMax)},
        {houses, "mice", prefix("GIANT"), at(&CatControl::mysiMax)},
        {houses, "vases", vase, at(&CatControl::maxVases)},
        {houses, "food", tag("meal"), at(&CatControl::foodMax)},
        {houses, "sofas and chairs", seat, at(&CatControl::armchairMax)},
        {houses, "people", prefix("M_"), one},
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
            EXPECT_GE(found, c.need(*cat));
        }
    }
}

}  // namespace
}  // namespace vm
