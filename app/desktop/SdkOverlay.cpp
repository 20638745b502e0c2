// ImGui drawing of the SDK stand-in's overlays.
#include "app/desktop/SdkOverlay.h"

#include "app/desktop/DesktopNativeHost.h"
#include "app/desktop/FontLibrary.h"

#include <fmt/format.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace vm {

namespace {

constexpr ImGuiWindowFlags kFullWindow = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                         ImGuiWindowFlags_NoSavedSettings |
                                         ImGuiWindowFlags_NoFocusOnAppearing;

void CentredText(const char* text, float scale) {
    ImGui::SetWindowFontScale(scale);
    const float w = ImGui::CalcTextSize(text).x;
    ImGui::SetCursorPosX(std::max(0.0f, (ImGui::GetWindowWidth() - w) * 0.5f));
    ImGui::TextUnformatted(text);
    ImGui::SetWindowFontScale(1.0f);
}

void Video(DesktopNativeHost& host) {
    const auto& video = *host.video();
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(size);
    ImGui::SetNextWindowBgAlpha(0.94f);
    ImGui::Begin("##rewarded-video", nullptr, kFullWindow);
    ImGui::SetCursorPosY(size.y * 0.30f);
    CentredText("Rewarded video", 2.4f);
    ImGui::Spacing();
    CentredText(fmt::format("for \"{}\"", video.purpose).c_str(), 1.2f);
    ImGui::Spacing();
    const int seconds = static_cast<int>(std::ceil(std::max(video.remaining, 0.0f)));
    CentredText(fmt::format("reward in {} s", seconds).c_str(), 1.6f);
    ImGui::Spacing();
    const float barW = size.x * 0.5f;
    ImGui::SetCursorPosX((size.x - barW) * 0.5f);
    ImGui::ProgressBar(video.length > 0 ? 1.0f - video.remaining / video.length : 1.0f, ImVec2(barW, 0), "");
    ImGui::SetCursorPos(ImVec2(size.x - 150, 20));
    if (ImGui::Button("Close  X", ImVec2(130, 0))) host.CloseVideo();
    ImGui::End();
}

void Privacy(DesktopNativeHost& host, FontLibrary& fonts) {
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    fonts.Require(host.privacyText());
    ImGui::SetNextWindowPos(ImVec2(size.x * 0.15f, size.y * 0.12f));
    ImGui::SetNextWindowSize(ImVec2(size.x * 0.7f, size.y * 0.76f));
    ImGui::Begin("Privacy policy", nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                     ImGuiWindowFlags_NoSavedSettings);
    ImGui::BeginChild("##text", ImVec2(0, -ImGui::GetFrameHeightWithSpacing() * 1.5f));
    ImGui::TextWrapped("%s", host.privacyText().c_str());
    ImGui::EndChild();
    if (ImGui::Button("Close", ImVec2(120, 0))) host.ClosePrivacy();
    ImGui::End();
}

void Notices(DesktopNativeHost& host, FontLibrary& fonts) {
    ImDrawList& list = *ImGui::GetForegroundDrawList();
    ImFont* font = fonts.font();
    if (!font) return;
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    // Toasts: centred near the bottom, newest lowest, fading out in their last moments.
    float y = size.y - 90;
    const auto& toasts = host.toasts();
    for (auto it = toasts.rbegin(); it != toasts.rend(); ++it) {
        fonts.Require(it->text);
        const float px = 24, alpha = std::clamp(it->remaining / 0.3f, 0.0f, 1.0f);
        const ImVec2 t = font->CalcTextSizeA(px, size.x * 0.8f, size.x * 0.8f, it->text.c_str());
        const ImVec2 lo((size.x - t.x) * 0.5f - 18, y - t.y - 12), hi((size.x + t.x) * 0.5f + 18, y);
        list.AddRectFilled(lo, hi, IM_COL32(20, 20, 24, static_cast<int>(220 * alpha)), 12.0f);
        list.AddText(font, px, ImVec2(lo.x + 18, lo.y + 6),
                     IM_COL32(255, 255, 255, static_cast<int>(255 * alpha)), it->text.c_str(), nullptr,
                     size.x * 0.8f);
        y = lo.y - 10;
    }
    // Ad strips: small labelled bars stacked at the top right.
    y = 12;
    for (const auto& strip : host.adStrips()) {
        const float px = 18;
        const ImVec2 t = font->CalcTextSizeA(px, FLT_MAX, 0, strip.text.c_str());
        const ImVec2 lo(size.x - t.x - 40, y), hi(size.x - 12, y + t.y + 10);
        list.AddRectFilled(lo, hi, IM_COL32(250, 200, 60, 230), 4.0f);
        list.AddText(font, px, ImVec2(lo.x + 14, lo.y + 5), IM_COL32(40, 30, 10, 255), strip.text.c_str());
        y = hi.y + 6;
    }
}

}  // namespace

void SdkOverlay::Draw(DesktopNativeHost& host, FontLibrary& fonts) {
    if (host.video())
        Video(host);
    else if (host.privacyOpen())
        Privacy(host, fonts);
    Notices(host, fonts);
}

}  // namespace vm
