// Stands in for a map scene that a later build brings: it lets the room's traffic run again as a
// map scene would, says on screen that the map is not here yet, shows who is in the room and
// offers the way back to the lobby (leaving the room).
#pragma once

#include "platform/core/Component.h"
#include "platform/gui/GuiStyle.h"

#include <string>

namespace vm {

class MapPlaceholder : public Component {
    VM_COMPONENT(MapPlaceholder, Component)
public:
    static void Describe(TypeBuilder<MapPlaceholder>& t);
    static constexpr const char* kLobbyScene = "Lobby";

    GuiSkin guiSKin = GuiSkin::Default();
    std::string mapTitle;  ///< what the map is called on screen

    /// Leaves the room and loads the lobby (the "BACK TO LOBBY" button).
    void BackToLobby();

protected:
    void Start() override;
    void OnGUI() override;

private:
    bool leaving_ = false;
};

}  // namespace vm
