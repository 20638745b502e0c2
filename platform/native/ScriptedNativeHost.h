// A native side that only listens: it records every call and answers nothing on its own. Tests and
// driver scripts post the answers they want, when they want them.
#pragma once

#include "platform/native/NativeHost.h"

namespace vm {

class ScriptedNativeHost final : public NativeHost {
protected:
    void OnCall(const NativeCall& call) override;
};

}  // namespace vm
