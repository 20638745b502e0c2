// Channel and Platform names, the ChannelObj constructor and the "callChannel" answer parser.
#include "bridge/ChannelObj.h"

#include "platform/core/Fail.h"

#include <nlohmann/json.hpp>

#include <array>
#include <climits>
#include <cstdint>
#include <utility>

namespace vm {

namespace {

using Json = nlohmann::json;

// Indexed by enumeration value; both enumerations are dense from 0.
constexpr std::array<const char*, 27> kChannelNames = {
    "Null",       "vivo",        "huawei",     "huawei_o",     "huawei_blank", "test",
    "xiaomi",  // 0
    "oppo",       "honor",       "honor_o",    "douyin",       "douyin_rpk",   "vivo_rpk",
    "vivo_o_rpk",                                                                               // 7
    "oppo_rpk",   "oppo_o_rpk",  "xiaomi_rpk", "xiaomi_o_rpk", "huawei_rpk",   "huawei_o_rpk",  // 14
    "honor_rpk",  "honor_o_rpk", "google",     "g233",         "wx",           "ohmo",
    "other",  // 20
};
// The declared size has to equal the number of entries. With fewer entries the rest of the array
// would be null pointers, and FromName would compare against one of them.
constexpr std::array<const char*, 8> kPlatformNames = {
    "Android", "Ios", "WebGL", "Ohmo", "Rpk", "Ohter", "Pc", "Null",
};

// Linear search with an exact, case-sensitive comparison. The matching index becomes the
// enumeration value, so "Ios" at index 1 yields the Platform whose value is 1. An unknown name
// gives nullopt, which leaves the choice of a fallback to the caller.
template <class Enum, std::size_t N>
std::optional<Enum> FromName(const std::array<const char*, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (name == names[i]) return static_cast<Enum>(i);
    }
    return std::nullopt;
}

// Gives "" instead of null for a value outside the table, so the result can always be appended to
// a std::string. The sign is checked before the cast to size_t.
template <class Enum, std::size_t N>
const char* NameOf(const std::array<const char*, N>& names, Enum value) {
    const auto index = static_cast<int>(value);
    return index >= 0 && static_cast<std::size_t>(index) < N ? names[static_cast<std::size_t>(index)] : "";
}

// Reads the keys of one answer. Every reader returns the value to store: the key's value when it is
// usable, else the default (logged when the key was present but unusable).
class AnswerReader {
public:
    AnswerReader(const Json& object, Log& log) : object_(object), log_(log) {}

    std::string String(const char* key) {
        const Json* v = Find(key);
        if (!v) return {};
        VM_FAIL_IF(log_, !v->is_string(), std::string{}, WrongType(key, *v, "a string", "\"\""));
        return v->get<std::string>();
    }

    bool Bool(const char* key) {
        const Json* v = Find(key);
        if (!v) return false;
        VM_FAIL_IF(log_, !v->is_boolean(), false, WrongType(key, *v, "a boolean", "false"));
        return v->get<bool>();
    }

    // Accepts only numbers stored as integers: 5.0 is a floating-point value in JSON and is
    // reported as the wrong type.
    int Int(const char* key) {
        const Json* v = Find(key);
        if (!v) return 0;
        VM_FAIL_IF(log_, !v->is_number_integer(), 0, WrongType(key, *v, "an integer", "0"));
        // The parser stores non-negative integers as unsigned, so each kind is compared in its own
        // type. Read as int64, 18446744073709551615 would turn into -1 and pass the check; here it
        // exceeds INT_MAX and gives 0, as does 3000000000.
        const bool inRange = v->is_number_unsigned()
                                 ? v->get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)
                                 : v->get<std::int64_t>() >= INT_MIN && v->get<std::int64_t>() <= INT_MAX;
        VM_FAIL_IF(log_, !inRange, 0,
                   std::string("channel answer: \"") + key + "\" " + v->dump() + " is out of range, using 0");
        return static_cast<int>(v->get<std::int64_t>());
    }

    // Both a value that is not a string and a string missing from the table end in the fallback,
    // but with different log messages. The match is case-sensitive, so "Vivo" is not "vivo".
    template <class Enum, std::size_t N>
    Enum Name(const char* key, const std::array<const char*, N>& names, Enum fallback) {
        const Json* v = Find(key);
        if (!v) return fallback;
        const char* fallbackName = NameOf(names, fallback);
        VM_FAIL_IF(log_, !v->is_string(), fallback, WrongType(key, *v, "a name", fallbackName));
        const auto& text = v->get_ref<const std::string&>();
        const auto value = FromName<Enum>(names, text);
        VM_FAIL_IF(log_, !value, fallback,
                   std::string("channel answer: \"") + key + "\" '" + text + "' names no value, using " +
                       fallbackName);
        return *value;
    }

    // "_"-separated switches; every part keeps its position, an unreadable one reads false.
    std::vector<bool> Switches(const char* key) {
        const Json* v = Find(key);
        if (!v) return {};
        VM_FAIL_IF(log_, !v->is_string(), std::vector<bool>{},
                   WrongType(key, *v, "a string", "an empty list"));
        const std::string_view text = v->get_ref<const std::string&>();
        std::vector<bool> result;
        std::size_t start = 0;
        // The part is stored before the end is tested, so the last one is kept even when empty.
        // "true_false_" gives true, false, false, and an empty string gives a single false,
        // whereas a missing key gives an empty list. Empty parts are logged as unreadable.
        while (true) {
            const std::size_t end = text.find('_', start);
            result.push_back(BoolText(text.substr(start, end == std::string_view::npos ? end : end - start)));
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
        return result;
    }

private:
    // Null means the key is absent, which the readers accept without logging. An explicit JSON
    // null is present, so it comes back as a pointer and is then reported as the wrong type. The
    // pointer refers into object_ and is not a copy.
    const Json* Find(const char* key) const {
        const auto it = object_.find(key);
        return it == object_.end() ? nullptr : &*it;
    }

    static std::string WrongType(const char* key, const Json& v, const char* expected,
                                 const char* fallbackText) {
        return std::string("channel answer: \"") + key + "\" is " + v.type_name() + ", expected " + expected +
               ", using " + fallbackText;
    }

    // The usual boolean text rule: "true" or "false" in any letter case, nothing else.
    bool BoolText(std::string_view part) {
        // Folds only A to Z, independent of the locale, so the word passed in must be lower case.
        // The length check comes first and keeps word[i] in bounds.
        auto equalsLower = [part](std::string_view word) {
            if (part.size() != word.size()) return false;
            for (std::size_t i = 0; i < part.size(); ++i) {
                const char ch = part[i];
                const char c = ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
                if (c != word[i]) return false;
            }
            return true;
        };
        if (equalsLower("true")) return true;
        if (!equalsLower("false")) log_.Error("无法将字符串 '" + std::string(part) + "' 转换为布尔值");
        return false;
    }

    // Both are references, so the parsed answer and the log must outlive the reader.
    const Json& object_;
    Log& log_;
};

}  // namespace

std::optional<Channel> ChannelFromName(std::string_view name) {
    return FromName<Channel>(kChannelNames, name);
}
std::optional<Platform> PlatformFromName(std::string_view name) {
    return FromName<Platform>(kPlatformNames, name);
}
const char* ChannelName(Channel channel) { return NameOf(kChannelNames, channel); }
const char* PlatformName(Platform platform) { return NameOf(kPlatformNames, platform); }

// Seven bool parameters stand in a row, so swapped arguments still compile. Here showLogout comes
// before showExit, while ParseChannelAnswer reads them the other way round.
ChannelObj::ChannelObj(Channel initChannel_, Platform platform_, std::string mail_, bool moreGames_,
                       bool ysclBtn_, bool showMail_, bool showAdIcon_, bool showLogout_, bool showExit_,
                       bool showSideCard_, int safeSize_, std::vector<bool> entranceArr_,
                       std::string SCIauthor_, std::string SCInumber_, int AGE_)
    : initChannel(initChannel_),
      mail(std::move(mail_)),
      moreGames(moreGames_),
      ysclBtn(ysclBtn_),
      showMail(showMail_),
      showAdIcon(showAdIcon_),
      showLogout(showLogout_),
      showExit(showExit_),
      showSideCard(showSideCard_),
      platform(platform_),
      entranceArr(std::move(entranceArr_)),
      SCIauthor(std::move(SCIauthor_)),
      SCInumber(std::move(SCInumber_)),
      AGE(AGE_),
      safeSize(safeSize_) {}

// Returns false only when the text is not a JSON object. Empty text counts as success and leaves
// the fields as they were, and an unusable value under a key costs only that key its value, not
// the whole answer.
bool ParseChannelAnswer(const std::string& info, ChannelObj& fields, Log& log) {
    if (info.empty()) {
        log.Debug("使用默认参数");
        return true;
    }
    const Json answer = Json::parse(info, nullptr, /*allow_exceptions=*/false);
    VM_FAIL_IF(log, answer.is_discarded(), false,
               "channel answer: not valid JSON (" + std::to_string(info.size()) +
                   " bytes), dropped; the channel fields are unchanged");
    // Valid JSON such as [1] has no keys to find, so without this check every reader would return
    // its default and the current fields would be overwritten.
    VM_FAIL_IF(log, !answer.is_object(), false,
               std::string("channel answer: JSON ") + answer.type_name() +
                   " instead of an object, dropped; the channel fields are unchanged");

    // A missing key means its default, never the previous answer's value, so the record is built
    // afresh. Keys are read in the publisher's order, which is also the order of the log lines.
    AnswerReader read(answer, log);
    ChannelObj parsed;
    parsed.initChannel = read.Name("channelName", kChannelNames, Channel::Null);
    parsed.mail = read.String("mail");
    parsed.moreGames = read.Bool("moreGames");
    parsed.ysclBtn = read.Bool("ysclBtn");
    parsed.showMail = read.Bool("showMail");
    parsed.showAdIcon = read.Bool("showAdIcon");
    parsed.showExit = read.Bool("showExit");
    parsed.showLogout = read.Bool("showLogout");
    parsed.platform = read.Name("platform", kPlatformNames, Platform::Null);
    parsed.showSideCard = read.Bool("showSideCard");
    parsed.safeSize = read.Int("safeSize");
    parsed.entranceArr = read.Switches("entrance");
    parsed.SCIauthor = read.String("SCIauthor");
    parsed.SCInumber = read.String("SCInumber");
    parsed.AGE = read.Int("AGE");
    // The caller's record is replaced only after every key has been read, so it never holds a mix
    // of old and new values.
    fields = std::move(parsed);
    return true;
}

}  // namespace vm
