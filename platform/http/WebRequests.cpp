/*
 * Fetches http and https URLs on a worker thread and hands the answers to callbacks in the
 * engine's EndOfFrame phase. Get queues a job in inbox_, Run moves it into a libcurl multi handle,
 * and Finish turns the ended transfer into a response that travels through outbox_ to Deliver. The
 * queues, the flags and multi_ are shared under mutex_; callbacks_ and nextId_ are used without
 * it, so Get, Cancel, pending and Deliver must be called from one thread. Refusals take the same
 * way through outbox_, so a callback never runs inside Get.
 */
#include "platform/http/WebRequests.h"

#include "platform/core/Engine.h"
#include "platform/http/DownloadBody.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace vm {

namespace {

// libcurl's global set-up is not thread-safe and must happen once before any handle exists.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Only `s` is lowered, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// libcurl keeps pointers to this object and to its errorText while the transfer runs, so it must
// not move; Run holds it by unique_ptr for that reason.
struct Transfer {
    WebRequests::Id id = 0;
    WebRequestDef def;
    BodySink sink;
    CURL* easy = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};

    // The cap is read from the member `def`, as `d` has been moved from. That works because `def`
    // is declared, and so initialised, before `sink`.
    Transfer(WebRequests::Id i, WebRequestDef d) : id(i), def(std::move(d)), sink(def.maxBodyBytes) {}
};

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // Returning less than was given aborts the transfer (CURLE_WRITE_ERROR).
    if (!transfer->sink.Append({reinterpret_cast<const std::uint8_t*>(data), n})) return 0;
    return n;
}

// Zero, negative and NaN become 1 ms, since libcurl takes 0 as no limit or as its own default. The
// cap of an hour keeps the result within a 32-bit long; 2.5 seconds give 2500.
long Millis(float seconds) {
    if (!(seconds > 0)) return 1;
    return static_cast<long>(std::min(seconds, 3600.0f) * 1000.0f);
}

CURL* MakeEasy(Transfer& t) {
    CURL* easy = curl_easy_init();
    if (!easy) return nullptr;
    curl_easy_setopt(easy, CURLOPT_URL, t.def.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorText);
    // Only the web: a redirect to file:, ftp: or any other scheme is refused by curl itself.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Millis(t.def.timeoutSeconds));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Millis(t.def.connectTimeoutSeconds));
    // Refuses a body whose announced length is over the cap; BodySink catches one that announces
    // no length.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.def.maxBodyBytes));
    // Without this libcurl may use signals for its timeouts, which does not suit a program with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Velmora");
    return easy;
}

// Must run before the easy handle is cleaned up, as it asks it for the status. The url in the
// answer is the requested one, even after redirects.
WebResponse Finish(Transfer& t, CURLcode code) {
    WebResponse r;
    r.url = t.def.url;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &r.status);
    // Tested before the general error, because a body refused by the sink ends as
    // CURLE_WRITE_ERROR and would otherwise be reported as a failed write.
    if (t.sink.overflowed() || code == CURLE_FILESIZE_EXCEEDED) {
        r.error = fmt::format("body larger than {} bytes", t.def.maxBodyBytes);
    } else if (code != CURLE_OK) {
        r.error = t.errorText[0] ? std::string(t.errorText) : std::string(curl_easy_strerror(code));
        r.error = fmt::format("{} (curl {})", r.error, static_cast<int>(code));
    } else if (r.status < 200 || r.status >= 300) {
        r.error = fmt::format("HTTP {}", r.status);
    } else if (t.def.picture) {
        std::string why;
        // Decoding happens on the worker thread, so it does not hold up a frame, though other
        // transfers wait meanwhile.
        if (auto p = DecodePictureBody(t.sink.bytes(), t.def.url, &why))
            r.picture = std::move(*p);
        else
            r.error = "not a picture: " + why;
    } else {
        r.body = t.sink.Take();
    }
    return r;
}

}  // namespace

namespace {
// Right after the room events: what a finished download starts is heard in the same frame.
constexpr int kWebOrder = SystemOrder::kNet + 10;
}  // namespace

WebRequests::WebRequests(Engine& engine) : engine_(engine) {
    engine.AddSystem(FramePhase::EndOfFrame, kWebOrder, "web", [this](Engine&) { Deliver(); });
}

// Wake locks mutex_ itself, so the scope above it must end first. The worker may be asleep in its
// poll and needs the wake to see stop_ soon. Requests still open are dropped without calling their
// callbacks.
WebRequests::~WebRequests() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    Wake();
    if (worker_.joinable()) worker_.join();
}

WebRequests& WebRequests::Of(Engine& engine) { return engine.Service<WebRequests>(); }

std::optional<std::string> WebRequests::CheckUrl(std::string_view url) {
    if (url.empty()) return "empty URL";
    if (url.size() > kMaxUrlBytes) return fmt::format("URL longer than {} bytes", kMaxUrlBytes);
    // The cast keeps bytes from 0x80 up from counting as negative, and so as control characters,
    // where char is signed.
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return "URL with spaces or control characters";
    if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://"))
        return "not an http or https URL";
    return std::nullopt;
}

WebRequests::Id WebRequests::Get(WebRequestDef def, Callback callback) {
    const Id id = nextId_++;
    // Stored before the checks so that a refusal finds its callback in Deliver. The count below
    // therefore includes this request: with a cap of 8, the eighth passes and the ninth is
    // refused.
    callbacks_[id] = std::move(callback);
    std::optional<std::string> refusal = CheckUrl(def.url);
    if (!refusal && callbacks_.size() > kMaxPending)
        refusal = fmt::format("more than {} requests at once", kMaxPending);
    std::lock_guard lock(mutex_);
    if (!refusal && broken_) refusal = "downloads unavailable (libcurl did not start)";
    if (refusal) {
        WebResponse r;
        // A long or binary URL is not repeated whole into answers and logs.
        r.url = def.url.substr(0, 200);
        r.error = *refusal;
        outbox_.push_back(Done{id, std::move(r)});
        doneReady_.notify_all();
        return id;
    }
    inbox_.push_back(Job{id, std::move(def)});
    // The worker starts with the first accepted job. Until it has set multi_ no wake is needed,
    // since it reads inbox_ before its first sleep.
    if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
    return id;
}

// Erasing the callback is what silences the request, even when its answer already waits in
// outbox_. The entry in cancels_ only lets the worker free the transfer. An unknown or already
// delivered id does nothing.
void WebRequests::Cancel(Id id) {
    if (callbacks_.erase(id) == 0) return;
    std::lock_guard lock(mutex_);
    cancels_.push_back(id);
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

std::size_t WebRequests::pending() const { return callbacks_.size(); }

// Only reports that an answer is waiting; the callbacks still run in Deliver. Returns at once when
// one is already there.
bool WebRequests::WaitForAnswer(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return doneReady_.wait_for(lock, timeout, [this] { return !outbox_.empty(); });
}

void WebRequests::Deliver() {
    std::deque<Done> done;
    {
        std::lock_guard lock(mutex_);
        if (outbox_.empty()) return;
        // Taking the whole queue lets the callbacks run without the lock, so they may call Get or
        // Cancel, which lock it. Answers added meanwhile wait for the next call.
        done.swap(outbox_);
    }
    for (Done& d : done) {
        auto it = callbacks_.find(d.id);
        if (it == callbacks_.end()) continue;  // cancelled
        // Moved out and erased before the call, because the callback may change callbacks_ and
        // invalidate `it`, and so that this request no longer counts as pending.
        Callback callback = std::move(it->second);
        callbacks_.erase(it);
        if (!d.response.ok())
            engine_.log().Debug("download failed: " + d.response.url + ": " + d.response.error);
        if (callback) callback(std::move(d.response));
    }
}

void WebRequests::Wake() {
    std::lock_guard lock(mutex_);
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void WebRequests::Run() {
    GlobalInit();
    CURLM* multi = curl_multi_init();
    {
        std::lock_guard lock(mutex_);
        // multi_ and broken_ are set under one lock, so each job is either in inbox_ and answered
        // here, or sees broken_ in Get.
        multi_ = multi;
        if (!multi) {
            // Without libcurl nothing can be fetched: every request is answered with the reason.
            broken_ = true;
            for (Job& job : inbox_) {
                WebResponse r;
                r.url = job.def.url;
                r.error = "downloads unavailable (libcurl did not start)";
                outbox_.push_back(Done{job.id, std::move(r)});
            }
            inbox_.clear();
            doneReady_.notify_all();
            return;
        }
    }
    std::unordered_map<Id, std::unique_ptr<Transfer>> running;
    auto finish = [&](Id id, WebResponse response) {
        std::lock_guard lock(mutex_);
        outbox_.push_back(Done{id, std::move(response)});
        doneReady_.notify_all();
    };
    for (;;) {
        std::deque<Job> jobs;
        std::vector<Id> cancels;
        {
            std::lock_guard lock(mutex_);
            if (stop_) break;
            jobs.swap(inbox_);
            cancels.swap(cancels_);
        }
        // Jobs are started before cancels are handled, so a request added and cancelled between
        // two passes is found in `running` and removed.
        for (Job& job : jobs) {
            auto t = std::make_unique<Transfer>(job.id, std::move(job.def));
            t->easy = MakeEasy(*t);
            if (!t->easy || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
                if (t->easy) curl_easy_cleanup(t->easy);
                WebResponse r;
                r.url = t->def.url;
                r.error = "could not start the transfer";
                finish(job.id, std::move(r));
                continue;
            }
            running.emplace(job.id, std::move(t));
        }
        for (const Id id : cancels) {
            auto it = running.find(id);
            if (it == running.end()) continue;
            curl_multi_remove_handle(multi, it->second->easy);
            curl_easy_cleanup(it->second->easy);
            running.erase(it);
        }
        int still = 0;
        curl_multi_perform(multi, &still);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            void* priv = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
            auto* t = static_cast<Transfer*>(priv);
            // Copied now because the message is no longer valid once its handle is removed.
            // Likewise the id is copied below before the erase destroys `t`.
            const CURLcode code = msg->data.result;
            WebResponse r = Finish(*t, code);
            curl_multi_remove_handle(multi, t->easy);
            curl_easy_cleanup(t->easy);
            const Id id = t->id;
            running.erase(id);
            finish(id, std::move(r));
        }
        // Sleeps until a socket is ready, a timeout is due or the game adds, cancels or stops.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // After a stop, unfinished transfers are dropped without an answer. Their handles must leave
    // the multi handle before it is cleaned up.
    for (auto& [id, t] : running) {
        curl_multi_remove_handle(multi, t->easy);
        curl_easy_cleanup(t->easy);
    }
    // Clearing multi_ and freeing the handle under the same lock keeps Get, Cancel and Wake from
    // waking a handle that is gone.
    std::lock_guard lock(mutex_);
    multi_ = nullptr;
    curl_multi_cleanup(multi);
}

}  // namespace vm
