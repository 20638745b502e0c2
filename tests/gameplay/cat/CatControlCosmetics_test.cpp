// The level cat wears what the wardrobe stored: one hat, glasses, wear and skin by number, entry 0
// when nothing is stored or the number has no model.
#include "gameplay/cat/CatControl.h"

#include "tests/gameplay/cat/CatLevel.h"

#include <gtest/gtest.h>

#include <map>

namespace vm {
namespace {

using test::CatLevel;

// Prepares a cat with three hats, glasses, wears and skins but leaves Begin() to the test, so
// numbers can still be stored after construction and before the level starts.
struct Dressed {
    CatLevel level{"Level5"};
    std::vector<GameObject*> hats, glasses, wears;
    MeshRenderer* body = nullptr;

    Dressed() {
        CatControl& cat = *level.cat;
        // Each object goes into two lists in the same order: the cat's own and the fixture's. An
        // index found in one therefore means the same model in the other.
        auto make = [&](const char* kind, std::vector<GameObject*>& out, std::vector<Ref<GameObject>>& list) {
            for (int i = 0; i < 3; ++i) {
                out.push_back(
                    &level.engine->CreateObject(kind + std::to_string(i), &level.model->transform()));
                list.push_back(out.back());
            }
        };
        make("Hat", hats, cat.hats);
        make("Glasses", glasses, cat.glasss);
        make("Wear", wears, cat.wears);
        body = level.model->AddComponent<MeshRenderer>();
        cat.skinnedMesh = body;
        cat.skins = {Material{"Materials/Cat0"}, Material{"Materials/Cat1"}, Material{"Materials/Cat2"}};
    }
    // Finds the index of the one active object, or -1 when there is none. With entries 0 and 2
    // active, shown goes from 0 to -2 and can't return to a valid index, because later active
    // entries meet a value other than -1.
    static int Shown(const std::vector<GameObject*>& list) {
        int shown = -1;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i]->activeSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;  // -2: several
        return shown;
    }
};

TEST(CatControl, WearsTheStoredChoicesAndEntryZeroWithoutOne) {
    struct Case {
        const char* what;
        std::map<std::string, int> stored;
        int hat, glasses, wear;
        const char* skin;
    };
    const Case cases[] = {
        {"nothing stored", {}, 0, 0, 0, "Materials/Cat0"},
        {"each kind its own",
         {{"VelmoraCurrentHatNum", 2},
          {"VelmoraCurrentGlassesNum", 1},
          {"VelmoraCurrentWearNum", 2},
          {"VelmoraCurrentSkinNum", 1}},
         2,
         1,
         2,
         "Materials/Cat1"},
        {"numbers without a model",
         {{"VelmoraCurrentHatNum", 7}, {"VelmoraCurrentSkinNum", -1}},
         0,
         0,
         0,
         "Materials/Cat0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dressed d;
        // The numbers go in before Begin(), since the checks follow it directly with no further
        // frame in which the cat could change.
        for (const auto& [key, value] : c.stored) d.level.engine->store().SetInt(key, value);
        for (GameObject* g : d.glasses) g->SetActive(true);  // everything on before: all but one goes
        d.level.Begin();
        EXPECT_EQ(Dressed::Shown(d.hats), c.hat);
        EXPECT_EQ(Dressed::Shown(d.glasses), c.glasses);
        EXPECT_EQ(Dressed::Shown(d.wears), c.wear);
        EXPECT_EQ(d.body->material.name, c.skin);
    }
}

TEST(CatControl, LogsTheNumbersItWears) {
    Dressed d;
    d.level.engine->store().SetInt("VelmoraCurrentHatNum", 7);
    d.level.engine->store().SetInt("VelmoraCurrentGlassesNum", 1);
    d.level.Begin();
    Log& log = d.level.engine->log();
    EXPECT_TRUE(log.Contains("显示饰品"));
    // The log gives the stored 7, not the entry 0 that is shown in its place; the wear number was
    // never stored and is logged as 0.
    EXPECT_TRUE(log.Contains("使用帽子编号:7"));
    EXPECT_TRUE(log.Contains("使用眼睛编号:1"));
    EXPECT_TRUE(log.Contains("使用装饰编号:0"));
    EXPECT_TRUE(log.Contains("no hat model number 7 on this cat; entry 0 is shown"));
}

}  // namespace
}  // namespace vm
