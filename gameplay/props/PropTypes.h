// Registration of the breakable and reactive props, so level content finds them by name.
#pragma once

namespace vm {

void RegisterPropTypes();

}  // namespace vm
