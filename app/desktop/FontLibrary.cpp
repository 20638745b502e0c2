// Finding the font, collecting the glyphs to bake and baking them.
#include "app/desktop/FontLibrary.h"

#include "platform/content/ReadFile.h"
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <system_error>

namespace vm {

namespace fs = std::filesystem;

namespace {

// Always baked: Latin, general and CJK punctuation, full-width forms.
constexpr ImWchar kBaseRanges[][2] = {
    {0x0020, 0x00FF}, {0x2010, 0x2027}, {0x2030, 0x205E}, {0x3000, 0x303F}, {0xFF00, 0xFFEF},
};

// Walks the JSON recursively and collects from string values; object keys are not visited. ASCII
// is skipped because the base ranges already cover its printable part.
void CollectStrings(const nlohmann::json& j, std::set<ImWchar>& out) {
    if (j.is_string()) {
        for (ImWchar c : FontLibrary::Decode(j.get_ref<const std::string&>()))
            if (c >= 0x80) out.insert(c);
    } else if (j.is_structured()) {
        for (const auto& item : j) CollectStrings(item, out);
    }
}

// Matches parts of the file name, with case: "NotoSansCJK-Regular.ttc" passes through "CJK".
bool IsCjkName(const std::string& name) {
    return name.find("wqy") != std::string::npos || name.find("CJK") != std::string::npos ||
           name.find("DroidSansFallback") != std::string::npos;
}

}  // namespace

std::vector<ImWchar> FontLibrary::Decode(std::string_view s) {
    std::vector<ImWchar> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits tell how many bytes follow: 0xE4 is 1110 0100, so two. A stray
        // continuation byte gives -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        // A bad lead byte, or a sequence cut off by the end of the text, costs one byte and yields
        // nothing.
        if (extra < 0 || (extra > 0 && i + static_cast<std::size_t>(extra) >= s.size())) {
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits. For E4 B8 AD the mask is 0x0F, leaving 4; the loop
        // then makes 0x138 and finally 0x4E2D.
        unsigned cp = extra == 0 ? b : b & (0x3Fu >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // After a bad continuation only the lead byte is skipped, so a valid character starting
        // inside the broken sequence is still found.
        i += ok ? static_cast<std::size_t>(extra) + 1 : 1;
        // Dear ImGui as packaged holds 16-bit code points: the rest cannot be shown.
        if (ok && cp <= 0xFFFF) out.push_back(static_cast<ImWchar>(cp));
    }
    return out;
}

std::vector<fs::path> FontLibrary::CjkCandidates() {
    std::vector<fs::path> out;
    // An empty variable counts as unset. Paths are not checked for existence here; the constructor
    // does that.
    if (const char* env = std::getenv("VELMORA_FONT"); env && *env) out.emplace_back(env);
    for (const char* known :
         {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
          "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
          "/usr/share/fonts/opentype/noto/NotoSansCJKsc-Regular.otf",
          "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"})
        out.emplace_back(known);
    // With the error code a missing or unreadable folder ends the walk instead of throwing. Files
    // from the list above may turn up again, which does no harm as the first usable path wins.
    std::error_code ec;
    for (fs::recursive_directory_iterator it("/usr/share/fonts", ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && IsCjkName(it->path().filename().string())) out.push_back(it->path());
    return out;
}

fs::path FontLibrary::LatinFallback() {
    for (const char* known : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                              "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"})
        if (std::error_code ec; fs::is_regular_file(known, ec)) return known;
    // An empty path makes Build use ImGui's built-in font.
    return {};
}

std::set<ImWchar> FontLibrary::CodepointsInContent(const fs::path& dir) {
    std::set<ImWchar> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        // A broken file is reported by the content loader when it is used; its text is skipped here.
        const FileBytes read = ReadFile(it->path());
        if (!read) continue;
        if (const auto j = ParseJson(read.bytes)) CollectStrings(*j, out);
    }
    return out;
}

// Only chooses the file and stores the wanted code points; there is no font until Build is called.
FontLibrary::FontLibrary(Log& log, const std::set<ImWchar>& extra) : log_(log), wanted_(extra) {
    for (const fs::path& p : CjkCandidates()) {
        if (std::error_code ec; fs::is_regular_file(p, ec)) {
            file_ = p;
            cjk_ = true;
            break;
        }
    }
    if (cjk_) {
        log_.Debug("font: " + file_.string());
    } else {
        file_ = LatinFallback();
        log_.Warning(
            "font: no Chinese font found (install fonts-wqy-microhei or fonts-noto-cjk); "
            "Chinese texts show as boxes" +
            (file_.empty() ? std::string(", and the built-in Latin font is used")
                           : ", using " + file_.string()));
    }
}

void FontLibrary::Build(ImFontAtlas& atlas) {
    // ImGui keeps a pointer to the ranges until the atlas is built, so they live in a member and
    // must not change before then.
    ranges_.clear();
    for (const auto& r : kBaseRanges) ranges_.insert(ranges_.end(), {r[0], r[1]});
    // Runs of consecutive code points become one range each.
    for (auto it = wanted_.begin(); it != wanted_.end();) {
        const ImWchar first = *it;
        ImWchar last = first;
        // The set is sorted, so 4E00, 4E01, 4E02, 4E10 become the pairs 4E00-4E02 and 4E10-4E10.
        // Both ends are inclusive.
        for (++it; it != wanted_.end() && *it == last + 1; ++it) last = *it;
        ranges_.insert(ranges_.end(), {first, last});
    }
    // ImGui reads pairs up to a zero, so the list must end with one.
    ranges_.push_back(0);

    // This frees the atlas's earlier fonts, so a pointer taken from font() before a rebuild must
    // be fetched again.
    atlas.Clear();
    ImFontConfig config;
    config.OversampleH = 2;
    config.OversampleV = 1;
    font_ = nullptr;
    if (!file_.empty())
        font_ = atlas.AddFontFromFileTTF(file_.string().c_str(), kBakedSize, &config, ranges_.data());
    // Reached with no file chosen as well as with one that failed to load; only the second is
    // worth a warning.
    if (!font_) {
        if (!file_.empty())
            log_.Warning("font: " + file_.string() + " cannot be read, using the built-in font");
        ImFontConfig builtIn;
        builtIn.SizePixels = kBakedSize;
        font_ = atlas.AddFontDefault(&builtIn);
    }
    atlas.Build();
    rebuildDue_ = false;
}

void FontLibrary::Require(std::string_view utf8) {
    // Before the first Build there is no font to look glyphs up in, and the text is not noted.
    if (!font_) return;
    for (const ImWchar c : Decode(utf8)) {
        if (c < 0x20 || font_->FindGlyphNoFallback(c)) continue;
        // Only a code point not asked for before makes a rebuild due. One that the font file lacks
        // stays missing after baking, and would otherwise force a rebuild each time its text is
        // drawn.
        if (wanted_.insert(c).second) rebuildDue_ = true;
    }
}

}  // namespace vm
