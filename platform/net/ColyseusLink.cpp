/*
 * Runs a lobby connection and a room session against a Colyseus server on one I/O thread, and
 * trades data with the game through the inbox, outbox and log queues. The public calls post their
 * work to that thread, where coroutines do the matchmaking, open sockets, read frames and
 * reconnect after a drop. Decoded messages and state changes go into the inbox as events; outgoing
 * frames wait in the outbox until Flush hands them to the room's socket. Each session holds a
 * generation number and stops once a newer command has raised it. The destructor leaves the
 * connections and joins the thread before the shared state goes away.
 */
#include "platform/net/ColyseusLink.h"

#include "platform/net/ColyseusSocket.h"
#include "platform/net/Matchmaker.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <algorithm>
#include <chrono>

namespace vm::net {

namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;

namespace {

// Frames the socket holds beyond the one being written; the rest wait in the bounded outbox,
// where stream updates can still be dropped in favour of newer ones.
constexpr std::size_t kSocketQueue = 64;
// The room refuses frames over 16 KiB by closing the socket: such a frame is refused here instead.
constexpr std::size_t kMaxFrameBytes = 16 * 1024;

// With an empty prefix, process p1, room r1 and session s1 this gives /p1/r1?sessionId=s1. The
// token is added only when a seat is being taken back.
std::string Target(const Seat& seat, const std::string& token) {
    std::string target =
        seat.pathPrefix + "/" + seat.processId + "/" + seat.roomId + "?sessionId=" + seat.sessionId;
    if (!token.empty()) target += "&reconnectionToken=" + token;
    return target;
}

// Fractions of a millisecond are cut off: 0.25 becomes 250 ms. The steady clock keeps deadlines
// unaffected by changes of the system time.
Clock::time_point After(double seconds) {
    return Clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
}

}  // namespace

// The state of the I/O thread. Its handlers and coroutines run one at a time there, so these
// members need no lock, but any of them may change while a coroutine waits. That is why the
// generation is compared again after a co_await.
struct ColyseusLink::Io {
    Io(ColyseusLink& l, LinkDef d) : link(l), def(std::move(d)) {}

    ColyseusLink& link;
    LinkDef def;
    asio::io_context ctx;
    // Keeps run() from returning while there is nothing to do; the destructor releases it.
    asio::executor_work_guard<asio::io_context::executor_type> work{ctx.get_executor()};
    std::shared_ptr<ColyseusSocket> lobby;
    std::shared_ptr<ColyseusSocket> room;
    // Every socket still alive, including ones just left or still opening that neither lobby nor
    // room holds, so that Shutdown can find them. Weak, so the list does not prolong their lives.
    std::vector<std::weak_ptr<ColyseusSocket>> opened;
    // A command that supersedes a running session bumps its generation; the session notices
    // after each wait and ends without reporting.
    std::uint64_t lobbyGen = 0;
    std::uint64_t roomGen = 0;
    // Whether the lobby should be open outside a room. StopLobby leaves it set, which is how the
    // lobby comes back after a room; giving up or disconnecting clears it.
    bool wantLobby = false;
    // Set when a full inbox made Emit kill the room's socket, and cleared by the next Welcome, so
    // one overflow does not kill connection after connection.
    bool resyncing = false;
    // Written by the sending thread as well as the I/O thread, hence atomic. A burst of sends
    // posts a single Flush.
    std::atomic<bool> flushScheduled{false};
    Seat seat;
    // Empty means that a dropped room cannot be rejoined.
    std::string token;

    void Log(LogLevel level, std::string text) {
        link.logs_.Push(link::LogLine{level, std::move(text)}, false);
    }

    // A droppable event that finds no place is simply lost. For any other, killing the socket ends
    // the read loop in RunRoom, which then goes through Rejoin like after a network drop.
    void Emit(LinkEvent event, bool droppable = false) {
        if (link.inbox_.Push(std::move(event), droppable) || droppable) return;
        // Full of events that may not be lost: the game has not read the room for long. A fresh
        // welcome after reconnecting puts its view right again.
        if (room && !resyncing) {
            resyncing = true;
            Log(LogLevel::Error, "net: the game is not reading the room's traffic (" +
                                     std::to_string(link.inbox_.size()) +
                                     " events waiting); reconnecting to catch up");
            room->Kill();
        }
    }

    std::shared_ptr<ColyseusSocket> NewSocket() {
        auto s = std::make_shared<ColyseusSocket>(ctx.get_executor());
        // Without this the list would grow with each reconnection.
        std::erase_if(opened, [](const auto& w) { return w.expired(); });
        opened.push_back(s);
        return s;
    }

    asio::awaitable<void> Sleep(double seconds) {
        asio::steady_timer timer(ctx, std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
        // Receives the timer's error, so that a cancelled wait returns instead of throwing.
        boost::system::error_code ec;
        co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
    }

    // Without this handler an exception thrown in a task would leave through run(); here it
    // becomes a log line.
    void Spawn(asio::awaitable<void> task) {
        asio::co_spawn(ctx, std::move(task), [this](std::exception_ptr e) {
            if (!e) return;
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                Log(LogLevel::Error, std::string("net: the connection task failed: ") + x.what());
            }
        });
    }

    void StartLobby(double retrySeconds) {
        wantLobby = true;
        // The generation is raised here, before the task first runs, so an earlier lobby session
        // is already out of date.
        Spawn(RunLobby(++lobbyGen, retrySeconds));
    }

    void StopLobby() {
        // Raised before leaving, so the session sees the closed socket as intended and reports no
        // drop.
        ++lobbyGen;
        if (lobby) lobby->Leave();
        lobby.reset();
    }

    // A frame that cannot be parsed or decoded costs only itself: it is logged and the connection
    // goes on.
    void HandleLobbyFrame(const std::string& bytes) {
        std::string why;
        auto frame = colyseus::ParseFrame(bytes, &why);
        if (!frame) {
            Log(LogLevel::Warning, "net: dropped a lobby frame: " + why);
            return;
        }
        if (auto* data = std::get_if<colyseus::DataFrame>(&*frame)) {
            if (auto m = room::DecodeLobbyMessage(*data, def.roomType, &why))
                Emit(link::Lobby{std::move(*m)});
            else
                Log(LogLevel::Warning, "net: dropped a lobby message: " + why);
        } else if (auto* error = std::get_if<colyseus::ErrorFrame>(&*frame)) {
            Log(LogLevel::Warning,
                "net: the lobby sent error " + std::to_string(error->code) + ": " + error->message);
        }
    }

    void HandleRoomFrame(ColyseusSocket& socket, const std::string& bytes, bool& rejoinPending) {
        std::string why;
        auto frame = colyseus::ParseFrame(bytes, &why);
        if (!frame) {
            Log(LogLevel::Warning, "net: dropped a room frame: " + why);
            return;
        }
        if (auto* data = std::get_if<colyseus::DataFrame>(&*frame)) {
            auto m = room::DecodeServerMessage(*data, &why);
            if (!m) {
                Log(LogLevel::Warning, "net: dropped a room message: " + why);
                return;
            }
            const bool welcome = std::holds_alternative<room::Welcome>(*m);
            const bool stream = std::holds_alternative<room::Streamed>(*m);
            if (welcome) resyncing = false;
            // Streamed messages may be dropped when the inbox is full. The exchange runs only for
            // a Welcome, so the rejoin flag waits through other messages and marks just the first
            // Welcome after a reconnection.
            Emit(link::Room{std::move(*m), welcome && std::exchange(rejoinPending, false)}, stream);
        } else if (auto* error = std::get_if<colyseus::ErrorFrame>(&*frame)) {
            Log(LogLevel::Warning,
                "net: the room sent error " + std::to_string(error->code) + ": " + error->message);
        } else if (std::holds_alternative<colyseus::LeaveRoomFrame>(*frame)) {
            socket.Send(colyseus::LeaveRoom());
        }
    }

    // The token goes into the URL exactly as it came, so only one in the form of a Colyseus id is
    // kept. Clearing the old one makes Rejoin fail at once instead of trying with a stale token.
    bool KeepToken(const colyseus::JoinRoomFrame& join) {
        if (room::IsColyseusId(join.reconnectionToken)) {
            token = join.reconnectionToken;
            return true;
        }
        token.clear();
        Log(LogLevel::Warning,
            "net: the room's reconnection token is not a Colyseus id; a drop will not be rejoined");
        return false;
    }

    // Finds a lobby, reads it until it drops, then starts over. Failed tries wait 0.25, 0.5, 1, 2
    // and then 4 seconds each, until the deadline passes; a successful join resets the wait.
    asio::awaitable<void> RunLobby(std::uint64_t gen, double retrySeconds) {
        auto giveUp = After(retrySeconds);
        double backoff = 0.25;
        std::string why;
        while (gen == lobbyGen) {
            MatchResult m =
                co_await Matchmake(def.host, def.port, "joinOrCreate", "lobby", nlohmann::json::object());
            if (gen != lobbyGen) co_return;
            if (m.seat) {
                auto socket = NewSocket();
                colyseus::JoinRoomFrame join;
                const bool ok =
                    co_await socket->Open(m.seat->host, m.seat->port, Target(*m.seat, ""), join, why);
                if (gen != lobbyGen) {
                    // The socket opened after its session was superseded, and nothing else would
                    // give its seat back.
                    if (ok) socket->Leave();
                    co_return;
                }
                if (ok) {
                    lobby = socket;
                    Emit(link::LobbyJoined{});
                    backoff = 0.25;
                    // Read yields nothing once the connection is over. Frames that still arrive
                    // after the session was superseded are read but ignored.
                    while (auto bytes = co_await socket->Read())
                        if (gen == lobbyGen) HandleLobbyFrame(*bytes);
                    // A newer session may have put its own socket here by now; that one must stay.
                    if (lobby == socket) lobby.reset();
                    if (gen != lobbyGen) co_return;
                    why = "the lobby connection dropped (" + std::to_string(socket->closeCode()) + " " +
                          socket->closeReason() + ")";
                    Log(LogLevel::Warning, "net: " + why + "; reconnecting");
                    Emit(link::LobbyDropped{});
                    // The time allowed counts from the drop, not from the first connect, and
                    // continue skips the wait, so the first new try is immediate.
                    giveUp = After(def.lobbyRetrySeconds);
                    continue;
                }
            } else {
                why = m.error;
            }
            // Checked only after a failure, so at least one try is made however short the time.
            // Clearing wantLobby lets a later Connect start again.
            if (Clock::now() >= giveUp) {
                wantLobby = false;
                Emit(link::Disconnected{false, why});
                co_return;
            }
            Log(LogLevel::Debug, "net: no lobby yet (" + why + "); trying again");
            co_await Sleep(backoff);
            backoff = std::min(backoff * 2, 4.0);
        }
    }

    // Carries one room session from matchmaking to its end, rejoining after drops. Strings and
    // options are taken by value because the coroutine outlives the call that made it. The lobby
    // keeps running until the room is open, so a JoinFailed leaves it untouched; create only tells
    // the game which request failed.
    asio::awaitable<void> RunRoom(std::uint64_t gen, std::string method, std::string arg,
                                  nlohmann::json options, bool create) {
        MatchResult m = co_await Matchmake(def.host, def.port, method, arg, options);
        if (gen != roomGen) co_return;
        if (!m.seat) {
            Emit(link::JoinFailed{create, m.code, m.error});
            co_return;
        }
        auto socket = NewSocket();
        colyseus::JoinRoomFrame join;
        std::string why;
        const bool ok = co_await socket->Open(m.seat->host, m.seat->port, Target(*m.seat, ""), join, why);
        if (gen != roomGen) {
            if (ok) socket->Leave();
            co_return;
        }
        if (!ok) {
            Emit(link::JoinFailed{create, socket->refusalCode(), why});
            co_return;
        }
        room = socket;
        seat = *m.seat;
        KeepToken(join);
        // Refills the socket from the outbox as it empties, since Flush stops at kSocketQueue
        // frames.
        socket->onDrained = [this] { Flush(); };
        // The room list is not needed while in a room; the lobby opens again after it.
        StopLobby();
        // Sends what was queued while the join was under way.
        Flush();
        bool rejoinPending = false;
        for (;;) {
            while (auto bytes = co_await socket->Read())
                if (gen == roomGen) HandleRoomFrame(*socket, *bytes, rejoinPending);
            if (room == socket) room.reset();
            if (gen != roomGen) co_return;  // a leave or a disconnect reports for itself
            // A consented close is a deliberate end, so no rejoin is tried.
            if (socket->closeCode() == ColyseusSocket::kConsented) {
                Emit(link::RoomEnded{false, "the server closed the room"});
                break;
            }
            Log(LogLevel::Warning, "net: the room connection dropped (" +
                                       std::to_string(socket->closeCode()) + " " + socket->closeReason() +
                                       "); reconnecting");
            Emit(link::RoomDropped{});
            std::shared_ptr<ColyseusSocket> replacement;
            // replacement is filled only when the result is true.
            const bool back = co_await Rejoin(gen, why, replacement);
            if (gen != roomGen) co_return;
            if (!back) {
                Emit(link::RoomEnded{false, "the seat could not be taken back: " + why});
                break;
            }
            socket = replacement;
            rejoinPending = true;
            Log(LogLevel::Debug, "net: back in the room");
        }
        // Out of the room without having asked: back to the lobby, as after a leave.
        if (wantLobby) StartLobby(def.lobbyRetrySeconds);
    }

    /// The seat back, by the reconnection token, with backoff while the server keeps it.
    asio::awaitable<bool> Rejoin(std::uint64_t gen, std::string& why, std::shared_ptr<ColyseusSocket>& out) {
        if (token.empty()) {
            why = "no reconnection token";
            co_return false;
        }
        // Waits of 0.1, 0.2, 0.4, 0.8, 1.6 and then 2 seconds come before the tries. The deadline
        // is tested before the wait, so the last try may start up to 2 seconds after it.
        const auto giveUp = After(def.seatSeconds);
        double backoff = 0.1;
        while (Clock::now() < giveUp) {
            co_await Sleep(backoff);
            backoff = std::min(backoff * 2, 2.0);
            if (gen != roomGen) co_return false;
            // Built step by step: GCC 12 cannot keep a braced JSON initialiser across a co_await.
            nlohmann::json body = nlohmann::json::object();
            body["reconnectionToken"] = token;
            MatchResult m = co_await Matchmake(def.host, def.port, "reconnect", seat.roomId, body);
            if (gen != roomGen) co_return false;
            if (!m.seat) {
                why = m.error;
                // The room is gone or the token expired: no later try can succeed.
                if (m.code == 4212 || m.code == 4214) co_return false;
                continue;
            }
            auto socket = NewSocket();
            colyseus::JoinRoomFrame join;
            const bool ok =
                co_await socket->Open(m.seat->host, m.seat->port, Target(*m.seat, token), join, why);
            if (gen != roomGen) {
                if (ok) socket->Leave();
                co_return false;
            }
            if (!ok) continue;
            room = socket;
            seat = *m.seat;
            // The join frame brings the token for the next drop, so it replaces the one just used.
            KeepToken(join);
            socket->onDrained = [this] { Flush(); };
            Flush();
            out = socket;
            co_return true;
        }
        // The error of an earlier try says more than a timeout, so it is kept when there is one.
        if (why.empty()) why = "no answer within " + std::to_string(static_cast<int>(def.seatSeconds)) + " s";
        co_return false;
    }

    void Flush() {
        // Cleared before the outbox is drained: a frame pushed after the last Pop then posts a new
        // Flush. Cleared afterwards, that frame could be left waiting.
        flushScheduled = false;
        if (!room || !room->open()) return;  // frames wait for the room (or a reconnection)
        while (room->queued() < kSocketQueue) {
            auto out = link.outbox_.Pop();
            if (!out) break;
            room->Send(std::move(out->frame));
        }
    }

    // Raising the generation first silences RunRoom, so the game gets one RoomEnded, marked as
    // asked for. The token is forgotten because a seat left on purpose is not taken back.
    void LeaveRoom() {
        ++roomGen;
        if (room) room->Leave();
        room.reset();
        token.clear();
        Emit(link::RoomEnded{true, ""});
        if (wantLobby) StartLobby(def.lobbyRetrySeconds);
    }

    // Clearing wantLobby keeps the lobby from opening again. Shutdown passes false, as nobody will
    // read the event then.
    void Disconnect(bool report) {
        wantLobby = false;
        StopLobby();
        ++roomGen;
        if (room) room->Leave();
        room.reset();
        token.clear();
        if (report) Emit(link::Disconnected{true, ""});
    }

    // Polls every 10 ms, up to 50 times, so about half a second at most, then kills what is left.
    // Stopping the context ends run() even if coroutines are still waiting.
    asio::awaitable<void> Shutdown() {
        Disconnect(false);
        // Long enough for the leaves to reach a live server, which then frees the seats at once.
        for (int i = 0; i < 50; ++i) {
            const bool anyOpen = std::any_of(opened.begin(), opened.end(), [](const auto& w) {
                auto s = w.lock();
                return s && s->open();
            });
            if (!anyOpen) break;
            co_await Sleep(0.01);
        }
        for (auto& w : opened)
            if (auto s = w.lock()) s->Kill();
        ctx.stop();
    }
};

ColyseusLink::ColyseusLink(LinkDef def)
    : def_(def),
      inbox_(def.incomingLimit),
      outbox_(def.outgoingLimit),
      io_(std::make_unique<Io>(*this, def)) {
    // Started in the body, once the queues and Io exist. The raw pointer stays valid because the
    // destructor joins the thread before it frees Io.
    thread_ = std::thread([io = io_.get()] {
        // An exception that escapes a handler ends run() but does not stop the context, so run()
        // is entered again and the other tasks go on.
        for (;;) {
            try {
                io->ctx.run();
                return;
            } catch (const std::exception& e) {
                io->Log(LogLevel::Error, std::string("net: the I/O thread caught: ") + e.what());
            }
        }
    });
}

// The order matters: Shutdown is queued before the work guard is released, so run() cannot return
// early, and Io is destroyed only after the thread has ended. The caller is held up while the
// leaves go out.
ColyseusLink::~ColyseusLink() {
    asio::co_spawn(io_->ctx, io_->Shutdown(), asio::detached);
    io_->work.reset();
    if (thread_.joinable()) thread_.join();
    io_.reset();
}

void ColyseusLink::Connect() {
    asio::post(io_->ctx, [io = io_.get()] {
        // Does nothing while a lobby is wanted or a room is open. The test runs on the I/O thread,
        // where both values belong.
        if (!io->wantLobby && !io->room) io->StartLobby(io->def.firstConnectSeconds);
    });
}

void ColyseusLink::Disconnect() {
    asio::post(io_->ctx, [io = io_.get()] { io->Disconnect(true); });
}

void ColyseusLink::JoinById(const std::string& roomId, nlohmann::json options) {
    asio::post(io_->ctx, [io = io_.get(), roomId, options = std::move(options)]() mutable {
        // The generation is raised on the I/O thread, so the latest of several joins, creates and
        // leaves wins in the order they were called.
        io->Spawn(io->RunRoom(++io->roomGen, "joinById", roomId, std::move(options), false));
    });
}

void ColyseusLink::Create(nlohmann::json options) {
    asio::post(io_->ctx, [io = io_.get(), options = std::move(options)]() mutable {
        io->Spawn(io->RunRoom(++io->roomGen, "create", io->def.roomType, std::move(options), true));
    });
}

void ColyseusLink::Leave() {
    asio::post(io_->ctx, [io = io_.get()] { io->LeaveRoom(); });
}

// Kills the sockets without raising a generation, so the sessions take it for a lost connection
// and reconnect.
void ColyseusLink::Drop() {
    asio::post(io_->ctx, [io = io_.get()] {
        if (io->lobby) io->lobby->Kill();
        if (io->room) io->room->Kill();
    });
}

// True means queued, not delivered. A frame of exactly 16384 bytes still passes; a larger one, or
// one the outbox refuses, returns false.
bool ColyseusLink::Send(std::string frame, bool stream) {
    if (frame.size() > kMaxFrameBytes) {
        logs_.Push(
            link::LogLine{LogLevel::Warning, "net: a message of " + std::to_string(frame.size()) +
                                                 " bytes is over the room's limit of 16 KiB; not sent"},
            false);
        return false;
    }
    if (!outbox_.Push(OutFrame{std::move(frame)}, stream)) return false;
    // exchange returns the old value: if it was already true, a Flush is on its way and will take
    // this frame too.
    if (!io_->flushScheduled.exchange(true)) asio::post(io_->ctx, [io = io_.get()] { io->Flush(); });
    return true;
}

}  // namespace vm::net
