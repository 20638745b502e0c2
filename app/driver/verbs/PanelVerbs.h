// Driver vocabulary of the panels: open and close by type, taps on a panel's buttons through the
// UI raycast, the registry's state, the texts of labels and the engine's time scale.
#pragma once

#include <string>

namespace vm {

class Engine;
class GameObject;
class ScriptDriver;

/// open PANEL | close PANEL          UIManager ShowPanel / HidePanel by type name, then one frame
/// tap PANEL.FIELD[N]                taps the centre of the object of a link field (element N of
///                                   a list of links) as a finger would, then one frame; fails
///                                   when the object is inactive, covered or off the screen
/// panels                            prints "panel TYPE open|hidden" for every registered panel
/// expect panel TYPE open|hidden|absent
/// text PANEL.FIELD[N]               prints the text of the Text on the linked object (or below it)
/// expect text PANEL.FIELD[N] TEXT   that text, with line breaks written as \n
/// timescale [VALUE]                 prints the engine's time scale; with VALUE sets it first
void AddPanelVerbs(ScriptDriver& d);

/// What "TYPE.FIELD" or "TYPE.FIELD[N]" names: the object of a link field, or of element N of a
/// list of links, of the registered panel of that type or else the first live component of it;
/// followed by "/Child/Path", the object at that path below it.
struct LinkedObject {
    GameObject* object = nullptr;  ///< null when the link is unset or its object is gone
    std::string error;             ///< not empty: the path names no link
};
LinkedObject FindLinkedObject(Engine& engine, const std::string& path);

}  // namespace vm
