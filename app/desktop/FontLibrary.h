// The UI's font: a CJK-capable font file found on the machine at start, baked into Dear ImGui's
// atlas with the glyphs the game's texts use. Texts that meet a glyph not baked yet ask for it, and
// the atlas is rebuilt between frames, so any text the game makes at run time gets its glyphs.
#pragma once

#include <imgui.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

class Log;

class FontLibrary {
public:
    /// Pixel height glyphs are baked at; texts of other sizes scale it.
    static constexpr float kBakedSize = 40.0f;

    /// Font files that can show Chinese, best first: $VELMORA_FONT, then the usual places of the
    /// WenQuanYi and Noto CJK packages, then any such file under /usr/share/fonts.
    static std::vector<std::filesystem::path> CjkCandidates();
    /// A Latin font to fall back on (DejaVu Sans), or empty.
    static std::filesystem::path LatinFallback();
    /// Code points (beyond ASCII) of every string in the JSON files under `dir`.
    static std::set<ImWchar> CodepointsInContent(const std::filesystem::path& dir);
    /// Every code point of `utf8`; malformed bytes are skipped.
    static std::vector<ImWchar> Decode(std::string_view utf8);

    /// Picks the font file (logging which, or a warning when only a Latin font is found) and
    /// bakes it with the common ranges and `extra`.
    FontLibrary(Log& log, const std::set<ImWchar>& extra);

    /// Bakes the atlas of the current ImGui context; call before the renderer uploads it.
    void Build(ImFontAtlas& atlas);
    ImFont* font() const { return font_; }
    bool hasCjk() const { return cjk_; }
    const std::filesystem::path& file() const { return file_; }

    /// Notes the glyphs of `utf8` the font lacks; the ones not asked for before make a rebuild due.
    void Require(std::string_view utf8);
    /// A text asked for glyphs that are not baked yet.
    bool rebuildDue() const { return rebuildDue_; }

private:
    Log& log_;
    std::filesystem::path file_;
    bool cjk_ = false;
    std::set<ImWchar> wanted_;     // every code point asked for, baked or not in the file
    std::vector<ImWchar> ranges_;  // kept alive for the atlas while it builds
    ImFont* font_ = nullptr;
    bool rebuildDue_ = false;
};

}  // namespace vm
