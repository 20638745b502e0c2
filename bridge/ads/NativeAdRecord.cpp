/*
 * Turns the JSON text of a native ad into typed records and back into JSON for the log.
 * ParseNativeAdRecord rejects only text that is not a JSON object; from there on a Reader walks
 * each object, and a bad value costs just that value, never the whole record. Problems are
 * collected as notes carrying the path of the key, which the caller may ask for or leave out.
 * CreativeOf separately maps the numeric creative type to the picture layout to draw.
 */
#include "bridge/ads/NativeAdRecord.h"

#include "platform/content/ReadFile.h"

#include <fmt/format.h>

#include <limits>

namespace vm {

namespace {

using nlohmann::json;

// A record is small: a few ads with a few URLs each. More is cut, not kept.
constexpr std::size_t kMaxAds = 16;
// Holds for each list of an ad separately: images, videos and ratios may have 16 entries each.
constexpr std::size_t kMaxUrls = 16;
// Counted in bytes, not characters.
constexpr std::size_t kMaxText = 4096;
// Larger than any screen in pixels; sizes and offsets beyond are clamped.
constexpr int kMaxPixels = 10000;

// Reads the keys of one JSON object into fields that already hold their defaults. It only refers
// to the object, so the parsed document must outlive it. `where` is the path put before each key
// in a note: "adList[2]." and "title" give "adList[2].title".
struct Reader {
    const json& object;
    std::string where;
    std::vector<std::string>* notes;

    void Note(const std::string& key, const std::string& what) const {
        if (notes) notes->push_back(fmt::format("{}{}: {}", where, key, what));
    }
    // An explicit null counts as a missing key: both keep the default and leave no note.
    const json* Find(const char* key) const {
        auto it = object.find(key);
        if (it == object.end() || it->is_null()) return nullptr;
        return &*it;
    }
    void Text(const char* key, std::string& out) const {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_string()) return Note(key, "not a text, left empty");
        out = v->get<std::string>();
        if (out.size() > kMaxText) {
            // The cut may fall inside a UTF-8 character, so the result need not be valid UTF-8;
            // the JSON writers below replace broken bytes when dumping.
            out.resize(kMaxText);
            Note(key, "longer than 4096 bytes, cut");
        }
    }
    void Bool(const char* key, bool& out) const {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_boolean()) return Note(key, "not a boolean, taken as false");
        out = v->get<bool>();
    }
    // A value of the wrong type leaves `out` at its default, while a whole number outside the
    // range is moved to the nearer limit. A number written with a fraction, such as 200.0, counts
    // as the wrong type.
    void Int(const char* key, int& out, int lowest = std::numeric_limits<int>::min(),
             int highest = std::numeric_limits<int>::max()) const {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_number_integer()) return Note(key, "not a whole number, taken as " + std::to_string(out));
        // The parser stores whole numbers as signed or unsigned 64-bit values. Each is read in its
        // own form and compared in a wider type, so a huge unsigned value cannot wrap into a
        // negative one before the range check.
        const auto n = v->is_number_unsigned() ? static_cast<long double>(v->get<std::uint64_t>())
                                               : static_cast<long double>(v->get<std::int64_t>());
        if (n < lowest || n > highest) {
            // For a width limited to 0 to 10000, -5 becomes 0 and 20000 becomes 10000.
            out = n < lowest ? lowest : highest;
            return Note(key, fmt::format("{} out of range, taken as {}", v->dump(), out));
        }
        out = static_cast<int>(n);
    }
    // Expects `out` to be empty on entry, since the limit is checked against its size.
    void Texts(const char* key, std::vector<std::string>& out) const {
        const json* v = Find(key);
        if (!v) return;
        if (!v->is_array()) return Note(key, "not a list, left empty");
        for (const json& e : *v) {
            if (out.size() == kMaxUrls) {
                Note(key, "more than 16 entries, the rest dropped");
                break;
            }
            // An entry of the wrong type keeps its place (empty), so positions stay meaningful.
            if (!e.is_string()) Note(key, "an entry is not a text, left empty");
            // A long entry is shortened to the same limit as in Text, but without a note.
            out.push_back(e.is_string() ? e.get<std::string>().substr(0, kMaxText) : std::string());
        }
    }
    // Steps into a nested object and extends the path, so "config" under the root reports its keys
    // as "config.isTest" and so on. With nullopt the caller skips the whole block and its fields
    // keep their defaults.
    std::optional<Reader> Object(const char* key) const {
        const json* v = Find(key);
        if (!v) return std::nullopt;
        if (!v->is_object()) {
            Note(key, "not an object, defaults used");
            return std::nullopt;
        }
        return Reader{*v, where + key + ".", notes};
    }
};

// The fields are independent: a bad title, say, still leaves the pictures usable.
TVKNaviteAdItem ReadItem(const Reader& r) {
    TVKNaviteAdItem item;
    r.Text("adId", item.adId);
    r.Text("title", item.title);
    r.Text("desc", item.desc);
    r.Text("source", item.source);
    r.Text("icon", item.icon);
    r.Texts("imgUrlList", item.imgUrlList);
    r.Texts("videoUrlList", item.videoUrlList);
    r.Texts("videoRatio", item.videoRatio);
    r.Text("logoUrl", item.logoUrl);
    r.Text("clickBtnTxt", item.clickBtnTxt);
    r.Int("creativeType", item.creativeType);
    r.Int("interactionType", item.interactionType);
    return item;
}

}  // namespace

// Codes 102 to 104 and 106 to 109 draw the same as the code 100 lower: 107 is a small picture just
// like 7. Codes not listed, 5 and 105 among them, give None.
NativeCreative CreativeOf(int creativeType) {
    switch (creativeType) {
        case 2:
        case 3:
        case 4:
        case 102:
        case 103:
        case 104:
            return NativeCreative::BigPicture;
        case 6:
        case 9:
        case 106:
        case 109:
            return NativeCreative::VideoCover;
        case 7:
        case 107:
            return NativeCreative::SmallPicture;
        case 8:
        case 108:
            return NativeCreative::ThreePictures;
        default:
            return NativeCreative::None;
    }
}

// `error` is written only when nullopt is returned, and `notes` is only appended to, so entries
// the caller already has there stay.
std::optional<TVKNaviteAdData> ParseNativeAdRecord(std::string_view text, std::string* error,
                                                   std::vector<std::string>* notes) {
    std::string why;
    const auto parsed = ParseJson(text, &why);
    if (!parsed) {
        if (error) *error = why;
        return std::nullopt;
    }
    if (!parsed->is_object()) {
        if (error) *error = "not a JSON object";
        return std::nullopt;
    }
    const Reader root{*parsed, "", notes};
    TVKNaviteAdData record;
    root.Int("code", record.code);
    // A missing list is not an error: the record then has no ads, and nothing is noted.
    if (const json* list = root.Find("adList")) {
        if (!list->is_array()) {
            root.Note("adList", "not a list, no ads");
        } else {
            for (std::size_t i = 0; i < list->size(); ++i) {
                // The limit counts the ads kept, so entries left out below do not use up a place.
                if (record.adList.size() == kMaxAds) {
                    root.Note("adList", "more than 16 ads, the rest dropped");
                    break;
                }
                const json& e = (*list)[i];
                // Skipping shifts the ads that follow: if entry 0 is a number, the object at entry
                // 1 becomes the first ad, though notes about it still say adList[1].
                if (!e.is_object()) {
                    root.Note(fmt::format("adList[{}]", i), "not an object, left out");
                    continue;
                }
                record.adList.push_back(ReadItem(Reader{e, fmt::format("adList[{}].", i), notes}));
            }
        }
    }
    if (auto c = root.Object("config")) {
        c->Bool("closeBgBtn", record.config.closeBgBtn);
        c->Bool("isTest", record.config.isTest);
        c->Bool("isTextBtn", record.config.isTextBtn);
        // Sizes stop at zero, while the offsets below may be negative, as a position can lie on
        // either side of its anchor.
        c->Int("closeBtnWidth", record.config.closeBtnWidth, 0, kMaxPixels);
        c->Int("closeBtnHeight", record.config.closeBtnHeight, 0, kMaxPixels);
        c->Int("closePosX", record.config.closePosX, -kMaxPixels, kMaxPixels);
        c->Int("closePosY", record.config.closePosY, -kMaxPixels, kMaxPixels);
    }
    if (auto i = root.Object("icon")) {
        // The type is taken in the full int range; only the two offsets of the icon have pixel
        // limits.
        i->Int("type", record.icon.type);
        i->Text("horizontal", record.icon.horizontal);
        i->Text("vertical", record.icon.vertical);
        i->Int("horizontal_num", record.icon.horizontal_num, -kMaxPixels, kMaxPixels);
        i->Int("vertical_num", record.icon.vertical_num, -kMaxPixels, kMaxPixels);
    }
    return record;
}

// An indent of -1 keeps the JSON on a single line, which suits one log entry.
std::string NativeAdConfigJson(const TVKADConfig& c) {
    return json{{"closeBgBtn", c.closeBgBtn},
                {"isTest", c.isTest},
                {"isTextBtn", c.isTextBtn},
                {"closeBtnWidth", c.closeBtnWidth},
                {"closeBtnHeight", c.closeBtnHeight},
                {"closePosX", c.closePosX},
                {"closePosY", c.closePosY}}
        .dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string NativeAdRecordJson(const TVKNaviteAdData& r) {
    json ads = json::array();
    for (const TVKNaviteAdItem& a : r.adList)
        ads.push_back({{"adId", a.adId},
                       {"title", a.title},
                       {"desc", a.desc},
                       {"source", a.source},
                       {"icon", a.icon},
                       {"imgUrlList", a.imgUrlList},
                       {"videoUrlList", a.videoUrlList},
                       {"videoRatio", a.videoRatio},
                       {"logoUrl", a.logoUrl},
                       {"clickBtnTxt", a.clickBtnTxt},
                       {"creativeType", a.creativeType},
                       {"interactionType", a.interactionType}});
    // The config text is parsed back so that it nests as an object instead of an escaped string,
    // and its field list stays in one function.
    const json out{{"adList", ads},
                   {"code", r.code},
                   {"config", json::parse(NativeAdConfigJson(r.config))},
                   {"icon",
                    {{"type", r.icon.type},
                     {"horizontal", r.icon.horizontal},
                     {"vertical", r.icon.vertical},
                     {"horizontal_num", r.icon.horizontal_num},
                     {"vertical_num", r.icon.vertical_num}}}};
    // Texts from outside may hold broken UTF-8: replaced in the log rather than thrown on.
    return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace vm
