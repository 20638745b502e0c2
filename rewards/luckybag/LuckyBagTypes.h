// The registration of the lucky bags.
#pragma once

namespace vm {

void RegisterLuckyBagTypes();

}  // namespace vm
