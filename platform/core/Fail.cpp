#include "platform/core/Fail.h"

namespace vm {

namespace {

/// The source tree's folder as the compiler spells it, found from this file's own name; empty
/// when the build names files relative to it already.
std::string_view SourceRoot() {
    static const std::string_view root = [] {
        constexpr std::string_view self = __FILE__;
        constexpr std::string_view here = "platform/core/Fail.cpp";
        if (self.size() < here.size() || self.substr(self.size() - here.size()) != here)
            return std::string_view{};
        return self.substr(0, self.size() - here.size());
    }();
    return root;
}

}  // namespace

std::string RefusalSite(const char* file, int line) {
    std::string_view f = file ? file : "";
    const std::string_view root = SourceRoot();
    if (!root.empty() && f.substr(0, root.size()) == root) f.remove_prefix(root.size());
    return " (at " + std::string(f) + ":" + std::to_string(line) + ")";
}

void Refuse(Log& log, const char* file, int line, std::string_view what) {
    log.Warning(std::string(what) + RefusalSite(file, line));
}

}  // namespace vm
