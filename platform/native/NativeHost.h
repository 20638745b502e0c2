// The seam to the publisher's native SDK: calls go out by name with one string; answers come
// back as named messages that the engine delivers between frames, in the order they arrived.
#pragma once

#include <cstddef>
#include <deque>
#include <utility>
#include <string>
#include <vector>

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

    virtual ~NativeHost() = default;

    /// Sends one call. Every host records it, then reacts in its own way.
    void Call(const std::string& name, const std::string& parameter) {
        calls_.push_back({name, parameter});
        OnCall(calls_.back());
    }

    /// Queues an answer as the native side would; the engine delivers it between frames.
    void Post(std::string method, std::string argument, std::string target = kReceiver) {
        outbox_.push_back({std::move(target), std::move(method), std::move(argument)});
    }

    /// Takes every queued answer, oldest first.
    std::deque<NativeMessage> TakeMessages() { return std::exchange(outbox_, {}); }
    bool HasMessages() const { return !outbox_.empty(); }

    /// Every call sent so far, oldest first.
    const std::vector<NativeCall>& Calls() const { return calls_; }

protected:
    virtual void OnCall(const NativeCall& call) = 0;

private:
    std::vector<NativeCall> calls_;
    std::deque<NativeMessage> outbox_;
};

}  // namespace vm
