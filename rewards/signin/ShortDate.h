// The date text of the sign-in calendar: the device's short date form (its culture's, as the
// player's system settings give it), read back in that form or as an ISO date.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace vm {

std::string ShortDateText(std::chrono::year_month_day date);

/// nullopt when `text` is in neither form or names no real day.
std::optional<std::chrono::year_month_day> ParseShortDate(std::string_view text);

}  // namespace vm
