// Short dates through the C++ locale of the user's environment.
#include "rewards/signin/ShortDate.h"

#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

namespace vm {

namespace {

// An environment naming a locale the system lacks makes std::locale("") throw; the classic
// locale is then the device's culture as far as this process can tell.
std::locale DeviceLocale() {
    try {
        return std::locale("");
    } catch (const std::runtime_error&) {
        return std::locale::classic();
    }
}

std::optional<std::chrono::year_month_day> Read(std::string_view text, const std::locale& locale,
                                                const char* format) {
    std::istringstream in{std::string(text)};
    in.imbue(locale);
    std::tm tm{};
    in >> std::get_time(&tm, format);
    if (in.fail()) return std::nullopt;
    // Trailing words (a time of day, junk) mean the text was something else.
    in >> std::ws;
    if (!in.eof()) return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year{tm.tm_year + 1900},
                                           std::chrono::month{static_cast<unsigned>(tm.tm_mon + 1)},
                                           std::chrono::day{static_cast<unsigned>(tm.tm_mday)}};
    if (!date.ok()) return std::nullopt;
    return date;
}

}  // namespace

std::string ShortDateText(std::chrono::year_month_day date) {
    std::tm tm{};
    tm.tm_year = static_cast<int>(date.year()) - 1900;
    tm.tm_mon = static_cast<int>(static_cast<unsigned>(date.month())) - 1;
    tm.tm_mday = static_cast<int>(static_cast<unsigned>(date.day()));
    std::ostringstream out;
    out.imbue(DeviceLocale());
    out << std::put_time(&tm, "%x");
    return out.str();
}

std::optional<std::chrono::year_month_day> ParseShortDate(std::string_view text) {
    if (auto date = Read(text, DeviceLocale(), "%x")) return date;
    return Read(text, std::locale::classic(), "%Y-%m-%d");
}

}  // namespace vm
