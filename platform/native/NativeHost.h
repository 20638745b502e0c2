// The seam to the publisher's native SDK: calls go out by name with one string; answers come
// back as named messages that the engine delivers between frames, in the order they arrived.
#pragma once

#include "platform/core/History.h"

#include <cstddef>
#include <deque>
#include <string>
#include <utility>

namespace vm {

struct NativeCall {
    std::string name;
    std::string parameter;
};

/// An answer of the native side: operation `method` of the scene object named `target`.
struct NativeMessage {
    std::string target;
    std::string method;
    std::string argument;
};

class NativeHost {
public:
    /// The scene object that receives answers unless a message names another.
    static constexpr const char* kReceiver = "ClientIdeMessage";
    /// How many of the latest calls are kept for checks; a game sends calls as long as it runs.
    static constexpr std::size_t kKeptCalls = 4096;

    virtual ~NativeHost() = default;

    /// Sends one call. Every host records it, then reacts in its own way.
    void Call(const std::string& name, const std::string& parameter) {
        calls_.Add({name, parameter});
        OnCall(calls_.kept().back());
    }

    /// Queues an answer as the native side would; the engine delivers it between frames.
    void Post(std::string method, std::string argument, std::string target = kReceiver) {
        outbox_.push_back({std::move(target), std::move(method), std::move(argument)});
    }

    /// Takes every queued answer, oldest first.
    std::deque<NativeMessage> TakeMessages() { return std::exchange(outbox_, {}); }
    bool HasMessages() const { return !outbox_.empty(); }

    /// The latest kKeptCalls calls, oldest first.
    const std::deque<NativeCall>& Calls() const { return calls_.kept(); }
    /// Every call sent, by number: callHistory().added() counts them all, and callHistory().At(n)
    /// is call number n while it is still kept.
    const History<NativeCall>& callHistory() const { return calls_; }

protected:
    virtual void OnCall(const NativeCall& call) = 0;

private:
    History<NativeCall> calls_{kKeptCalls};
    std::deque<NativeMessage> outbox_;
};

}  // namespace vm
