// Web requests (downloads) for the game: each runs on one download thread with libcurl's multi
// interface, and its answer reaches the game between frames, on the main thread, at the end of
// a frame. Only http and https, with timeouts and a cap on the body; pictures are decoded on
// the download thread through the same checked path as every picture from outside.
#pragma once

#include "platform/content/Picture.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace vm {

class Engine;

struct WebRequestDef {
    std::string url;
    /// Seconds the whole transfer may take, connecting included; a server that never answers
    /// ends here.
    float timeoutSeconds = 15.0f;
    float connectTimeoutSeconds = 5.0f;
    /// The largest body accepted; a longer one is refused, whether announced or not.
    std::size_t maxBodyBytes = Picture::kMaxEncodedBytes;
    /// Decode the body as a picture (PNG or JPEG) before the answer is delivered.
    bool picture = false;
};

struct WebResponse {
    std::string url;
    long status = 0;                 ///< the HTTP status, 0 when no answer came
    std::string error;               ///< empty on success: what went wrong otherwise
    std::vector<std::uint8_t> body;  ///< the body of a successful answer (empty for a picture)
    std::optional<Picture> picture;  ///< set when a picture was asked for and decoded
    bool ok() const { return error.empty(); }
};

class WebRequests {
public:
    using Id = std::uint64_t;
    using Callback = std::function<void(WebResponse)>;

    /// The most requests waiting or running at once; more are refused (answered with an error).
    static constexpr std::size_t kMaxPending = 64;
    static constexpr std::size_t kMaxUrlBytes = 8192;

    /// Made by Engine::Service; answers are delivered by a system at the end of each frame.
    explicit WebRequests(Engine& engine);
    ~WebRequests();
    WebRequests(const WebRequests&) = delete;
    WebRequests& operator=(const WebRequests&) = delete;

    static WebRequests& Of(Engine& engine);

    /// Starts a request. `callback` runs once, on the main thread at the end of a later frame
    /// (never inside this call), also for a refused URL. A callback that belongs to a component
    /// is wrapped with vm::Weak.
    Id Get(WebRequestDef def, Callback callback);
    /// Drops a request: its callback never runs. Unknown or finished ids are ignored.
    void Cancel(Id id);
    /// Requests started and not yet delivered.
    std::size_t pending() const;
    /// Blocks up to `timeout` until some answer waits for delivery; true if one does. For tests
    /// and the driver, which run frames against a real server.
    bool WaitForAnswer(std::chrono::milliseconds timeout);
    /// Runs the callbacks of every finished request (what the frame's system does).
    void Deliver();

    /// Why `url` is refused before any transfer (a scheme other than http or https, empty,
    /// too long, with spaces or control characters), or nullopt when it may be fetched.
    static std::optional<std::string> CheckUrl(std::string_view url);

private:
    struct Job {
        Id id = 0;
        WebRequestDef def;
    };
    struct Done {
        Id id = 0;
        WebResponse response;
    };
    void Run();
    void Wake();

    Engine& engine_;
    std::unordered_map<Id, Callback> callbacks_;  // main thread only
    Id nextId_ = 1;

    mutable std::mutex mutex_;
    std::condition_variable doneReady_;
    std::deque<Job> inbox_;
    std::vector<Id> cancels_;
    std::deque<Done> outbox_;
    bool stop_ = false;
    bool broken_ = false;    // libcurl could not start: requests are refused at once
    void* multi_ = nullptr;  // the thread's CURLM, for waking it; guarded by mutex_
    std::thread worker_;
};

}  // namespace vm
