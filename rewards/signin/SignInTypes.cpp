// The registration of the daily sign-in.
#include "rewards/signin/SignInTypes.h"

#include "platform/core/TypeRegistry.h"
#include "rewards/signin/SignPanel.h"

namespace vm {

void RegisterSignInTypes() { RegisterTypes<SignPanel>(); }

}  // namespace vm
