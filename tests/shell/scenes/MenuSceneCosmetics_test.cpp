// The menu cat shows the wardrobe's choices from its first frame and changes one kind at a time.
#include "shell/scenes/MenuScene.h"

#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <tuple>

namespace vm {
namespace {

// Wires a menu controller by hand to three hats, three glasses, three wears and two skins in a
// bare engine, with no scene loaded. A test writes choices into the store, runs one frame so that
// the controller applies them, and reads the result from which objects are active. A later store
// write is followed by a direct call on the controller, with no further frame.
struct MenuCat {
    Engine engine;
    MenuScene* menu = nullptr;
    MeshRenderer* body = nullptr;
    std::vector<GameObject*> hats, glasses, wears;

    MenuCat() {
        GameObject& cat = engine.CreateObject("MenuCat");
        body = cat.AddComponent<MeshRenderer>();
        GameObject& controller = engine.CreateObject("MenuScene");
        menu = controller.AddComponent<MenuScene>();
        menu->skinMesh = body;
        menu->skins = {Material{"Materials/Cat0"}, Material{"Materials/Cat1"}};
        for (auto [kind, out, list] :
             {std::tuple{"Hat", &hats, &menu->hats}, std::tuple{"Glasses", &glasses, &menu->glasss},
              std::tuple{"Wear", &wears, &menu->wears}})
            for (int i = 0; i < 3; ++i) {
                // The same pointer goes into the test's list and the controller's, so an index
                // from Shown is the entry number kept in the store.
                out->push_back(&engine.CreateObject(kind + std::to_string(i), &cat.transform()));
                list->push_back(out->back());
            }
    }
    // Index of the single active entry, -1 if none is active and -2 if several are: with entries 0
    // and 2 active, shown goes from -1 to 0 and then to -2, where it stays.
    static int Shown(const std::vector<GameObject*>& list) {
        int shown = -1;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i]->activeSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;
        return shown;
    }
};

TEST(MenuScene, DressesTheMenuCatBeforeItsFirstFrame) {
    MenuCat m;
    m.engine.store().SetInt("VelmoraCurrentGlassesNum", 2);
    m.engine.store().SetInt("VelmoraCurrentSkinNum", 1);
    m.engine.RunFrames(1);
    EXPECT_EQ(MenuCat::Shown(m.hats), 0) << "no key: entry 0";
    EXPECT_EQ(MenuCat::Shown(m.glasses), 2);
    EXPECT_EQ(MenuCat::Shown(m.wears), 0);
    EXPECT_EQ(m.body->material.name, "Materials/Cat1");
}

TEST(MenuScene, ANewHatChangesOnlyTheHat) {
    MenuCat m;
    m.engine.store().SetInt("VelmoraCurrentWearNum", 1);
    m.engine.RunFrames(1);
    m.engine.store().SetInt("VelmoraCurrentHatNum", 1);
    m.engine.store().SetInt("VelmoraCurrentWearNum", 2);  // not yet shown: only ShowWear reads it
    m.menu->ShowHat();
    EXPECT_EQ(MenuCat::Shown(m.hats), 1);
    EXPECT_EQ(MenuCat::Shown(m.wears), 1);
    EXPECT_EQ(MenuCat::Shown(m.glasses), 0);
    // InitCatData reads the stored choices again, so the wear 2 written before ShowHat appears
    // now.
    m.menu->InitCatData();
    EXPECT_EQ(MenuCat::Shown(m.wears), 2);
}

}  // namespace
}  // namespace vm
