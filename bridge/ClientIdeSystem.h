// The static sender of calls to the native SDK. Every form logs the call and ends in ClientCell;
// the forms with a callback leave it with the receiver, which serves it when the answer comes.
#pragma once

#include "bridge/ChannelObj.h"
#include "platform/content/Picture.h"

#include <concepts>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace vm {

// Keeps no state: callbacks live in the receiver. The argument types select the overload, and with
// it the slot or queue where the callback waits, so a change to one signature can silently
// redirect existing calls.
class ClientIdeSystem {
public:
    using BoolCallback = std::function<void(bool)>;
    using ChannelCallback = std::function<void(ChannelObj)>;
    using PictureCallback = std::function<void(Picture)>;
    using StringCallback = std::function<void(std::string)>;
    using StringArrayCallback = std::function<void(std::vector<std::string>)>;

    /// Sends `name` with `parameter` to the native side of the running engine.
    static void ClientCell(const std::string& name, const std::string& parameter);

    static void Control(const std::string& name);
    static void Control(const std::string& name, const std::string& parameter);
    // Without this form a literal would pick the bool overload, because pointer to bool is a
    // standard conversion and beats the one to std::string. The pointer must not be null.
    static void Control(const std::string& name, const char* parameter) {
        Control(name, std::string(parameter));
    }
    // An int matches exactly here and does not turn into the test flag.
    static void Control(const std::string& name, int index);
    /// Sends "Test" + name when `test`.
    static void Control(const std::string& name, bool test);
    static void Control(const std::string& name, const std::string& parameter, bool test);
    // The callback is kept only if the name, after any "Test" prefix, is one of the two
    // rewarded-video names.
    static void Control(const std::string& name, const std::string& parameter, bool test,
                        BoolCallback callback);
    static void Control(const std::string& name, BoolCallback callback);
    // Shortcut calls queue the callback, video calls replace the pending one, and for other names
    // it is dropped although the call is still sent.
    static void Control(const std::string& name, const std::string& parameter, BoolCallback callback);
    static void Control(const std::string& name, ChannelCallback callback);
    // Requests may overlap: callbacks queue and are served oldest first.
    static void Control(const std::string& name, const std::string& parameter, ChannelCallback callback);
    static void Control(const std::string& name, int parameter, PictureCallback callback);
    static void Control(const std::string& name, const std::string& parameter, PictureCallback callback);
    static void Control(const std::string& name, StringCallback callback);
    // A second request before the answer replaces the first callback.
    static void Control(const std::string& name, StringArrayCallback callback);

    // Lambdas pick their form by what they accept.
    template <class F>
    requires(
        !std::is_convertible_v<F, std::string> && !std::is_arithmetic_v<std::decay_t<F>> &&
        !std::is_same_v<std::decay_t<F>, BoolCallback> && !std::is_same_v<std::decay_t<F>, ChannelCallback> &&
        !std::is_same_v<std::decay_t<F>, PictureCallback> &&
        !std::is_same_v<std::decay_t<F>, StringCallback> &&
        !std::is_same_v<std::decay_t<F>, StringArrayCallback>) static void Control(const std::string& name,
                                                                                   F&& callback) {
        // As returns one of the exact callback types that the constraint excludes, so this call
        // reaches a plain overload and not this template again. Strings and numbers are excluded
        // so that they keep meaning a parameter, an index or the test flag.
        Control(name, As(std::forward<F>(callback)));
    }
    // Takes a parameter plus a lambda; the parameter may be an int or anything that converts to
    // std::string, such as a literal.
    template <class P, class F>
    requires(std::is_convertible_v<P, std::string> || std::is_same_v<std::decay_t<P>, int>) &&
        (!std::is_convertible_v<F, std::string> && !std::is_arithmetic_v<std::decay_t<F>> &&
         !std::is_same_v<std::decay_t<F>, BoolCallback> &&
         !std::is_same_v<std::decay_t<F>, ChannelCallback> &&
         !std::is_same_v<std::decay_t<F>, PictureCallback> &&
         !std::is_same_v<std::decay_t<F>, StringCallback> &&
         !std::is_same_v<std::decay_t<F>, StringArrayCallback>)static void Control(const std::string& name,
                                                                                   P&& parameter,
                                                                                   F&& callback) {
        // An int parameter goes with the picture form alone, so the callback must accept a Picture
        // or the call does not compile.
        if constexpr (std::is_same_v<std::decay_t<P>, int>)
            Control(name, parameter, PictureCallback(std::forward<F>(callback)));
        else
            Control(name, std::string(parameter), As(std::forward<F>(callback)));
    }
    template <class F>
    static void Control(const std::string& name, const std::string& parameter, bool test, F&& callback) {
        // Wrapping gives the exact type of the plain overload, which wins over a template on an
        // equal match; without that overload this would call itself.
        Control(name, parameter, test, BoolCallback(std::forward<F>(callback)));
    }

    // Audio forms: the parameter is "{resource}_{flag}_{openTime}_{duration}".
    static void Control(int name, const std::string& res, bool loop, float openTime, float duration);
    static void Control(int name, const std::string& res, bool loop);
    static void Control(int name, const std::string& res);
    // Without it a literal resource would convert to the flag of Control(int, bool) and be lost.
    static void Control(int name, const char* res) { Control(name, std::string(res)); }
    static void Control(int name, bool res);
    static void Control(int name);

private:
    template <class F>
    static auto As(F&& f) {
        // The first match wins, so the order matters: a generic lambda taking auto can accept
        // several of these types and becomes a ChannelCallback. What matches none of the four must
        // accept a bool; a lambda without parameters fails to compile in the last branch.
        if constexpr (std::is_invocable_v<F&, ChannelObj>)
            return ChannelCallback(std::forward<F>(f));
        else if constexpr (std::is_invocable_v<F&, Picture>)
            return PictureCallback(std::forward<F>(f));
        else if constexpr (std::is_invocable_v<F&, std::vector<std::string>>)
            return StringArrayCallback(std::forward<F>(f));
        else if constexpr (std::is_invocable_v<F&, std::string>)
            return StringCallback(std::forward<F>(f));
        else
            return BoolCallback(std::forward<F>(f));
    }
    static void Send(const char* colour, const std::string& name, const std::string& parameter,
                     const std::string& shown);
    // `flag` is the text "true" or "false" placed in the parameter as it stands.
    static void SendAudio(int name, const std::string& res, const char* flag, float openTime, float duration);
};

}  // namespace vm
