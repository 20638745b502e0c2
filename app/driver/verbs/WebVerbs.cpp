/*
 * Gives scripts a loopback picture server and a view of the downloads still pending. A script runs
 * `webserve` first, since `webnative` puts that server's address into the message it posts and
 * then steps one frame. The download verbs read the engine's current pending count and do not need
 * the server.
 */
#include "app/driver/verbs/WebVerbs.h"

#include "app/driver/LocalPictureServer.h"
#include "app/driver/ScriptDriver.h"
#include "platform/core/Engine.h"
#include "platform/http/WebRequests.h"

#include <memory>
#include <ostream>

namespace vm {

namespace {

/// The server of one driver run; it outlives restarts of the game, as a web server would.
struct WebServer {
    std::unique_ptr<LocalPictureServer> server;
};

// The search resumes after the inserted text, so a replacement containing `what` is not replaced
// again. `what` must not be empty, or the loop would not end.
std::string Replace(std::string text, const std::string& what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

}  // namespace

void AddWebVerbs(ScriptDriver& d) {
    // Shared by the handlers that capture it, which keep it alive after this function returns.
    auto web = std::make_shared<WebServer>();
    d.Add("webserve", [&d, web](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 1) return "usage: webserve";
        // A repeated `webserve` reuses the same server object but calls Start again.
        if (!web->server)
            web->server = std::make_unique<LocalPictureServer>(d.engine().content(), d.engine().log());
        if (!web->server->Start()) return "the picture server could not listen on a loopback port";
        d.out() << "web " << web->server->base() << "\n";
        return "";
    });
    d.Add("webnative", [&d, web](const ScriptDriver::Args& a, const std::string& line) -> std::string {
        if (a.size() < 2) return "usage: webnative MESSAGE [ARG...]";
        // The object can exist without an address, so both are checked before the text is built.
        if (!web->server || web->server->base().empty()) return "webnative needs `webserve` first";
        d.engine().native().Post(a[1],
                                 Replace(ScriptDriver::RestAfter(line, 2), "{web}", web->server->base()));
        d.engine().Step(1.0f / 60.0f);  // delivered between frames, as on the phone
        return "";
    });
    d.Add("downloads", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 1) return "usage: downloads";
        d.out() << "downloads " << WebRequests::Of(d.engine()).pending() << "\n";
        return "";
    });
    d.AddExpectation("downloads", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 3) return "usage: expect downloads N";
        const std::size_t running = WebRequests::Of(d.engine()).pending();
        // Compared as text, so N must be plain digits: "02" does not match 2.
        if (std::to_string(running) != a[2]) return "downloads running: " + std::to_string(running);
        return "";
    });
}

}  // namespace vm
