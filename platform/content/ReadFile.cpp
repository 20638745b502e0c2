// Reading outside files whole, and parsing outside JSON with a bounded depth.
#include "platform/content/ReadFile.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace vm {

namespace fs = std::filesystem;

namespace {

FileBytes Refused(FileBytes::Problem problem, const fs::path& file, const std::string& why) {
    FileBytes out;
    out.problem = problem;
    out.why = why;
    out.error = file.string() + ": " + why;
    return out;
}

std::string KindOf(fs::file_type type) {
    switch (type) {
        case fs::file_type::directory:
            return "a directory";
        case fs::file_type::fifo:
            return "a pipe";
        case fs::file_type::socket:
            return "a socket";
        case fs::file_type::block:
        case fs::file_type::character:
            return "a device";
        default:
            return "not a regular file";
    }
}

/// The deepest nesting of arrays and objects in `text`, stopping once past `limit`; strings and
/// comments are skipped so brackets inside them do not count.
int NestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    for (std::size_t i = 0; i < text.size() && deepest <= limit; ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            i = text.find('\n', i);
            if (i == std::string_view::npos) break;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            i = text.find("*/", i + 2);
            if (i == std::string_view::npos) break;
            ++i;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

FileBytes ReadFile(const fs::path& file, std::size_t maxBytes) {
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found || file.empty())
        return Refused(FileBytes::Problem::Missing, file, "no such file");
    if (ec) return Refused(FileBytes::Problem::Unreadable, file, "cannot be read (" + ec.message() + ")");
    if (status.type() != fs::file_type::regular)
        return Refused(FileBytes::Problem::NotAFile, file, "is " + KindOf(status.type()) + ", not a file");
    const std::uintmax_t size = fs::file_size(file, ec);
    if (!ec && size > maxBytes)
        return Refused(
            FileBytes::Problem::TooLarge, file,
            std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) + " allowed");

    // istream::read turns a failing read into badbit rather than an exception.
    std::ifstream in(file, std::ios::binary);
    if (!in) return Refused(FileBytes::Problem::Unreadable, file, "cannot be opened");
    FileBytes out;
    char chunk[1 << 16];
    while (in) {
        in.read(chunk, sizeof chunk);
        out.bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
        // The size can change between the look and the read: the cap holds for what is read.
        if (out.bytes.size() > maxBytes)
            return Refused(FileBytes::Problem::TooLarge, file,
                           "more than the " + std::to_string(maxBytes) + " bytes allowed");
    }
    if (in.bad()) return Refused(FileBytes::Problem::Unreadable, file, "read failed");
    return out;
}

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string* error, int maxDepth) {
    auto fail = [error](std::string why) -> std::optional<nlohmann::json> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (NestingDepth(text, maxDepth) > maxDepth)
        return fail("nested deeper than " + std::to_string(maxDepth) + " levels");
    try {
        return nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
    } catch (const nlohmann::json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ...":
        // the position and the reason are what a person editing the file needs.
        const std::string what = e.what();
        if (const auto at = what.find("parse error at "); at != std::string::npos)
            return fail("not valid JSON at " + what.substr(at + 15));
        const auto tag = what.find("] ");
        return fail("not valid JSON: " + (tag == std::string::npos ? what : what.substr(tag + 2)));
    }
}

}  // namespace vm
