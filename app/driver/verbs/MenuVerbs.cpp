// The menu's driver verbs: rewarded-video answers, the pending video, tempLevelId, button state.
#include "app/driver/verbs/MenuVerbs.h"

#include "app/driver/ScriptDriver.h"
#include "app/driver/verbs/PanelVerbs.h"
#include "bridge/ClientIde.h"
#include "bridge/ClientIdeMessage.h"
#include "platform/core/Engine.h"
#include "platform/native/NativeHost.h"
#include "platform/ui/Button.h"
#include "shell/progress/BrawnManager.h"

#include <charconv>
#include <ostream>
#include <string>

namespace vm {

namespace {

// Registers a driver command that answers a waiting rewarded video, and checks on what the menu
// leaves behind. The command posts one of two native messages and runs one frame; the checks only
// read state. Both report through the returned string: "" means success, anything else is the text
// of the failure. Whether an answer is awaited comes from the message receiver's callback, while
// what was asked comes from the native host's list of recorded calls, so the two are looked up
// separately.
constexpr float kFrame = 1.0f / 60.0f;

bool VideoPending(ScriptDriver& d) {
    d.engine().MakeCurrent();  // a restart makes a new engine, and with it a new receiver
    const ClientIdeMessage* receiver = ClientIdeMessage::Instance();
    // A missing receiver counts as nothing pending, the same as a receiver whose callback is not
    // set.
    return receiver && receiver->Action;
}

/// The purpose of the latest rewarded-video request sent, or "" when none was.
std::string LastVideoPurpose(ScriptDriver& d) {
    const auto& calls = d.engine().native().Calls();
    // Searching from the back finds the newest request. One that was answered long ago is still
    // found, so the result describes a waiting request only while VideoPending is true.
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        if (it->name == ClientIde::Video || it->name == ClientIde::TestVideo) return it->parameter;
    return "";
}

}  // namespace

void AddMenuVerbs(ScriptDriver& d) {
    d.Add("video", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 2 || (a[1] != "ok" && a[1] != "fail")) return "usage: video ok|fail";
        // Both values are read before the post and the frame below, so the printed line describes
        // the state that the answer meets.
        const bool pending = VideoPending(d);
        const std::string purpose = LastVideoPurpose(d);
        d.out() << "video " << a[1] << ": "
                << (pending ? "answers the waiting request \"" + purpose + "\""
                            : std::string("no request is waiting (the answer only logs)"))
                << "\n";
        // The forms a phone sends: any non-empty text after a completed video, an error otherwise.
        if (a[1] == "ok")
            d.engine().native().Post("callMsg", "1");
        else
            d.engine().native().Post("callFail", "video not completed");
        d.engine().Step(kFrame);
        return "";
    });
    d.AddExpectation("video", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 3 || (a[2] != "pending" && a[2] != "none")) return "usage: expect video pending|none";
        const bool pending = VideoPending(d);
        if (pending == (a[2] == "pending")) return "";
        return pending ? "a rewarded video is still waiting for its answer" : "no rewarded video is waiting";
    });
    d.AddExpectation("templevel", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        int want = 0;
        const std::string word = a.size() == 3 ? a[2] : "";
        const char* end = word.data() + word.size();
        // from_chars stops at the first character it can't use, so "12x" ends short of the end and
        // is refused, while "-3" is read whole. The empty word needs its own test: there the start
        // is already the end, and it would pass as 0.
        if (word.empty() || std::from_chars(word.data(), end, want).ptr != end)
            return "usage: expect templevel N";
        d.engine().MakeCurrent();
        const int got = BrawnManager::Instance().tempLevelId;
        return got == want ? "" : "tempLevelId is " + std::to_string(got) + ", expected " + word;
    });
    d.AddExpectation("interactable", [&d](const ScriptDriver::Args& a, const std::string&) -> std::string {
        if (a.size() != 4 || (a[3] != "true" && a[3] != "false"))
            return "usage: expect interactable PANEL.FIELD[N] true|false";
        const LinkedObject link = FindLinkedObject(d.engine(), a[2]);
        // The error text goes first because an address that can't be resolved also leaves no
        // object; only after it does a null object mean an empty link.
        if (!link.error.empty()) return link.error;
        if (!link.object) return a[2] + " is not set (or its object is gone)";
        const auto* button = link.object->GetComponent<Button>();
        if (!button) return a[2] + " has no Button";
        const bool interactable = button->IsInteractable();
        if (interactable == (a[3] == "true")) return "";
        return a[2] + (interactable ? " takes clicks" : " does not take clicks");
    });
}

}  // namespace vm
