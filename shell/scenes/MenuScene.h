// Controller of the menu scene "MainMenu": opens the main menu, dresses the menu cat in the
// wardrobe's choices and, a second later, tells the native side the menu is up.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/Material.h"

#include <string>
#include <vector>

namespace vm {

class MeshRenderer;

class MenuScene : public Component {
    VM_COMPONENT(MenuScene, Component)
public:
    static void Describe(TypeBuilder<MenuScene>& t);
    /// Operation index the native side knows the menu by.
    static constexpr int kOperateIndex = 1;
    static constexpr float kShowAdDelay = 1.0f;

    // Selection keys of the wardrobe.
    std::string SaveCurrentSkinName = "VelmoraCurrentSkinNum";
    std::string SaveCurrentHatName = "VelmoraCurrentHatNum";
    std::string SaveCurrentGlassesName = "VelmoraCurrentGlassesNum";
    std::string SaveCurrentWearName = "VelmoraCurrentWearNum";

    // The menu cat's models, entry n for the wardrobe's item n.
    std::vector<Material> skins;
    std::vector<Ref<GameObject>> hats;
    std::vector<Ref<GameObject>> glasss;
    std::vector<Ref<GameObject>> wears;
    Ref<MeshRenderer> skinMesh;  ///< the body that wears the skin material

    /// Sends "onReqOperate" with kOperateIndex.
    void ShowAd();

    // Each shows the stored choice of its kind; the wardrobe calls them after a change.
    void ShowSkin();
    void ShowHat();
    void ShowGlasss();
    void ShowWear();
    /// Skin, hat, glasses and wear, in this order.
    void InitCatData();

protected:
    void Start() override;
};

}  // namespace vm
