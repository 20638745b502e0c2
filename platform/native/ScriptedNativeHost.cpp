// The silent native side: calls are recorded by the base, answers come from whoever drives the test.
#include "platform/native/ScriptedNativeHost.h"

namespace vm {

// Deliberately silent: an answer here would race the one the script means to post.
void ScriptedNativeHost::OnCall(const NativeCall&) {}

}  // namespace vm
