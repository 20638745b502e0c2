// The registration of the nine-grid draw.
#pragma once

namespace vm {

void RegisterNineGridTypes();

}  // namespace vm
