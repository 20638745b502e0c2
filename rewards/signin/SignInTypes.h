// The registration of the daily sign-in.
#pragma once

namespace vm {

void RegisterSignInTypes();

}  // namespace vm
