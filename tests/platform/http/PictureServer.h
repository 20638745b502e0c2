// Test helper: a loopback HTTP server the test starts itself, serving a real picture and the
// ways a download goes wrong (slow, missing, cut short, too large, not a picture). Handlers that
// hold a request back wait for the server to stop, so nothing outlives the test.
#pragma once

#include "platform/content/ReadFile.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace vm::test {

class PictureServer {
public:
    PictureServer() {
        png_ = ReadFile(std::string(VELMORA_SOURCE_DIR) + "/content/resources/Pictures/Coin.png").bytes;
        server_.Get("/coin.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(png_, "image/png");
        });
        server_.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>not a picture</html>", "text/html");
        });
        server_.Get("/half.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(png_.substr(0, png_.size() / 2), "image/png");
        });
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            released_.wait_for(lock, std::chrono::seconds(10), [this] { return stopping_; });
            res.set_content(png_, "image/png");
        });
        // Announces 4096 bytes, sends 16 and drops the connection.
        server_.Get("/truncated", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(
                4096, "image/png", [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    if (offset > 0) return false;
                    static const char head[16] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
                    sink.write(head, sizeof head);
                    return false;
                });
        });
        // Announces its (too large) length up front.
        server_.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(kHugeBytes, 'x'), "image/png");
        });
        // Sends too much without announcing a length.
        server_.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("image/png", [](std::size_t offset, httplib::DataSink& sink) {
                static const std::string block(64 * 1024, 'y');
                if (offset >= kHugeBytes * 4) {
                    sink.done();
                    return true;
                }
                return sink.write(block.data(), block.size());
            });
        });
        server_.Get("/moved",
                    [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/coin.png"); });
        server_.Get("/tofile", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        // One request a connection: a kept-alive connection would hold the server's stop for
        // its whole keep-alive time.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Requests made before the server listens would wait in the socket's backlog anyway;
        // this only keeps a test from racing the thread that starts it.
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~PictureServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }
    PictureServer(const PictureServer&) = delete;
    PictureServer& operator=(const PictureServer&) = delete;

    static constexpr std::size_t kHugeBytes = 2 << 20;

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int port() const { return port_; }
    const std::string& png() const { return png_; }

private:
    httplib::Server server_;
    std::string png_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
};

}  // namespace vm::test
