/*
 * Fills a Device from the override or locale variables and from sysconf; whatever cannot be
 * determined keeps its default.
 */
#include "platform/core/Device.h"

#include <cstdlib>
#include <unistd.h>

namespace vm {

Device Device::FromEnvironment(const std::optional<std::string>& languageOverride) {
    Device d;
    if (languageOverride && !languageOverride->empty()) {
        d.language = *languageOverride;
    } else {
        for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
            const char* v = std::getenv(var);
            if (!v || !*v) continue;
            std::string tag(v);
            // These locales name no language, so the next variable is tried.
            if (tag == "C" || tag == "POSIX" || tag.rfind("C.", 0) == 0) continue;
            // LANGUAGE may list several, "zh_CN:en"; the first is the preferred one.
            d.language = tag.substr(0, tag.find(':'));
            break;
        }
    }
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf returns -1 when it cannot tell. As an example, 2097152 pages of 4096 bytes give 8192
    // megabytes.
    if (pages > 0 && pageSize > 0)
        d.memoryMegabytes =
            static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / (1024 * 1024);
    return d;
}

}  // namespace vm
