/*
 * Sends named calls with a text parameter to the running engine's native host. The Control
 * overloads reduce their arguments to a name and a string, and those with a callback first leave
 * it with the ClientIdeMessage receiver. Storing comes before sending, so an answer arriving
 * during the call finds its callback. Most forms pass through Send, which logs; the audio forms
 * build their own parameter and go straight to ClientCell. Without an engine nothing is sent.
 */
#include "bridge/ClientIdeSystem.h"

#include "bridge/ClientIde.h"
#include "bridge/ClientIdeMessage.h"
#include "platform/core/Engine.h"
#include "platform/native/NativeHost.h"

#include <fmt/format.h>

namespace vm {

namespace {

// These prefixes colour the log line only and have no effect on the call sent.
constexpr const char* kPlain = "<color=#005aff> ============== Cell: ";
constexpr const char* kQueued = "<color=#fbff00> ============== Cell: ";
constexpr const char* kPicture = "<color=#fbff11> ============== Cell: ";

std::string WithTest(const std::string& name, bool test) { return test ? "Test" + name : name; }

// Separates the calls whose callbacks queue in ActionBool from those that follow the video rule.
bool IsShortcutCall(const std::string& name) {
    return name == ClientIde::hasShortcut || name == ClientIde::installShortcut ||
           name == ClientIde::isShortcut;
}

/// The receiver that keeps callbacks; null (logged) when the first scene has none.
ClientIdeMessage* Receiver(const std::string& name) {
    ClientIdeMessage* r = ClientIdeMessage::Instance();
    // Logs only while an engine runs, since the log belongs to it. Callers still send the call;
    // only the callback is lost.
    if (!r && Engine::CurrentOrNull())
        Engine::Current().log().Error("no ClientIdeMessage receiver: the answer to " + name +
                                      " will reach nobody");
    return r;
}

/// Rewarded-video calls keep their callback (replacing a pending one); other calls drop it.
void ApplyVideoRule(const std::string& sent, ClientIdeSystem::BoolCallback callback) {
    // Compares the name as sent, so the "Test" prefix has to be applied beforehand. A callback
    // replaced or dropped here is never called.
    if (sent != ClientIde::Video && sent != ClientIde::TestVideo) return;
    if (ClientIdeMessage* r = Receiver(sent)) r->Action = std::move(callback);
}

}  // namespace

void ClientIdeSystem::ClientCell(const std::string& name, const std::string& parameter) {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine) return;  // no running game: nothing to call into
    engine->native().Call(name, parameter);
}

// `shown` goes to the log and `parameter` to the native side; they differ for the privacy text,
// which sends an empty parameter but logs a label.
void ClientIdeSystem::Send(const char* colour, const std::string& name, const std::string& parameter,
                           const std::string& shown) {
    if (Engine* engine = Engine::CurrentOrNull())
        engine->log().Debug(std::string(colour) + name + " , parame: " + shown + " ============ </color>");
    ClientCell(name, parameter);
}

void ClientIdeSystem::Control(const std::string& name) { Send(kPlain, name, "", ""); }

void ClientIdeSystem::Control(const std::string& name, const std::string& parameter) {
    Send(kPlain, name, parameter, parameter);
}

void ClientIdeSystem::Control(const std::string& name, int index) {
    const std::string p = std::to_string(index);
    Send(kPlain, name, p, p);
}

void ClientIdeSystem::Control(const std::string& name, bool test) {
    Send(kPlain, WithTest(name, test), "", "");
}

void ClientIdeSystem::Control(const std::string& name, const std::string& parameter, bool test) {
    Send(kPlain, WithTest(name, test), parameter, parameter);
}

void ClientIdeSystem::Control(const std::string& name, const std::string& parameter, bool test,
                              BoolCallback callback) {
    // Computed once so that the video rule and the call see the same name.
    const std::string sent = WithTest(name, test);
    ApplyVideoRule(sent, std::move(callback));
    Send(kPlain, sent, parameter, parameter);
}

void ClientIdeSystem::Control(const std::string& name, BoolCallback callback) {
    Control(name, std::string(), std::move(callback));
}

void ClientIdeSystem::Control(const std::string& name, const std::string& parameter, BoolCallback callback) {
    if (IsShortcutCall(name)) {
        // Shortcut answers carry no request name, so the queue must hold one entry per call sent;
        // even an empty callback is pushed.
        if (ClientIdeMessage* r = Receiver(name)) r->ActionBool.push_back(std::move(callback));
    } else {
        ApplyVideoRule(name, std::move(callback));
    }
    Send(kQueued, name, parameter, parameter);
}

void ClientIdeSystem::Control(const std::string& name, ChannelCallback callback) {
    Control(name, std::string(), std::move(callback));
}

void ClientIdeSystem::Control(const std::string& name, const std::string& parameter,
                              ChannelCallback callback) {
    if (ClientIdeMessage* r = Receiver(name)) r->ActionCh.push_back(std::move(callback));
    Send(kQueued, name, parameter, parameter);
}

void ClientIdeSystem::Control(const std::string& name, int parameter, PictureCallback callback) {
    // The number travels as decimal text; 2 is sent as "2".
    Control(name, std::to_string(parameter), std::move(callback));
}

void ClientIdeSystem::Control(const std::string& name, const std::string& parameter,
                              PictureCallback callback) {
    if (ClientIdeMessage* r = Receiver(name)) r->ActionIMG.push_back(std::move(callback));
    Send(kPicture, name, parameter, parameter);
}

void ClientIdeSystem::Control(const std::string& name, StringCallback callback) {
    // One slot: asking again before the answer arrives replaces the earlier callback, which is
    // then never called.
    if (ClientIdeMessage* r = Receiver(name)) r->ActionString = std::move(callback);
    Send(kQueued, name, "", "隐私政策内容");
}

void ClientIdeSystem::Control(const std::string& name, StringArrayCallback callback) {
    if (ClientIdeMessage* r = Receiver(name)) r->ActionAb = std::move(callback);
    Send(kQueued, name, "", "");
}

void ClientIdeSystem::SendAudio(int name, const std::string& res, const char* flag, float openTime,
                                float duration) {
    // Resource "bgm", flag "true" and times 1.5 and 3.25 give "bgm_true_1.5_3.25". Underscores
    // within the resource are not escaped.
    const std::string parameter = fmt::format("{}_{}_{}_{}", res, flag, openTime, duration);
    ClientCell(ClientIde::AudioCallName(name), parameter);
}

// The five-argument form always sends "true": its loop flag was never wired through.
void ClientIdeSystem::Control(int name, const std::string& res, bool, float openTime, float duration) {
    SendAudio(name, res, "true", openTime, duration);
}
void ClientIdeSystem::Control(int name, const std::string& res, bool loop) {
    SendAudio(name, res, loop ? "true" : "false", 0, 0);
}
void ClientIdeSystem::Control(int name, const std::string& res) { SendAudio(name, res, "true", 0, 0); }
// Sends an empty resource, so the parameter begins with an underscore followed by the flag.
void ClientIdeSystem::Control(int name, bool res) { SendAudio(name, "", res ? "true" : "false", 0, 0); }
void ClientIdeSystem::Control(int name) { SendAudio(name, "", "true", 0, 0); }

}  // namespace vm
