#include "platform/core/Object.h"

namespace vm {

SlotMap<Object*>& ObjectTable() {
    // Never destroyed: objects kept in statics may outlive any other static.
    static auto* table = new SlotMap<Object*>();
    return *table;
}

}  // namespace vm
