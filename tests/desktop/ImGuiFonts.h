// An ImGui context with the game's font baked, without a window: draw lists are plain data that
// the drawer tests read.
#pragma once

#include "app/desktop/FontLibrary.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <memory>
#include <set>

namespace vm::test {

class ImGuiFonts : public ::testing::Test {
protected:
    ImGuiFonts() {
        ImGui::CreateContext();
        fonts = std::make_unique<FontLibrary>(log, std::set<ImWchar>{});
        fonts->Build(*ImGui::GetIO().Fonts);
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        ImGui::GetIO().DisplaySize = ImVec2(1000, 500);
    }
    ~ImGuiFonts() override { ImGui::DestroyContext(); }

    Log log;
    std::unique_ptr<FontLibrary> fonts;
};

}  // namespace vm::test
