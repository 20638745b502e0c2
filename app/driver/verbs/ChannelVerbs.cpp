/*
 * Registers a verb that posts the rest of its line to the engine as the answer to a channel
 * request, runs a frame, and repeats while the receiver still has a request waiting, at most 100
 * times.
 */
#include "app/driver/verbs/ChannelVerbs.h"

#include "app/driver/ScriptDriver.h"
#include "bridge/ClientIdeMessage.h"
#include "platform/core/Engine.h"

#include <ostream>

namespace vm {

void AddChannelVerbs(ScriptDriver& d) {
    d.Add("channel", [&d](const ScriptDriver::Args&, const std::string& line) -> std::string {
        const std::string answer = ScriptDriver::RestAfter(line, 1);
        d.engine().MakeCurrent();
        ClientIdeMessage* receiver = ClientIdeMessage::Instance();
        if (!receiver) return "no ClientIdeMessage receiver to answer";
        // Bounded: an answer that makes its receiver ask again would otherwise never end.
        int answered = 0;
        for (; answered < 100 && receiver && !receiver->ActionCh.empty(); ++answered) {
            d.engine().native().Post("callChannel", answer);
            d.engine().Step(1.0f / 60.0f);
            // Looked up again because the frame just run may have removed or replaced the
            // receiver.
            receiver = ClientIdeMessage::Instance();
        }
        d.out() << "channel answered " << answered << "\n";
        return "";
    });
}

}  // namespace vm
