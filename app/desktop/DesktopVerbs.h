// Driver commands that only a window has: screenshots and checks on what was drawn.
//   screenshot FILE              draw a frame and save it as PNG
//   expect screen varied         the latest screenshot shows a picture, not one flat colour
//   expect drawn PANEL.FIELD[N]  the element's region of the latest screenshot holds something
//                                drawn over its own background (a label's text, an icon)
#pragma once

namespace vm {

class DesktopApp;
class ScriptDriver;

void AddDesktopVerbs(ScriptDriver& d, DesktopApp& app);

}  // namespace vm
