// The receiver of the native side's operation pushes: "Lucky bag rain" and "Random props" each
// start a timed reward event by placing a copy of its template, whose opener opens the event's
// panel. It lives for the whole game, so a push finds it in the menu and in the levels alike.
#pragma once

#include "platform/core/Component.h"

#include <cstdint>
#include <string>

namespace vm {

/// The two operation names the native side pushes.
struct JOperate {
    static constexpr const char* LBR = "Lucky bag rain";
    static constexpr const char* RP = "Random props";
};

class JOperateFunction : public Component {
    VM_COMPONENT(JOperateFunction, Component)
public:
    static void Describe(TypeBuilder<JOperateFunction>& t);

    std::string LBR;  ///< template of the rain event (carries FDYScene, tagged "FDY")
    std::string RP;   ///< template of the random-props event (FDScene or CatFDScene, tagged "FD")

    /// Starts the event `type` names. Dropped, with a log line, when the name is unknown, an
    /// event already runs, the game behind is paused, or the scene is neither the menu nor a level.
    void AcceptOperate(const std::string& type);
    /// True while an event's panel is open (also while it fades out), or its copy has just been
    /// placed and its opener has yet to start. A copy whose opener opened nothing is removed here.
    bool EventRunning();

protected:
    void Awake() override;

private:
    void Place(const std::string& templatePath, const char* field);

    std::uint64_t placedFrame_ = 0;  // the frame of the latest copy
};

}  // namespace vm
