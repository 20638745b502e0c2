// The registration of the gift pack.
#pragma once

namespace vm {

void RegisterGiftPackTypes();

}  // namespace vm
