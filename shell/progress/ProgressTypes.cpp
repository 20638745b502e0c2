/*
 * Registers GetMemory through RegisterTypes, so that content can use the component.
 */
#include "shell/progress/ProgressTypes.h"

#include "shell/progress/GetMemory.h"

namespace vm {

void RegisterProgressTypes() { RegisterTypes<GetMemory>(); }

}  // namespace vm
