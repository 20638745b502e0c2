// The level cat puts on what the wardrobe stored, once, before its first frame: a change made
// in the shop shows from the next level on.
#include "gameplay/cat/CatControl.h"

#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"
#include "shell/scenes/CosmeticSelection.h"

namespace vm {

void CatControl::ApplyCosmetics() {
    Log& out = log();
    out.Debug("显示饰品");
    const KeyValueStore& store = engine().store();
    const int hat = cosmetics::Selection(store, SaveCurrentHatName);
    const int glasses = cosmetics::Selection(store, SaveCurrentGlassesName);
    const int wear = cosmetics::Selection(store, SaveCurrentWearName);
    const int skin = cosmetics::Selection(store, SaveCurrentSkinName);

    cosmetics::HideAll(hats);
    cosmetics::HideAll(glasss);
    cosmetics::HideAll(wears);
    cosmetics::ShowEntry(hats, hat, "hat", out);
    cosmetics::ShowEntry(glasss, glasses, "glasses", out);
    cosmetics::ShowEntry(wears, wear, "wear", out);
    out.Debug("使用帽子编号:" + std::to_string(hat));
    out.Debug("使用眼睛编号:" + std::to_string(glasses));
    out.Debug("使用装饰编号:" + std::to_string(wear));
    cosmetics::WearSkin(skinnedMesh.get(), skins, skin, out);
}

}  // namespace vm
