/*
 * Passes ten component types to RegisterTypes in one call, among them typhry and the three
 * lucky-bag openers. The includes supply the full class definitions for the template arguments.
 */
#include "shell/scenes/SceneTypes.h"

#include "platform/core/TypeRegistry.h"
#include "shell/scenes/CatFDScene.h"
#include "shell/scenes/FDScene.h"
#include "shell/scenes/FDYScene.h"
#include "shell/scenes/LoadHomeScene.h"
#include "shell/scenes/LoadPanel.h"
#include "shell/scenes/LoadScene.h"
#include "shell/scenes/MenuScene.h"
#include "shell/scenes/StartPanel.h"
#include "shell/scenes/StartScene.h"
#include "shell/scenes/typhry.h"

namespace vm {

void RegisterSceneTypes() {
    RegisterTypes<StartScene, StartPanel, MenuScene, LoadScene, LoadHomeScene, LoadPanel, typhry, CatFDScene,
                  FDScene, FDYScene>();
}

}  // namespace vm
