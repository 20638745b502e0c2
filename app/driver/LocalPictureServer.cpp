#include "app/driver/LocalPictureServer.h"

#include "platform/content/Content.h"
#include "platform/content/Picture.h"
#include "platform/content/ReadFile.h"
#include "platform/core/Log.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vm {

namespace {
constexpr std::string_view kFolder = "Pictures/";
}

struct LocalPictureServer::Impl {
    Content& content;
    Log& log;
    httplib::Server server;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable stopping;
    bool stopped = false;
    std::atomic<bool> done{false};  // the listening thread has returned
    // Pictures read for answers, by name; filled by the server's threads.
    Impl(Content& c, Log& l) : content(c), log(l) {}
};

LocalPictureServer::LocalPictureServer(Content& content, Log& log)
    : impl_(std::make_unique<Impl>(content, log)) {}

LocalPictureServer::~LocalPictureServer() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopped = true;
    }
    impl_->stopping.notify_all();
    if (impl_->thread.joinable()) {
        // A stop that comes before the thread has begun listening is lost, and the thread would
        // then listen for ever: stop until it has returned.
        while (!impl_->done) {
            impl_->server.stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        impl_->thread.join();
    }
}

bool LocalPictureServer::PlainName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (const char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

std::string LocalPictureServer::UrlOf(const std::string& path) const {
    if (base_.empty() || !path.starts_with(kFolder)) return "";
    const std::string name = path.substr(kFolder.size());
    if (!PlainName(name)) return "";
    return base_ + "/" + path + ".png";
}

bool LocalPictureServer::Start() {
    if (!base_.empty()) return true;
    Impl& s = *impl_;
    // The name in the path is checked to be a plain resource name before any file is looked for,
    // so a request can never reach outside the picture folder.
    s.server.Get(R"(/Pictures/([A-Za-z0-9_]{1,64})\.png)", [&s](const httplib::Request& req,
                                                                httplib::Response& res) {
        const FileBytes file = ReadFile(s.content.ResourceFile("Pictures/" + req.matches[1].str(), ".png"),
                                        Picture::kMaxEncodedBytes);
        if (!file) {
            res.status = 404;
            return;
        }
        res.set_content(file.bytes, "image/png");
    });
    s.server.Get("/slow", [&s](const httplib::Request&, httplib::Response& res) {
        std::unique_lock lock(s.mutex);
        s.stopping.wait_for(lock, std::chrono::minutes(10), [&s] { return s.stopped; });
        res.status = 503;
    });
    s.server.Get("/text", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><body>not a picture</body></html>", "text/html");
    });
    s.server.set_keep_alive_max_count(1);
    const int port = s.server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        s.log.Warning("picture server: no loopback port, native ads show without pictures");
        return false;
    }
    s.thread = std::thread([&s] {
        s.server.listen_after_bind();
        s.done = true;
    });
    base_ = "http://127.0.0.1:" + std::to_string(port);
    s.log.Debug("picture server: serving the game's pictures at " + base_);
    return true;
}

}  // namespace vm
