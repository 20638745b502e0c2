/*
 * Adapts the level controller to a room, where the cat appears some time after the scene starts.
 * Update therefore polls for the local cat, and once it exists fills the inherited catControl and
 * playerObj, points the joystick at it and turns it. OnGUI reads the hunger state from the
 * prenosinfa on that same cat and draws nothing until both are there.
 */
#include "multiplayer/cat/CatMapScene.h"

#include "gameplay/cat/CatControl.h"
#include "gameplay/hud/GamePanel.h"
#include "multiplayer/cat/prenosinfa.h"
#include "multiplayer/net/NetworkRoom.h"
#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "platform/gui/Gui.h"
#include "platform/input/Joystick.h"
#include "platform/physics/CharacterController.h"

#include <cmath>

namespace vm {

void CatMapScene::Describe(TypeBuilder<CatMapScene>& t) { t.field("guiSKin", &CatMapScene::guiSKin); }

void CatMapScene::Start() {
    // GameScene::Start is not called, so its private moveBar stays empty and this class finds its
    // own moveBar_ in Update.
    engine().time().timeScale = 1;
    // The levels' opening task message and ad have no place in a room.
}

CatControl* CatMapScene::LocalCat() const {
    NetworkRoom* room = NetworkRoom::Find(engine());
    if (!room) return nullptr;
    // Remote players' cats are in the same list; only isLocal tells them apart. A local object
    // without a CatControl is passed over and the search goes on.
    for (NetworkedObject* view : room->Objects())
        if (view->isLocal)
            if (auto* cat = view->gameObject().GetComponentInChildren<CatControl>(true)) return cat;
    return nullptr;
}

void CatMapScene::Update() {
    if (!tasksHidden_)
        if (auto* hud = engine().FindObjectOfType<GamePanel>()) {
            // The levels' task list means nothing in a room: the score board stands for it.
            if (Transform* missions = hud->transform().Find("Form/Missions"))
                missions->gameObject().SetActive(false);
            // Set once the HUD exists, even if it has no Missions entry, which ends the per-frame
            // search.
            tasksHidden_ = true;
        }
    CatControl* cat = catControl.get();
    if (!cat) {
        cat = LocalCat();
        if (!cat) return;
        catControl = cat;
        // The object carrying the character controller is the one to turn; the cat's own object
        // stands in when there is none.
        playerObj = cat->controller ? &cat->controller->gameObject() : &cat->gameObject();
    }
    if (!moveBar_)
        if (GameObject* bar = engine().FindWithTag(kMoveBarTag)) moveBar_ = bar->GetComponent<Joystick>();
    Joystick* bar = moveBar_.get();
    if (!bar || !playerObj) return;
    // Compared each frame rather than set once, so a joystick or cat found later is still linked,
    // while the log line appears only on a change.
    if (bar->catControl.get() != cat) {
        log().Debug("CatMapScene: the joystick drives " + cat->gameObject().name);
        bar->catControl = cat;
    }
    // A stick taken before the cat was built (or had started) told nobody it went down.
    if (bar->touching() && !cat->movement)
        if (const OperationInfo* down = cat->Type().FindOperation(Joystick::kTouchDownOperation))
            down->call(*cat, {});
    const float degrees = bar->Horizontal() * speed * CatControl::StepOf(engine().time());
    playerObj->transform().Rotate(glm::vec3(0.0f, degrees, 0.0f));
}

void CatMapScene::OnGUI() {
    // The hunger meter and, during the feeding break, its countdown.
    CatControl* cat = catControl.get();
    const prenosinfa* food = cat ? cat->gameObject().GetComponent<prenosinfa>() : nullptr;
    if (!food) return;
    Gui& gui = Gui::Of(engine());
    gui.SetSkin(guiSKin);
    gui.depth = 1;
    // With jidlo 120 the fill is 120 / 300 = 0.4, a bar 256 × 0.4 = 102.4 wide.
    const float fill = std::clamp(food->jidlo / prenosinfa::kMaxFood, 0.0f, 1.0f);
    gui.Box({20, 20, 260, 30}, "");
    gui.color = food->konec ? glm::vec4(0.9f, 0.25f, 0.2f, 1) : glm::vec4(0.35f, 0.8f, 0.3f, 1);
    gui.Box({22, 22, 256 * fill, 26}, "");
    // Back to white, or the label and the break's boxes would take the bar's tint.
    gui.color = {1, 1, 1, 1};
    gui.Label({28, 24, 250, 24}, "FOOD " + std::to_string(static_cast<int>(std::round(food->jidlo))));
    if (food->zere) {
        // Centred on the screen: at width 1280 the box runs from 380 to 900.
        const auto w = static_cast<float>(engine().screen().width);
        const auto h = static_cast<float>(engine().screen().height);
        gui.Box({w / 2 - 260, h / 2 - 50, 520, 100}, "");
        gui.Label({w / 2 - 250, h / 2 - 40, 500, 40}, food->hungryText());
        gui.Label({w / 2 - 250, h / 2, 500, 40}, food->countdownText());
    }
}

}  // namespace vm
