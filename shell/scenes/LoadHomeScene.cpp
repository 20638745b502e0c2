/*
 * Start hands the whole job to LoadScene::ShowLoading, with an action that loads MainMenu once the
 * bar is full.
 */
#include "shell/scenes/LoadHomeScene.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"
#include "shell/scenes/LoadScene.h"

namespace vm {

void LoadHomeScene::Describe(TypeBuilder<LoadHomeScene>&) {}

void LoadHomeScene::Start() {
    LoadScene::ShowLoading(engine(), [&game = engine()] { game.LoadScene("MainMenu"); });
}

}  // namespace vm
