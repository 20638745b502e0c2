#include "shell/progress/GetMemory.h"

#include "platform/core/Engine.h"
#include "platform/core/Fields.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace vm {

void GetMemory::Describe(TypeBuilder<GetMemory>&) {}

void GetMemory::Start() {
    // The store holds ints; no device comes near the limit, but the cast must not wrap if one did.
    const std::uint64_t megabytes = std::min<std::uint64_t>(engine().device().memoryMegabytes, INT_MAX);
    engine().store().SetInt(kRamKey, static_cast<int>(megabytes));
    engine().store().Save();
}

}  // namespace vm
