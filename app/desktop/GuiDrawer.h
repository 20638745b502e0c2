// Paints the immediate-mode GUI's commands of the latest GUI pass with Dear ImGui's draw lists, on
// top of the retained UI: backgrounds, frames, texts with the style's alignment, pictures and
// solid fills, each clipped to its command's clip rectangle.
#pragma once

#include "app/desktop/UiDrawer.h"

#include <imgui.h>

namespace vm {

class Engine;
class FontLibrary;
struct GuiCommand;

class GuiDrawer {
public:
    /// The same texture source and solid-fill texture as the retained UI's drawer.
    GuiDrawer(FontLibrary& fonts, UiDrawer::TextureFor textures, ImTextureID solid = nullptr);

    /// Paints `engine`'s GUI commands into `list`, higher depth first. GUI pixels are ImGui's
    /// (both top-left, y down); the caller scales for high-density screens as for the retained UI.
    void Draw(Engine& engine, ImDrawList& list);

    /// Commands painted by the latest Draw.
    int painted() const { return painted_; }

private:
    void Paint(Engine& engine, ImDrawList& list, const GuiCommand& c);
    void Fill(ImDrawList& list, ImVec2 lo, ImVec2 hi, ImU32 col);
    void Text(ImDrawList& list, const GuiCommand& c, ImVec2 lo, ImVec2 hi, ImU32 col);

    FontLibrary& fonts_;
    UiDrawer::TextureFor textures_;
    ImTextureID solid_;
    int painted_ = 0;
};

}  // namespace vm
