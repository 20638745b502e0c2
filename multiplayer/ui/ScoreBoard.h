// The room's scores on screen: every player with "Kills" (and "Deaths" in the combat map), best
// first, the local player marked. Draws in the GUI pass.
#pragma once

#include "platform/core/Component.h"
#include "platform/gui/GuiStyle.h"
#include "platform/net/RoomService.h"

#include <string>
#include <vector>

namespace vm {

class ScoreBoard : public Component {
    VM_COMPONENT(ScoreBoard, Component)
public:
    static void Describe(TypeBuilder<ScoreBoard>& t);

    GuiSkin guiSKin = GuiSkin::Default();
    bool showDeaths = false;
    std::string title = "SCORES";
    float top = 10;  ///< pixels from the top of the screen (below the HUD's buttons where there are some)

    struct Row {
        std::string name;
        int kills = 0;
        int deaths = 0;
        std::string team;
        bool local = false;
    };
    /// The players as the board lists them: most kills first, then fewest deaths, then by name.
    static std::vector<Row> Rows(const std::vector<net::Player>& players);
    /// An integer property read as the board shows it (0 when absent or not a whole number).
    static int Counter(const net::Player& p, const std::string& key);

protected:
    void OnGUI() override;
};

}  // namespace vm
