// A loopback HTTP server that serves the game's own pictures, so the SDK stand-ins can hand out
// native ads with real picture URLs: GET /Pictures/NAME.png answers the picture resource
// "Pictures/NAME". Besides, /slow holds its request until the server stops (a URL that never
// answers) and /text answers a page that is not a picture. Listens on 127.0.0.1 only, on a port
// the system picks; stops with the object.
#pragma once

#include <memory>
#include <string>

namespace vm {

class Content;
class Log;

class LocalPictureServer {
public:
    LocalPictureServer(Content& content, Log& log);
    ~LocalPictureServer();
    LocalPictureServer(const LocalPictureServer&) = delete;
    LocalPictureServer& operator=(const LocalPictureServer&) = delete;

    /// Starts listening (once); false (logged) when no port could be had.
    bool Start();
    /// "http://127.0.0.1:PORT", empty before Start.
    const std::string& base() const { return base_; }
    /// The URL of picture resource `path` ("Pictures/Coin"); empty when `path` is not a plain
    /// name under Pictures/ or the server is not running.
    std::string UrlOf(const std::string& path) const;
    /// Whether `name` (the part after "Pictures/") is a plain resource name: letters, digits, '_'.
    static bool PlainName(const std::string& name);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string base_;
};

}  // namespace vm
